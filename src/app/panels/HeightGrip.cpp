// The grip follows the area's corner and sets its height while dragged.
#include "app/panels/HeightGrip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/panels/uiTheme.h"

namespace tevro {

// Sits in the bottom right corner of another widget and changes that widget's fixed height when
// dragged. A left press records the pointer and the height, moves work from those two values, and
// release ends the drag. Each new height returns as a Resize event of the area, on which
// eventFilter puts the grip back in the corner.
HeightGrip::HeightGrip(QWidget* area, int minHeight)
    : QWidget(area), _area(area), _minHeight(minHeight) {
    setObjectName("heightGrip");
    setFixedSize(uiPx(HEIGHT_GRIP_PX), uiPx(HEIGHT_GRIP_PX));
    setCursor(Qt::SizeVerCursor);
    area->installEventFilter(this);
    place();
}

bool HeightGrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _area && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void HeightGrip::place() {
    move(_area->width() - width() - 1, _area->height() - height() - 1);
    raise();
}

void HeightGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    event->accept();
    // Screen coordinates are needed because the grip moves along with the corner during the drag.
    _pressY = qRound(event->globalPosition().y());
    _startHeight = _area->height();
}

void HeightGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressY) {
        return;
    }
    const int dy = qRound(event->globalPosition().y()) - *_pressY;
    // Counting from the press rather than the last move keeps errors from adding up: start 100,
    // minimum 80 and dy -50 give 80, and returning to dy -10 gives 90.
    const int height = std::max(_minHeight, _startHeight + dy);
    _area->setFixedHeight(height);
    if (onResized) {
        onResized(height);
    }
}

void HeightGrip::mouseReleaseEvent(QMouseEvent*) {
    _pressY.reset();
}

void HeightGrip::paintEvent(QPaintEvent*) {
    // Two short diagonal strokes, as a resizable text area shows.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(uiColor("fg-muted"), 1));
    const qreal w = width(), h = height();
    p.drawLine(QPointF(w - 1, h * 0.3), QPointF(w * 0.3, h - 1));
    p.drawLine(QPointF(w - 1, h * 0.65), QPointF(w * 0.65, h - 1));
}

}  // namespace tevro
