/*
 * Computes slanted ends for parts centred on the origin: ends 0 and 1 face +z and -z, ends 2 and 3
 * face +x and -x. Stored cuts go through clampSlantCuts first, and most other functions expect its
 * result. From there one path moves prism vertices and builds caps on the cut planes. The other
 * turns "y" cuts into plan lines, clips the sheet's rectangle with them, and derives bands and
 * edges from that outline. Both rest on slantCutOffsetAt, which fixes what the sign of an angle
 * means.
 */
#include "core/geometry/slantCut.h"

#include "core/geometry/vertexNormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro {
namespace {

constexpr double CLIP_EPSILON = 1e-12;

// The sign is dropped here; callers choose the side to shorten from the sign of the angle itself.
double tanOfDegrees(double deg) {
    return std::tan(std::fabs(deg) * std::numbers::pi / 180.0);
}

bool isPlusEnd(int end) {
    return end == 0 || end == 2;
}

// NaN and infinite angles count as no cut, so they never reach the tangent.
bool hasAngle(const SlantCut& cut) {
    return std::isfinite(cut.angleDeg) && cut.angleDeg != 0;
}

// Swaps x and z so that the formulas for ends 0 and 1 also serve the side ends of a sheet.
Vec3 sheetSize(const Vec3& size) {
    return {size.z, size.y, size.x};
}

// Keeps the part of a closed polygon where f <= 0 (within CLIP_EPSILON).
std::vector<PlanPoint> clipPolygon(const std::vector<PlanPoint>& polygon,
                                   const std::function<double(const PlanPoint&)>& f) {
    std::vector<PlanPoint> out;
    // Skips a point that coincides with the one before it, as happens when a corner lies on the
    // clip line and is also found as a crossing.
    const auto add = [&](const PlanPoint& p) {
        if (!out.empty() && std::fabs(out.back().x - p.x) <= CLIP_EPSILON &&
            std::fabs(out.back().z - p.z) <= CLIP_EPSILON) {
            return;
        }
        out.push_back(p);
    };
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanPoint& p = polygon[i];
        const PlanPoint& q = polygon[(i + 1) % n];
        const double fp = f(p), fq = f(q);
        const bool pIn = fp <= CLIP_EPSILON, qIn = fq <= CLIP_EPSILON;
        if (pIn) {
            add(p);
        }
        if (pIn != qIn && std::fabs(fp - fq) > 1e-15) {
            // Finds the crossing by linear interpolation, which is exact only when f is linear
            // along the edge. With fp = -1 and fq = 3, t is 0.25, a quarter of the way from p to
            // q.
            const double t = fp / (fp - fq);
            add({p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t});
        }
    }
    // The add step compares neighbours only, so a last point equal to the first is removed here.
    if (out.size() > 1 && std::fabs(out.back().x - out.front().x) <= CLIP_EPSILON &&
        std::fabs(out.back().z - out.front().z) <= CLIP_EPSILON) {
        out.pop_back();
    }
    return out;
}

bool isFiniteSize(const Vec3& size) {
    return std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z);
}

std::vector<PlanPoint> planRectangle(const Vec3& size) {
    const double hx = size.x / 2, hz = size.z / 2;
    return {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
}

// A flat fan in the plane y = 0 facing +y (the plan runs x right, z towards the viewer).
MeshData planFan(const std::vector<PlanPoint>& polygon) {
    MeshData m;
    if (polygon.size() < 3) {
        return m;
    }
    for (const PlanPoint& p : polygon) {
        m.positions.insert(m.positions.end(),
                           {static_cast<float>(p.x), 0.0f, static_cast<float>(p.z)});
        m.normals.insert(m.normals.end(), {0.0f, 1.0f, 0.0f});
    }
    // The outline order would face -y, so each triangle is wound backwards to face +y. A fan from
    // point 0 needs a convex polygon, which a rectangle clipped by straight lines remains.
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        m.indices.insert(m.indices.end(), {0, i + 1, i});
    }
    return m;
}

}  // namespace

