#include "app/scene/edgePicking.h"

#include <algorithm>
#include <limits>

#include "core/geometry/beamGeometry.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro::scene {

bool isBoxEdgeType(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

bool isEdgeHoverType(ObjectType type) {
    return isBoxEdgeType(type) || type == ObjectType::Cylinder || type == ObjectType::RoundBoard;
}

int nearestBoxEdgeIndex(const Vec3& localStart, const Vec3& localEnd, const Vec3& size) {
    int best = -1;
    double bestCost = std::numeric_limits<double>::infinity();
    for (const BoxEdge& edge : BOX_EDGES) {
        const auto ends = getBoxEdgeEndpoints(edge.index, size);
        if (!ends) {
            continue;
        }
        const auto [a, b] = *ends;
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
