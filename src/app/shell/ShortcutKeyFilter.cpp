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

void ShortcutKeyFilter::install(QWidget* window) {
    if (_window) {
        _window->removeEventFilter(this);
    }
    _window = window;
    if (_window) {
        _window->installEventFilter(this);
    }
}

bool ShortcutKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _window || event->type() != QEvent::KeyPress) {
        return false;
    }
    // Keys typed into a field, a question, a dialog or an open menu are theirs.
    if (isTextInput(QApplication::focusWidget()) || isAnythingOpenOver(_window)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const KeyPress press = keyPressFromEvent(*key);
    if (press.code.empty()) {
        return false;
    }
    const AppMode mode = _mode ? _mode() : AppMode::Design;
    const SelectionFacts facts = _facts ? _facts() : SelectionFacts{};
    if (!runShortcutForKey(press, mode, facts, _targets)) {
        return false;
    }
    event->accept();
    return true;
}

}  // namespace tevro
