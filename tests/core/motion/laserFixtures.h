// Stock pieces for the laser drawing tests: boards, a board with a hole cut
// through it (or a pocket that stops short), and pieces holding parts at
// chosen places.
#pragma once

#include "../cutlist/cutListFixtures.h"
#include "core/cutlist/CutListBase.h"
#include "core/model/MergedModel.h"

#include <gtest/gtest.h>

namespace tevro::laserTest {

using namespace cutlistTest;

inline const Vec3 SHEET_12{0.91, 0.012, 1.82};

// width x length in metres, 12 mm thick.
inline ObjectRecord plyBoard(const std::string& id, double width, double length,
                             const std::string& name = "Plywood") {
    return stockPart(ObjectType::Board, id, {width, 0.012, length}, SHEET_12, name);
}

// A 300 x 600 mm board with a 100 mm square cut from its centre, through the
// board or only `depth` metres down from the top.
inline ObjectRecord boardWithHole(double depth = 0) {
    ObjectRecord board = plyBoard("holed", 0.3, 0.6);
    board.position = {0, 0.006, 0};
    ObjectRecord cutter = newObjectRecord(ObjectType::Board);
    cutter.id = "cutter";
    const bool through = depth <= 0;
    cutter.size = {0.1, through ? 0.05 : depth * 2, 0.1};
    cutter.position = {0, through ? 0.006 : 0.012, 0};
    auto merged = MergedModel::mergeFromPlains({board, cutter}, 0, BooleanOperation::Difference);
    return merged->record();
}

struct PlacedPart {
    ObjectRecord record;
    Vec3 at;  // relative location on the stock, metres
};

// A piece of the first part's stock with the parts at the given places.
inline std::unique_ptr<CutListBase> pieceWith(const std::vector<PlacedPart>& parts) {
    auto base = std::make_unique<CutListBase>(3);
    base->SetBaseObject(*modelFromPlain(parts.front().record));
    for (const PlacedPart& p : parts) {
        auto part = std::make_unique<CutListParts>();
        part->SetPartsObject(*modelFromPlain(p.record));
        part->SetID(p.record.id);
        EXPECT_TRUE(base->AddCutListPart(part, false));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        base->PartsList()[i]->SetRelativeLocation(parts[i].at);
    }
    return base;
}

}  // namespace tevro::laserTest
