// Fields are told apart by what they are and what they are named; fields that
// share both by their order in the view, which a rebuild keeps.
#include "app/panels/focusMark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "app/panels/NumberInput.h"

namespace tevro {
namespace {

// The field the focus belongs to: a number field for any of its parts.
QWidget* fieldOf(QWidget* widget, const QWidget* view) {
    // Stops at the view, so a number field that encloses the view itself is not taken. Without a
    // number field on the way, the focused widget is its own field.
    for (QWidget* w = widget; w && w != view; w = w->parentWidget()) {
        if (qobject_cast<NumberInput*>(w)) {
            return w;
        }
    }
    return widget;
}

// A line edit named "Width" without an object name gives "QLineEdit/Width/". The key must come out
// the same before and after a rebuild, or the field is not found again.
QString keyOf(const QWidget* field) {
    return QString::fromLatin1(field->metaObject()->className()) + '/' + field->accessibleName() +
           '/' + field->objectName();
}

// `markFocus` stores an index into this list and `restoreFocus` reads it back, so both must
// collect the fields in the same way.
QList<QWidget*> fieldsWithKey(const QWidget* view, const QString& key) {
    QList<QWidget*> out;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (keyOf(w) == key) {
            out.push_back(w);
        }
    }
    return out;
}

void markText(FocusMark& mark, const QLineEdit* edit) {
    mark.text = edit->text();
    mark.cursor = edit->cursorPosition();
    // Qt gives -1 here when nothing is selected, and `restoreText` takes that as the sign to place
    // only the cursor.
    mark.selectionStart = edit->selectionStart();
    mark.selectionLength = int(edit->selectedText().size());
}

void restoreText(QLineEdit* edit, const FocusMark& mark, bool setText) {
    // The text goes in first because setting it moves the cursor and drops the selection.
    if (setText) {
        edit->setText(mark.text);
    }
    if (mark.selectionStart >= 0) {
        edit->setSelection(mark.selectionStart, mark.selectionLength);
    } else {
        edit->setCursorPosition(mark.cursor);
    }
}

}  // namespace

FocusMark markFocus(const QWidget* view) {
    FocusMark mark;
    QWidget* focused = QApplication::focusWidget();
    // The mark returned here still has ordinal -1, which makes `restoreFocus` do nothing.
    if (!view || !focused || !view->isAncestorOf(focused)) {
        return mark;
    }
    QWidget* field = fieldOf(focused, view);
    mark.key = keyOf(field);
    mark.ordinal = int(fieldsWithKey(view, mark.key).indexOf(field));
    if (auto* number = qobject_cast<NumberInput*>(field)) {
        mark.editing = number->isEditing();
        markText(mark, number->lineEdit());
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        markText(mark, edit);
    }
    return mark;
}

void restoreFocus(QWidget* view, const FocusMark& mark) {
    if (!view || mark.ordinal < 0) {
        return;
    }
    const QList<QWidget*> fields = fieldsWithKey(view, mark.key);
    // The new view may have fewer fields with this key: ordinal 2 needs at least three, otherwise
    // the focus stays where it is.
    if (mark.ordinal >= fields.size()) {
        return;
    }
    QWidget* field = fields[mark.ordinal];
    if (auto* number = qobject_cast<NumberInput*>(field)) {
        if (mark.editing) {
            // Editing opens before the text is put back, so what the user had typed replaces what
            // the field shows on opening.
            number->startEditing();
            restoreText(number->lineEdit(), mark, true);
        } else {
            number->displayButton()->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        // A plain line edit keeps the text the new view gave it; only the selection or the cursor
        // comes back.
        restoreText(edit, mark, false);
    }
}

}  // namespace tevro
