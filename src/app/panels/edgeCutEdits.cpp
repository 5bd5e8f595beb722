// Cut list edits of the cut sections.
#include "app/panels/edgeCutEdits.h"

#include <algorithm>
#include <cctype>

#include "core/base/i18n/I18n.h"
#include "core/geometry/beamGeometry.h"
#include "core/geometry/roundGeometry.h"

namespace tevro {
namespace {

constexpr double NEW_BEVEL_M = 0.01;
constexpr double NEW_ROUND_M = 0.005;

template <class Cut>
bool hasCutAt(const std::vector<Cut>& cuts, int edgeIndex) {
    // Works for box and round cuts alike, since both carry an `edgeIndex`.
    return std::any_of(cuts.begin(), cuts.end(),
                       [&](const Cut& c) { return c.edgeIndex == edgeIndex; });
}

std::string sign(int s) { return s > 0 ? "+" : "-"; }

}  // namespace

std::string boxEdgeLabel(int edgeIndex) {
    const auto edge = std::find_if(BOX_EDGES.begin(), BOX_EDGES.end(),
                                   [&](const BoxEdge& e) { return e.index == edgeIndex; });
    if (edge == BOX_EDGES.end()) {
        return std::to_string(edgeIndex);
    }
    // The two signs belong to the axes the edge does not run along, in X, Y, Z order. An edge
    // along y with signs +1 and -1 therefore reads p1 = X with "+" and p2 = Z with "-".
    const std::string info =
        t("panel.property.edgeAxisInfo",
          {{"axis", std::string(1, static_cast<char>(std::toupper(edge->axis)))},
           {"s1", sign(edge->signs[0])},
           {"p1", edge->axis == 'x' ? "Y" : "X"},
           {"s2", sign(edge->signs[1])},
           {"p2", edge->axis == 'z' ? "Y" : "Z"}});
    return t("panel.property.edgeAxisLabel", {{"n", std::to_string(edgeIndex)}, {"label", info}});
}

std::vector<CutMenuEntry> boxEdgeMenu(const std::vector<EdgeCut>& cuts) {
    std::vector<CutMenuEntry> out;
    for (const BoxEdge& edge : BOX_EDGES) {
        const bool used = hasCutAt(cuts, edge.index);
        // A used edge stays in the menu, marked and disabled, so the list keeps its length and
        // order whatever cuts exist.
        out.push_back({edge.index,
                       boxEdgeLabel(edge.index) + (used ? t("panel.property.edgeUsedSuffix") : ""),
                       used});
    }
    return out;
}

std::vector<CutMenuEntry> roundEndMenu(const std::vector<RoundEdgeCut>& cuts) {
    std::vector<CutMenuEntry> out;
    // End 0 is the top and end 1 the bottom; `roundEdgeLimits` finds the opposite end by the same
    // two numbers.
    for (int end : {0, 1}) {
        const bool used = hasCutAt(cuts, end);
        out.push_back({end,
                       t(end == 0 ? "panel.property.roundEdgeTopLabel"
                                  : "panel.property.roundEdgeBottomLabel") +
                           (used ? t("panel.property.roundEdgeUsedSuffix") : ""),
                       used});
    }
    return out;
}

EdgeCut newBoxEdgeCut(int edgeIndex) { return {edgeIndex, "chamfer45", NEW_BEVEL_M, NEW_BEVEL_M}; }

RoundEdgeCut newRoundEdgeCut(int edgeIndex) {
    return {edgeIndex, "round", NEW_ROUND_M, NEW_ROUND_M};
}

bool facesTied(std::string_view mode) { return mode == "chamfer45" || mode == "round"; }

EdgeCut withBoxEdgeMode(EdgeCut cut, std::string_view mode) {
    cut.mode = std::string(mode);
    return cut;
}

// With A = 4 mm and B = 8 mm, "chamfer45" gives 4 and 4 while "round" gives 6 and 6. Any other
// mode keeps both depths as they were.
RoundEdgeCut withRoundEdgeMode(RoundEdgeCut cut, std::string_view mode) {
    if (mode == "chamfer45") {
        cut.faceBDist = cut.faceADist;
    } else if (mode == "round") {
        const double mean = (cut.faceADist + cut.faceBDist) / 2;
        cut.faceADist = mean;
        cut.faceBDist = mean;
    }
    cut.mode = std::string(mode);
    return cut;
}

RoundEdgeLimits roundEdgeLimits(const std::vector<RoundEdgeCut>& cuts, std::size_t position,
                                const Vec3& size) {
    // `at` throws when the position is outside the list, so callers must pass the index of an
    // existing cut.
    const RoundEdgeCut& cut = cuts.at(position);
    const double radius = size.x / 2;
    // Null when the opposite end has no cut; nothing is then taken off the length below.
    const RoundEdgeCut* other = findEdgeCut(cuts, cut.edgeIndex == 0 ? 1 : 0);
    const double depth = edgeCutDepthFactor(cut.mode, radius);
    // A is limited by the mode and the radius, B by the length the opposite cut's B leaves free,
    // so two end cuts share the part's length.
    const double left = remainingLength(size.z, other ? other->faceBDist : 0);
    if (cut.mode == "round") {
        // A round has one depth for both faces, so the smaller limit holds for both: 0.05 and 0.03
        // give 0.03 twice.
        const double both = std::min(depth, left);
        return {both, both};
    }
    return {depth, left};
}

}  // namespace tevro
