// Affine maps of the drawing plane and the SVG "transform" attribute that
// builds them.
#pragma once

#include "core/geometry/triangulatePolygon.h"

#include <optional>
#include <string_view>

namespace tevro {

// x' = a x + c y + e, y' = b x + d y + f (the order of SVG's matrix()).
struct Affine2 {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Point2 apply(const Point2& p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Only the linear part: for directions and ellipse axes.
    Point2 applyLinear(const Point2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map after `inner` (inner applies first).
    Affine2 operator*(const Affine2& inner) const;

    static Affine2 translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Affine2 scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// The list of transform functions of an SVG attribute, applied right to left as
// SVG says; nullopt when the text is not a valid list (the element then keeps
// its parent's transform, as browsers do).
std::optional<Affine2> parseSvgTransform(std::string_view text);

}  // namespace tevro
