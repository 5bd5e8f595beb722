// The drawing objects of the cut list: a part's mirrors and colours, and a
// stock piece's remaining length, shortage, saw cuts, custom length and the
// edits that reorder its parts.
#include "core/cutlist/CutListBase.h"

#include "core/base/i18n/I18n.h"
#include "cutListFixtures.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

using namespace cutlistTest;

// Switches the language to English for one scope and puts the old one back in the destructor, so a
// test that returns early on a failed ASSERT does not leave the shared setting changed.
class English {
  public:
    English() { I18n::getInstance().setLanguage("en"); }
    ~English() { I18n::getInstance().setLanguage(_before); }

  private:
    // This initializer runs before the constructor's body, so it reads the language before
    // setLanguage("en") replaces it.
    std::string _before = I18n::getInstance().language();
};

// Builds a part from a plain record and places it relative to its stock piece. In these tests z
// runs along the length and x across the width, in metres.
std::unique_ptr<CutListParts> partOf(const ObjectRecord& record, Vec3 at = {}) {
    const auto model = modelFromPlain(record);
    auto part = std::make_unique<CutListParts>();
    part->SetPartsObject(*model);
    part->SetID(record.id);
    part->SetRelativeLocation(at);
    return part;
}

// A piece of the first record's stock holding every record at the given z.
std::unique_ptr<CutListBase> pieceWith(const std::vector<ObjectRecord>& records,
                                       const std::vector<double>& z, double kerfMm = 3) {
    // The kerf is given in millimetres while lengths and positions are in metres, so the default
    // of 3 appears as 0.003 in the expected values.
    auto base = std::make_unique<CutListBase>(kerfMm);
    base->SetBaseObject(*modelFromPlain(records.front()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Records without a z of their own start at 0, so a test may pass an empty list when
        // positions do not matter.
        auto part = partOf(records[i], {0, 0, i < z.size() ? z[i] : 0});
        EXPECT_TRUE(base->AddCutListPart(part, false));
    }
    return base;
}

TEST(CutListParts, MirrorTopToBottomDrawsFromTheOtherEdge) {
    auto part = partOf(lumber("a", 0.5, TWO_BY_FOUR, 0.03));
    part->SetBaseWidth(0.089);
    part->SetReverseTB(true);
    // The distance is taken from the opposite edge: stock width 0.089 less part width 0.03 less x
    // of 0 gives 0.059. Only the drawn position changes; the stored location stays at 0.
    EXPECT_NEAR(part->DrawnRelativeX(), 0.059, 1e-12);
    EXPECT_EQ(part->RelativeLocation().x, 0);
}

TEST(CutListParts, MirrorsTurnThePartOver) {
    struct Case {
        bool tb, lr;
        Vec3 scale;
        MaterialSide side;
    };
    // Each mirror flips two axes, so the part is turned over and not made into its mirror image.
    // Both together multiply axis by axis: (-1, -1, 1) times (1, -1, -1) gives (-1, 1, -1). Any
    // mirror also switches the materials to double-sided.
    for (const Case& c : {Case{false, false, {1, 1, 1}, MaterialSide::Front},
                          Case{true, false, {-1, -1, 1}, MaterialSide::Double},
                          Case{false, true, {1, -1, -1}, MaterialSide::Double},
                          Case{true, true, {-1, 1, -1}, MaterialSide::Double}}) {
        auto part = partOf(lumber("a", 0.5));
        part->SetReverseTB(c.tb);
        part->SetReverseLR(c.lr);
        ASSERT_TRUE(part->PartsMesh());
        EXPECT_EQ(part->PartsMesh()->scale, c.scale) << c.tb << c.lr;
        for (const SceneMaterial& m : part->PartsMesh()->materials) {
            EXPECT_EQ(m.side, c.side) << c.tb << c.lr;
        }
    }
}

TEST(CutListParts, FolderColourFollowsOnlyItsOwnFolderAndWaitsForDeselection) {
    ObjectRecord record = lumber("a", 0.5);
    record.layerId = 2;
    record.color = {0.2, 0.4, 0.6};
    // The part's folder is found by its id, 2, which is at index 1 of this list. The root has its
    // colour switched on and the child has not, so a red part would mean the parent was used.
    std::vector<LayerRecord> layers = {{0, "root", true, false, {1, 0, 0}, true, std::nullopt},
                                       {2, "child", true, false, {0, 1, 0}, false, 0}};
    auto part = partOf(record);
    part->RefreshFolderColor(layers);
    EXPECT_FALSE(part->FolderColor()) << "a parent's colour does not count";
    // Looks the material up again on each call, so it sees the colour as it is after the latest
    // change.
    const auto firstColor = [&part] { return *part->PartsMesh()->materials.front().color; };
    const ColorRgb own = firstColor();

    // While the part is selected, the refresh must not replace the selection colour. The folder's
    // green is kept back and appears once the selection ends.
    part->SetSelected(true);
    layers[1].colorMode = true;
    part->RefreshFolderColor(layers);
    EXPECT_EQ(firstColor(), colorFromHex(CUT_LIST_SELECTED_COLOR));
    part->SetSelected(false);
    EXPECT_EQ(firstColor(), (ColorRgb{0, 1, 0}));
    layers[1].colorMode = false;
    part->RefreshFolderColor(layers);
    EXPECT_EQ(firstColor(), own);
}

TEST(CutListBase, ReadingObjectsBeforeTheyWereGivenThrows) {
    EXPECT_THROW(CutListBase(3).BaseObject(), std::logic_error);
    EXPECT_THROW(CutListParts().PartsObject(), std::logic_error);
}

TEST(CutListBase, RemainingLengthShortageAndCuts) {
    // The expected texts below are the English ones, so the language must be set before the pieces
    // are built.
    English english;
    struct Case {
        const char* name;
        std::vector<double> lengths;
        std::vector<double> z;
        int cuts;
        double remain;
        std::string text;
        std::uint32_t color;
    };
    // The stock is 1.82 m long. One part of 1.0 leaves 1.82 - 1.0 - 0.003 = 0.817, and two of 0.9
    // leave 1.82 - 1.8 - 0.006 = 0.014. In the last row the second part ends at 0.903 + 0.997 =
    // 1.9, which is 0.08 too long, with no kerf added behind it. A part as long as the stock needs
    // no cut.
    const std::vector<Case> cases = {
        {"part as long as the stock", {1.82}, {0}, 0, 0, "Remaining 0 mm", CUT_LIST_REMAIN_COLOR},
        {"one shorter part", {1.0}, {0}, 1, 0.817, "Remaining 817 mm", CUT_LIST_REMAIN_COLOR},
        {"two parts", {0.9, 0.9}, {0, 0.903}, 2, 0.014, "Remaining 14 mm", CUT_LIST_REMAIN_COLOR},
        {"parts past the end", {0.9, 0.997}, {0, 0.903}, 2, -0.08, "Short 80 mm",
         CUT_LIST_SHORTAGE_COLOR},
    };
    for (const Case& c : cases) {
        std::vector<ObjectRecord> records;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            records.push_back(lumber("p" + std::to_string(i), c.lengths[i]));
        }
        auto base = pieceWith(records, c.z);
        EXPECT_EQ(base->GetCutNum(), c.cuts) << c.name;
        EXPECT_NEAR(base->Remain(), c.remain, 1e-9) << c.name;
        EXPECT_EQ(base->RemainText().Text(), c.text) << c.name;
        EXPECT_EQ(base->RemainText().ForeColor(), c.color) << c.name;
        // The overrun is the shortage as a positive number, and 0 when the parts fit.
        EXPECT_NEAR(base->BaseOverLength(), c.remain < 0 ? -c.remain : 0, 1e-9) << c.name;
    }
}

