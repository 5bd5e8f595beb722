// Solid booleans of large parts take seconds on the interface thread; the
// busy cursor shows while they run, so the program is not taken for hung.
#pragma once

#include <string_view>

namespace tevro {

class SelectionCommands;

// "union", "difference" or "intersection"; any other text does nothing.
void mergeSelectedShowingBusy(SelectionCommands& commands, std::string_view operation);

}  // namespace tevro
