// Which of the toggled bars and panels of the window frame are open: the view
// toolbar's align row and display row, and the side panel. Each flag is kept
// as "true"/"false" and written on every change.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"

namespace tevro {

struct PanelOpenState {
    bool alignOpen = false;
    bool viewToolbarOpen = true;
    bool rightPanelOpen = true;
};

class PanelOpenStore : public Store<PanelOpenState> {
  public:
    explicit PanelOpenStore(LocalStorage& storage);

    void toggleAlignOpen();
    void toggleViewToolbarOpen();
    void toggleRightPanelOpen();

  private:
    void toggle(bool PanelOpenState::*flag, const char* key);

    LocalStorage& _storage;
};

}  // namespace tevro
