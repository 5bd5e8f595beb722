/*
 * Computes the two depths and the angle of an edge cut from drags, wheel turns, typed text and
 * mode changes. Input ends in commitEdgeCutDistance or commitChamferAngle, which for a bevel hand
 * over to solveChamferPair so that both depths follow one angle. Limits are worked out beforehand,
 * by edgeCutLimits for box edges or roundEdgeLimits for the ends of round parts, and passed in.
 * Each function returns new values and leaves its input alone, so the caller stores the result,
 * and an empty optional means there is nothing to store.
 */
#include "app/manipulators/edgeCutRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/geometry/beamGeometry.h"
#include "core/geometry/roundGeometry.h"
#include "core/records/units.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

constexpr double EDGE_CUT_RAD_TO_DEG = 180 / std::numbers::pi;

double capAt(double value, const std::optional<double>& limit) {
    return limit && value > *limit ? *limit : value;
}

}  // namespace

double roundToCutStep(double metres) {
    return std::round(metres / EDGE_CUT_STEP_M) * EDGE_CUT_STEP_M;
}

// The lower bound on A turns a cut with no A depth into nearly 90 degrees, which the clamp brings
// to 89; with both depths zero the result is 1. Depths of 0.01 and 0.02 give about 63.4.
double chamferAngleOf(double distA, double distB) {
    const double deg = std::atan2(distB, std::max(distA, EDGE_CUT_EPS)) * EDGE_CUT_RAD_TO_DEG;
    return std::clamp(deg, CHAMFER_MIN_DEG, CHAMFER_MAX_DEG);
}

int oppositeEdgeAcross(int edgeIndex, EdgeCone cone) {
    const BoxEdge* edge = getBoxEdge(edgeIndex);
    if (!edge) {
        return -1;
    }
    std::array<int, 2> signs = edge->signs;
    signs[cone == 'A' ? 0 : 1] *= -1;
    for (const BoxEdge& other : BOX_EDGES) {
        if (other.axis == edge->axis && other.signs == signs) {
            return other.index;
        }
    }
    return -1;
}

std::optional<double> edgeCutLimit(int edgeIndex, EdgeCone cone, const Vec3& size,
                                   const std::vector<EdgeCut>& stored,
                                   std::size_t selectedEdgeCount) {
    const BoxEdge* edge = getBoxEdge(edgeIndex);
    if (!edge) {
        return std::nullopt;
    }
    // Face normals may point along a negative axis, hence the absolute value of the product that
    // picks the size across the face.
    const double across = std::fabs(dot(cone == 'A' ? edge->faceANormal : edge->faceBNormal, size));
    if (selectedEdgeCount > 1) {
        return across;
    }
    const int opposite = oppositeEdgeAcross(edgeIndex, cone);
    for (const EdgeCut& cut : stored) {
        if (cut.edgeIndex == opposite) {
            // With 0.1 across and 0.03 already cut from the opposite edge, 0.07 is left. The floor
            // at 0 covers a stored cut deeper than the current size, as after the part has shrunk.
            return std::max(0.0, across - (cone == 'A' ? cut.faceADist : cut.faceBDist));
        }
    }
    return across;
}

EdgeCutLimits edgeCutLimits(int edgeIndex, const Vec3& size, const std::vector<EdgeCut>& stored,
                            std::size_t selectedEdgeCount) {
    return {edgeCutLimit(edgeIndex, 'A', size, stored, selectedEdgeCount),
            edgeCutLimit(edgeIndex, 'B', size, stored, selectedEdgeCount)};
}

// The cone being moved leads and the other depth follows through the tangent. Whichever depth hits
// its limit then becomes the leader. At 60 degrees, A = 0.02 asks for B = 0.0346; a B limit of
// 0.03 brings A back to 0.0173, which the grid makes 0.0175.
EdgeCutValues solveChamferPair(const EdgeCutValues& current, double value, EdgeCone cone,
                               const EdgeCutLimits& limits) {
    const double t = std::tan(current.angleDeg / EDGE_CUT_RAD_TO_DEG);
    // Besides rejecting a bad angle, this keeps the divisions by t below from blowing up.
    if (!std::isfinite(t) || t <= EDGE_CUT_EPS) {
        return current;
    }
    double a = 0;
    double b = 0;
    if (cone == 'A') {
        a = std::max(0.0, value);
        b = a * t;
    } else {
        b = std::max(0.0, value);
        a = b / t;
    }
    if (limits.a && a > *limits.a) {
        a = *limits.a;
        b = a * t;
    }
    if (limits.b && b > *limits.b) {
        b = *limits.b;
        a = b / t;
        if (limits.a && a > *limits.a) {
            a = *limits.a;
            b = a * t;
        }
    }
    // The angle is kept as it was and not recomputed from the rounded depths, so repeated edits do
    // not make it creep: 0.0175 and 0.03 alone would read 59.7 instead of 60.
    EdgeCutValues out = current;
    out.distA = roundToCutStep(a);
    out.distB = roundToCutStep(b);
    return out;
}

