// Giving an action a captured key: refused keys get the blocked dialog, keys
// that another action answers in an overlapping scope ask first, and a confirmed
// change takes the key from those actions. Reset all asks too.
#pragma once

#include <functional>
#include <string>

#include "core/base/prefs/KeyBinding.h"

namespace tevro {

class SettingsStore;

// `done` is told whether the key was stored.
void assignCapturedShortcut(SettingsStore& settings, const std::string& actionId,
                            const KeyBinding& binding, std::function<void(bool)> done = {});
void resetAllShortcuts(SettingsStore& settings, std::function<void(bool)> done = {});

}  // namespace tevro
