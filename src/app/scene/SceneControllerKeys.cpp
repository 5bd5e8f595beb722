// The view's own keys, in their order around the keymap: Ctrl+R swallowed,
// walk-through keys, digits and operators opening the value balloon, the
// camera keys by physical code, Shift for snapping, the locked modes, the
// movable groups' copy and paste; after the keymap Ctrl+Shift+Z, Enter, the
// Escape cascade, Delete and Backspace. Undo and redo close the wheel's step first.
#include <cctype>

#include "app/manipulators/Manipulator.h"
#include "app/manipulators/ValueBalloon.h"
#include "app/scene/SceneController.h"
#include "app/scene/RadialMenuControl.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/WalkthroughStore.h"

namespace tevro::scene {

namespace {

// Accepts exactly one character, so named keys such as "enter" fail on their length before any
// character is looked at.
bool isValueCharacter(const std::string& key) {
    if (key.size() != 1) {
        return false;
    }
    const char c = key[0];
    // The cast matters: std::isdigit is undefined for negative values, which a plain char holds
    // for bytes above 127 on many platforms.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
           c == '*' || c == '/';
}

bool isCameraCode(const std::string& code) {
    return code == "Space" || code == "KeyZ" || code == "KeyX";
}

// Callers test isCameraCode first, because every code other than Space and KeyZ comes out as "x"
// here.
std::string cameraKeyName(const std::string& code) {
    return code == "Space" ? "space" : code == "KeyZ" ? "z" : "x";
}

// Serves both press and release through held, and expects key names in lower case. Other keys
// change nothing.
void setWalkKey(SceneController::WalkKeys& keys, const std::string& key, bool held) {
    if (key == "w" || key == "arrowup") {
        keys.forward = held;
    } else if (key == "s" || key == "arrowdown") {
        keys.back = held;
    } else if (key == "a" || key == "arrowleft") {
        keys.left = held;
    } else if (key == "d" || key == "arrowright") {
        keys.right = held;
    }
}

// A stored id is only text and may name a group that is no longer in the list, so copy and paste
// look it up before acting on it. An empty id counts as not existing.
bool groupExists(const MovableGroupState& state, const std::optional<std::string>& id) {
    if (!id) {
        return false;
    }
    for (const MovableGroupRecord& group : state.groups) {
        if (group.id == *id) {
            return true;
        }
    }
    return false;
}

}  // namespace

KeyOutcome SceneController::onKeyDownBeforeLookup(const ViewKey& key) {
    // Meta counts as Ctrl here and in onKeyDownAfterLookup, so both modifiers drive the same
    // shortcuts.
    const bool ctrl = key.ctrl || key.meta;
    if (ctrl && key.key == "r") {
        return KeyOutcome::Taken;
    }
    if (_cameras.isWalkthroughActive()) {
        // Walking takes every key: no shortcut runs meanwhile.
        if (key.key == "escape") {
            if (_stores.walkthrough) {
                _stores.walkthrough->exit();
            }
        } else {
            setWalkKey(_cameras.walkthroughKeys(), key.key, true);
        }
        return KeyOutcome::Taken;
    }
    // Shift is not excluded, since "+" and "*" need it on many keyboard layouts. If nothing opens,
    // the key goes on to the checks below.
    if (_gizmo.manipulator() && !ctrl && !key.alt && isValueCharacter(key.key) && _stores.editor) {
        const bool opened = _stores.editor->state().toolMode == ToolMode::Edge
                                ? edgeValueInput && edgeValueInput(key.key)
                                : balloon() && balloon()->beginInputWithChar(
                                                   QString::fromStdString(key.key));
        if (opened) {
            return KeyOutcome::Taken;
        }
    }
    // With a modifier the same physical keys mean something else: Ctrl+Z must reach undo and not
    // start a camera mode. Auto-repeats are left out so that one hold sets the state once.
    if (!ctrl && !key.alt && !key.shift && !key.autoRepeat && isCameraCode(key.code)) {
        updateCameraKeyState(cameraKeyName(key.code), true);
        return KeyOutcome::Taken;
    }
    // There is no return here: Shift still passes through the lock and the later checks.
    if (key.key == "shift") {
        updateShiftSnapCancelDuringDrag(!ctrl);
    }
    // The lock is tested only now, so walking, value input, camera keys and Shift keep working
    // while it holds.
    if (isInteractionLocked()) {
        return KeyOutcome::Stopped;
    }
    // Within this block no path returns NotTaken, so in movable mode Ctrl+C and Ctrl+V do not fall
    // through to a general copy and paste.
    if (_stores.appMode && _stores.appMode->isMovableMode() && ctrl &&
        (key.code == "KeyC" || key.code == "KeyV")) {
        MovableGroupStore* groups = _stores.movableGroups;
        if (!groups) {
            return KeyOutcome::Stopped;
        }
        const MovableGroupState& state = groups->state();
        if (key.code == "KeyC" && state.selectedGroupId && *state.selectedGroupId != "root" &&
            groupExists(state, state.selectedGroupId)) {
            groups->setCopiedGroupId(state.selectedGroupId);
            return KeyOutcome::Taken;
        }
        // Pasting needs both a copied group that still exists and an open page to receive the
        // duplicate.
        if (key.code == "KeyV" && groupExists(state, state.copiedGroupId) && state.openPageKey) {
            groups->duplicateGroupToPage(*state.copiedGroupId, *state.openPageKey);
            return KeyOutcome::Taken;
        }
        return KeyOutcome::Stopped;
    }
    return KeyOutcome::NotTaken;
}

KeyOutcome SceneController::onKeyDownAfterLookup(const ViewKey& key) {
    const bool ctrl = key.ctrl || key.meta;
    // Redo has to come before the next test, which turns every other Ctrl combination away.
    if (ctrl && key.shift && key.code == "KeyZ") {
        performRedo();
        return KeyOutcome::Taken;
    }
    if (ctrl || !_stores.editor) {
        return KeyOutcome::NotTaken;
    }
    if (key.key == "enter") {
        return placementKey(key) ? KeyOutcome::Taken : KeyOutcome::NotTaken;
    }
    // One press undoes one layer only: the open radial menu, then an axis capture, then a
    // placement in progress, and the selection last. Escape is therefore taken in every case.
    if (key.key == "escape") {
        if (_radial->isOpen()) {
            // False closes the menu without picking a sector, where the mouse handlers pass true
            // to pick one.
            _radial->closeRadialMenu(false);
            return KeyOutcome::Taken;
        }
        if (MovableGroupStore* groups = _stores.movableGroups;
            groups && groups->state().axisCaptureGroupId) {
            groups->setAxisCaptureGroupId(std::nullopt);
            return KeyOutcome::Taken;
        }
        if (placementKey(key)) {
            return KeyOutcome::Taken;
        }
        selectObject(std::nullopt);
        return KeyOutcome::Taken;
    }
    if ((key.key == "delete" || key.key == "backspace") && _stores.objects) {
        _stores.objects->removeSelectedObjects();
        return KeyOutcome::Taken;
    }
    return KeyOutcome::NotTaken;
}

void SceneController::onKeyUp(const ViewKey& key) {
    // Releases are handled before the walk-through test and without looking at modifiers, so a
    // camera key pressed earlier does not stay held.
    if (isCameraCode(key.code)) {
        updateCameraKeyState(cameraKeyName(key.code), false);
    }
    if (_cameras.isWalkthroughActive()) {
        setWalkKey(_cameras.walkthroughKeys(), key.key, false);
        return;
    }
    if (key.key == "shift") {
        updateShiftSnapCancelDuringDrag(false);
    }
}

// A true result from closeOpenSteps also proves that the object store exists, which is why it is
// not tested again here or in performRedo.
void SceneController::performUndo() {
    if (closeOpenSteps()) {
        _stores.objects->undo();
    }
}

void SceneController::performRedo() {
    if (closeOpenSteps()) {
        _stores.objects->redo();
    }
}

bool SceneController::closeOpenSteps() {
    if (!_stores.objects) {
        return false;
    }
    // The wheel and the balloon finish their changes first and the store's pending snapshot is
    // committed after them, so undo and redo start from a history with no half-open step.
    commitWheelHistory();
    _gizmo.commitBalloonHold();
    _stores.objects->commitPendingSnapshot();
    // What a persistent balloon shows no longer matches the parts once the step is gone.
    _gizmo.resetBalloonState();
    return true;
}

}  // namespace tevro::scene