// The plane pivots on one side of the section, which keeps its full length, and shortens the
// other. A positive "y" angle shortens the +x side at both ends; a positive "xz" angle shortens
// the -y side at the plus end and the +y side at the minus end. With size.x 0.1, size.z 1 and +45
// degrees at end 0, z runs from 0.5 at x = -0.05 to 0.4 at x = 0.05. An axis other than "xz" is
// treated as "y".
double slantCutOffsetAt(double x, double y, const Vec3& size, const SlantCut& cut) {
    const double hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
    const double t = hasAngle(cut) ? tanOfDegrees(cut.angleDeg) : 0;
    const bool positive = cut.angleDeg > 0;
    if (isPlusEnd(cut.end)) {
        if (cut.axis == "xz") {
            return positive ? hz - (hy - y) * t : hz - (y + hy) * t;
        }
        return positive ? hz - (x + hx) * t : hz - (hx - x) * t;
    }
    if (cut.axis == "xz") {
        return positive ? (y + hy) * t - hz : (hy - y) * t - hz;
    }
    return positive ? (hx + x) * t - hz : (hx - x) * t - hz;
}

// Ends 2 and 3 are handled as ends 0 and 1 of the swapped size, with z passed as x, so the
// returned offset is an x. A positive angle shortens the +z side at either end.
double sheetEndOffsetAt(double z, const Vec3& size, const SlantCut& cut) {
    const SlantCut asEnd{isPlusEnd(cut.end) ? 0 : 1, "y", cut.angleDeg};
    return slantCutOffsetAt(z, 0, sheetSize(size), asEnd);
}

int oppositeSlantEnd(int end) {
    switch (end) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return -1;
    }
}

bool isSheetEnd(int end) {
    return end == 2 || end == 3;
}

// The first cut for an end wins when there are several. The pointer refers into the vector and is
// valid only while that vector lives unchanged.
const SlantCut* findSlantCut(const std::vector<SlantCut>& cuts, int end) {
    const auto found =
        std::find_if(cuts.begin(), cuts.end(), [end](const SlantCut& c) { return c.end == end; });
    return found == cuts.end() ? nullptr : &*found;
}

// Takes the length used up by the opposite cut from the part's length and fits the angle into the
// rest. With s.x 0.1, s.z 0.3 and an opposite "y" cut of 45 degrees with the same sign, 0.1 is
// consumed, and atan(0.2 / 0.1) less the margin gives about 63.42 degrees.
double maxSlantAngle(const Vec3& size, std::string_view axis, int sign, const SlantCut* oppositeCut,
                     int end) {
    const Vec3 s = isSheetEnd(end) ? sheetSize(size) : size;
    const bool tilted = axis == "xz";
    double consumed = 0;
    if (oppositeCut && hasAngle(*oppositeCut)) {
        const double u = tanOfDegrees(oppositeCut->angleDeg);
        const int oppositeSign = oppositeCut->angleDeg > 0 ? 1 : -1;
        if (oppositeCut->axis == "xz") {
            // Two "y" cuts of the same sign shorten the same side, so their depths add up; with
            // opposite signs they shorten different sides and nothing is consumed. An "xz" cut on
            // the opposite end counts in full whatever the signs, and sign 0 asks for the limit
            // that holds for either sign.
            consumed = s.y * u;
        } else if (tilted || sign == 0 || sign == oppositeSign) {
            consumed = s.x * u;
        }
    }
    const double across = tilted ? s.y : s.x;
    // Negated so that a NaN extent also gives 0; a zero extent would divide by zero below.
    if (!(across > 1e-9)) {
        return 0;
    }
    const double remaining = s.z - consumed;
    if (!(remaining > 0)) {
        return 0;
    }
    const double limit = std::atan(remaining / across) * 180 / std::numbers::pi;
    return std::clamp(limit - SLANT_ANGLE_MARGIN_DEG, 0.0, SLANT_MAX_ANGLE_DEG);
}

