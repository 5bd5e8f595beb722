// Roles and states for assistive tools where a widget's own class tells them
// wrong: a frame that is a dialog or a list box, a button that opens a popup
// and says whether it is open, a header that opens and closes what follows
// it, a row that is a list option or a pressed tab.
#pragma once

#include <QAccessible>

class QWidget;

namespace tevro {

// `widget` is presented with `role` from now on (set before it is first shown).
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// The widget opens a popup: it announces one and whether it is open (closed at first).
void setAccessiblePopupOwner(QWidget* widget);
void setAccessibleExpanded(QWidget* widget, bool open);
// A header that shows or hides the rows under it: it says whether they are shown.
void setAccessibleExpandable(QWidget* widget, bool open);
// An option that can be the selected one.
void setAccessibleSelected(QWidget* widget, bool selected);
void setAccessiblePressed(QWidget* widget, bool pressed);

}  // namespace tevro
