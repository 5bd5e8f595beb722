// The paint panel's own drawn icons: the paint roller in a paint's colour,
// the isometric cube with its top or all faces filled, and the current tile
// (a colour square, or hatched when no paint is loaded).
#pragma once

#include <QColor>
#include <QPixmap>

namespace tevro {

QColor paintQColor(double r, double g, double b);
QPixmap paintRollerPixmap(const QColor& paint, int px);
QPixmap scopeCubePixmap(bool whole, const QColor& ink, int px);
QPixmap colorTilePixmap(const QColor& color, int px);
QPixmap hatchedTilePixmap(const QColor& ink, int px);

}  // namespace tevro
