// Floating panels.
#include "app/panels/FloatingPanel.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tevro {
namespace {

// Opens a popup frame beside an anchor, under a trigger or at a point, all worked out in the owner
// window's pixels. Each open method measures the window and wraps its placement rule in a
// callback; showPlaced settles the panel's size, passes it to that rule, then moves and shows the
// panel. Hiding ends in hideEvent, which emits closed.
PanelRect rectInWindow(QWidget* widget, QWidget* window) {
    const QPoint topLeft = widget->mapTo(window, QPoint(0, 0));
    return PanelRect{double(topLeft.x()), double(topLeft.y()), double(widget->width()),
                     double(widget->height())};
}

}  // namespace

FloatingPanel::FloatingPanel(QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), _owner(owner) {
    setObjectName("floatingPanel");
    // Closing only hides the panel, so the same instance can be opened again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("menu"));
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(0, 4, 0, 4);
    _body->setSpacing(0);
}

QWidget* FloatingPanel::ownerWindow() const {
    // The guarded pointer turns null once the owner is destroyed, and the open methods then return
    // without showing anything.
    return _owner ? _owner->window() : nullptr;
}

void FloatingPanel::showPlaced(const std::function<PanelRect(double, double)>& place) {
    QWidget* window = ownerWindow();
    if (!window) {
        return;
    }
    adjustSize();
    const QSize natural = sizeHint().expandedTo(minimumSizeHint());
    _placed = place(natural.width(), natural.height());
    resize(int(_placed.width), int(_placed.height));
    // A popup is a top-level window, so move needs screen coordinates: left 40 in a window whose
    // contents start at screen x 300 becomes 340.
    move(window->mapToGlobal(QPoint(int(_placed.left), int(_placed.top))));
    show();
    setFocus(Qt::PopupFocusReason);
}

void FloatingPanel::openFor(FloatingPanelKind kind, QWidget* anchor) {
    QWidget* window = ownerWindow();
    if (!window || !anchor) {
        return;
    }
    const PanelRect a = rectInWindow(anchor, window);
    const PanelViewport viewport{double(window->width()), double(window->height())};
    // Capturing by reference works because showPlaced calls the rule before it returns and does
    // not keep it.
    showPlaced([&](double w, double h) { return placeFloatingPanel(kind, a, w, h, viewport); });
}

void FloatingPanel::openAsDropdown(QWidget* anchor, int minWidth) {
    QWidget* window = ownerWindow();
    if (!window || !anchor) {
        return;
    }
    const PanelRect a = rectInWindow(anchor, window);
    const PanelViewport viewport{double(window->width()), double(window->height())};
    showPlaced([&](double w, double h) { return placeDropdownPanel(a, w, h, minWidth, viewport); });
}

void FloatingPanel::openAt(const QPoint& windowPoint, int minWidth) {
    QWidget* window = ownerWindow();
    if (!window) {
        return;
    }
    const PanelViewport viewport{double(window->width()), double(window->height())};
    showPlaced([&](double w, double h) {
        return placeContextMenu(windowPoint.x(), windowPoint.y(), w, h, minWidth, viewport);
    });
}

void FloatingPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

void FloatingPanel::hideEvent(QHideEvent* event) {
    // Escape, a click outside and a hide from code all pass through here, so listeners need only
    // the one signal.
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

}  // namespace tevro
