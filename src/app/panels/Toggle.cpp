// All of the switch is painted here, from the theme's tokens.
#include "app/panels/Toggle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/MdiIcon.h"
#include "app/panels/easeTowards.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {
// Paints a checkable button as a switch and animates it between its two states. A change of the
// checked state emits toggled, which runs moveTowards; that eases _onMix to 0 or 1, and paintEvent
// derives the track's colour and the knob's place from that one number, so the two stay in step.
// Sizes are in interface pixels and are scaled by the zoom on painting. sizeHint adds up the same
// paddings and gap that paintEvent steps through, so a change to one needs the same change in the
// other.
constexpr double PAD_X = 8, PAD_Y = 6, GAP = 6, TRACK_W = 32, TRACK_H = 18, KNOB = 14;
// The knob keeps 2 px to the track's end on both sides: on, it reaches from 16 to 16 + 14 = 30 of
// 32.
constexpr double KNOB_OFF_X = 2, KNOB_ON_X = 16;

QColor mixColors(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())),
                            static_cast<float>(mix(from.alphaF(), to.alphaF())));
}
}  // namespace

Toggle::Toggle(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::toggled, this, &Toggle::moveTowards);
}

void Toggle::moveTowards(bool checked) {
    easeTowards(_motion, *this, _onMix, checked ? 1 : 0, TOGGLE_TRANSITION_MS,
                QEasingCurve::Linear, [this](double mix) {
                    _onMix = mix;
                    update();
                });
}

void Toggle::setThumbIcon(QString iconPath) {
    _thumbIcon = std::move(iconPath);
    update();
}

void Toggle::setThumbIconColor(std::optional<QColor> color) {
    _thumbColor = color;
    update();
}

void Toggle::nextCheckState() {
    // The base flips the state first, so isChecked() below is the new one. Qt comes through here
    // for a click or Space but not for setChecked(), which moves the switch without calling
    // onChange.
    QAbstractButton::nextCheckState();
    if (onChange) {
        onChange(isChecked());
    }
}

QSize Toggle::sizeHint() const {
    double w = PAD_X * 2 + TRACK_W;
    if (!text().isEmpty()) {
        // Measured in the weight of the checked state, so that flipping needs no new size. The
        // advance comes in zoomed pixels and is divided back, because uiPx() scales the sum.
        // Without a label the result is 48 x 30 before scaling.
        const QFontMetricsF metrics(uiFont(12, QFont::DemiBold));
        w += metrics.horizontalAdvance(text()) / uiZoom() + GAP;
    }
    return {uiPx(w), uiPx(PAD_Y * 2 + TRACK_H)};
}

void Toggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double z = uiZoom();
    double x = PAD_X * z;
    if (!text().isEmpty()) {
        const QFont font = uiFont(12, isChecked() ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(isChecked() ? uiColor("accent") : uiColor("fg-primary"));
        const double textW = QFontMetricsF(font).horizontalAdvance(text());
        painter.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
        x += textW + GAP * z;
    }
    const QRectF track(x, (height() - TRACK_H * z) / 2.0, TRACK_W * z, TRACK_H * z);
    if (hasFocus()) {
        QColor ring = uiColor("accent");
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 2 * z));
        painter.setBrush(Qt::NoBrush);
        // 3 px outside the track gives 38 x 24 with fully round ends; with half of the 2 px pen it
        // reaches 4 px out, inside PAD_Y.
        const QRectF outline = track.adjusted(-3 * z, -3 * z, 3 * z, 3 * z);
        painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColors(uiColor("border"), uiColor("accent"), _onMix));
    painter.drawRoundedRect(track, 9 * z, 9 * z);
    // Halfway, at 0.5, the knob stands at 2 + 14 * 0.5 = 9.
    const double knobX = KNOB_OFF_X + (KNOB_ON_X - KNOB_OFF_X) * _onMix;
    const QRectF knob(track.left() + knobX * z, track.top() + 2 * z, KNOB * z, KNOB * z);
    painter.setBrush(QColor(0, 0, 0, 77));
    painter.drawEllipse(knob.translated(0, 1 * z));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    if (!_thumbIcon.isEmpty()) {
        paintMdiPath(painter, knob.adjusted(2 * z, 2 * z, -2 * z, -2 * z), _thumbIcon,
                     _thumbColor.value_or(uiColor("fg-secondary")));
    }
}

void Toggle::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.5);
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        // The label's width depends on the font, so layouts have to ask for sizeHint() again.
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

}  // namespace tevro