std::vector<SlantCut> clampSlantCuts(const std::vector<SlantCut>& cuts, const Vec3& size) {
    std::vector<SlantCut> out;
    for (const SlantCut& cut : cuts) {
        if (!hasAngle(cut)) {
            continue;
        }
        const int sign = cut.angleDeg > 0 ? 1 : -1;
        // The opposite cut is looked up among the stored cuts, not the clamped ones, so the limits
        // do not depend on which end comes first. Two cuts of the same sign that would each use up
        // the whole length are therefore both dropped.
        const double limit = maxSlantAngle(size, cut.axis, sign,
                                           findSlantCut(cuts, oppositeSlantEnd(cut.end)), cut.end);
        if (!(limit > 0)) {
            continue;
        }
        out.push_back({cut.end, cut.axis, sign * std::min(std::fabs(cut.angleDeg), limit)});
    }
    return out;
}

// The sign of z alone decides which end a vertex belongs to, and its old z is then replaced. The
// prism may thus have vertices only at its ends and at z = 0; rings in between would collapse onto
// a cut plane.
void applySlantCutsToGeometry(MeshData& geometry, const Vec3& size,
                              const std::vector<SlantCut>& clampedCuts, bool recomputeNormals) {
    const SlantCut* plus = findSlantCut(clampedCuts, 0);
    const SlantCut* minus = findSlantCut(clampedCuts, 1);
    for (std::size_t v = 0; v < geometry.vertexCount(); ++v) {
        const double x = geometry.positions[v * 3], y = geometry.positions[v * 3 + 1];
        float& z = geometry.positions[v * 3 + 2];
        if (z > 1e-9 && plus) {
            z = static_cast<float>(slantCutOffsetAt(x, y, size, *plus));
        } else if (z < -1e-9 && minus) {
            z = static_cast<float>(slantCutOffsetAt(x, y, size, *minus));
        }
    }
    // Moving vertices tilts the end faces, so without this step the normals still describe the
    // straight prism.
    if (recomputeNormals) {
        computeVertexNormals(geometry);
    }
}

std::vector<SlantPlanLine> slantPlanLines(const Vec3& size,
                                          const std::vector<SlantCut>& clampedCuts) {
    std::vector<SlantPlanLine> lines;
    for (const SlantCut& cut : clampedCuts) {
        if (cut.axis != "y" || !hasAngle(cut)) {
            continue;
        }
        if (cut.end == 0 || cut.end == 1) {
            // The offset is linear in x, so its values at x = 0 and x = 1 give the intercept and
            // the slope.
            const double b = slantCutOffsetAt(0, 0, size, cut);
            lines.push_back({slantCutOffsetAt(1, 0, size, cut) - b, b, cut.end == 0});
        } else if (isSheetEnd(cut.end)) {
            // Side ends give x as t0 + i z, which is solved here for z. For size.x 2, size.z 1 and
            // +45 degrees at end 2, t0 is 0.5 and i is -1, giving z = 0.5 - x. A zero angle would
            // make i zero, hence the hasAngle test above. A positive angle removes the +z side, so
            // its line bounds z from above.
            const double t0 = sheetEndOffsetAt(0, size, cut);
            const double i = sheetEndOffsetAt(1, size, cut) - t0;
            lines.push_back({1 / i, -t0 / i, cut.angleDeg > 0});
        }
    }
    return lines;
}

// Starts from the plain ends and lets each line tighten the range. Where the cuts leave nothing at
// x, zFront ends up below zBack, which callers must check for.
SlantZRange slantZRangeAt(double x, const Vec3& size, const std::vector<SlantCut>& clampedCuts) {
    SlantZRange range{size.z / 2, -size.z / 2};
    for (const SlantPlanLine& line : slantPlanLines(size, clampedCuts)) {
        const double z = line.m * x + line.b;
        if (line.front) {
            range.zFront = std::min(range.zFront, z);
        } else {
            range.zBack = std::max(range.zBack, z);
        }
    }
    return range;
}

