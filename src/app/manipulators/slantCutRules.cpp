/*
 * Computes slant cuts at the four ends of a part, in the part's own frame and with angles in
 * degrees. Ends 0 and 1 lie at +z and -z, ends 2 and 3 at +x and -x; describing a point by
 * lateral, height and along lets one piece of arithmetic serve them all. The receding probe is the
 * common base of drag and placement: a cut pivots about the point opposite the probe, mirrored
 * through the end's centre. Nothing is kept between calls.
 */
#include "app/manipulators/slantCutRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/slantCut.h"

namespace tevro::manipulators {

namespace {

constexpr double SLANT_RAD_PER_DEG = std::numbers::pi / 180;
constexpr double SLANT_PARALLEL_EPS = 1e-9;

bool isSideEnd(int end) {
    return end == 2 || end == 3;
}

// Zero counts as positive, so an angle of 0 still selects a side.
double signOf(double value) {
    return value < 0 ? -1 : 1;
}

// The angle a probe's pivot line makes with the end when it runs through the
// point `lateral`, `height` lying `depth` inside the end.
double probeAngle(const SlantProbe& p, double lateral, double height, double depth) {
    const double extent = p.extent();
    // A probe without extent, such as that of a sheet's side for the xz axis, has no direction to
    // measure along; returning here avoids dividing by zero.
    if (extent == 0) {
        return 0;
    }
    // Probes have only one component that is not 0, so extent is their length and (ul, uy) a unit
    // vector.
    const double ul = p.lateral / extent;
    const double uy = p.height / extent;
    // Distance from the pivot at (-p.lateral, -p.height). With a probe at lateral 0.5 and a point
    // at 0.5 this is 1, and a depth of 1 then gives 45 degrees.
    const double across = (lateral + p.lateral) * ul + (height + p.height) * uy;
    // A point outside the end counts as depth 0 and one behind the pivot as 1e-9 across, which
    // keeps the angle between 0 and 90.
    return std::atan2(std::max(0.0, depth), std::max(across, 1e-9)) / SLANT_RAD_PER_DEG;
}

double snapToFifteen(double angle) {
    // 43 is 2 away from 45 and becomes 45; 42 is 3 away and stays.
    const double nearest = std::round(angle / SLANT_SNAP_DEG) * SLANT_SNAP_DEG;
    return std::abs(angle - nearest) <= SLANT_SNAP_WITHIN_DEG ? nearest : angle;
}

// The end's centre on its cut, as its own coordinate along the end's axis.
double cutCentreAlong(int end, const Vec3& size, const std::optional<SlantCut>& cut) {
    if (!cut) {
        return outEdge(end, size);
    }
    return isSideEnd(end) ? sheetEndOffsetAt(0, size, *cut) : slantCutOffsetAt(0, 0, size, *cut);
}

}  // namespace

bool isSheetSection(std::string_view crossSection) {
    return crossSection == "sheet";
}

// Only reorders components, so it serves for directions as well as points; placeSlantHandles uses
// it for both.
Vec3 faceToLocal(int end, double lateral, double height, double along) {
    return isSideEnd(end) ? Vec3{along, height, lateral} : Vec3{lateral, height, along};
}

double outEdge(int end, const Vec3& size) {
    switch (end) {
        case 0: return size.z / 2;
        case 1: return -size.z / 2;
        case 2: return size.x / 2;
        default: return -size.x / 2;
    }
}

// Multiplying an offset from outEdge by this makes depth positive into the part at either end of
// an axis.
int inwardSign(int end) {
    return end == 0 || end == 2 ? -1 : 1;
}

double halfLateral(int end, const Vec3& size) {
    return isSideEnd(end) ? size.z / 2 : size.x / 2;
}

double SlantProbe::extent() const {
    return std::abs(lateral) + std::abs(height);
}

SlantProbe recedingProbe(int end, std::string_view axis, double sign, const Vec3& size) {
    const double s = signOf(sign);
    if (axis == SLANT_AXIS_Y) {
        return {s * halfLateral(end, size), 0};
    }
    // The same sign recedes at opposite heights on the two ends: with size.y 2 and sign +1, end 0
    // gives height -1 and end 1 gives +1.
    if (end == 0) {
        return {0, -s * size.y / 2};
    }
    if (end == 1) {
        return {0, s * size.y / 2};
    }
    return {};  // sides of sheets turn about y only
}

std::optional<SlantCut> currentCutForEnd(int end, double angleY, double angleXZ) {
    // Should both angles be set, the one about y wins.
    if (angleY != 0) {
        return SlantCut{end, std::string(SLANT_AXIS_Y), angleY};
    }
    if (angleXZ != 0) {
        return SlantCut{end, std::string(SLANT_AXIS_XZ), angleXZ};
    }
    return std::nullopt;
}

double limitSlantAngle(const Vec3& size, int end, std::string_view axis, double angleDeg,
                       const std::vector<SlantCut>& storedCuts) {
    const int sign = angleDeg < 0 ? -1 : 1;
    const SlantCut* opposite = findSlantCut(storedCuts, oppositeSlantEnd(end));
    const double limit = maxSlantAngle(size, axis, sign, opposite, end);
    // An angle of -47.26 under a limit of 60 becomes 47.3 here and -47.3 on return.
    const double magnitude = std::round(std::min(std::abs(angleDeg), limit) * 10) / 10;
    // A small negative angle such as -0.04 rounds to nothing; returning 0 avoids a negative zero.
    return magnitude == 0 ? 0 : sign * magnitude;
}

std::optional<double> slantDragAngle(const Vec3& rayOrigin, const Vec3& rayDirection, int end,
                                     std::string_view axis, const Vec3& size, double current,
                                     int coneSide, bool shiftHeld) {
    const bool aboutY = axis == SLANT_AXIS_Y;
    // Cuts about y are dragged in the plane y = 0, the others in x = 0, both through the part's
    // centre.
    const double denominator = aboutY ? rayDirection.y : rayDirection.x;
    if (std::abs(denominator) < SLANT_PARALLEL_EPS) {
        return std::nullopt;
    }
    const double t = -(aboutY ? rayOrigin.y : rayOrigin.x) / denominator;
    if (t < 0) {
        return std::nullopt;
    }
    const Vec3 q{rayOrigin.x + t * rayDirection.x, rayOrigin.y + t * rayDirection.y,
                 rayOrigin.z + t * rayDirection.z};
    const double lateral = isSideEnd(end) ? q.z : q.x;
    const double depth = ((isSideEnd(end) ? q.x : q.z) - outEdge(end, size)) * inwardSign(end);
    // One point on the plane fits two cuts, a positive and a negative one, each with its own
    // pivot.
    const double plus = probeAngle(recedingProbe(end, axis, 1, size), lateral, q.y, depth);
    const double minus = -probeAngle(recedingProbe(end, axis, -1, size), lateral, q.y, depth);
    const double target = current != 0 ? current : coneSide * 0.001;
    // The candidate nearer the present angle wins, so a drag does not jump to the other pivot.
    // With 20 and -50 to choose from at -30, the distances are 50 and 20, so -50 is taken.
    const double winner =
        std::abs(minus - target) < std::abs(plus - target) ? minus : plus;
    // Shift switches the snapping off. The limit and the 0.1-degree grid are not applied here;
    // limitSlantAngle does that.
    return shiftHeld ? winner : snapToFifteen(winner);
}

double slantWheelAngle(double current, int steps, int hoveredSide) {
    const double direction = current != 0 ? signOf(current) : (hoveredSide < 0 ? -1 : 1);
    const double next = current + direction * SLANT_WHEEL_STEP_DEG * steps;
    // A step past 0 stops there: 5 with -7 steps would be -2 and gives 0. Only a call that starts
    // at 0 can choose a side.
    if (current != 0 && next != 0 && signOf(next) != signOf(current)) {
        return 0;
    }
    return next;
}

SlantHandles placeSlantHandles(int end, const Vec3& size, bool sheet, double angleY,
                               double angleXZ, double offset) {
    SlantHandles out;
    const double along = outEdge(end, size);
    const int inward = inwardSign(end);
    const std::optional<SlantCut> cut = currentCutForEnd(end, angleY, angleXZ);
    std::vector<std::string_view> axes{SLANT_AXIS_Y};
    if (!sheet) {
        axes.push_back(SLANT_AXIS_XZ);
    }
    for (std::string_view axis : axes) {
        for (int side : {1, -1}) {
            // Without a cut the tips point straight into the part; the branch for a cut replaces
            // this direction.
            out.cones.push_back({axis, side, !cut, {}, faceToLocal(end, 0, 0, inward)});
        }
        const SlantProbe plus = recedingProbe(end, axis, 1, size);
        const SlantProbe minus = recedingProbe(end, axis, -1, size);
        out.guides.push_back({axis, true, faceToLocal(end, plus.lateral, plus.height, along),
                              faceToLocal(end, minus.lateral, minus.height, along)});
    }
    if (!cut) {
        for (SlantConePlace& cone : out.cones) {
            const SlantProbe p = recedingProbe(end, cone.axis, cone.side, size);
            const double extent = std::max(p.extent(), 1e-12);
            // The cone stands beyond the edge by the offset: an edge at 0.5 and an offset of 0.1
            // give 0.6.
            cone.position = faceToLocal(end, p.lateral + offset * p.lateral / extent,
                                        p.height + offset * p.height / extent, along);
        }
    } else {
        const double angle = cut->angleDeg;
        const SlantProbe p = recedingProbe(end, cut->axis, angle, size);
        const double extent = std::max(p.extent(), 1e-12);
        const double m = p.lateral / extent;
        const double h = p.height / extent;
        const double g = std::abs(angle) * SLANT_RAD_PER_DEG;
        // The cut line from the pivot, the point that keeps the end's full length.
        const Vec3 pivot = faceToLocal(end, -p.lateral, -p.height, along);
        // The line across the end, tilted into the part by the cut angle. It has unit length, so
        // onLine takes real distances.
        const Vec3 direction =
            faceToLocal(end, std::cos(g) * m, std::cos(g) * h, std::sin(g) * inward);
        const auto onLine = [&](double distance) {
            return Vec3{pivot.x + direction.x * distance, pivot.y + direction.y * distance,
                        pivot.z + direction.z * distance};
        };
        for (SlantConePlace& cone : out.cones) {
            cone.shown = cone.axis == cut->axis && cone.side == int(signOf(angle));
            if (cone.shown) {
                cone.position = onLine(2 * p.extent() + offset);
                // The line's direction turned by a quarter, so the tip stands square to the cut
                // and points inward.
                cone.up = faceToLocal(end, -std::sin(g) * m, -std::sin(g) * h,
                                      std::cos(g) * inward);
            }
        }
        for (SlantGuide& guide : out.guides) {
            guide.shown = guide.axis == cut->axis;
            if (guide.shown) {
                guide.from = pivot;
                // The guide keeps the end's full length, twice the extent, measured along the
                // tilted line.
                guide.to = onLine(2 * p.extent());
            }
        }
    }
    out.panelAnchor = faceToLocal(end, 0, 0, cutCentreAlong(end, size, cut));
    return out;
}

}  // namespace tevro::manipulators
