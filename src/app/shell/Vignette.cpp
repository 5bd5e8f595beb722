// The gradient reaches the corners (the farthest points of the ellipse) at its edge colour.
#include "app/shell/Vignette.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "app/panels/uiTheme.h"

namespace tevro {

Vignette::Vignette(QWidget* parent) : QWidget(parent) {
    setObjectName("vignette");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void Vignette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRadialGradient gradient(QPointF(0.5, 0.5), std::sqrt(0.5));
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    const QColor centre = uiColor("viewport-vignette-center");
    gradient.setColorAt(0, centre);
    gradient.setColorAt(0.5, centre);
    gradient.setColorAt(1, uiColor("viewport-vignette-edge"));
    painter.fillRect(rect(), gradient);
}

}  // namespace tevro
