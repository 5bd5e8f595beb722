/*
 * Builds a corrugated sheet as a polyline across the width that is swept along z. The profile is
 * made first with z at zero, then cutWaveProfile gives its points their front and back z, and only
 * then can the surface and the edge lines be built, since both read those z values.
 * createWaveBoardMesh runs this chain and feeds the same cut points to both builders, so the lines
 * lie on the rim of the sheet.
 */
#include "core/geometry/waveBoardGeometry.h"

#include "core/geometry/aabbContainer.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/slantCut.h"
#include "core/geometry/vertexNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tevro {

namespace {

// Offsets (fractions of the pitch) and crest (+1) or trough (-1) of one pitch.
constexpr std::array<std::pair<double, int>, 5> TRAPEZOID_PITCH{{
    {0.0, +1},
    {0.175, +1},
    {0.325, -1},
    {0.675, -1},
    {0.825, +1},
}};

// Points closer than this are the same place on the profile.
constexpr double PROFILE_EPSILON = 1e-9;
// Twice a triangle's area, square metres, below which it is left out.
constexpr double MIN_DOUBLED_TRIANGLE_AREA = 1e-12;

// A NaN, infinite, zero or negative width becomes 0, so it can't reach the sample count or the
// loop bounds below.
double usableWidth(double width) {
    return std::isfinite(width) && width > 0 ? width : 0;
}

std::vector<WaveProfilePoint> sineProfile(double width, const WaveProfileParams& p) {
    const double x0 = -width / 2;
    const double step = p.pitch / p.samplesPerPitch;
    // Rounding the spans up keeps the spacing at or below the wanted step, and the last point
    // lands on the right edge. A 1 m sheet with pitch 0.0762 and 64 samples has a step of about
    // 0.00119, so 840 spans and 841 points.
    const int n = std::max(2, static_cast<int>(std::ceil(width / step)) + 1);
    std::vector<WaveProfilePoint> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = x0 + width * i / (n - 1);
        const double y = std::sin(2 * std::numbers::pi * (x - x0) / p.pitch) * p.depth / 2;
        points.push_back({x, y});
    }
    return points;
}

std::vector<WaveProfilePoint> trapezoidProfile(double width, const WaveProfileParams& p) {
    const double x0 = -width / 2;
    const double half = p.depth / 2;
    std::vector<WaveProfilePoint> points;
    bool beyond = false;
    // The pitch test matters because a pitch of 0 would never advance start, and the loop would
    // not end.
    for (double start = 0; start < width && !beyond && p.pitch > 0; start += p.pitch) {
        for (const auto& [offset, side] : TRAPEZOID_PITCH) {
            const double local = start + offset * p.pitch;
            if (local > width) {
                beyond = true;
                break;
            }
            points.push_back({x0 + local, side * half});
        }
    }
    const double right = x0 + width;
    // The last corner rarely falls on the right edge, so an end point is added at that corner's
    // height. With width 0.2 and pitch 0.15 the last corner is the trough at 0.19875, and the end
    // point at 0.2 stays in the trough. A width of 0 gives a single point.
    if (points.empty() || points.back().x < right) {
        points.push_back({right, points.empty() ? 0.0 : points.back().y});
    }
    return points;
}

void insertBreakpoints(std::vector<WaveProfilePoint>& points, const std::vector<double>& xs) {
    for (double bx : xs) {
        // Relies on the points being in ascending x; inserting in front of the first larger x
        // keeps them so.
        const auto after = std::find_if(points.begin(), points.end(),
                                        [bx](const WaveProfilePoint& p) { return p.x > bx; });
        // A breakpoint left of the profile, or at or beyond its right end, has no span to split.
        if (after == points.begin() || after == points.end()) {
            continue;
        }
        const WaveProfilePoint& before = *(after - 1);
        if (bx - before.x <= PROFILE_EPSILON) {
            continue;
        }
        // The height is interpolated on the straight span, so the new point doesn't change the
        // outline. It is worked out before the insert, which invalidates both neighbours.
        const double t = (bx - before.x) / (after->x - before.x);
        const double y = before.y + (after->y - before.y) * t;
        points.insert(after, WaveProfilePoint{bx, y});
    }
}

// Perpendicular to the chord through the neighbours, turned to point up.
std::pair<double, double> profileNormal(const std::vector<WaveProfilePoint>& points,
                                        std::size_t i) {
    // The end points have one neighbour, so their own position stands in for the other and the
    // chord is one-sided.
    const WaveProfilePoint& a = points[i == 0 ? 0 : i - 1];
    const WaveProfilePoint& b = points[std::min(i + 1, points.size() - 1)];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len < PROFILE_EPSILON) {
        return {0, 1};
    }
    double nx = -dy / len, ny = dx / len;
    if (ny < 0) {
        nx = -nx;
        ny = -ny;
    }
    return {nx, ny};
}

