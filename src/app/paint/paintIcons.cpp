/*
 * Paints the panel's small icons into transparent square pixmaps of a given pixel size. The roller
 * and the cube are laid out on a 24 by 24 grid whose unit u is px / 24, so they scale as a whole;
 * the two tiles use fixed pixel insets and corner radii instead. Each drawing function starts from
 * a blank pixmap and returns it finished, with no state kept between calls.
 */
#include "app/paint/paintIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

QPixmap blankIconPixmap(int px) {
    QPixmap pixmap(px, px);
    // A new QPixmap has undefined contents, so it must be cleared before anything is drawn over
    // it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QColor paintQColor(double r, double g, double b) {
    // Channels run from 0 to 1 and are clamped first, so 1.2 gives 255 rather than a value QColor
    // rejects. Rounding makes 0.5 * 255 = 127.5 into 128.
    const auto byte = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return QColor(byte(r), byte(g), byte(b));
}

QPixmap paintRollerPixmap(const QColor& paint, int px) {
    QPixmap pixmap = blankIconPixmap(px);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = px / 24.0;
    const QColor outline(0, 0, 0, 150);
    // The roller cover, in the paint's colour with a thin dark outline.
    const QRectF cover(3 * u, 3 * u, 15 * u, 6 * u);
    // The outline is at least 1 px wide: at 36 px u is 1.5 and it is 1.2 px, while at 24 px the
    // 0.8 is raised to 1.
    p.setPen(QPen(outline, std::max(1.0, 0.8 * u)));
    p.setBrush(paint);
    p.drawRoundedRect(cover, 1.5 * u, 1.5 * u);
    // The frame and the handle.
    QPainterPath frame;
    frame.moveTo(18 * u, 6 * u);
    frame.lineTo(21 * u, 6 * u);
    frame.lineTo(21 * u, 12 * u);
    frame.lineTo(11 * u, 12 * u);
    frame.lineTo(11 * u, 15 * u);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(80, 80, 80), 1.6 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(9.5 * u, 15 * u, 3 * u, 7 * u), 1 * u, 1 * u);
    return pixmap;
}

QPixmap scopeCubePixmap(bool whole, const QColor& ink, int px) {
    QPixmap pixmap = blankIconPixmap(px);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = px / 24.0;
    const QPointF top(12 * u, 3 * u), left(4 * u, 7.5 * u), right(20 * u, 7.5 * u),
        centre(12 * u, 12 * u), bottomLeft(4 * u, 16.5 * u), bottomRight(20 * u, 16.5 * u),
        bottom(12 * u, 21 * u);
    const QPolygonF topFace({top, right, centre, left});
    const QPolygonF leftFace({left, centre, bottom, bottomLeft});
    const QPolygonF rightFace({centre, right, bottomRight, bottom});
    p.setPen(QPen(ink, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPolygon(topFace);
    QColor side = ink;
    // Alpha 0 leaves a side face as outline only, since the pen keeps the full ink. When whole is
    // set, 0.75 and 0.5 shade the two sides so that the three faces stay distinct.
    side.setAlphaF(whole ? 0.75 : 0);
    p.setBrush(side);
    p.drawPolygon(leftFace);
    side.setAlphaF(whole ? 0.5 : 0);
    p.setBrush(side);
    p.drawPolygon(rightFace);
    return pixmap;
}

QPixmap colorTilePixmap(const QColor& color, int px) {
    QPixmap pixmap = blankIconPixmap(px);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2.5, 2.5, px - 5, px - 5), 3, 3);
    return pixmap;
}

QPixmap hatchedTilePixmap(const QColor& ink, int px) {
    QPixmap pixmap = blankIconPixmap(px);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The same box as in colorTilePixmap, so swapping the two tiles does not shift the icon.
    const QRectF box(2.5, 2.5, px - 5, px - 5);
    QPainterPath clip;
    clip.addRoundedRect(box, 3, 3);
    p.setClipPath(clip);
    p.setPen(QPen(ink, 1));
    // Each line rises to the right by px over px, so starting at -px is what covers the upper left
    // corner. At 24 px the step is 4; the minimum of 3 keeps the step above zero and the lines
    // apart at small sizes.
    for (int x = -px; x < px; x += std::max(3, px / 6)) {
        p.drawLine(QPointF(x, px), QPointF(x + px, 0));
    }
    // The clip would cut away the outer half of the border line.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 3, 3);
    return pixmap;
}

}  // namespace tevro
