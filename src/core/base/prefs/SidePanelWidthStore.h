// The side panel's width in pixels (200 to 640, 320 by default), kept as a
// decimal text and written on every change, also while dragging.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"

namespace tevro {

struct SidePanelWidthState {
    int widthPx = 320;
};

class SidePanelWidthStore : public Store<SidePanelWidthState> {
  public:
    static constexpr int MIN_WIDTH_PX = 200;
    static constexpr int MAX_WIDTH_PX = 640;
    static constexpr int DEFAULT_WIDTH_PX = 320;

    explicit SidePanelWidthStore(LocalStorage& storage);

    // Clamped to 200..640.
    void setWidthPx(int width);

  private:
    LocalStorage& _storage;
};

}  // namespace tevro
