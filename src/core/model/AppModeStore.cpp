// Application mode switching.
#include "core/model/AppModeStore.h"

#include "core/base/i18n/I18n.h"
#include "core/model/EditorStore.h"

namespace tevro {

// Builds translated mode labels and switches modes, resetting the editor first.
std::string appModeLabel(AppMode mode) {
    return t(std::string("app.mode.") + choiceToText(mode, APP_MODE_NAMES));
}

void AppModeStore::setAppMode(AppMode mode) {
    if (mode == state().appMode) {
        return;
    }
    // state() still holds the old mode while the editor resets.
    _editor.resetForModeChange();
    setField(&AppModeState::appMode, mode);
}

}  // namespace tevro
