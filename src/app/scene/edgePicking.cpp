/*
 * Answers the edge tool's geometric and list questions from plain records, sizes and rays, keeping
 * no state between calls. A slant pick clamps the part's cuts, then intersects the ray with either
 * the middle plane of a sheet or the two end planes of a prism, and returns the end with its ray
 * parameter. The stored...Of functions read the cut lists of a record, and replaceSlantCut and
 * mergeEdgeCuts build new lists from them without touching the stored ones. Rays, segments and
 * sizes must be in the part's own frame.
 */
#include "app/scene/edgePicking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/beamGeometry.h"
#include "core/geometry/slantCut.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro::scene {

bool isBoxEdgeType(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

bool isEdgeHoverType(ObjectType type) {
    return isBoxEdgeType(type) || type == ObjectType::Cylinder || type == ObjectType::RoundBoard;
}

namespace {

// How far beyond a section or a sheet's outline a pick still counts.
constexpr double SLANT_PICK_TOLERANCE_M = 0.003;
// A divisor smaller than this means the ray runs practically along the plane, where t would blow
// up.
constexpr double SLANT_PICK_PARALLEL = 1e-9;

// Treats the sheet as flat at y = 0. Each of the four ends gives a signed value at the hit point,
// positive beyond the end and negative inside, so the largest value belongs to the end the point
// is nearest to or furthest past.
std::optional<SlantEndHit> sheetEndUnderRay(const Vec3& o, const Vec3& d, const Vec3& size,
                                            const std::vector<SlantCut>& clamped) {
    if (std::abs(d.y) < SLANT_PICK_PARALLEL) {
        return std::nullopt;
    }
    // From o.y = 2 with d.y = -0.5 the plane is met at t = 4. The negated test below drops hits
    // behind the origin and also a NaN.
    const double t = -o.y / d.y;
    if (!(t > 0)) {
        return std::nullopt;
    }
    const PlanPoint at{o.x + t * d.x, o.z + t * d.z};
    int best = -1;
    double bestBeyond = -std::numeric_limits<double>::infinity();
    for (int end = 0; end < 4; ++end) {
        const double beyond = slantEndInsideFunction(size, clamped, end)(at);
        if (beyond > SLANT_PICK_TOLERANCE_M) {
            return std::nullopt;  // outside the sheet
        }
        if (beyond > bestBeyond) {
            bestBeyond = beyond;
            best = end;
        }
    }
    // A point too deep in the sheet picks no end: with a band width of 0.05, a best value of -0.12
    // lies below -0.1 and is refused.
    if (best < 0 || bestBeyond < -2 * slantEndBandWidth(size, best)) {
        return std::nullopt;
    }
    return SlantEndHit{best, t};
}

// Describes each end as the plane z = f0 + sx * x + sy * y, solves it for the ray and checks the
// hit against the cross-section. Of two ends hit, the one with the smaller t wins, since it faces
// the ray's origin.
std::optional<SlantEndHit> prismEndUnderRay(const Vec3& o, const Vec3& d, bool round,
                                            const Vec3& size, const std::vector<SlantCut>& clamped) {
    std::optional<SlantEndHit> best;
    for (int end = 0; end < 2; ++end) {
        // An uncut end is flat, at +size.z / 2 for end 0 and -size.z / 2 for end 1, so both slopes
        // come out as 0.
        const SlantCut* cut = findSlantCut(clamped, end);
        const auto f = [&](double x, double y) {
            return cut ? slantCutOffsetAt(x, y, size, *cut) : (end == 0 ? 1 : -1) * size.z / 2;
        };
        const double f0 = f(0, 0);
        const double sx = f(1, 0) - f0;
        const double sy = f(0, 1) - f0;
        const double denominator = d.z - sx * d.x - sy * d.y;
        if (std::abs(denominator) < SLANT_PICK_PARALLEL) {
            continue;
        }
        // For an uncut end 0 with size.z = 2 and a ray from z = 5 along -z: (1 - 5) / -1 = 4.
        const double t = (f0 + sx * o.x + sy * o.y - o.z) / denominator;
        if (!(t > 0)) {
            continue;
        }
        const double x = o.x + t * d.x;
        const double y = o.y + t * d.y;
        // A round section takes size.x as its diameter and ignores size.y.
        const bool inside =
            round ? std::hypot(x, y) <= size.x / 2 + SLANT_PICK_TOLERANCE_M
                  : std::abs(x) <= size.x / 2 + SLANT_PICK_TOLERANCE_M &&
                        std::abs(y) <= size.y / 2 + SLANT_PICK_TOLERANCE_M;
        if (inside && (!best || t < best->t)) {
            best = SlantEndHit{end, t};
        }
    }
    return best;
}

}  // namespace

bool isSlantCutType(ObjectType type) {
    return type == ObjectType::Tube || type == ObjectType::SteelProfile ||
           type == ObjectType::WaveBoard || type == ObjectType::WireMesh;
}

// The default also answers "sheet" for types without slant cuts, so slantEndUnderRay checks
// isSlantCutType first.
std::string_view slantCrossSectionForType(ObjectType type) {
    switch (type) {
        case ObjectType::Tube: return "circle";
        case ObjectType::SteelProfile: return "rect";
        default: return "sheet";
    }
}

// Returns a reference into the record, or to one shared empty list for other types; it must not
// outlive the record.
const std::vector<EdgeCut>& storedEdgeCutsOf(const ObjectRecord& record) {
    static const std::vector<EdgeCut> NONE;
    const auto* lumber = record.tryAs<LumberRecord>();
    if (lumber) {
        return lumber->edgeCuts;
    }
    const auto* board = record.tryAs<BoardRecord>();
    return board ? board->edgeCuts : NONE;
}

const std::vector<RoundEdgeCut>& storedRoundEdgeCutsOf(const ObjectRecord& record) {
    static const std::vector<RoundEdgeCut> NONE;
    if (const auto* cylinder = record.tryAs<CylinderRecord>()) {
        return cylinder->roundEdgeCuts;
    }
    const auto* round = record.tryAs<RoundBoardRecord>();
    return round ? round->roundEdgeCuts : NONE;
}

bool isRoundEdgeType(ObjectType type) {
    return type == ObjectType::Cylinder || type == ObjectType::RoundBoard;
}

const std::vector<SlantCut>& storedSlantCutsOf(const ObjectRecord& record) {
    static const std::vector<SlantCut> NONE;
    if (const auto* tube = record.tryAs<TubeRecord>()) {
        return tube->slantCuts;
    }
    if (const auto* profile = record.tryAs<SteelProfileRecord>()) {
        return profile->slantCuts;
    }
    if (const auto* wave = record.tryAs<WaveBoardRecord>()) {
        return wave->slantCuts;
    }
    const auto* wire = record.tryAs<WireMeshRecord>();
    return wire ? wire->slantCuts : NONE;
}

// The replaced cut moves to the back: ends {0, 1} with a new cut for end 0 become {1, 0}. Angles
// of either sign are kept, and one within 1e-9 of zero counts as no cut.
std::vector<SlantCut> replaceSlantCut(const std::vector<SlantCut>& stored, const SlantCut& cut) {
    std::vector<SlantCut> next;
    for (const SlantCut& other : stored) {
        if (other.end != cut.end) {
            next.push_back(other);
        }
    }
    if (std::abs(cut.angleDeg) > 1e-9) {
        next.push_back(cut);
    }
    return next;
}

std::optional<SlantEndHit> slantEndUnderRay(const Vec3& origin, const Vec3& direction,
                                            ObjectType type, const Vec3& size,
                                            const std::vector<SlantCut>& cuts) {
    if (!isSlantCutType(type)) {
        return std::nullopt;
    }
    // The pick works on clamped cuts, so a stored cut that does not fit the size is tested in its
    // limited form.
    const std::vector<SlantCut> clamped = clampSlantCuts(cuts, size);
    if (slantCrossSectionForType(type) == "sheet") {
        return sheetEndUnderRay(origin, direction, size, clamped);
    }
    return prismEndUnderRay(origin, direction, type == ObjectType::Tube, size, clamped);
}

// Stays -1 if no edge yields end points.
int nearestBoxEdgeIndex(const Vec3& localStart, const Vec3& localEnd, const Vec3& size) {
    int best = -1;
    double bestCost = std::numeric_limits<double>::infinity();
    for (const BoxEdge& edge : BOX_EDGES) {
        const auto ends = getBoxEdgeEndpoints(edge.index, size);
        if (!ends) {
            continue;
        }
        const auto [a, b] = *ends;
        // The segment may run either way along the edge, so both pairings of its ends are measured
        // and the cheaper one counts.
        const double cost = std::min(length(localStart - a) + length(localEnd - b),
                                     length(localStart - b) + length(localEnd - a));
        if (cost < bestCost) {
            bestCost = cost;
            best = edge.index;
        }
    }
    return best;
}

std::vector<EdgeCut> mergeEdgeCuts(const std::vector<EdgeCut>& stored,
                                   const std::vector<EdgeCut>& changed) {
    const auto isChanged = [&changed](const EdgeCut& cut) {
        return std::any_of(changed.begin(), changed.end(),
                           [&cut](const EdgeCut& c) { return c.edgeIndex == cut.edgeIndex; });
    };
    // With stored edges 2, 5, 7 and changes 5 (both depths 0) and 2 (0.01, 0), the result is 7, 2:
    // edge 5 is dropped and edge 2 goes to the back.
    std::vector<EdgeCut> merged;
    for (const EdgeCut& cut : stored) {
        if (!isChanged(cut)) {
            merged.push_back(cut);
        }
    }
    for (const EdgeCut& cut : changed) {
        if (cut.faceADist > 0 || cut.faceBDist > 0) {
            merged.push_back(cut);
        }
    }
    return merged;
}

}  // namespace tevro::scene
