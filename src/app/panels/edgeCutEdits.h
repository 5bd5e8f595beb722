// What the cut sections do to a cut list: the labels of box edges, the add
// menu's entries, mode switches, and the depth limits of round-edge cuts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records/ObjectRecord.h"

namespace tevro {

// "Edge 5 Y axis (+X, -Z)"; an edge BOX_EDGES does not know is its number.
std::string boxEdgeLabel(int edgeIndex);

struct CutMenuEntry {
    int edgeIndex = 0;
    std::string label;
    bool disabled = false;  // the list has a cut there already
};
// The twelve box edges, or the two ends of a round part, with the used-suffix.
std::vector<CutMenuEntry> boxEdgeMenu(const std::vector<EdgeCut>& cuts);
std::vector<CutMenuEntry> roundEndMenu(const std::vector<RoundEdgeCut>& cuts);

// A new box edge cut is a 10 mm bevel; a new end cut a 5 mm round.
EdgeCut newBoxEdgeCut(int edgeIndex);
RoundEdgeCut newRoundEdgeCut(int edgeIndex);

// Both faces follow A for bevels and rounds.
bool facesTied(std::string_view mode);
// Only the mode changes (box edges keep their depths).
EdgeCut withBoxEdgeMode(EdgeCut cut, std::string_view mode);
// A bevel takes A for both depths, a round the mean of A and B.
RoundEdgeCut withRoundEdgeMode(RoundEdgeCut cut, std::string_view mode);

struct RoundEdgeLimits {
    double maxA = 0;
    double maxB = 0;
};
// The limits of the cut at `position` in the list, for a part of `size`.
RoundEdgeLimits roundEdgeLimits(const std::vector<RoundEdgeCut>& cuts, std::size_t position,
                                const Vec3& size);

}  // namespace tevro
