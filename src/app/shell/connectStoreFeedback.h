// The stores' feedback hooks, pointed at the toast service and the console:
// what an action reports reaches the user the same way from every store.
#pragma once

namespace tevro {

struct AppStores;

void connectStoreFeedback(AppStores& stores);

}  // namespace tevro
