// Reads SVG path data into segments; arcs go from the endpoint form of the
// text to the centre form, with radii scaled up when they cannot reach.
#include "core/geometry/svgPathData.h"

#include "core/geometry/svgNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace tevro {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Lower case means relative coordinates; apply folds the case after noting it. Any other letter
// reaches the number reader and ends the path as an error.
bool isCommandLetter(char c) {
    return std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos;
}

// Counts the arguments of one repetition of a command, so "L 1 2 3 4" is two linetos of two
// numbers each. The largest count, 7 for an arc, sets the size of the args array in read.
int argumentCount(char command) {
    switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
        case 'L':
        case 'T':
            return 2;
        case 'H':
        case 'V':
            return 1;
        case 'C':
            return 6;
        case 'S':
        case 'Q':
            return 4;
        case 'A':
            return 7;
        default:
            return 0;
    }
}

// Signed angle from u to v, taken from their cross and dot products, so the vectors need not have
// unit length. From (1, 0) to (0, 1) it is +pi/2; swapping them gives -pi/2.
double angleBetween(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// The centre form of an endpoint arc (the SVG implementation notes' recipe).
// False when the arc is a straight line (a zero radius) or has no length.
bool arcSegment(const Point2& from, double rx, double ry, double rotationDeg, bool largeArc,
                bool sweep, const Point2& to, SvgSegment& out) {
    if (from.x == to.x && from.y == to.y) {
        return false;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        return false;
    }
    const double phi = rotationDeg * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes. In this frame the two ends are (x1, y1)
    // and (-x1, -y1), which the angles below rely on.
    const double dx = (from.x - to.x) / 2;
    const double dy = (from.y - to.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1, the ellipse is too small to span the two ends. A radius of 1 over a chord of 4
    // gives lambda 4, so both radii double to 2 and the centre lands midway.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After the radii are scaled up, num should be zero but rounding can leave it slightly
    // negative, and the square root would then be NaN.
    double factor = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses of these radii pass through both ends, and the sign picks one. From (1, 0) to
    // (0, 1) with radius 1, sweep set and largeArc clear keep the factor at +1 and put the centre
    // at (0, 0); with both clear it is (1, 1).
    if (largeArc == sweep) {
        factor = -factor;
    }
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2;
    // Dividing by the radii maps the ellipse onto the unit circle, so these angles are the
    // parameter t of the axis form, not directions seen in the drawing.
    const double theta = angleBetween(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta =
        angleBetween((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // The angle comes back between -pi and pi, and a full turn is added or removed so that its
    // sign follows the sweep flag. A large arc measured as -pi/2 with sweep set becomes 3 pi/2.
    if (!sweep && delta > 0) {
        delta -= TWO_PI;
    } else if (sweep && delta < 0) {
        delta += TWO_PI;
    }
    out.kind = SvgSegmentKind::arc;
    out.centre = {cx, cy};
    out.axisU = {rx * cosPhi, rx * sinPhi};
    out.axisV = {-ry * sinPhi, ry * cosPhi};
    out.startAngle = theta;
    out.sweepAngle = delta;
    out.end = to;
    // Overflow from huge coordinates can make these infinite or NaN; the caller then draws a
    // straight line and drops the half-filled segment.
    return std::isfinite(cx) && std::isfinite(cy) && std::isfinite(delta);
}

// Reads one path text in a single pass. read splits it into commands and arguments, apply turns
// each command into segments through the drawing helpers, and push is where those are stored and
// counted. The result is moved out at the end, so an instance serves for one read.
class PathReader {
  public:
    PathReader(std::string_view text, std::size_t maxSegments) : _scan(text), _max(maxSegments) {}

    SvgPathData read() {
        _scan.skipSpaces();
        char command = 0;
        while (!_scan.atEnd() && !_data.overLimit) {
            if (isCommandLetter(_scan.peek())) {
                command = _scan.take();
            } else if (command == 0 || command == 'Z' || command == 'z') {
                _data.hadError = true;  // numbers with no command to take them
                break;
            }
            if (command == 'Z' || command == 'z') {
                closeSubpath();
                _scan.skipSpaces();
                continue;
            }
            double args[7] = {};
            // A command cut short is dropped whole: "M0 0 L5 5 L9" keeps the line to (5, 5) and
            // reports the error.
            if (!readArguments(command, args)) {
                _data.hadError = true;
                break;
            }
            apply(command, args);
            // A moveto's further pairs are linetos.
            if (command == 'M') {
                command = 'L';
            } else if (command == 'm') {
                command = 'l';
            }
            _scan.skipSeparators();
        }
        // A path that does not end in Z still has its last sub-path pending, also after an error
        // or at the segment limit.
        flushSubpath();
        return std::move(_data);
    }

  private:
    bool readArguments(char command, double* args) {
        const int count = argumentCount(command);
        const bool arc = command == 'A' || command == 'a';
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                _scan.skipSeparators();
            } else {
                _scan.skipSpaces();
            }
            // The flags of an arc may be written without separators, as in "0 01 5 5". Read as a
            // number, "01" would be a single value and every later argument would shift by one.
            if (arc && (i == 3 || i == 4)) {
                const std::optional<bool> flag = _scan.flag();
                if (!flag) {
                    return false;
                }
                args[i] = *flag ? 1 : 0;
                continue;
            }
            const std::optional<double> value = _scan.number();
            if (!value) {
                return false;
            }
            args[i] = *value;
        }
        return true;
    }

    // Runs one command with a full set of arguments. The origin (ox, oy) is the current point for
    // relative commands and zero otherwise, and all points of a curve are measured from that same
    // origin, not from each other.
    void apply(char command, const double* a) {
        const bool relative = std::islower(static_cast<unsigned char>(command));
        const double ox = relative ? _current.x : 0;
        const double oy = relative ? _current.y : 0;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // Saved before it is overwritten, because S and T depend on the command before them.
        const char previous = _lastUpper;
        _lastUpper = upper;
        switch (upper) {
            case 'M':
                // Must come before the new start is stored, since flushing clears the sub-path. A
                // moveto followed by no drawing leaves no sub-path behind.
                flushSubpath();
                _current = {ox + a[0], oy + a[1]};
                _subpath.start = _current;
                _open = true;
                return;
            case 'L':
                lineTo({ox + a[0], oy + a[1]});
                return;
            case 'H':
                lineTo({ox + a[0], _current.y});
                return;
            case 'V':
                lineTo({_current.x, oy + a[0]});
                return;
            case 'C':
                cubicTo({ox + a[0], oy + a[1]}, {ox + a[2], oy + a[3]}, {ox + a[4], oy + a[5]});
                return;
            case 'S': {
                // The first control is mirrored only after another cubic; otherwise it is the
                // current point. T has the same rule for quadratics, so a T after a C does not
                // pick up the cubic's control.
                const Point2 first = (previous == 'C' || previous == 'S') ? reflected() : _current;
                cubicTo(first, {ox + a[0], oy + a[1]}, {ox + a[2], oy + a[3]});
                return;
            }
            case 'Q':
                quadTo({ox + a[0], oy + a[1]}, {ox + a[2], oy + a[3]});
                return;
            case 'T': {
                const Point2 control =
                    (previous == 'Q' || previous == 'T') ? reflected() : _current;
                quadTo(control, {ox + a[0], oy + a[1]});
                return;
            }
            case 'A': {
                const Point2 to{ox + a[5], oy + a[6]};
                SvgSegment arc;
                ensureOpen();
                if (arcSegment(_current, a[0], a[1], a[2], a[3] != 0, a[4] != 0, to, arc)) {
                    push(arc);
                    _current = to;
                    _lastControl = to;
                } else if (to.x != _current.x || to.y != _current.y) {
                    lineTo(to);
                    _lastUpper = 'A';
                }
                return;
            }
            default:
                return;
        }
    }

    // Mirrors the last control point through the current point so that the joined curves share a
    // tangent: at (10, 0) with control (8, 3) it gives (12, -3).
    Point2 reflected() const {
        return {2 * _current.x - _lastControl.x, 2 * _current.y - _lastControl.y};
    }

    void ensureOpen() {
        if (!_open) {
            // Drawing after "Z" without a moveto starts again where the last one began.
            _subpath.start = _current;
            _open = true;
        }
    }

    void lineTo(const Point2& to) {
        ensureOpen();
        SvgSegment line;
        line.end = to;
        push(line);
        _current = to;
        _lastControl = to;
    }

    void cubicTo(const Point2& c1, const Point2& c2, const Point2& to) {
        ensureOpen();
        SvgSegment cubic;
        cubic.kind = SvgSegmentKind::cubic;
        cubic.control1 = c1;
        cubic.control2 = c2;
        cubic.end = to;
        push(cubic);
        _current = to;
        _lastControl = c2;
    }

    void quadTo(const Point2& control, const Point2& to) {
        ensureOpen();
        SvgSegment quad;
        quad.kind = SvgSegmentKind::quadratic;
        quad.control1 = control;
        quad.end = to;
        push(quad);
        _current = to;
        // T passes its mirrored control through here too, so a run of T commands keeps mirroring
        // from one to the next.
        _lastControl = control;
    }

    void push(const SvgSegment& segment) {
        // The limit spans all sub-paths together. Exactly _max segments still fit; one more is
        // dropped and sets overLimit, which stops the loop in read.
        if (_data.segmentCount >= _max) {
            _data.overLimit = true;
            return;
        }
        ++_data.segmentCount;
        _subpath.segments.push_back(segment);
    }

    // Adds the closing line only when the pen is not exactly at the start, so "M0 0 L4 0 L4 3 Z"
    // gets three segments and an outline already drawn back to its start gets no zero-length one.
    // A second Z in a row does nothing.
    void closeSubpath() {
        _lastUpper = 'Z';
        if (!_open) {
            return;
        }
        if (!_subpath.segments.empty() &&
            (_current.x != _subpath.start.x || _current.y != _subpath.start.y)) {
            lineTo(_subpath.start);
        }
        // Taken before the flush, which clears the start. The next relative command or an implicit
        // new sub-path begins from this point.
        _current = _subpath.start;
        _lastControl = _current;
        flushSubpath();
    }

    void flushSubpath() {
        if (_open && !_subpath.segments.empty()) {
            _data.subpaths.push_back(std::move(_subpath));
        }
        _subpath = {};
        _open = false;
    }

    NumberScanner _scan;
    std::size_t _max;
    SvgPathData _data;
    SvgSubpath _subpath;
    // True from a moveto, or the first drawing after a close, until the sub-path is flushed.
    bool _open = false;
    Point2 _current;
    // The last curve's final control point, or the current point after a line, an arc or a close.
    Point2 _lastControl;
    // The previous command in upper case, 0 before the first; it tells S and T whether
    // _lastControl may be mirrored.
    char _lastUpper = 0;
};

}  // namespace

SvgPathData parseSvgPathData(std::string_view text, std::size_t maxSegments) {
    return PathReader(text, maxSegments).read();
}

SvgSubpath transformSubpath(const SvgSubpath& subpath, const Affine2& m) {
    SvgSubpath out;
    out.start = m.apply(subpath.start);
    out.segments.reserve(subpath.segments.size());
    // A mirroring map turns an arc's direction around; the axes carry that along.
    for (const SvgSegment& s : subpath.segments) {
        SvgSegment t = s;
        t.control1 = m.apply(s.control1);
        t.control2 = m.apply(s.control2);
        t.end = m.apply(s.end);
        t.centre = m.apply(s.centre);
        // The axes are directions from the centre, so they take no translation; the centre already
        // carries it. The angles stay as they are because they are parameters along these axes.
        t.axisU = m.applyLinear(s.axisU);
        t.axisV = m.applyLinear(s.axisV);
        out.segments.push_back(t);
    }
    return out;
}

// Lines and Bézier curves are blended from their end and control points; at t = 0.5 a quadratic
// weighs them 1/4, 1/2 and 1/4. The start must be passed in because a segment does not store it.
Point2 segmentPoint(const SvgSegment& s, const Point2& from, double t) {
    const double u = 1 - t;
    switch (s.kind) {
        case SvgSegmentKind::line:
            return {from.x + (s.end.x - from.x) * t, from.y + (s.end.y - from.y) * t};
        case SvgSegmentKind::quadratic:
            return {u * u * from.x + 2 * u * t * s.control1.x + t * t * s.end.x,
                    u * u * from.y + 2 * u * t * s.control1.y + t * t * s.end.y};
        case SvgSegmentKind::cubic:
            return {u * u * u * from.x + 3 * u * u * t * s.control1.x +
                        3 * u * t * t * s.control2.x + t * t * t * s.end.x,
                    u * u * u * from.y + 3 * u * u * t * s.control1.y +
                        3 * u * t * t * s.control2.y + t * t * t * s.end.y};
        case SvgSegmentKind::arc: {
            if (t >= 1) {
                return s.end;  // exact, so that closing arcs meet their start
            }
            const double angle = s.startAngle + s.sweepAngle * t;
            return {s.centre.x + s.axisU.x * std::cos(angle) + s.axisV.x * std::sin(angle),
                    s.centre.y + s.axisU.y * std::cos(angle) + s.axisV.y * std::sin(angle)};
        }
    }
    return s.end;
}

// A line adds one point and a curve adds steps points, so one line and one curve at 24 steps give
// 1 + 1 + 24 = 26. A closed sub-path repeats its start as the last point.
Loop2 sampleSubpath(const SvgSubpath& subpath, int curveSegments) {
    // Zero or a negative count still gives one step, which replaces each curve by its chord.
    const int steps = std::max(1, curveSegments);
    Loop2 points;
    points.push_back(subpath.start);
    Point2 from = subpath.start;
    for (const SvgSegment& s : subpath.segments) {
        if (s.kind == SvgSegmentKind::line) {
            points.push_back(s.end);
        } else {
            for (int i = 1; i <= steps; ++i) {
                points.push_back(
                    i == steps ? s.end : segmentPoint(s, from, static_cast<double>(i) / steps));
            }
        }
        from = s.end;
    }
    return points;
}

}  // namespace tevro
