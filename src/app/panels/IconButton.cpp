// The style sheet draws the square; the icon is painted over it.
#include "app/panels/IconButton.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include "app/panels/MdiIcon.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/uiTheme.h"

namespace tevro {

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
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void IconButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const double side = uiPx(_iconCssPx);
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintMdiPath(painter, box, _iconPath, palette().color(QPalette::ButtonText));
}

void IconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.4);
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QPushButton::changeEvent(event);
}

}  // namespace tevro
