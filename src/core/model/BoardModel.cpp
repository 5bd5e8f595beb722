// The board's grain turn.
#include "core/model/BoardModel.h"

#include "core/records/poseMath.h"

#include <numbers>

namespace tevro {

// Builds board models and computes a board's record with its x and z sizes exchanged. The turn
// works on a copy of the record, so the caller decides whether and when the result replaces the
// original.
std::unique_ptr<BoardModel> BoardModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<BoardModel>(record);
}

ObjectRecord BoardModel::computeXZRotated(const ObjectRecord& record) {
    ObjectRecord out = record;
    // A size of (0.2, 0.03, 1) becomes (1, 0.03, 0.2).
    out.size = {record.size.z, record.size.y, record.size.x};
    // Local x now runs where local z ran: a quarter turn about local y on top.
    out.quaternion = record.quaternion * axisAngle({0, 1, 0}, std::numbers::pi / 2);
    auto turn = [](std::vector<EdgeCut>& cuts) {
        std::vector<EdgeCut> turned;
        for (const EdgeCut& cut : cuts) {
            // An index outside 0 to 11 has no entry in the swap table, so its cut is dropped.
            if (cut.edgeIndex < 0 || cut.edgeIndex > 11) {
                continue;
            }
            // A cut on edge 0 with depths (5, 8) becomes one on edge 10 with (8, 5).
            turned.push_back({EDGE_INDEX_XZ_SWAP[static_cast<std::size_t>(cut.edgeIndex)], cut.mode,
                              cut.faceBDist, cut.faceADist});
        }
        cuts = std::move(turned);
    };
    if (auto* board = out.tryAs<BoardRecord>()) {
        turn(board->edgeCuts);
    } else if (auto* lumber = out.tryAs<LumberRecord>()) {
        turn(lumber->edgeCuts);
    }
    return out;
}

}  // namespace tevro
