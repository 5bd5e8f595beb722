// The style sheet draws the square; the hover background, which fades, and the
// icon are painted over it.
#include "app/panels/IconButton.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/MdiIcon.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/uiTheme.h"

namespace tevro {

// Paints a path icon over a styled button, with a hover background that fades in and out. Enter
// and leave events give fadeHoverTo its target, the animation moves _hoverMix, and paintEvent
// reads that value as it layers the button, the hover fill and the icon. An active or disabled
// button shows no hover fill. A change of the enabled state stops the fade and sets the mix
// directly.
int IconButton::squarePx(Size size) {
    switch (size) {
        case Size::Sm:
            return 20;
        case Size::Lg:
            return 32;
        case Size::Md:
            break;
    }
    return 24;
}

// These sides are unscaled; paintEvent applies uiPx to them, so setIconCssPx expects unscaled
// pixels as well.
int IconButton::iconPx(Size size) {
    switch (size) {
        case Size::Sm:
            return 14;
        case Size::Lg:
            return 16;
        case Size::Md:
            break;
    }
    return 15;
}

IconButton::IconButton(QString iconPath, Size size, QWidget* parent)
    : QPushButton(parent), _iconPath(std::move(iconPath)), _size(size), _iconCssPx(iconPx(size)) {
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setProperty("iconButton", size == Size::Sm ? "sm" : size == Size::Lg ? "lg" : "md");
    setProperty("active", false);
}

void IconButton::setIconPath(QString iconPath) {
    _iconPath = std::move(iconPath);
    update();
}

void IconButton::setIconCssPx(double px) {
    _iconCssPx = px;
    update();
}

void IconButton::setActive(bool active) {
    _active = active;
    setProperty("active", active);
    // The style does not look at a changed property again by itself. Unpolish and polish make it
    // reapply the rules that depend on "active".
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void IconButton::setHoverFill(QColor fill) {
    _hoverFill = fill;
    update();
}

void IconButton::fadeHoverTo(double target) {
    if (!_hoverFade) {
        _hoverFade = new QVariantAnimation(this);
        _hoverFade->setDuration(ICON_BUTTON_TRANSITION_MS);
        connect(_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _hoverMix = v.toDouble();
            update();
        });
    }
    // The new fade starts from wherever the mix stands. Leaving at mix 0.5 takes 75 of the 150 ms,
    // and the lower bound of 1 covers a target already reached.
    _hoverFade->stop();
    // A fade reversed halfway takes only the time of the way back.
    _hoverFade->setDuration(
        std::max(1, static_cast<int>(ICON_BUTTON_TRANSITION_MS * std::abs(target - _hoverMix))));
    _hoverFade->setStartValue(_hoverMix);
    _hoverFade->setEndValue(target);
    _hoverFade->start();
}

void IconButton::paintHoverFill(QPainter& painter) const {
    if (_hoverMix <= 0 || _active || !isEnabled()) {
        return;
    }
    QColor fill = _hoverFill.isValid() ? _hoverFill : uiColor("bg-button-hover");
    // The mix scales the fill's own alpha, so a half-transparent fill at mix 0.5 is drawn at 0.25
    // and never exceeds the opacity it was given.
    fill.setAlphaF(fill.alphaF() * _hoverMix);
    QPainterPath square;
    const double radius = uiPx(6);
    square.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(square, fill);
}

void IconButton::enterEvent(QEnterEvent* event) {
    fadeHoverTo(1);
    QPushButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    fadeHoverTo(0);
    QPushButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent* event) {
    // The base class paints first, before the painter below is opened, because two painters cannot
    // be active on one widget together.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    paintHoverFill(painter);
    const double side = uiPx(_iconCssPx);
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintMdiPath(painter, box, _iconPath, palette().color(QPalette::ButtonText));
}

void IconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.4);
        // A fade left running would go on writing its own values over the mix set below.
        if (_hoverFade) {
            _hoverFade->stop();
        }
        _hoverMix = isEnabled() && underMouse() ? 1 : 0;
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QPushButton::changeEvent(event);
}

}  // namespace tevro
