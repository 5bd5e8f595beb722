// What the edge tool decides without a scene: which parts have box edges, the
// box edge nearest to a hovered segment, and how reported cuts merge into a
// part's stored list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/records/ObjectRecord.h"
#include "core/records/ObjectType.h"

namespace tevro::scene {

// Lumber and boards: the twelve edges of the box.
bool isBoxEdgeType(ObjectType type);
// Parts whose edges the edge tool lights under the pointer.
bool isEdgeHoverType(ObjectType type);

// The box edge (0..11) whose ends lie nearest the segment's, in the part's frame;
// the lowest index on a tie.
int nearestBoxEdgeIndex(const Vec3& localStart, const Vec3& localEnd, const Vec3& size);

// The box edges of one part inside the edge tool's rectangle.
struct BoxEdgeHit {
    std::string objectId;
    std::vector<int> edges;
    std::vector<std::pair<Vec3, Vec3>> segments;  // world
};

// The stored cuts without the changed edges, in their order, then the changed
// ones that still cut (a depth above 0), in the order reported.
std::vector<EdgeCut> mergeEdgeCuts(const std::vector<EdgeCut>& stored,
                                   const std::vector<EdgeCut>& changed);

}  // namespace tevro::scene
