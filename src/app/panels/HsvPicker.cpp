// Saturation and brightness area over a hue strip.
#include "app/panels/HsvPicker.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/panels/colorHex.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// Paints a saturation and brightness area above a hue strip and turns mouse and arrow-key input
// into a colour. The state is three fractions, from which both the gradients and the markers are
// drawn. A press chooses the area or the strip, and moves stay with that part until release. User
// input ends in report, which repaints and calls onChange, while setHex only repaints, so a value
// set from outside is not echoed back.
constexpr int PICKER_HEIGHT_PX = 120;
constexpr int HUE_STRIP_PX = 12;
constexpr int STRIP_GAP_PX = 6;
constexpr double KEY_STEP = 0.01;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

HsvPicker::HsvPicker(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(uiPx(PICKER_HEIGHT_PX));
    setCursor(Qt::CrossCursor);
}

QSize HsvPicker::sizeHint() const { return {uiPx(224), uiPx(PICKER_HEIGHT_PX)}; }

QRect HsvPicker::area() const {
    // Before scaling, the 120 px height splits into 102 for the area, a gap of 6 and a strip of 12
    // that starts at y 108.
    return {0, 0, width(), height() - uiPx(HUE_STRIP_PX + STRIP_GAP_PX)};
}

QRect HsvPicker::hueStrip() const {
    return {0, height() - uiPx(HUE_STRIP_PX), width(), uiPx(HUE_STRIP_PX)};
}

void HsvPicker::setHex(const std::string& hex) {
    const auto normal = normalizeHex(hex);
    if (!normal) {
        return;
    }
    const QColor c(QString::fromStdString(*normal));
    if (c == color()) {
        return;
    }
    const double hue = c.hsvHueF();
    // Greys have no hue of their own, so the last one is kept and the area does not change colour
    // when the user passes through grey.
    if (hue >= 0 && c.hsvSaturationF() > 0) {
        _hue = hue;
    }
    _saturation = c.hsvSaturationF();
    _value = c.valueF();
    update();
}

void HsvPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect a = area();
    QLinearGradient across(a.topLeft(), a.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsvF(_hue, 1, 1));
    p.fillRect(a, across);
    // The second gradient darkens the first towards the bottom, so x stands for saturation and y
    // for the inverse of brightness.
    QLinearGradient down(a.topLeft(), a.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    p.fillRect(a, down);

    const QRect h = hueStrip();
    QLinearGradient hues(h.topLeft(), h.topRight());
    for (int i = 0; i <= 6; ++i) {
        hues.setColorAt(i / 6.0, QColor::fromHsvF(i == 6 ? 0 : i / 6.0, 1, 1));
    }
    p.fillRect(h, hues);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2));
    // In an area of 200 by 100, saturation 0.25 and value 0.75 put the knob at (50, 25).
    const QPointF knob(a.left() + _saturation * a.width(), a.top() + (1 - _value) * a.height());
    p.drawEllipse(knob, uiPx(5), uiPx(5));
    const double hx = h.left() + _hue * h.width();
    p.drawRect(QRectF(hx - uiPx(2), h.top(), uiPx(4), h.height()));
}

void HsvPicker::mousePressEvent(QMouseEvent* event) {
    // The gap above the strip counts as part of it, which makes the thin strip easier to hit.
    _drag = hueStrip().adjusted(0, -uiPx(STRIP_GAP_PX), 0, 0).contains(event->pos()) ? Drag::Hue
                                                                                      : Drag::Area;
    pickAt(event->pos());
}

void HsvPicker::mouseMoveEvent(QMouseEvent* event) {
    if (_drag != Drag::None) {
        pickAt(event->pos());
    }
}

void HsvPicker::mouseReleaseEvent(QMouseEvent*) { _drag = Drag::None; }

void HsvPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left: _saturation = clamp01(_saturation - KEY_STEP); break;
        case Qt::Key_Right: _saturation = clamp01(_saturation + KEY_STEP); break;
        case Qt::Key_Up: _value = clamp01(_value + KEY_STEP); break;
        case Qt::Key_Down: _value = clamp01(_value - KEY_STEP); break;
        // Other keys go to the base class and return at once, so they report no colour.
        default: QWidget::keyPressEvent(event); return;
    }
    report();
}

void HsvPicker::pickAt(const QPoint& at) {
    if (_drag == Drag::Hue) {
        const QRect h = hueStrip();
        // The division is guarded against zero width, and the cap keeps the hue below 1, a full
        // turn that would mean the same red as 0. Dragging past either end stays at that end.
        _hue = std::min(clamp01(double(at.x() - h.left()) / std::max(1, h.width())), 0.9999);
    } else {
        const QRect a = area();
        _saturation = clamp01(double(at.x() - a.left()) / std::max(1, a.width()));
        _value = 1 - clamp01(double(at.y() - a.top()) / std::max(1, a.height()));
    }
    report();
}

void HsvPicker::report() {
    update();
    if (onChange) {
        onChange(color().name().toStdString());
    }
}

}  // namespace tevro
