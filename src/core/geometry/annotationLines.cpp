/*
 * Turns pairs of points into line objects and cuts the chain pattern into pieces of its own. A
 * dashed line keeps its full segments and leaves the gaps to the dash sizes of its material, while
 * a chain is real geometry and stores its source points and unit in its tags.
 * applyDimensionLinePatternScale later walks a tree, reads those tags, and either sets new dash
 * sizes or cuts the chain again.
 */
#include "core/geometry/annotationLines.h"

#include "core/records/poseMath.h"

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

// Beyond this many pieces a chain is drawn solid: a huge dimension at a tiny
// pixel size must not exhaust memory.
constexpr std::size_t MAX_CHAIN_PIECES = 200000;

double distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Vec3 lerp(const Vec3& a, const Vec3& b, double t) {
    return a + (b - a) * t;
}

MeshData lineGeometry(const std::vector<Vec3>& points) {
    MeshData mesh;
    // A last point without a partner is dropped, so 5 points give 2 segments.
    const std::size_t count = points.size() / 2 * 2;
    mesh.positions.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(points[i].x),
                                                     static_cast<float>(points[i].y),
                                                     static_cast<float>(points[i].z)});
    }
    return mesh;
}

// Visits the object before what it holds, and goes into the overlay children as well as the normal
// ones.
void forEachObject(SceneObject& object, const auto& visit) {
    visit(object);
    for (SceneObject& child : object.children) {
        forEachObject(child, visit);
    }
    for (SceneObject& child : object.overlayChildren) {
        forEachObject(child, visit);
    }
}

}  // namespace

// Channels are clamped to 0..1 and a non-finite one counts as 0, so none can spill into its
// neighbour's bits. (1, 0.5, 0) gives 255, 128 and 0, that is 0xFF8000.
std::uint32_t colorToHex(const ColorRgb& color) {
    const auto channel = [](double c) {
        const double v = std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0;
        return static_cast<std::uint32_t>(std::lround(v * 255));
    };
    return channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

SceneObject buildFatLine(const std::vector<Vec3>& points, const ColorRgb& color, double widthPx) {
    SceneObject line;
    line.kind = SceneObjectKind::LineSegments;
    line.geometry = lineGeometry(points);
    SceneMaterial m;
    m.kind = MaterialKind::Line;
    m.color = color;
    m.lineWidth = widthPx;
    line.materials.push_back(m);
    return line;
}

// Walks the segments with one running state: the pattern element and how much of it is done. With
// unit 1, a single segment of length 30 gives the pieces 0 to 16, 20 to 22 and 26 to 30, the last
// being a long dash cut off by the end.
std::vector<Vec3> buildChainSegments(const std::vector<Vec3>& points, double unit) {
    std::vector<Vec3> out;
    // Written as a negated test so that a NaN unit is turned away too.
    if (!(unit > 0) || !std::isfinite(unit)) {
        return out;
    }
    double total = 0;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        total += distance(points[i], points[i + 1]);
    }
    double period = 0;
    for (double u : CHAIN_PATTERN_UNITS) {
        period += u * unit;
    }
    // A period yields two drawn pieces, hence the factor 2. At unit 0.00075 a period is 26 x
    // 0.00075 = 0.0195, so the limit is reached at a total length of 1950. Beyond it, or when the
    // total is not finite, the source pairs come back uncut.
    if (!std::isfinite(total) || total / period * 2 > MAX_CHAIN_PIECES) {
        return {points.begin(), points.begin() + static_cast<long>(points.size() / 2 * 2)};
    }
    std::size_t element = 0;
    double done = 0;  // of the current element
    std::optional<Vec3> lastEnd;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        const Vec3& a = points[i];
        const Vec3& b = points[i + 1];
        const double len = distance(a, b);
        // Skipping here also keeps the divisions by len below from a zero. lastEnd is left alone,
        // so the phase carries on across the skipped segment.
        if (len < 1e-9) {
            continue;
        }
        // A segment that starts somewhere else begins again with a full long dash.
        if (!lastEnd || distance(*lastEnd, a) > 1e-9) {
            element = 0;
            done = 0;
        }
        double pos = 0;
        while (pos < len) {
            const double elementLength = CHAIN_PATTERN_UNITS[element] * unit;
            const double step = std::min(elementLength - done, len - pos);
            // Even elements are the dash and the dot, odd ones the gaps, which only move the
            // position on.
            if (element % 2 == 0 && step > 0) {
                out.push_back(lerp(a, b, pos / len));
                out.push_back(lerp(a, b, (pos + step) / len));
            }
            pos += step;
            done += step;
            // Summed steps can fall a rounding error short of the element's length; the tolerance
            // closes the element rather than leaving a sliver to draw.
            if (done >= elementLength - 1e-12) {
                element = (element + 1) % CHAIN_PATTERN_UNITS.size();
                done = 0;
            }
        }
        lastEnd = b;
    }
    return out;
}

SceneObject buildAnnotationLine(const std::vector<Vec3>& points, const ColorRgb& color,
                                double widthPx, int pattern, double unit) {
    if (pattern == LINE_CHAIN) {
        SceneObject line = buildFatLine(buildChainSegments(points, unit), color, widthPx);
        line.tags.dimensionLinePattern = LINE_CHAIN;
        // The geometry holds only the cut pieces, so a new cut needs the uncut points.
        line.tags.chainSourcePoints = points;
        line.tags.chainBuiltPixelSize = unit;
        return line;
    }
    SceneObject line = buildFatLine(points, color, widthPx);
    if (pattern == LINE_DASHED) {
        SceneMaterial& m = line.materials.front();
        m.dashed = true;
        m.dashSize = DASH_UNITS * unit;
        m.gapSize = DASH_GAP_UNITS * unit;
        line.tags.dimensionLinePattern = LINE_DASHED;
    } else {
        // Any pattern number other than dashed or chain ends up solid.
        line.tags.dimensionLinePattern = LINE_SOLID;
    }
    return line;
}

void applyDimensionLinePatternScale(SceneObject& object, double pixelSize) {
    if (!(pixelSize > 0) || !std::isfinite(pixelSize)) {
        return;
    }
    forEachObject(object, [pixelSize](SceneObject& line) {
        const std::optional<int> pattern = line.tags.dimensionLinePattern;
        if (pattern == LINE_DASHED) {
            for (SceneMaterial& m : line.materials) {
                m.dashSize = DASH_UNITS * pixelSize;
                m.gapSize = DASH_GAP_UNITS * pixelSize;
                m.markUpdated();
            }
        } else if (pattern == LINE_CHAIN) {
            // A chain without a usable built size gets ratio 0, which fails the test below and
            // forces a new cut. One built at 0.00075 keeps its pieces while the pixel size stays
            // between 0.0005 and 0.001125.
            const double built = line.tags.chainBuiltPixelSize.value_or(0);
            const double ratio = built > 0 ? pixelSize / built : 0;
            if (ratio > 1 / CHAIN_REBUILD_FACTOR && ratio < CHAIN_REBUILD_FACTOR) {
                // Leaves only this visit; the walk goes on to the other objects.
                return;
            }
            line.geometry = lineGeometry(buildChainSegments(line.tags.chainSourcePoints, pixelSize));
            line.tags.chainBuiltPixelSize = pixelSize;
        }
    });
}

}  // namespace tevro