TEST(CutListBase, ShortageTextSitsRightOfTheOverrun) {
    auto base = pieceWith({lumber("a", 1.9)}, {0});
    base->UpdateLayout();
    const double textWidth = base->RemainText().MeshSize(8).width;
    // Positions count from the middle of the piece, and right is towards negative z. The sum is
    // half the stock 0.91, the overrun 1.9 - 1.82 = 0.08, half the text because it is placed by
    // its centre, and a gap of 0.05.
    EXPECT_NEAR(base->RemainText().Location().z, -(1.82 / 2 + 0.08 + textWidth / 2 + 0.05), 1e-9);
}

TEST(CutListBase, SheetCuts) {
    struct Case {
        std::vector<Vec3> parts;  // width, -, length
        int cuts;
    };
    // A sheet part costs one cut for each direction in which it is smaller than the sheet: none at
    // full size, one when only shorter, two when also narrower. Cuts are not shared between parts,
    // so three small ones need 3 x 2 = 6.
    for (const Case& c : {Case{{{0.91, 0, 1.82}}, 0}, Case{{{0.91, 0, 1.0}}, 1},
                          Case{{{0.3, 0, 0.4}}, 2},
                          Case{{{0.3, 0, 0.4}, {0.3, 0, 0.4}, {0.3, 0, 0.4}}, 6}}) {
        std::vector<ObjectRecord> records;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            records.push_back(board("b" + std::to_string(i), c.parts[i].x, c.parts[i].z));
        }
        EXPECT_EQ(pieceWith(records, {})->GetCutNum(), c.cuts) << c.parts.size();
        // A sheet reports no remaining length, however much of it is unused.
        EXPECT_EQ(pieceWith(records, {})->Remain(), 0);
    }
}