std::optional<EdgeCutValues> commitEdgeCutDistance(const EdgeCutValues& current, EdgeCone cone,
                                                   double metres, const EdgeCutLimits& limits) {
    if (!std::isfinite(metres) || metres < 0) {
        return std::nullopt;
    }
    if (current.mode == EDGE_MODE_CHAMFER) {
        return solveChamferPair(current, metres, cone, limits);
    }
    EdgeCutValues out = current;
    const double d = roundToCutStep(capAt(metres, cone == 'A' ? limits.a : limits.b));
    (cone == 'A' ? out.distA : out.distB) = d;
    // A round cut has one radius, so the other depth takes the same value. The modes left over,
    // "cut" and "roundEllipse", change the moved cone's depth alone.
    if (current.mode == EDGE_MODE_ROUND) {
        (cone == 'A' ? out.distB : out.distA) = d;
    }
    return out;
}

std::optional<EdgeCutValues> commitChamferAngle(const EdgeCutValues& current, double degrees,
                                                const EdgeCutLimits& limits) {
    if (current.mode != EDGE_MODE_CHAMFER || !std::isfinite(degrees)) {
        return std::nullopt;
    }
    EdgeCutValues out = current;
    out.angleDeg = std::clamp(degrees, CHAMFER_MIN_DEG, CHAMFER_MAX_DEG);
    // A is held and B follows. With A at 0.01, an angle of 60 gives B = 0.0173, stored as 0.0175.
    // With A at zero both depths become zero, but the new angle is still kept for the next drag.
    return solveChamferPair(out, out.distA, 'A', limits);
}

// Start and travel should both count from the beginning of the drag; feeding back the rounded
// result would lose movements smaller than half a step.
double draggedCutDistance(double start, double travel, EdgeCone cone, const EdgeCutLimits& limits) {
    return roundToCutStep(capAt(std::max(0.0, start + travel), cone == 'A' ? limits.a : limits.b));
}

// Applies no upper limit, so the result still has to go through commitEdgeCutDistance.
double wheelCutDistance(double current, int steps) {
    return roundToCutStep(std::max(0.0, current + steps * EDGE_CUT_STEP_M));
}

std::optional<EdgeCutValues> commitTypedEdgeValue(const EdgeCutValues& current, int field,
                                                  std::string_view text,
                                                  const EdgeCutLimits& limits) {
    if (field == 2) {
        // The text is evaluated as a plain number against the current angle, without length
        // parsing; a result that is not finite is refused by commitChamferAngle.
        return commitChamferAngle(current, evaluateExpression(text, current.angleDeg), limits);
    }
    const EdgeCone cone = field == 0 ? 'A' : 'B';
    const std::optional<double> metres =
        parseLengthText(text, cone == 'A' ? current.distA : current.distB);
    if (!metres) {
        return std::nullopt;
    }
    return commitEdgeCutDistance(current, cone, *metres, limits);
}

namespace {

// Entering the bevel keeps the cut's slope and ties B to A again.
EdgeCutValues enterChamfer(EdgeCutValues values, const EdgeCutLimits& limits) {
    values.mode = std::string(EDGE_MODE_CHAMFER);
    // A slope needs two real depths. If one is missing, the angle held so far stays.
    if (values.distA > EDGE_CUT_EPS && values.distB > EDGE_CUT_EPS) {
        values.angleDeg = chamferAngleOf(values.distA, values.distB);
    }
    // Solving from a zero A would wipe out B, so a cut that has just a B depth keeps it until the
    // next edit.
    if (values.distA > EDGE_CUT_EPS) {
        values = solveChamferPair(values, values.distA, 'A', limits);
    }
    return values;
}

}  // namespace

EdgeCutValues switchEdgeCutMode(const EdgeCutValues& current, std::string_view mode,
                                const EdgeCutLimits& limits) {
    if (mode == EDGE_MODE_CHAMFER) {
        return enterChamfer(current, limits);
    }
    EdgeCutValues out = current;
    out.mode = std::string(mode);
    if (mode == EDGE_MODE_ROUND) {
        // The mean serves as the common radius: 0.01 and 0.02 become 0.015 on both faces.
        const double mean = roundToCutStep((current.distA + current.distB) / 2);
        out.distA = mean;
        out.distB = mean;
    }
    return out;
}

bool isEdgeModeDisabled(std::string_view mode, std::size_t edgeCount) {
    return edgeCount > 1 && (mode == EDGE_MODE_CUT || mode == EDGE_MODE_ROUND_ELLIPSE);
}

