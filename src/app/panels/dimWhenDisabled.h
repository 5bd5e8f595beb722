// Widgets drawn at a reduced opacity: disabled ones of the kit, and faded ones.
#pragma once

class QWidget;

namespace tevro {

// Keeps the widget at `opacity` while it is disabled and opaque otherwise;
// call it from the widget's changeEvent on EnabledChange and once at start.
void dimWhenDisabled(QWidget* widget, double opacity);

// Draws the widget at the opacity; 1 or more removes the effect.
void setWidgetOpacity(QWidget* widget, double opacity);

}  // namespace tevro
