// Key presses the widgets left alone, to the shortcut table.
#include "app/shell/ShortcutKeyFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "app/panels/Modal.h"
#include "app/panels/confirmDialog.h"
#include "app/shell/physicalKeyCode.h"
#include "app/shell/runShortcutForKey.h"

namespace tevro {

// Leads the key events that arrive at the watched window to the 3D view's steps and the shortcut
// table. A release goes only to the view's release step. A press must first get past text fields
// and anything open over the window; then beforeLookup, the table and afterLookup are asked in
// that order until one takes it or stops the search. Each event is read in two forms, a ViewKey
// for the view's steps and a KeyPress for the table.
bool isTextInput(const QWidget* widget) {
    if (!widget) {
        return false;
    }
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) {
        return true;
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    return false;
}

bool isAnythingOpenOver(const QWidget* window) {
    // The watched window may be modal itself, and then it does not count as lying over itself.
    const QWidget* modal = QApplication::activeModalWidget();
    return hasPendingQuestion() || Modal::anyOpen() || QApplication::activePopupWidget() ||
           (modal && modal != window);
}

ShortcutKeyFilter::ShortcutKeyFilter(ModeSource mode, FactsSource facts, ActionTargets targets,
                                     QObject* parent)
    : QObject(parent),
      _mode(std::move(mode)),
      _facts(std::move(facts)),
      _targets(std::move(targets)) {}

// Moves the filter from one window to another, or with null just takes it off. The window is not
// owned, so the previous one must still exist when this is called again.
void ShortcutKeyFilter::install(QWidget* window) {
    if (_window) {
        _window->removeEventFilter(this);
    }
    _window = window;
    if (_window) {
        _window->installEventFilter(this);
    }
}

scene::ViewKey viewKeyFromEvent(const QKeyEvent& event) {
    static const std::pair<int, const char*> NAMED[] = {
        {Qt::Key_Escape, "escape"},   {Qt::Key_Return, "enter"},   {Qt::Key_Enter, "enter"},
        {Qt::Key_Delete, "delete"},   {Qt::Key_Backspace, "backspace"}, {Qt::Key_Shift, "shift"},
        {Qt::Key_Up, "arrowup"},      {Qt::Key_Down, "arrowdown"}, {Qt::Key_Left, "arrowleft"},
        {Qt::Key_Right, "arrowright"}, {Qt::Key_Space, " "},
    };
    scene::ViewKey key;
    const int k = event.key();
    // Letters come from the key code and not from the text, which Shift and Ctrl alter: Ctrl+R has
    // a control character as its text but still gives 'a' + 17, "r".
    if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        key.key = std::string(1, char('a' + (k - Qt::Key_A)));
    } else {
        for (const auto& [qtKey, name] : NAMED) {
            if (k == qtKey) {
                key.key = name;
            }
        }
        const QString text = event.text();
        // Other keys give their own character, such as "5". Tab has no name in the table and no
        // printable text, so its key stays empty.
        if (key.key.empty() && text.size() == 1 && text[0].isPrint()) {
            key.key = text.toLower().toStdString();
        }
    }
    const KeyPress press = keyPressFromEvent(event);
    key.code = press.code;
    key.ctrl = press.ctrl;
    key.meta = press.meta;
    key.shift = press.shift;
    key.alt = press.alt;
    key.autoRepeat = event.isAutoRepeat();
    return key;
}

bool ShortcutKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _window ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return false;
    }
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const scene::ViewKey view = viewKeyFromEvent(*keyEvent);
    const bool inField = isTextInput(QApplication::focusWidget());
    if (event->type() == QEvent::KeyRelease) {
        // These three are passed on even from a field: a key pressed in the view and let go after
        // the focus moved into a field would otherwise stay held for the view.
        const bool cameraKey = view.code == "Space" || view.code == "KeyZ" || view.code == "KeyX";
        if (_view.release && (cameraKey || !inField)) {
            _view.release(view);
        }
        return false;
    }
    // Stands before the field and dialog tests, so a Ctrl+R or Meta+R that gets here is taken even
    // while a dialog is open.
    if ((view.ctrl || view.meta) && view.key == "r") {
        event->accept();
        return true;  // nothing reloads
    }
    // Keys typed into a field, a question, a dialog or an open menu are theirs.
    if (inField || isAnythingOpenOver(_window)) {
        return false;
    }
    if (_view.beforeLookup) {
        const scene::KeyOutcome outcome = _view.beforeLookup(view);
        if (outcome == scene::KeyOutcome::Taken) {
            event->accept();
            return true;
        }
        // Stopped ends the search without taking the key: the table and afterLookup are passed
        // over, and the window still gets the event.
        if (outcome == scene::KeyOutcome::Stopped) {
            return false;
        }
    }
    const KeyPress press = keyPressFromEvent(*keyEvent);
    if (press.code.empty()) {
        return false;
    }
    const AppMode mode = _mode ? _mode() : AppMode::Design;
    // On macOS, Alt+H calls the step with false and Alt+Shift+H with true, ahead of the table.
    // Without that step the press goes on to the normal lookup.
    if (isMac() && press.alt && !press.ctrl && !press.meta && press.code == "KeyH" &&
        keyReachesLookup(press, mode) && _view.visibilityShortcut) {
        _view.visibilityShortcut(press.shift);
        event->accept();
        return true;
    }
    if (!keyReachesLookup(press, mode)) {
        return false;
    }
    const SelectionFacts facts = _facts ? _facts() : SelectionFacts{};
    // The order counts: afterLookup is asked only about presses for which the table ran nothing.
    if (runShortcutForKey(press, mode, facts, _targets) ||
        (_view.afterLookup && _view.afterLookup(view) == scene::KeyOutcome::Taken)) {
        event->accept();
        return true;
    }
    return false;
}

}  // namespace tevro
