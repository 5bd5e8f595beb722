// The lookup-and-run step for a key press: the action of the key in the current
// mode, its guard with the blocked toast, its run and its success toast.
#pragma once

#include <functional>

#include "app/panels/keyText.h"
#include "app/shell/shortcutActions.h"
#include "core/model/AppModeStore.h"

namespace tevro {

inline constexpr int SHORTCUT_BLOCKED_TOAST_MS = 2000;
inline constexpr int SHORTCUT_RUN_TOAST_MS = 1500;

// Whether a key press reaches the lookup at all in the mode: never in the
// cut-list and print modes; in the movable mode only Ctrl or Meta with Z, Y, S
// or O, and Escape, Shift, V and R.
bool keyReachesLookup(const KeyPress& press, AppMode mode);

// Finds and runs the action for the press; true when an action took it (also
// when its guard refused).
bool runShortcutForKey(const KeyPress& press, AppMode mode, const SelectionFacts& facts,
                       const ActionTargets& targets);

}  // namespace tevro
