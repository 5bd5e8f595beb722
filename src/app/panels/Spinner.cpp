// The arc's angle follows the wall clock, so a busy event loop does not slow the turn.
#include "app/panels/Spinner.h"

#include <QDateTime>
#include <QPainter>
#include <QTimerEvent>

#include "app/panels/uiTheme.h"

namespace tevro {

// Derives the arc's angle from the time since the widget was last shown. The timer runs only
// between showEvent() and hideEvent(), so a hidden spinner causes no wake-ups; each tick stores a
// new angle and requests a repaint, which paintEvent() draws.
Spinner::Spinner(int sizePx, const QString& label, QWidget* parent)
    : QWidget(parent), _sizePx(sizePx) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!label.isEmpty()) {
        setAccessibleName(label);
    }
}

QSize Spinner::sizeHint() const {
    const int side = uiPx(_sizePx);
    return {side, side};
}

void Spinner::showEvent(QShowEvent* event) {
    _startedMs = QDateTime::currentMSecsSinceEpoch();
    // Zero means no timer, so a repeated show event does not start a second one.
    if (!_timer) {
        _timer = startTimer(16);
    }
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
    if (_timer) {
        killTimer(_timer);
        _timer = 0;
    }
    QWidget::hideEvent(event);
}

void Spinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != _timer) {
        return QWidget::timerEvent(event);
    }
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - _startedMs;
    // One turn takes 1000 ms: 250 ms gives 90 degrees, and so does 1250 ms.
    _angle = static_cast<double>(elapsed % 1000) * 0.36;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The shapes are laid out in a 24-unit square, so a 12-pixel side scales them by 0.5, pen
    // width included.
    const double scale = side / 24.0;
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter.scale(scale, scale);
    // Moves the origin to the centre and back, so that the rotation does not swing around the
    // corner.
    painter.translate(12, 12);
    painter.rotate(_angle);
    painter.translate(-12, -12);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.25);
    QPen pen(color, 3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(12, 12), 10, 10);
    color.setAlphaF(0.75);
    pen.setColor(color);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // From the right-most point clockwise to the bottom-most (Qt counts counter-clockwise).
    painter.drawArc(QRectF(2, 2, 20, 20), 0, -90 * 16);
}

}  // namespace tevro
