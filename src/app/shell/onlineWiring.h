// The online dialogs of the root: the once-per-run update check with its
// dialog, and the About dialog, over one HTTPS client kept for the run.
#pragma once

#include <memory>

#include "app/shell/AppSeams.h"

namespace tevro {

class HttpClient;
class LocalStorage;
struct AppStores;

// What the wiring keeps for the run; it goes before the stores.
class OnlineDialogs {
  public:
    virtual ~OnlineDialogs() = default;
};

// Fills the update check and the dialogs "updateAvailable" and "about"; the
// client is kept for the run.
std::unique_ptr<OnlineDialogs> wireOnlineDialogs(AppSeams& seams, AppStores& stores, LocalStorage& storage,
                                                 std::unique_ptr<HttpClient> client);

}  // namespace tevro
