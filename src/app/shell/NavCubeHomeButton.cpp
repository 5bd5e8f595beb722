// Faint until pointed at or focused, so that it does not compete with the cube.
#include "app/shell/NavCubeHomeButton.h"

#include <QPainter>

#include "app/panels/MdiIcon.h"
#include "app/panels/uiTheme.h"
#include "app/shell/followParentSize.h"

namespace tevro {
namespace {
constexpr int SIDE_PX = 32, ICON_PX = 26, EDGE_GAP_PX = 8;
}

NavCubeHomeButton::NavCubeHomeButton(std::function<void()> goHome, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName("navCubeHomeButton");
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _texts.tooltip(this, "navCube.home");
    _texts.accessibleName(this, "navCube.home");
    setFixedSize(uiPx(SIDE_PX), uiPx(SIDE_PX));
    connect(this, &QAbstractButton::clicked, this, [goHome] {
        if (goHome) {
            goHome();
        }
    });
    followParentSize(this, [this] {
        if (QWidget* stage = parentWidget()) {
            move(stage->width() - width() - uiPx(EDGE_GAP_PX), uiPx(EDGE_GAP_PX));
        }
        raise();
    });
}

QSize NavCubeHomeButton::sizeHint() const {
    return {uiPx(SIDE_PX), uiPx(SIDE_PX)};
}

void NavCubeHomeButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = uiPx(ICON_PX);
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    // Hover and focus changes repaint on their own (WA_Hover, the default focus handlers).
    const bool lit = underMouse() || hasFocus();
    QColor color = uiColor(lit ? "fg-secondary" : "fg-muted");
    if (!lit) {
        color.setAlphaF(0.4);
    }
    // A light drop shadow under the house.
    paintMdiPath(painter, box.translated(0, 1), mdiIconPath("home-outline"), QColor(0, 0, 0, 40));
    paintMdiPath(painter, box, mdiIconPath("home-outline"), color);
}

}  // namespace tevro
