// The question is asked without blocking; its answer arrives later.
#include "app/shell/CloseGuard.h"

#include "app/shell/RootProjectFlows.h"
#include "core/base/consoleLog.h"
#include "core/model/EditorStore.h"

namespace tevro {

// Lets at most one leave question be open and ends the window from a single place, finishClose().
// A clean design goes there directly; a dirty one goes through confirmLeaveProject(), whose
// callback may come after the guard is gone.
CloseGuard::CloseGuard(EditorStore& editor, RootProjectFlows& flows, WindowCloser& closer)
    : _editor(editor), _flows(flows), _closer(closer) {}

CloseGuard::~CloseGuard() {
    *_alive = false;
}

void CloseGuard::closeRequested() {
    if (_asking) {
        return;  // the question already open decides
    }
    if (!_editor.state().isDirty) {
        finishClose();
        return;
    }
    // Set before the call: if the answer came at once, setting it afterwards would block every
    // later close request.
    _asking = true;
    std::weak_ptr<bool> alive = _alive;
    _flows.confirmLeaveProject("close", [this, alive](bool mayGo) {
        if (alive.expired()) {
            return;
        }
        // Cleared for a refusal too, so the next close request asks again.
        _asking = false;
        if (mayGo) {
            finishClose();
        }
    });
}

void CloseGuard::finishClose() {
    const std::string destroyFailure = _closer.destroyWindow();
    if (destroyFailure.empty()) {
        return;
    }
    consoleError("[App] window.destroy() failed " + destroyFailure);
    const std::string closeFailure = _closer.closeWindow();
    if (!closeFailure.empty()) {
        consoleError("[App] window.close() fallback also failed " + closeFailure);
    }
}

}  // namespace tevro