TEST(CutListBase, CustomLength) {
    struct Case {
        std::optional<double> mm;
        std::optional<int> kept;
        double length;
    };
    for (const Case& c : {Case{1234.6, 1235, 1.235}, Case{0, std::nullopt, 1.82},
                          Case{-5, std::nullopt, 1.82}, Case{std::nullopt, std::nullopt, 1.82},
                          Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt, 1.82}}) {
        auto base = pieceWith({lumber("a", 1.0)}, {0});
        // Sets a valid length first, so that the unusable values are shown to clear it and not
        // merely to be ignored.
        base->SetCustomBaseLength(2000);
        // 1234.6 is rounded to whole millimetres, 1235, and gives 1.235 m. Zero, negative, missing
        // and NaN values all go back to the standard 1.82 m.
        base->SetCustomBaseLength(c.mm);
        EXPECT_EQ(base->CustomBaseLengthMm(), c.kept);
        EXPECT_NEAR(base->BaseLength(), c.length, 1e-12);
        // The standard length must stay at 1.82 whatever custom length is set. A missing mesh
        // yields 0 here and so fails the check.
        EXPECT_NEAR(base->BaseMesh() ? base->StandardBaseLength() : 0, 1.82, 1e-12);
    }
    // Shorter than the part: a shortage only, the part stays.
    auto base = pieceWith({lumber("a", 1.0)}, {0});
    base->SetCustomBaseLength(900);
    // 0.9 - 1.0 = -0.1, again without a kerf behind the overrunning part.
    EXPECT_NEAR(base->Remain(), -0.1, 1e-9);
    EXPECT_EQ(base->PartsList().front()->RelativeLocation().z, 0);
}

TEST(CutListBase, ExchangeAndMoveToEndOrders) {
    struct Case {
        int moved, target;  // -1 target: move to the end
        std::string order;
    };
    // The moved part takes the target's index and those between shift by one; it is not a swap.
    // Moving d to b's place gives adbc, where a swap would give adcb. Moving b to d's place gives
    // acdb.
    for (const Case& c : {Case{3, 1, "adbc"}, Case{1, 3, "acdb"}, Case{0, -1, "bcda"},
                          Case{3, -1, "abcd"}}) {
        auto base = pieceWith({lumber("a", 0.4), lumber("b", 0.3), lumber("c", 0.2),
                               lumber("d", 0.1)},
                              {0, 0.403, 0.706, 0.909});
        // A reference to the piece's own list, so the loop below reads the new order after the
        // edit.
        const auto& list = base->PartsList();
        if (c.target < 0) {
            base->MoveCutListPartToEnd(*list[std::size_t(c.moved)]);
        } else {
            base->ExchangeCutListPart(*list[std::size_t(c.moved)], *list[std::size_t(c.target)]);
        }
        std::string order;
        // Adds up where each part should start: after the lengths of the parts before it and one
        // kerf of 0.003 for each. This shows that the positions were laid out anew along with the
        // order.
        double z = 0;
        for (const auto& p : list) {
            order += p->ID();
            EXPECT_NEAR(p->RelativeLocation().z, z, 1e-6) << c.order;  // float meshes
            z += p->Length() + 0.003;
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(CutListBase, RemovingAPartClosesTheGap) {
    auto base = pieceWith({lumber("a", 0.4), lumber("b", 0.3)}, {0, 0.403});
    // The removed part is handed back to the caller and stays usable, so its id can be read and it
    // can be passed in again below. By then it is no longer in the list, and the second removal
    // returns nothing.
    auto removed = base->RemoveCutListPart(*base->PartsList().front());
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->ID(), "a");
    ASSERT_EQ(base->PartsList().size(), 1u);
    EXPECT_EQ(base->PartsList().front()->RelativeLocation().z, 0);
    EXPECT_FALSE(base->RemoveCutListPart(*removed));
}

// Regression: the skyline puts a part wider than its stock on a piece of its
// own; repacking one piece kept it at the piece's start, on top of the others.
TEST(CutListBase, RepackNeverStacksAWidePartOverTheOthers) {
    // All three parts start at 0, on top of each other, so Repack has to move them. Their lengths
    // come to 1.2 m and three kerfs add 0.009, which fits on 1.82 m of stock.
    auto base = pieceWith({lumber("wide", 0.5, TWO_BY_FOUR, 0.12), lumber("b", 0.4),
                           lumber("c", 0.3)},
                          {0, 0, 0});
    base->Repack();
    const auto& list = base->PartsList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const double zi = list[i]->RelativeLocation().z;
            const double zj = list[j]->RelativeLocation().z;
            // Two parts are apart if either one ends, with its kerf, before the other begins, so
            // the test accepts any order. The 1e-9 allows for rounding when they touch exactly.
            const bool apart = zi + list[i]->Length() + 0.003 <= zj + 1e-9 ||
                               zj + list[j]->Length() + 0.003 <= zi + 1e-9;
            EXPECT_TRUE(apart) << list[i]->ID() << " and " << list[j]->ID();
        }
    }
}

}  // namespace
}  // namespace tevro
