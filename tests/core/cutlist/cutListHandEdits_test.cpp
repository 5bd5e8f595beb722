// Hand edits of the cut list: drops on a piece, on another piece of the kind
// and off every piece, and the corner snapping of the preview and of a sheet drop.
#include "core/cutlist/cutListHandEdits.h"

#include "cutListFixtures.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

using namespace cutlistTest;

// The same 3 mm that the tests pass to the diagram as 3, here in metres because locations and
// lengths are in metres.
constexpr double KERF = 0.003;

std::vector<std::string> idsOn(const CutListBase& base) {
    std::vector<std::string> out;
    for (const auto& p : base.PartsList()) {
        out.push_back(p->ID());
    }
    return out;
}

// The index must be in range. The part can be changed even though the piece is const, because the
// list holds pointers and the constness does not carry over to what they point at.
CutListParts& partOn(const CutListBase& base, std::size_t i) {
    return *base.PartsList()[i];
}

TEST(CornerAdjacency, Table) {
    struct Case {
        int a, b;
        std::optional<CornerStep> step;
    };
    // The steps fit corners numbered around a rectangle: 0 at the origin, 1 further along z, 2
    // across from 1 and 3 across from 0. From 0 to 1 is therefore a step of +1 in z, and from 2 to
    // 1 a step of -1 in x. A corner paired with itself gives no step.
    for (const Case c : {Case{0, 1, CornerStep{0, 1}}, Case{3, 2, CornerStep{0, 1}},
                         Case{1, 0, CornerStep{0, -1}}, Case{2, 3, CornerStep{0, -1}},
                         Case{0, 3, CornerStep{1, 0}}, Case{1, 2, CornerStep{1, 0}},
                         Case{3, 0, CornerStep{-1, 0}}, Case{2, 1, CornerStep{-1, 0}},
                         Case{0, 0, std::nullopt}, Case{2, 2, std::nullopt}}) {
        const auto step = cornerAdjacency(c.a, c.b);
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.a << c.b;
        // The assertion above ensures that both sides have a step here, so the expected one can be
        // read as well.
        if (step) {
            EXPECT_EQ(step->dx, c.step->dx) << c.a << c.b;
            EXPECT_EQ(step->dz, c.step->dz) << c.a << c.b;
        }
    }
}