std::optional<EdgeCutValues> fallbackEdgeCutMode(const EdgeCutValues& current,
                                                 std::size_t edgeCount,
                                                 const EdgeCutLimits& limits) {
    if (!isEdgeModeDisabled(current.mode, edgeCount)) {
        return std::nullopt;
    }
    return enterChamfer(current, limits);
}

EdgeCutValues valuesFromStoredCut(const EdgeCut* cut, double currentAngleDeg) {
    // Without a cut the defaults apply, and currentAngleDeg is ignored.
    if (!cut) {
        return {};
    }
    EdgeCutValues out{cut->mode, cut->faceADist, cut->faceBDist, currentAngleDeg};
    // A stored cut carries depths but no angle, so a bevel's angle is derived from them. With both
    // depths zero there is no slope to read, and the current angle is kept.
    if (cut->mode == EDGE_MODE_CHAMFER &&
        (cut->faceADist > EDGE_CUT_EPS || cut->faceBDist > EDGE_CUT_EPS)) {
        out.angleDeg = chamferAngleOf(cut->faceADist, cut->faceBDist);
    }
    return out;
}

std::string edgeAngleFieldText(const EdgeCutValues& values) {
    double deg = values.angleDeg;
    if (values.mode == EDGE_MODE_CUT) {
        // A plain cut has two free depths, so its angle is read from them and is not held to 1..89
        // as a bevel's is. Without an A depth it shows 0.
        deg = values.distA <= EDGE_CUT_EPS
                  ? 0
                  : std::atan2(values.distB, values.distA) * EDGE_CUT_RAD_TO_DEG;
    } else if (values.mode != EDGE_MODE_CHAMFER) {
        return "\u2014";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f\u00b0", std::round(deg * 10) / 10);
    return text;
}

bool isEdgeAngleEditable(std::string_view mode) {
    return mode == EDGE_MODE_CHAMFER;
}

std::vector<EdgeCut> fittedEdgeCuts(const std::vector<int>& edges, const EdgeCutValues& values,
                                    const Vec3& size) {
    std::vector<EdgeCut> cuts;
    cuts.reserve(edges.size());
    for (const int edge : edges) {
        cuts.push_back({edge, values.mode, values.distA, values.distB});
    }
    // The fit runs once on the complete list, so the returned depths may differ from those in
    // values.
    fitEdgeCutDistances(cuts, size);
    return cuts;
}

EdgeCutLimits roundEdgeLimits(std::string_view mode, double radius, double length,
                              double otherEndDepthB) {
    const double a = edgeCutDepthFactor(mode, radius);
    const double b = remainingLength(length, otherEndDepthB);
    // One radius has to satisfy both directions: with 0.05 allowed by the radius and 0.03 left of
    // the length, both limits are 0.03.
    if (mode == EDGE_MODE_ROUND) {
        return {std::min(a, b), std::min(a, b)};
    }
    return {a, b};
}

EdgeCutValues switchRoundEdgeMode(const EdgeCutValues& current, std::string_view mode,
                                  double radius, double length, double otherEndDepthB) {
    const EdgeCutLimits limits = roundEdgeLimits(mode, radius, length, otherEndDepthB);
    if (mode != EDGE_MODE_CHAMFER) {
        return switchEdgeCutMode(current, mode, limits);
    }
    // Bypasses switchEdgeCutMode on purpose, because that would derive the angle from the existing
    // depths. Here A = 0.02 and B = 0.01 become 0.02 and 0.02 if the limits allow.
    EdgeCutValues out = current;
    out.mode = std::string(mode);
    out.angleDeg = DEFAULT_CHAMFER_DEG;
    return out.distA > EDGE_CUT_EPS ? solveChamferPair(out, out.distA, 'A', limits) : out;
}

// Projects the movement onto the handle's direction: for a direction of (3, 4) a move of (10, 0)
// gives 30 / 5 = 6 pixels, and a move against it is negative. A zero direction makes the product
// zero, so dividing by 1 avoids NaN.
double pointerTravelAlong(double dx, double dy, double moveX, double moveY) {
    double length = std::hypot(dx, dy);
    if (length == 0) {
        length = 1;
    }
    return (moveX * dx + moveY * dy) / length;
}

// The visible height at a distance d is 2 x d x tan(fov / 2), so the field of view must be the
// vertical one. At distance 2 with 90 degrees and 1000 pixels, a pixel is 0.004 m. The height must
// not be zero; coneDragMetres checks that before calling.
double perspectiveMetresPerPixel(double cameraDistance, double fovDegrees, double viewHeight) {
    return cameraDistance * std::tan(fovDegrees / EDGE_CUT_RAD_TO_DEG / 2) * 2 / viewHeight;
}

// Distance plays no part here: a span of 2 at zoom 2 over 500 pixels gives 0.002 m per pixel at
// any depth.
double orthographicMetresPerPixel(double top, double bottom, double zoom, double viewHeight) {
    return (top - bottom) / zoom / viewHeight;
}

}  // namespace tevro::manipulators
