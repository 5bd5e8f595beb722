// Screen readers meet the motion tree's rows, and the buttons painted into
// them, as objects of their own: Qt's item-view interface knows only cells.
#pragma once

namespace tevro {

// Once per process; later calls do nothing.
void installSimTreeAccessibility();

}  // namespace tevro
