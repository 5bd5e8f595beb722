// The cut list's saved state: layouts written and restored, stock lengths of
// the file and of legacy designs applied, the typed saw-cut count.
#include "core/cutlist/cutListLayoutRecords.h"

#include "core/cutlist/cutListStandardKey.h"
#include "cutListFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tevro {
namespace {

using namespace cutlistTest;

std::vector<int> ordinalsOf(const std::vector<CutListLayoutEntry>& entries) {
    std::vector<int> out;
    for (const auto& e : entries) {
        out.push_back(e.baseId);
    }
    return out;
}

// One line for each piece: the start of its stock key and the ids on it in order. It complements
// layoutOf, which records positions but not the kind of stock.
std::vector<std::string> piecesOf(const CutListDiagram& diagram) {
    std::vector<std::string> out;
    for (const CutListBase* base : diagram.Bases()) {
        std::string ids;
        for (const auto& p : base->PartsList()) {
            ids += p->ID();
        }
        out.push_back(base->GetBaseStandardID().substr(0, 10) + ":" + ids);
    }
    return out;
}

TEST(CutListLayoutRecords, OrdinalsCountPerStockKindAndARestoreRebuildsTheSamePieces) {
    // Two 1.5 m parts need two 1.82 m pieces; the board another kind.
    const auto objects = models({lumber("a", 1.5), lumber("b", 1.5), board("s", 0.4, 0.5)});
    CutListDiagram built;
    built.CreateItemList(objects, PackingMode::Guillotine, 3);
    const auto layouts = SerializeLayouts(built);
    // The count starts again at 0 for each kind, so the board is 0 and not 2. An ordinal means
    // nothing without the kind of its part.
    EXPECT_EQ(ordinalsOf(layouts), (std::vector<int>{0, 1, 0}));

    CutListDiagram restored;
    restored.RestoreItemList(objects, layouts, 3);
    EXPECT_EQ(piecesOf(restored), piecesOf(built));
    // Locations are compared without tolerance, so a restore has to give back the very same
    // numbers.
    EXPECT_EQ(layoutOf(restored), layoutOf(built));
    EXPECT_EQ(restored.Titles().size(), built.Titles().size());
}

TEST(CutListLayoutRecords, MirrorFlagsAndSideBySidePartsAreRestored) {
    const auto objects = models({lumber("a", 0.5, TWO_BY_FOUR, 0.03),
                                 lumber("b", 0.5, TWO_BY_FOUR, 0.03)});
    // Two parts 0.03 wide fit beside each other on stock 0.089 wide; 0.033 is the first width plus
    // the kerf. The last flag of an entry mirrors left to right and the one before it top to
    // bottom.
    const std::vector<CutListLayoutEntry> saved{{0, "a", 0, 0, false, true},
                                                {0, "b", 0.033, 0, false, false}};
    CutListDiagram diagram;
    diagram.RestoreItemList(objects, saved, 3);
    ASSERT_EQ(diagram.Bases().size(), 1u);
    const auto& parts = diagram.Bases()[0]->PartsList();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0]->ReverseLR());
    EXPECT_FALSE(parts[0]->ReverseTB());
    // The second part keeps its place across and still starts at 0 along, so a restore does not
    // simply stack the parts end to end.
    EXPECT_NEAR(parts[1]->RelativeLocation().x, 0.033, 1e-12);
    EXPECT_NEAR(parts[1]->RelativeLocation().z, 0, 1e-12);
    EXPECT_EQ(SerializeLayouts(diagram), saved);
}

TEST(CutListLayoutRecords, ANewObjectIsPlacedByTheGreedyRule) {
    const auto before = models({lumber("a", 0.5)});
    CutListDiagram saved;
    saved.CreateItemList(before, PackingMode::Guillotine, 3);
    const auto layouts = SerializeLayouts(saved);

    struct Case {
        double length;
        std::size_t pieces;
    };
    // Part a leaves 1.82 - 0.5 - 0.003 = 1.317 m on its piece. The 0.6 m part fits there, while
    // the 1.5 m part has to open a second piece.
    for (const Case c : {Case{0.6, 1}, Case{1.5, 2}}) {
        const auto after = models({lumber("a", 0.5), lumber("n", c.length)});
        CutListDiagram diagram;
        diagram.RestoreItemList(after, layouts, 3);
        EXPECT_EQ(diagram.Bases().size(), c.pieces) << c.length;
        // The saved part keeps its place in front; the new one is only added after it.
        EXPECT_EQ(diagram.Bases()[0]->PartsList()[0]->ID(), "a");
    }
}

