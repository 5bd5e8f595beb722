// Layers over the 3D view keep their own places on the stage: each is placed
// again whenever the stage changes its size.
#pragma once

#include <functional>

class QWidget;

namespace tevro {

// Calls `place` now and after every resize of the widget's parent.
void followParentSize(QWidget* widget, std::function<void()> place);

}  // namespace tevro