TEST(CutListHandEdits, TheFourthDroppedOnTheSecondGoesBeforeItRestackedWithOneKerf) {
    CutListDiagram diagram;
    // The lengths add up to 1.54 m, and with three cuts of 3 mm to 1.549 m, so all four fit on one
    // 1.82 m piece.
    const auto objects = models(
        {lumber("1", 0.4), lumber("2", 0.39), lumber("3", 0.38), lumber("4", 0.37)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    CutListBase& base = *diagram.Bases()[0];
    ASSERT_EQ(idsOn(base), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The edit names the dragged part, the piece it leaves, the piece it lands on, the part under
    // the pointer if there is one, and the drop centre. Along lumber the part under the pointer
    // decides the place, so the centre stays empty.
    EXPECT_TRUE(EditCutListParts(diagram, {&partOn(base, 3), &base, &base, &partOn(base, 1), {}}));
    EXPECT_EQ(idsOn(base), (std::vector<std::string>{"1", "4", "2", "3"}));
    // Follows where each part should start: 0, then 0.403 after part 1, 0.776 after part 4 and
    // 1.169 after part 2. A doubled or missing kerf would show at the next part.
    double end = 0;
    for (const auto& p : base.PartsList()) {
        EXPECT_NEAR(p->RelativeLocation().z, end, 1e-6) << p->ID();  // outlines are float meshes
        end = p->RelativeLocation().z + p->Length() + KERF;
    }
    // On itself: nothing; on the piece away from parts: to the end.
    EXPECT_FALSE(EditCutListParts(diagram, {&partOn(base, 1), &base, &base, &partOn(base, 1), {}}));
    // No part lies under the pointer, so the dragged one goes behind the others. It is part 1,
    // which the first edit left in front.
    EXPECT_TRUE(EditCutListParts(diagram, {&partOn(base, 0), &base, &base, nullptr, {}}));
    EXPECT_EQ(idsOn(base), (std::vector<std::string>{"4", "2", "3", "1"}));
}

TEST(CutListHandEdits, TheOnlyPartDroppedOnAnotherPieceTakesItsPieceAway) {
    CutListDiagram diagram;
    const auto objects = models({lumber("a", 1.5), lumber("b", 1.5), board("s", 0.4, 0.5)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    ASSERT_EQ(diagram.Bases().size(), 3u);
    CutListBase& first = *diagram.Bases()[0];
    CutListBase& second = *diagram.Bases()[1];
    // The source piece is empty after this and leaves the diagram, so the checks below ask the
    // diagram for its pieces again instead of using the old reference.
    EXPECT_TRUE(EditCutListParts(diagram, {&partOn(second, 0), &second, &first, nullptr, {}}));
    EXPECT_EQ(idsOn(*diagram.Bases()[0]), (std::vector<std::string>{"a", "b"}))
        << "appended, overrunning";
    // A hand edit may overfill a piece: two parts of 1.5 m and a kerf take 3.003 m of a 1.82 m
    // length, which leaves a negative remainder.
    EXPECT_LT(diagram.Bases()[0]->Remain(), 0);
    EXPECT_EQ(diagram.Bases().size(), 2u);
    EXPECT_EQ(diagram.Titles().size(), 2u) << "the kind keeps its title";

    // Another stock kind refuses the drop.
    CutListBase& lumberPiece = *diagram.Bases()[0];
    // The sheet was third and has moved up to index 1, because the second lumber piece is gone.
    CutListBase& sheet = *diagram.Bases()[1];
    EXPECT_FALSE(
        EditCutListParts(diagram, {&partOn(sheet, 0), &sheet, &lumberPiece, nullptr, {0.2, 0.25}}));

    // The last piece of a kind gone: its title goes too.
    const std::string key = sheet.GetBaseStandardID();
    diagram.RemoveBase(sheet);
    diagram.RemakeTitlelineObject(key);
    EXPECT_EQ(diagram.Titles().size(), 1u);
}

TEST(CutListHandEdits, OffEveryPieceAPartGetsAPieceOfItsOwnOnlyWhenItsPieceHeldTwo) {
    CutListDiagram diagram;
    const auto objects =
        models({lumber("a", 0.5), lumber("b", 0.5), lumber("c", 0.5, ONE_BY_FOUR)});
    // Parts a and b share a piece, while c comes from another stock and gets its own: two pieces
    // of two kinds.
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    ASSERT_EQ(diagram.Bases().size(), 2u);
    CutListBase& pair = *diagram.Bases()[0];
    ASSERT_EQ(pair.PartsList().size(), 2u);
    CutListParts& b = partOn(pair, 1);
    EXPECT_TRUE(DivideCutListBase(diagram, b));
    const auto bases = diagram.Bases();
    ASSERT_EQ(bases.size(), 3u);
    // The new piece sits between the one it came from and that of c, so pieces of one kind stay
    // together.
    EXPECT_EQ(idsOn(*bases[1]), std::vector<std::string>{"b"}) << "right after its kind";
    EXPECT_EQ(bases[1]->GetBaseStandardID(), bases[0]->GetBaseStandardID());
    EXPECT_NEAR(partOn(*bases[1], 0).RelativeLocation().z, 0, 1e-12);
    // A piece split off by hand has no number yet, so code that goes by BaseID can't tell several
    // such pieces apart.
    EXPECT_EQ(bases[1]->BaseID, -1);
    EXPECT_FALSE(DivideCutListBase(diagram, partOn(*bases[1], 0))) << "alone already";
    // Titles go by kind and not by piece: three pieces of two kinds give two titles.
    diagram.CreateTitlelineObject();
    EXPECT_EQ(diagram.Titles().size(), 2u);
}

// Both boards share one 0.91 x 1.82 sheet. Part p is 0.3 x 0.4 and q is 0.2 x 0.2, so the centre
// of q lies 0.1 from each of its sides; that 0.1 recurs in the numbers of the tests.
struct SheetDrop : ::testing::Test {
    CutListDiagram diagram;
    std::vector<std::unique_ptr<BaseModel>> objects =
        models({board("p", 0.3, 0.4), board("q", 0.2, 0.2)});
    void SetUp() override { diagram.CreateItemList(objects, PackingMode::Guillotine, 3); }
    CutListBase& sheet() { return *diagram.Bases()[0]; }
    CutListParts& part(const std::string& id) {
        for (const auto& p : sheet().PartsList()) {
            if (p->ID() == id) {
                return *p;
            }
        }
        // A reference can't stand for a missing part, so an unknown id ends the test with an
        // exception.
        throw std::logic_error("no part " + id);
    }
    // No part is given as the target, so on a sheet the centre alone decides where the part goes.
    bool drop(const std::string& id, PointXZ center) {
        return EditCutListParts(diagram, {&part(id), &sheet(), &sheet(), nullptr, center});
    }
};

TEST_F(SheetDrop, OneMillimetreBeyondTheEdgeIsRefusedExactlyOnItAccepted) {
    const double W = sheet().BaseWidth();
    const double L = sheet().effectiveLengthZ();
    const Vec3 before = part("q").RelativeLocation();
    // With its centre 0.1 from the edge, q would lie exactly on it; 1 mm more puts it outside. The
    // refused drop must leave the part where it was.
    EXPECT_FALSE(drop("q", {W - 0.1 + 0.001, L / 2}));
    EXPECT_EQ(part("q").RelativeLocation(), before);
    EXPECT_TRUE(drop("q", {W - 0.1, L / 2}));
    EXPECT_NEAR(part("q").RelativeLocation().x, W - 0.2, 1e-12);
    // The same rule at the near end: a centre at 0.099 along would start the part at -0.001.
    EXPECT_FALSE(drop("q", {0.1, -0.001 + 0.1}));
}

TEST_F(SheetDrop, ADropWithinNineMillimetresOfACornerMovesOntoIt) {
    const double W = sheet().BaseWidth();
    const double L = sheet().effectiveLengthZ();
    // q's bottom-right corner 6 mm short of the sheet's across and along.
    EXPECT_TRUE(drop("q", {W - 0.1 - 0.006, L - 0.1 - 0.004}));
    EXPECT_NEAR(part("q").RelativeLocation().x, W - 0.2, 1e-12);
    EXPECT_NEAR(part("q").RelativeLocation().z, L - 0.2, 1e-12);
    // Beside p (0..0.3 across, 0..0.4 along), its left side 8 mm short of p's right plus kerf.
    const Vec3 p = part("p").RelativeLocation();
    // The offsets are 5 mm across and 8 mm along, each below 9 mm. Unsnapped, q would start at
    // 0.395 along and overlap p by 5 mm; the snap moves it to 0.403, one kerf clear of p.
    EXPECT_TRUE(drop("q", {p.x + 0.1 + 0.005, p.z + 0.4 + KERF + 0.1 - 0.008 + 0.0}));
    EXPECT_NEAR(part("q").RelativeLocation().z, p.z + 0.4 + KERF, 1e-12);
    EXPECT_NEAR(part("q").RelativeLocation().x, p.x, 1e-12);
    // Far from every corner it stays where it was dropped.
    EXPECT_TRUE(drop("q", {0.5, 1.0}));
    EXPECT_NEAR(part("q").RelativeLocation().x, 0.4, 1e-12);
    EXPECT_NEAR(part("q").RelativeLocation().z, 0.9, 1e-12);
}

TEST_F(SheetDrop, ThePreviewSnapsAtTwoPointNineCentimetresAndNotAtThreePointOne) {
    const double W = sheet().BaseWidth();
    const double L = sheet().effectiveLengthZ();
    // The two gaps lie 1 mm either side of 3 cm, which is wider than the 9 mm reach of an actual
    // drop. A preview can thus snap where the same centre, passed on as a drop, would not.
    for (const auto& [gap, snaps] : {std::pair{0.029, true}, std::pair{0.031, false}}) {
        const PointXZ center{W - 0.1, L - 0.1 - gap};  // bottom-right corner `gap` along short
        // The answer is a new centre for the ghost, or nothing when no corner is near enough; the
        // part itself is not moved.
        const auto snapped = SnapGhost(sheet(), &part("q"), center, 0.2, 0.2, CUT_LIST_GHOST_SNAP);
        EXPECT_EQ(snapped.has_value(), snaps) << gap;
        if (snapped) {
            EXPECT_NEAR(snapped->z, L - 0.1, 1e-12);
        }
    }
}

TEST(CutListHandEdits, OnLumberThePreviewSnapsAlongOnly) {
    CutListDiagram diagram;
    const auto objects = models({lumber("a", 0.5), lumber("b", 0.4)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const CutListBase& base = *diagram.Bases()[0];
    const CutListParts& b = partOn(base, 1);
    // b's preview with its left end 2 cm behind a's right end plus kerf, 1 cm off across.
    const double across = b.Size().x;
    // Along, the centre is the end of a at 0.5, the kerf, the 2 cm gap and half of b's 0.4 length:
    // 0.723. The snap removes only the gap and gives 0.703.
    const PointXZ center{across / 2 + 0.01, 0.5 + KERF + 0.02 + 0.2};
    const auto snapped = SnapGhost(base, &b, center, across, 0.4, CUT_LIST_GHOST_SNAP);
    ASSERT_TRUE(snapped);
    EXPECT_NEAR(snapped->z, 0.5 + KERF + 0.2, 1e-12);
    EXPECT_NEAR(snapped->x, center.x, 1e-12) << "across stays";
}

}  // namespace
}  // namespace tevro