std::vector<double> slantPlanBreakpoints(const Vec3& size,
                                         const std::vector<SlantCut>& clampedCuts) {
    std::vector<SlantPlanLine> lines = slantPlanLines(size, clampedCuts);
    // The plain ends join as horizontal lines, so the places where a cut meets them are found as
    // well.
    lines.push_back({0, size.z / 2, true});
    lines.push_back({0, -size.z / 2, false});
    const double hx = size.x / 2;
    std::vector<double> xs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            // Parallel lines have no crossing, and the division below would blow up.
            if (std::fabs(lines[i].m - lines[j].m) < 1e-12) {
                continue;
            }
            const double x = (lines[j].b - lines[i].b) / (lines[i].m - lines[j].m);
            // Crossings at the sheet's own corners are left out. The z of a crossing is not
            // checked, so a point may also fall where the outline runs straight.
            if (x > -hx + 1e-9 && x < hx - 1e-9) {
                xs.push_back(x);
            }
        }
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> out;
    for (double x : xs) {
        // The values are sorted, so comparing with the last one kept is enough to merge near
        // duplicates.
        if (out.empty() || x - out.back() > 1e-9) {
            out.push_back(x);
        }
    }
    return out;
}

std::vector<PlanPoint> slantPlanOutline(const Vec3& size,
                                        const std::vector<SlantCut>& clampedCuts) {
    std::vector<PlanPoint> outline = planRectangle(size);
    for (const SlantPlanLine& line : slantPlanLines(size, clampedCuts)) {
        // The function is at most 0 on the side to keep: below a front line, above a back line.
        outline = clipPolygon(outline, [&line](const PlanPoint& p) {
            const double onLine = line.m * p.x + line.b;
            return line.front ? p.z - onLine : onLine - p.z;
        });
        if (outline.size() < 3) {
            return {};
        }
    }
    return outline;
}

MeshData buildSlantEndCapGeometry(const Vec3& size, std::string_view crossSection,
                                  const SlantCut* cut, int end) {
    MeshData m;
    if (!isFiniteSize(size)) {
        return m;
    }
    const double plainZ = isPlusEnd(end) ? size.z / 2 : -size.z / 2;
    const auto zAt = [&](double x, double y) {
        return cut ? slantCutOffsetAt(x, y, size, *cut) : plainZ;
    };
    const auto add = [&](double x, double y) {
        m.positions.insert(m.positions.end(), {static_cast<float>(x), static_cast<float>(y),
                                               static_cast<float>(zAt(x, y))});
    };
    if (crossSection == "circle") {
        const double r = size.x / 2;
        add(0, 0);
        for (int j = 0; j <= SLANT_CAP_SEGMENTS; ++j) {
            // The modulo makes the last rim point repeat the first exactly, so the fan closes
            // without a gap from rounding.
            const double theta =
                2 * std::numbers::pi * (j % SLANT_CAP_SEGMENTS) / SLANT_CAP_SEGMENTS;
            add(r * std::cos(theta), r * std::sin(theta));
        }
        for (std::uint32_t j = 1; j <= static_cast<std::uint32_t>(SLANT_CAP_SEGMENTS); ++j) {
            m.indices.insert(m.indices.end(), {0, j, j + 1});
        }
    } else {
        const double hx = size.x / 2, hy = size.y / 2;
        add(-hx, -hy);
        add(hx, -hy);
        add(hx, hy);
        add(-hx, hy);
        m.indices = {0, 1, 2, 0, 2, 3};
    }
    computeVertexNormals(m);
    return m;
}

// The returned function holds copies of the size and the cut, so it may outlive the vector it was
// made from. Its value is measured along z or x, not at right angles to the cut.
std::function<double(const PlanPoint&)> slantEndInsideFunction(
    const Vec3& size, const std::vector<SlantCut>& clampedCuts, int end) {
    const SlantCut* found = findSlantCut(clampedCuts, end);
    const std::optional<SlantCut> cut = found ? std::optional<SlantCut>(*found) : std::nullopt;
    const double hx = size.x / 2, hz = size.z / 2;
    switch (end) {
        case 0:
        case 1: {
            const double sign = end == 0 ? 1 : -1;
            return [=](const PlanPoint& p) {
                const double zEnd = cut ? slantCutOffsetAt(p.x, 0, size, *cut) : sign * hz;
                return sign * (p.z - zEnd);
            };
        }
        default: {
            const double sign = end == 2 ? 1 : -1;
            return [=](const PlanPoint& p) {
                const double xEnd = cut ? sheetEndOffsetAt(p.z, size, *cut) : sign * hx;
                return sign * (p.x - xEnd);
            };
        }
    }
}

