// Which field of a view held the keyboard focus, told by its place in the view,
// so that a view built anew over the same records gives the focus to the same
// field (a number field that was open for typing opens again with its text).
#pragma once

#include <QString>

class QWidget;

namespace tevro {

struct FocusMark {
    QString key;      // kind, accessible name and object name of the field
    int ordinal = -1; // among the view's fields with that key; -1: no focus in the view
    bool editing = false;
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

// The field of `view` that holds the focus now; ordinal -1 when none does.
FocusMark markFocus(const QWidget* view);
// Gives the focus to the field of `view` at the mark's place, when there is one.
void restoreFocus(QWidget* view, const FocusMark& mark);

}  // namespace tevro