void pushPoint(MeshData& m, double x, double y, double z) {
    m.positions.insert(m.positions.end(),
                       {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

}  // namespace

WaveProfileParams waveProfileParams(std::string_view subType) {
    if (subType == "sineLarge") {
        return {0.0762, 0.018, 64, WaveShape::sine};
    }
    if (subType == "trapezoidal") {
        return {0.15, 0.015, 0, WaveShape::trapezoidal};
    }
    // Reached by unknown names too, so a typing error in a record still gives a sheet.
    return {0.032, 0.009, 64, WaveShape::sine};
}

std::vector<WaveProfilePoint> buildWaveProfile(double width, const WaveProfileParams& params) {
    const double w = usableWidth(width);
    if (params.shape == WaveShape::trapezoidal) {
        return trapezoidProfile(w, params);
    }
    // Written as a negated test so that a NaN pitch also ends up here, as a flat two-point
    // profile.
    if (!(params.pitch > 0) || params.samplesPerPitch <= 0) {
        return {{-w / 2, 0}, {w / 2, 0}};
    }
    return sineProfile(w, params);
}

std::vector<WaveProfilePoint> cutWaveProfile(std::vector<WaveProfilePoint> profile,
                                             const Vec3& size,
                                             const std::vector<SlantCut>& clampedCuts) {
    // The full length is set before cutting because this uncut profile is also the fallback
    // result.
    for (WaveProfilePoint& p : profile) {
        p.zFront = size.z / 2;
        p.zBack = -size.z / 2;
    }
    if (clampedCuts.empty()) {
        return profile;
    }
    std::vector<WaveProfilePoint> cut = profile;
    // Breakpoints go in before the z ranges are read; otherwise a bend of the cut line between two
    // samples would be chamfered off.
    insertBreakpoints(cut, slantPlanBreakpoints(size, clampedCuts));
    std::vector<WaveProfilePoint> kept;
    kept.reserve(cut.size());
    for (WaveProfilePoint p : cut) {
        const SlantZRange range = slantZRangeAt(p.x, size, clampedCuts);
        p.zFront = range.zFront;
        p.zBack = range.zBack;
        // Points whose front and back just meet are kept, as they form the tip of a slanted
        // corner; the tolerance absorbs rounding.
        if (p.zFront >= p.zBack - PROFILE_EPSILON) {
            kept.push_back(p);
        }
    }
    return kept.size() < 2 ? profile : kept;
}

MeshData buildWaveSheetGeometry(const std::vector<WaveProfilePoint>& points, double width,
                                WaveShape shape) {
    MeshData m;
    const std::size_t n = points.size();
    if (n < 2) {
        return m;
    }
    const double w = width > 0 ? width : 1;
    // The back row is written first, so point i has its back vertex at i and its front vertex at i
    // + n. The triangle indices below depend on this layout.
    for (int row = 0; row < 2; ++row) {
        for (std::size_t i = 0; i < n; ++i) {
            const WaveProfilePoint& p = points[i];
            pushPoint(m, p.x, p.y, row == 0 ? p.zBack : p.zFront);
            const auto [nx, ny] = profileNormal(points, i);
            m.normals.insert(m.normals.end(),
                             {static_cast<float>(nx), static_cast<float>(ny), 0.0f});
            m.uvs.insert(m.uvs.end(), {static_cast<float>(p.x / w + 0.5), row == 0 ? 0.0f : 1.0f});
        }
    }
    // Where a cut corner leaves a point whose front and back meet, one triangle
    // of its strip has no area; readers of exported files draw those as lines.
    const auto corner = [&m](std::uint32_t v) {
        return Vec3{m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]};
    };
    const auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 pa = corner(a);
        if (length(cross(corner(b) - pa, corner(c) - pa)) > MIN_DOUBLED_TRIANGLE_AREA) {
            m.indices.insert(m.indices.end(), {a, b, c});
        }
    };
    const auto count = static_cast<std::uint32_t>(n);
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t back = i, front = i + count;
        // Back, front, next front is counter-clockwise seen from above, which matches the upward
        // normals.
        addTriangle(back, front, front + 1);
        addTriangle(back, front + 1, back + 1);
    }
    if (shape == WaveShape::trapezoidal) {
        // The corners must be split before the normals are computed: with shared vertices
        // computeVertexNormals would average across the folds and round them off.
        m = toNonIndexed(m);
        computeVertexNormals(m);
    }
    return m;
}

MeshData buildWaveProfileEdges(const std::vector<WaveProfilePoint>& points) {
    MeshData m;
    for (int row = 0; row < 2; ++row) {
        // Inner points are written twice, as the end of one segment and the start of the next.
        // Writing the bound as i + 1 avoids wrapping below zero for an empty list.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const WaveProfilePoint& a = points[i];
            const WaveProfilePoint& b = points[i + 1];
            pushPoint(m, a.x, a.y, row == 0 ? a.zBack : a.zFront);
            pushPoint(m, b.x, b.y, row == 0 ? b.zBack : b.zFront);
        }
    }
    return m;
}

SceneObject createWaveBoardMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::WaveBoard, "createWaveBoardMesh");
    const auto& wave = record.as<WaveBoardRecord>();
    const Vec3 size = finiteSize(record.size);
    WaveProfileParams params = waveProfileParams(wave.subType);
    // The trapezoid fills the part's height; the sine kinds keep their depth.
    if (params.shape == WaveShape::trapezoidal && std::isfinite(size.y) && size.y > 0) {
        params.depth = size.y;
    }
    const std::vector<WaveProfilePoint> points = cutWaveProfile(
        buildWaveProfile(size.x, params), size, clampSlantCuts(wave.slantCuts, size));

    SceneObject sheet;
    sheet.geometry = buildWaveSheetGeometry(points, size.x, params.shape);
    SceneMaterial material = containedPartMaterial(record, 0.75, 0.1);
    // The sheet is a single layer without thickness, so it has to be drawn from below as well.
    material.side = MaterialSide::Double;
    sheet.materials.push_back(material);

    SceneObject edges;
    edges.kind = SceneObjectKind::LineSegments;
    edges.geometry = buildWaveProfileEdges(points);
    edges.materials.push_back(edgeLineMaterial(record.color));
    edges.tags.isEdgeLine = true;
    edges.tags.isWaveProfileEdge = true;

    std::vector<SceneObject> lines;
    lines.push_back(std::move(edges));
    return finishContainedMesh(record, size, std::move(sheet), std::move(lines));
}

}  // namespace tevro
