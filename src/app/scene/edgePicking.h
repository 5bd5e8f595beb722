// What the edge tool decides without a scene: which parts have box edges, the
// box edge nearest to a hovered segment, and how reported cuts merge into a
// part's stored list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// Tubes, steel profiles, wave boards and wire mesh: ends cut at a slant.
bool isSlantCutType(ObjectType type);
// "circle" for tubes, "rect" for steel profiles, "sheet" for the others.
std::string_view slantCrossSectionForType(ObjectType type);
const std::vector<SlantCut>& storedSlantCutsOf(const ObjectRecord& record);
// Lumber and boards: their stored edge cuts; none for the others.
const std::vector<EdgeCut>& storedEdgeCutsOf(const ObjectRecord& record);
// Cylinders and round boards: the cuts of their two round ends.
bool isRoundEdgeType(ObjectType type);
const std::vector<RoundEdgeCut>& storedRoundEdgeCutsOf(const ObjectRecord& record);
// The stored list with the reported end's cut replaced (dropped at angle 0).
std::vector<SlantCut> replaceSlantCut(const std::vector<SlantCut>& stored, const SlantCut& cut);

// The end of a slant-cut part under a ray in the part's own frame, with the
// ray parameter of the hit; none when the ray meets no end. The caller still
// checks that nothing else lies in front.
struct SlantEndHit {
    int end = 0;
    double t = 0;
};
std::optional<SlantEndHit> slantEndUnderRay(const Vec3& origin, const Vec3& direction,
                                            ObjectType type, const Vec3& size,
                                            const std::vector<SlantCut>& cuts);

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
