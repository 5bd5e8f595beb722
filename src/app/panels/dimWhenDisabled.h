// Disabled widgets of the kit are drawn at a reduced opacity.
#pragma once

class QWidget;

namespace tevro {

// Keeps the widget at `opacity` while it is disabled and opaque otherwise;
// call it from the widget's changeEvent on EnabledChange and once at start.
void dimWhenDisabled(QWidget* widget, double opacity);

}  // namespace tevro
