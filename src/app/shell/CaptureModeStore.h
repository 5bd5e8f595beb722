// Whether the 3D view is capturing an area as an image: while on, the capture
// overlay takes the pointer.
#pragma once

#include <functional>

#include "core/base/Store.h"

namespace tevro {

class EditorStore;

struct CaptureModeState {
    bool active = false;
};

class CaptureModeStore : public Store<CaptureModeState> {
  public:
    explicit CaptureModeStore(EditorStore& editor) : _editor(editor) {}

    // Drops the 3D view's hover highlight; set by whoever owns the view.
    std::function<void()> clearHoverVisuals;

    // Clears the selection and the hover highlight, then turns capture on.
    void begin();
    void end() { setField(&CaptureModeState::active, false); }

  private:
    EditorStore& _editor;
};

}  // namespace tevro