TEST(CutListLayoutRecords, EntriesForUnknownOrLeftOutObjectsAreDropped) {
    ObjectRecord leftOut = lumber("x", 0.4);
    leftOut.noAggregated = true;
    const auto objects = models({lumber("a", 0.5), leftOut});
    CutListDiagram diagram;
    // The first entry names no object and the second one that is left out of the list. Part a is
    // listed twice, under ordinals 3 and 0, yet must come out once, on a single piece.
    diagram.RestoreItemList(objects,
                            {{0, "gone", 0, 0}, {0, "x", 0, 0}, {3, "a", 0, 0.2}, {0, "a", 0, 0}},
                            3);
    ASSERT_EQ(diagram.Bases().size(), 1u);
    ASSERT_EQ(diagram.Bases()[0]->PartsList().size(), 1u);
    // The saved offset of 0.2 does not survive, as nothing lies in front of the part.
    EXPECT_NEAR(diagram.Bases()[0]->PartsList()[0]->RelativeLocation().z, 0, 1e-12)
        << "left-packed on its piece";
}

TEST(CutListLayoutRecords, BaseOverridesGoByKindAndOrdinal) {
    const auto objects = models({lumber("a", 1.5), lumber("b", 1.5)});
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const std::string key = diagram.Bases()[0]->GetBaseStandardID();
    // Only the first entry finds a piece. An ordinal past the last piece and an unknown kind are
    // skipped without spoiling the rest, and one match is enough for the result to be true.
    EXPECT_TRUE(ApplyBaseOverrides(
        diagram, {{key, 1, 2000}, {key, 7, 900}, {"no such stock", 0, 900}}));
    EXPECT_FALSE(diagram.Bases()[0]->CustomBaseLengthMm());
    EXPECT_EQ(diagram.Bases()[1]->CustomBaseLengthMm(), 2000);
    // Pieces with their standard length are not written, so only the second piece appears.
    EXPECT_EQ(SerializeBaseOverrides(diagram), (std::vector<CutListBaseOverride>{{key, 1, 2000}}));
    // An empty list changes nothing and returns false; the length set earlier is not cleared by it
    // in the return value.
    EXPECT_FALSE(ApplyBaseOverrides(diagram, {}));
}

TEST(CutListLayoutRecords, LegacyLengthsMatchNameAndSizeWithinHalfAMillimetre) {
    const auto objects = models({lumber("a", 1.5), lumber("b", 1.5)});
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const std::string name = cutListDisplayName(diagram.Bases()[0]->BaseObject().record());
    // Legacy entries carry a name and a size instead of a stock key, so the pieces have to be
    // found by comparing those two.
    const auto legacy = [&](Vec3 size, int baseId, long long mm) {
        return LegacyBaseOverride{name, size, "eModelTypeLumber", baseId, mm};
    };
    const Vec3 off{TWO_BY_FOUR.x + 0.0006, TWO_BY_FOUR.y, TWO_BY_FOUR.z};
    EXPECT_FALSE(ApplyLegacyBaseOverrides(diagram, {legacy(off, 0, 900)}))
        << "0.6 mm off is another stock";
    EXPECT_FALSE(diagram.Bases()[0]->CustomBaseLengthMm());

    // The entry for the second piece comes first in the list, which shows that the number in the
    // entry decides and not its position.
    EXPECT_TRUE(ApplyLegacyBaseOverrides(
        diagram, {legacy(TWO_BY_FOUR, 1, 2400), legacy(TWO_BY_FOUR, 0, 2000)}));
    EXPECT_EQ(diagram.Bases()[0]->CustomBaseLengthMm(), 2000);
    EXPECT_EQ(diagram.Bases()[1]->CustomBaseLengthMm(), 2400);
}

TEST(CutListLayoutRecords, ALegacyLengthOfTheSecondPieceIsNotGivenToTheFirst) {
    const auto objects = models({lumber("a", 1.5), lumber("b", 1.5)});
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const std::string name = cutListDisplayName(diagram.Bases()[0]->BaseObject().record());
    // Number 1 means the second piece, counted from 0. Number 5 matches no piece and is ignored;
    // its 900 must not fall to a piece that does exist.
    EXPECT_TRUE(ApplyLegacyBaseOverrides(
        diagram, {LegacyBaseOverride{name, TWO_BY_FOUR, "eModelTypeLumber", 1, 2400},
                  LegacyBaseOverride{name, TWO_BY_FOUR, "eModelTypeLumber", 5, 900}}));
    EXPECT_FALSE(diagram.Bases()[0]->CustomBaseLengthMm()) << "kept its standard length";
    EXPECT_EQ(diagram.Bases()[1]->CustomBaseLengthMm(), 2400);
}

TEST(CutListLayoutRecords, CutCountIsRoundedAndNeverNegative) {
    struct Case {
        std::optional<double> in;
        std::optional<int> out;
    };
    // A half rounds up, 2.5 to 3, and negative counts become 0. NaN and infinity are treated like
    // no entry at all, while a finite value too big for an int is held at 1000000000, since
    // converting it directly would be undefined.
    for (const Case c : {Case{2.4, 2}, Case{-3, 0}, Case{2.5, 3}, Case{std::nullopt, std::nullopt},
                         Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                         Case{std::numeric_limits<double>::infinity(), std::nullopt},
                         Case{1e300, 1000000000}}) {
        // The -1 only fills the failure message when there is no input value to print.
        EXPECT_EQ(normalizedCutCount(c.in), c.out) << (c.in ? *c.in : -1);
    }
}

}  // namespace
}  // namespace tevro
