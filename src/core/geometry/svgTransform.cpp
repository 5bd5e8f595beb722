// Reads SVG transform lists: matrix, translate, scale, rotate, skewX, skewY.
#include "core/geometry/svgTransform.h"

#include "core/geometry/svgNumbers.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tevro {

// The product of the two matrices with the inner one applied first. translate(10, 0) * scale(2, 2)
// sends (1, 1) to (2, 2) and then to (12, 2).
Affine2 Affine2::operator*(const Affine2& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b,     a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
}

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Builds one function's map. Names are case-sensitive and the argument count must fit exactly;
// anything else gives nullopt, which makes parseSvgTransform refuse the whole list.
std::optional<Affine2> transformFunction(std::string_view name, const std::vector<double>& v) {
    const std::size_t n = v.size();
    if (name == "matrix" && n == 6) {
        return Affine2{v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    if (name == "translate" && (n == 1 || n == 2)) {
        return Affine2::translate(v[0], n == 2 ? v[1] : 0);
    }
    if (name == "scale" && (n == 1 || n == 2)) {
        // A single factor scales both axes, unlike translate, where a missing second value is
        // zero.
        return Affine2::scale(v[0], n == 2 ? v[1] : v[0]);
    }
    if (name == "rotate" && (n == 1 || n == 3)) {
        const double r = radians(v[0]);
        const Affine2 turn{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
        if (n == 1) {
            return turn;
        }
        // Read from the right: move the pivot to the origin, turn, move back. rotate(90 1 0) takes
        // (2, 0) to (1, 0), then (0, 1), then (1, 1).
        return Affine2::translate(v[1], v[2]) * turn * Affine2::translate(-v[1], -v[2]);
    }
    if (name == "skewX" && n == 1) {
        return Affine2{1, 0, std::tan(radians(v[0])), 1, 0, 0};
    }
    if (name == "skewY" && n == 1) {
        return Affine2{1, std::tan(radians(v[0])), 0, 1, 0, 0};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Affine2> parseSvgTransform(std::string_view text) {
    // Starts as the identity, so an empty or blank attribute is a valid list that changes nothing.
    Affine2 result;
    NumberScanner scan(text);
    scan.skipSeparators();
    while (!scan.atEnd()) {
        std::string name;
        while (!scan.atEnd() && std::isalpha(static_cast<unsigned char>(scan.peek()))) {
            name += scan.take();
        }
        scan.skipSpaces();
        if (name.empty() || scan.atEnd() || scan.take() != '(') {
            return std::nullopt;
        }
        std::vector<double> values;
        scan.skipSeparators();
        while (!scan.atEnd() && scan.peek() != ')') {
            const std::optional<double> value = scan.number();
            // No function takes more than six values, so a seventh ends the parse before the list
            // can grow.
            if (!value || values.size() >= 6) {
                return std::nullopt;
            }
            values.push_back(*value);
            scan.skipSeparators();
        }
        if (scan.atEnd()) {
            return std::nullopt;
        }
        scan.take();  // ')'
        const std::optional<Affine2> step = transformFunction(name, values);
        if (!step) {
            return std::nullopt;
        }
        // Each later function goes on the inner side, so the last one written is the first applied
        // to a point.
        result = result * *step;
        scan.skipSeparators();
    }
    return result;
}

}  // namespace tevro
