// The stores' feedback hooks, pointed at the toast service, the confirm dialog and
// the console: what an action reports or asks reaches the user the same way from
// every store.
#pragma once

namespace tevro {

struct AppStores;

void connectStoreFeedback(AppStores& stores);

}  // namespace tevro
