// The hand edits of the cut list: a part dropped on its stock piece, on another
// piece of its kind or off every piece, and the corner snapping of the drag
// preview and of a dropped sheet part. Points are in stock coordinates: x
// across from the top edge, z along from the left end.
#pragma once

#include "core/cutlist/CutListDiagram.h"

#include <optional>

namespace tevro {

// How far the preview snaps while dragging, and a dropped sheet part, metres.
inline constexpr double CUT_LIST_GHOST_SNAP = 0.03;
inline constexpr double CUT_LIST_DROP_SNAP = 0.009;
// What a sheet drop may lie beyond the sheet and still count as inside it.
inline constexpr double CUT_LIST_SHEET_EDGE_TOLERANCE = 0.000000001;

struct CornerStep {
    int dx = 0;  // across
    int dz = 0;  // along
};
// Corner a of a moving rectangle meeting corner b of a resting one: the way it
// keeps one kerf off; nothing when the corners do not face each other.
std::optional<CornerStep> cornerAdjacency(int a, int b);

struct CutListDrop {
    CutListParts* part = nullptr;  // the dragged part
    CutListBase* from = nullptr;   // its piece
    CutListBase* onto = nullptr;   // the piece under the pointer
    CutListParts* ontoPart = nullptr;  // the part under the pointer, if any
    PointXZ ghostCenter;           // where the preview's centre lies on `onto`
};

// False, and nothing changes, when the drop is refused.
bool EditCutListParts(CutListDiagram& diagram, const CutListDrop& drop);
// A release off every piece: the part gets a piece of its own after the last
// of its kind, unless it is alone on its piece already.
bool DivideCutListBase(CutListDiagram& diagram, CutListParts& part);

// The preview's centre moved onto the nearest corner within `distance` (the
// piece's own, or a neighbour's one kerf off); nothing when none is that near.
std::optional<PointXZ> SnapGhost(const CutListBase& onto, const CutListParts* dragged,
                                 PointXZ center, double across, double along, double distance);
// The dropped sheet part moved onto a corner within `distance`; false when none.
bool SnapPosition(CutListBase& onto, CutListParts& part, double distance);

}  // namespace tevro
