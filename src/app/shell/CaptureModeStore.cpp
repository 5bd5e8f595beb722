// Capture mode.
#include "app/shell/CaptureModeStore.h"

#include "core/model/EditorStore.h"

namespace tevro {

// Selection and hover highlight go first, so they are already cleared when capture turns active.
void CaptureModeStore::begin() {
    _editor.clearSelection();
    if (clearHoverVisuals) {
        clearHoverVisuals();
    }
    setField(&CaptureModeState::active, true);
}

}  // namespace tevro
