// The cut-list pane splitter.
#include "app/cutlist/CutListPaneSplitter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListSettingsStore.h"

namespace tevro {

CutListPaneSplitter::CutListPaneSplitter(CutListSettingsStore& settings, QWidget* container,
                                         QWidget* parent)
    : QWidget(parent), _settings(settings), _container(container) {
    setObjectName("cutListSplitter");
    setFixedWidth(WIDTH_PX);
    setCursor(Qt::SplitHCursor);
    setAccessibleName(QString::fromStdString(t("dialog.paneSplitterAria")));
    setMouseTracking(true);
}

CutListPaneSplitter::~CutListPaneSplitter() {
    // The override cursor belongs to the whole application, so a push left unpopped by a widget
    // destroyed in mid-drag would keep the split cursor everywhere.
    if (_dragging) {
        QGuiApplication::restoreOverrideCursor();
    }
}

// Turns the pointer's global x into a width from the container's left edge: with that edge at 100
// and the pointer at 460, the store is given 360. Without a container the parent's edge serves.
void CutListPaneSplitter::follow(const QPoint& globalPoint) {
    QWidget* container = _container ? _container : parentWidget();
    const int left = container ? container->mapToGlobal(QPoint(0, 0)).x() : 0;
    _settings.setPaneWidthPx(globalPoint.x() - left);  // the store clamps
}

void CutListPaneSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    _dragging = true;
    QGuiApplication::setOverrideCursor(Qt::SplitHCursor);
    // The press already sets the width, so the bar need not be moved for the pane to follow the
    // pointer.
    follow(event->globalPosition().toPoint());
    update();
}

void CutListPaneSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (_dragging) {
        follow(event->globalPosition().toPoint());
    }
}

void CutListPaneSplitter::mouseReleaseEvent(QMouseEvent*) {
    // A release whose press was not taken as a drag, such as the right button's, must not pop a
    // cursor that was never pushed.
    if (_dragging) {
        _dragging = false;
        QGuiApplication::restoreOverrideCursor();
        update();
    }
}

void CutListPaneSplitter::enterEvent(QEnterEvent*) {
    _hovered = true;
    update();
}

void CutListPaneSplitter::leaveEvent(QEvent*) {
    _hovered = false;
    update();
}

void CutListPaneSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _dragging ? QColor(0x1d, 0x4e, 0xd8)
                                 : _hovered ? QColor(0x3b, 0x82, 0xf6) : QColor(0xd1, 0xd5, 0xdb));
}

}  // namespace tevro