// Takes 8 percent of the part's length along that end's axis, held between 0.01 and 0.04: a length
// of 0.3 gives 0.024, while 0.1 gives 0.01 and 1 gives 0.04.
double slantEndBandWidth(const Vec3& size, int end) {
    const double length = isSheetEnd(end) ? size.x : size.z;
    return std::min(0.04, std::max(0.01, 0.08 * length));
}

MeshData buildSlantEndBandGeometry(const Vec3& size, const std::vector<SlantCut>& clampedCuts,
                                   int end, std::optional<double> width) {
    if (!isFiniteSize(size)) {
        return {};
    }
    const double w = width ? *width : slantEndBandWidth(size, end);
    const auto inside = slantEndInsideFunction(size, clampedCuts, end);
    const std::vector<PlanPoint> outline = slantPlanOutline(size, clampedCuts);
    if (outline.size() < 3) {
        return {};
    }
    // Keeps the points where inside is at least -w. As that value runs along the axis, a band of
    // 0.02 on a 60 degree cut is only 0.01 wide across the slant.
    return planFan(clipPolygon(outline, [&](const PlanPoint& p) { return -w - inside(p); }));
}

std::optional<std::pair<PlanPoint, PlanPoint>> slantEndEdgeSegment(
    const Vec3& size, const std::vector<SlantCut>& clampedCuts, int end) {
    const auto inside = slantEndInsideFunction(size, clampedCuts, end);
    std::vector<PlanPoint> onEnd;
    for (const PlanPoint& p : slantPlanOutline(size, clampedCuts)) {
        // The tolerance is wider than CLIP_EPSILON because the corners come from clipping with
        // plan lines, whose rounding differs from that of the inside function.
        if (std::fabs(inside(p)) <= 1e-7) {
            onEnd.push_back(p);
        }
    }
    // Fewer than two corners remain when other cuts have removed this end or left only a single
    // point of it.
    if (onEnd.size() < 2) {
        return std::nullopt;
    }
    const bool alongZ = isSheetEnd(end);
    const auto key = [alongZ](const PlanPoint& p) { return alongZ ? p.z : p.x; };
    const auto [low, high] = std::minmax_element(
        onEnd.begin(), onEnd.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    if (std::fabs(key(*high) - key(*low)) <= 1e-9) {
        return std::nullopt;
    }
    return std::pair{*low, *high};
}

// Slots 0 and 1 hold the mitre and bevel of end 0, slots 2 and 3 those of end 1; slots 4 and 6
// serve the side ends, and 5 and 7 are not read. {0, 30, 45, 10} gives an "xz" cut of 30 at end 0
// and a "y" cut of 45 at end 1, whose bevel is ignored. The angles are not limited here.
std::vector<SlantCut> slantCutsFromCutAngles(const std::vector<double>& cutAngles, bool withSides) {
    std::vector<SlantCut> cuts;
    if (cutAngles.size() < 4) {
        return cuts;
    }
    const auto usable = [](double a) { return std::isfinite(a) && a != 0; };
    for (int end = 0; end < 2; ++end) {
        const double mitre = cutAngles[static_cast<std::size_t>(2 * end)];
        const double bevel = cutAngles[static_cast<std::size_t>(2 * end + 1)];
        if (usable(mitre)) {
            cuts.push_back({end, "y", mitre});
        } else if (usable(bevel)) {
            cuts.push_back({end, "xz", bevel});
        }
    }
    if (withSides && cutAngles.size() >= 8) {
        if (usable(cutAngles[4])) {
            cuts.push_back({2, "y", cutAngles[4]});
        }
        if (usable(cutAngles[6])) {
            cuts.push_back({3, "y", cutAngles[6]});
        }
    }
    return cuts;
}

}  // namespace tevro
