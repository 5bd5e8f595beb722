// Context-menu requests are swallowed unless a widget on the way up owns a menu.
#include "app/shell/ContextMenuBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tevro {

ContextMenuBlocker::ContextMenuBlocker(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

ContextMenuBlocker::~ContextMenuBlocker() {
    qApp->removeEventFilter(this);
}

bool ContextMenuBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) {
        return false;
    }
    for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
        if (w->property("ownContextMenu").toBool()) {
            return false;
        }
    }
    return true;
}

}  // namespace tevro
