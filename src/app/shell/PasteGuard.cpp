// Pastes are caught before the text field sees the key or the mouse button.
#include "app/shell/PasteGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/panels/notify.h"
#include "core/base/i18n/I18n.h"
#include "core/model/clipboardEnvelope.h"

namespace tevro {
namespace {

// Filters the events of the whole application and swallows a paste that would put copied parts
// into a text field as raw text. eventFilter() asks three things in turn: is this a paste gesture,
// does the target take text, and does the clipboard hold an envelope. Only then does it return
// true, which keeps the event from the widget.
bool isEnvelope(QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    return !text.isEmpty() && isClipboardPayloadText(text.toStdString());
}

}  // namespace

// Null is allowed and gives false. Line edits and spin boxes count even when read-only, whereas
// the text views count only while they can be edited.
bool isTextInputWidget(const QObject* widget) {
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) {
        return true;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    // The text views take their input on their viewport.
    const QObject* owner = widget ? widget->parent() : nullptr;
    // Mouse events arrive at the viewport and keys at the view itself, so both the widget and its
    // parent are tried.
    for (const QObject* w : {widget, owner}) {
        if (auto* edit = qobject_cast<const QTextEdit*>(w)) {
            return !edit->isReadOnly();
        }
        if (auto* edit = qobject_cast<const QPlainTextEdit*>(w)) {
            return !edit->isReadOnly();
        }
    }
    return false;
}

PasteGuard::PasteGuard(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

PasteGuard::~PasteGuard() {
    qApp->removeEventFilter(this);
}

// Returns true so that eventFilter() can warn and swallow the event in one statement.
bool PasteGuard::refuse() {
    notify(t("notify.clipboardPartPasteBlocked"),
           {.severity = ToastSeverity::Warning, .duration = PASTE_BLOCKED_TOAST_MS});
    return true;
}

bool PasteGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Insert is tested separately because it is not a standard paste key on every
            // platform.
            const bool paste =
                key->matches(QKeySequence::Paste) ||
                (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier);
            // The clipboard is read last, so ordinary typing does not fetch its text.
            if (paste && isTextInputWidget(watched) && isEnvelope(QClipboard::Clipboard)) {
                return refuse();
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection() && isTextInputWidget(watched) &&
                isEnvelope(QClipboard::Selection)) {
                // Press and release are both swallowed, but only the release warns, so one click
                // gives one toast.
                return event->type() == QEvent::MouseButtonRelease ? refuse() : true;
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace tevro
