// Laser drawings of cut-list stock: part silhouettes and their kerf offset on
// parts built by the real model classes, the layout inside the margin with its
// overflow count, the list of exportable pieces and their file names.
#include "core/motion/laserExporter.h"

#include "core/base/i18n/I18n.h"
#include "laserFixtures.h"
#include "support/core/capturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tevro {
namespace {

using namespace laserTest;

// Starts inside out, so the first point added sets all four limits. A ring without points leaves
// it that way, with a negative width and height.
struct RingBox {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

RingBox boxOf(const LaserRing& ring) {
    RingBox b;
    for (const LaserPoint& p : ring) {
        b.minX = std::min(b.minX, p[0]);
        b.maxX = std::max(b.maxX, p[0]);
        b.minY = std::min(b.minY, p[1]);
        b.maxY = std::max(b.maxY, p[1]);
    }
    return b;
}

// Signed area: positive for a ring that runs anticlockwise with y up, negative for a clockwise
// one. The tests use the sign to tell outers from holes. The modulo joins the last point back to
// the first.
double shoelace(const LaserRing& ring) {
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const LaserPoint& a = ring[i];
        const LaserPoint& b = ring[(i + 1) % ring.size()];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum / 2;
}

// Turns outlines into closed shapes so that laserCutLength can measure them before any layout.
// Each outer is followed by its own holes, the order the layout tests expect too.
std::vector<LaserShape> asShapes(const std::vector<PartOutline>& outlines) {
    std::vector<LaserShape> out;
    const auto ring = [&out](const LaserRing& points) {
        LaserShape shape;
        shape.closed = true;
        shape.points = points;
        out.push_back(shape);
    };
    for (const PartOutline& o : outlines) {
        ring(o.outer);
        for (const LaserRing& h : o.holes) {
            ring(h);
        }
    }
    return out;
}

std::vector<PartOutline> outlinesOf(const ObjectRecord& record) {
    return extractPartOutlines(*modelFromPlain(record));
}

TEST(LaserOutlines, PlainBoardIsItsRectangleSeenFromAbove) {
    const auto outlines = outlinesOf(plyBoard("b", 0.3, 0.6));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(outlines[0].holes.empty());
    ASSERT_EQ(outlines[0].outer.size(), 4u) << "side faces and collinear points are gone";
    const RingBox box = boxOf(outlines[0].outer);
    // Sheet x runs along the part's length, y across it, centred on the origin.
    EXPECT_DOUBLE_EQ(box.minX, -300);
    EXPECT_DOUBLE_EQ(box.maxX, 300);
    EXPECT_DOUBLE_EQ(box.minY, -150);
    EXPECT_DOUBLE_EQ(box.maxY, 150);
    // Outers have a positive area and holes a negative one; the tests below rely on this.
    EXPECT_GT(shoelace(outlines[0].outer), 0);
}

TEST(LaserOutlines, KerfGrowsOutersWithRoundCornersAndShrinksHoles) {
    const auto plain = outlinesOf(plyBoard("b", 0.3, 0.6));
    EXPECT_EQ(offsetOutlines(plain, 0), plain) << "kerf 0 is a copy";

    const auto grown = offsetOutlines(plain, 0.15);
    ASSERT_EQ(grown.size(), 1u);
    const RingBox box = boxOf(grown[0].outer);
    // The kerf is added on both sides: 600 + 2 x 0.15 = 600.3, and likewise 300.3 across.
    EXPECT_NEAR(box.width(), 600.3, 1e-9);
    EXPECT_NEAR(box.height(), 300.3, 1e-9);
    EXPECT_GT(grown[0].outer.size(), 4u);
    for (const LaserPoint& p : grown[0].outer) {
        // How far the point lies past the plain board's edges. Points past both edges belong to a
        // corner and must sit 0.15 mm from it; the looser 0.001 leaves room for an arc drawn as
        // short segments. On a straight side one of the two is 0 and the check is skipped.
        const double dx = std::max(std::abs(p[0]) - 300, 0.0);
        const double dy = std::max(std::abs(p[1]) - 150, 0.0);
        if (dx > 0 && dy > 0) {
            EXPECT_NEAR(std::hypot(dx, dy), 0.15, 0.001) << p[0] << "," << p[1];
        }
    }
    const double length = laserCutLength(asShapes(grown));
    // Round corners add one full circle to the plain outline: 1800 + 2 x pi x 0.15 is about
    // 1800.94. Square corners would give 1801.2, which also rounds to 1801, so this comparison is
    // the one that tells the two apart.
    EXPECT_LT(length, 2 * (600.3 + 300.3));
    EXPECT_EQ(std::llround(length), 1801);

    struct Case {
        double kerf;
        double holeSide;
    };
    // The solid subtraction grows its cutter by a few micrometres.
    const double cutterSlack = 0.02;
    const auto holed = outlinesOf(boardWithHole());
    // A hole loses the kerf on both sides: 100 - 2 x 0.15 = 99.7 and 100 - 2 x 0.5 = 99.
    for (const Case& c : {Case{0, 100}, Case{0.15, 99.7}, Case{0.5, 99}}) {
        const auto out = offsetOutlines(holed, c.kerf);
        ASSERT_EQ(out.size(), 1u) << c.kerf;
        ASSERT_EQ(out[0].holes.size(), 1u) << c.kerf;
        const RingBox hole = boxOf(out[0].holes[0]);
        EXPECT_NEAR(hole.width(), c.holeSide, cutterSlack) << c.kerf;
        EXPECT_NEAR(hole.height(), c.holeSide, cutterSlack) << c.kerf;
        // Measured against the same hole before the offset, so the cutter's slack cancels out and
        // the tolerance can be far tighter than above.
        EXPECT_NEAR(boxOf(holed[0].holes[0]).width() - hole.width(), 2 * c.kerf, 1e-6);
        EXPECT_NEAR(boxOf(out[0].outer).width(), 600 + 2 * c.kerf, 1e-6) << c.kerf;
        EXPECT_LT(shoelace(out[0].holes[0]), 0);
    }
}

TEST(LaserOutlines, PocketThatStopsShortLeavesNoHole) {
    // The cutter is 12 mm high and centred on the board's top face at 12 mm, so it reaches down to
    // 6 mm and leaves the lower half of the board whole.
    const auto outlines = outlinesOf(boardWithHole(0.006));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(outlines[0].holes.empty());
    EXPECT_EQ(outlines[0].outer.size(), 4u);
}

TEST(LaserLayout, PartsShiftToTheMarginKeepingTheirGaps) {
    // The two places differ by 303 mm and the parts are 300 mm long, which leaves a gap of 3 mm.
    // Once the first part starts at the margin of 5, the second must start at 5 + 303 = 308.
    const auto base = pieceWith({{plyBoard("a", 0.2, 0.3), {0, 0, 0.010}},
                                 {plyBoard("b", 0.2, 0.3), {0, 0, 0.313}}});
    const LaserTarget target{"Plywood", "Plywood", 1, 1820, 910, base.get()};
    const auto shapes = layoutLaserShapes(target, {5, 0});
    ASSERT_EQ(shapes.size(), 2u);
    std::vector<double> left;
    for (const LaserShape& s : shapes) {
        EXPECT_TRUE(s.closed);
        RingBox b = boxOf(s.points);
        left.push_back(b.minX);
        EXPECT_NEAR(b.minY, 5, 1e-9);
    }
    EXPECT_NEAR(left[0], 5, 1e-9);
    EXPECT_NEAR(left[1], 308, 1e-9);
    const LaserSheetStats stats = laserSheetStats(target, {5, 0});
    EXPECT_EQ(stats.partCount, 2);
    EXPECT_FALSE(stats.hasOverflow);
    // Two outlines of 2 x (200 + 300) = 1000 mm each.
    EXPECT_EQ(stats.totalCutLengthMm, 2000);
}

// A part exactly its stock's size, margin 0: the kerf-grown outline reaches
// 0.15 mm past the footprint on every side, so the page must start it there.
TEST(LaserLayout, APartTheSizeOfItsStockWithNoMarginStaysWholeOnThePage) {
    const auto base = pieceWith({{plyBoard("whole", 0.3, 0.6), {0, 0, 0}}});
    const LaserTarget target{"Plywood", "Plywood", 1, 600, 300, base.get()};
    struct Case {
        double margin, kerf;
        double minX, maxX;    // the outline along the length
        double pageW, pageH;  // 600 + 2 x 0.15 where the kerf passes the margin
    };
    for (const Case& c : {Case{0, 0.15, 0, 600.3, 600.3, 300.3}, Case{0, 0, 0, 600, 600, 300}}) {
        const auto shapes = layoutLaserShapes(target, {c.margin, c.kerf});
        ASSERT_EQ(shapes.size(), 1u);
        const RingBox b = boxOf(shapes[0].points);
        EXPECT_NEAR(b.minX, c.minX, 1e-3) << c.margin << " " << c.kerf;
        EXPECT_NEAR(b.maxX, c.maxX, 1e-3) << c.margin << " " << c.kerf;
        EXPECT_NEAR(b.minY, 0, 1e-3) << c.margin << " " << c.kerf;
        // The page has to grow together with the outline: with kerf 0.15 and no margin both are
        // 600.3 long, so nothing is cut off and nothing counts as overflow.
        const LaserSheetSize page = laserPageSize(target, {c.margin, c.kerf});
        EXPECT_NEAR(page.widthMm, c.pageW, 1e-9);
        EXPECT_NEAR(page.heightMm, c.pageH, 1e-9);
        EXPECT_LE(b.maxX, page.widthMm + 1e-3);
        EXPECT_LE(b.maxY, page.heightMm + 1e-3);
        EXPECT_FALSE(laserSheetStats(target, {c.margin, c.kerf}).hasOverflow);
        const std::string svg = buildSheetSvg(target, {c.margin, c.kerf});
        EXPECT_NE(svg.find("viewBox=\"0 0 " + laserSvgNumber(c.pageW) + " " +
                           laserSvgNumber(c.pageH) + "\""),
                  std::string::npos)
            << svg.substr(0, 200);
    }
}

TEST(LaserLayout, OverflowCountsPartsPastTheMargin) {
    // Three parts filling the whole 1820 mm length.
    const auto base = pieceWith({{plyBoard("a", 0.3, 0.6), {0, 0, 0}},
                                 {plyBoard("b", 0.3, 0.6), {0, 0, 0.61}},
                                 {plyBoard("c", 0.3, 0.6), {0, 0, 1.22}}});
    const LaserTarget target{"Plywood", "Plywood", 1, 1820, 910, base.get()};
    struct Case {
        double margin;
        int overflow;
        double firstMinX;
        double firstMinY;
    };
    // With margin 5 the usable length is 1810, too short for the 1820 mm row, so the row is
    // centred at x = 0 and its two end parts stick out while the middle one fits. With margin 500
    // no height is left (910 - 1000), so all three count, and the row is centred across the sheet
    // too: (910 - 300) / 2 = 305.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{5, 2, 0, 5}, Case{20, 2, 0, 20},
                          Case{500, 3, 0, 305}}) {
        const LaserSheetStats stats = laserSheetStats(target, {c.margin, 0});
        EXPECT_EQ(stats.partCount, 3) << c.margin;
        EXPECT_EQ(stats.overflowCount, c.overflow) << c.margin;
        EXPECT_EQ(stats.hasOverflow, c.overflow > 0) << c.margin;
        const auto shapes = layoutLaserShapes(target, {c.margin, 0});
        ASSERT_EQ(shapes.size(), 3u);
        const RingBox first = boxOf(shapes[0].points);
        EXPECT_NEAR(first.minX, c.firstMinX, 1e-9) << "centred along x, margin " << c.margin;
        EXPECT_NEAR(first.minY, c.firstMinY, 1e-9) << "margin " << c.margin;
    }
}

TEST(LaserLayout, HoleFollowsItsOuterAndTargetsWithoutBaseAreEmpty) {
    const auto base = pieceWith({{boardWithHole(), {0.1, 0, 0.2}}});
    const LaserTarget target{"Plywood", "Plywood", 1, 1820, 910, base.get()};
    const auto shapes = layoutLaserShapes(target, {5, 0.15});
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_GT(shoelace(shapes[0].points), 0);
    EXPECT_LT(shoelace(shapes[1].points), 0);
    const RingBox hole = boxOf(shapes[1].points);
    // The hole's centre is the board's centre, 300 along and 150 across. The margin is measured to
    // the part's own edge and not to the kerf-grown outline, which would put the centre at 305.15.
    EXPECT_NEAR((hole.minX + hole.maxX) / 2, 5 + 300, 1e-3);
    EXPECT_NEAR((hole.minY + hole.maxY) / 2, 5 + 150, 1e-3);

    // A target without a base is valid input and gives no shapes and a count of 0.
    const LaserTarget none{};
    EXPECT_TRUE(layoutLaserShapes(none, {}).empty());
    EXPECT_EQ(laserSheetStats(none, {}).partCount, 0);
}

TEST(LaserLayout, PartsWithoutAnOutlineAreLeftOutButCounted) {
    // Solids cut from a sheet whose mesh has no triangles at all.
    ObjectRecord empty = newObjectRecord(ObjectType::Boolean);
    empty.id = "empty";
    empty.size = {0.2, 0.012, 0.3};
    SourceMaterial sheet;
    sheet.type = "board";
    sheet.standardSize = SHEET_12;
    std::get<BooleanRecord>(empty.fields).sourceMaterials.push_back(sheet);
    ObjectRecord other = empty;
    other.id = "other";
    const auto base = pieceWith({{empty, {0, 0, 0}}, {other, {0, 0, 0.4}}});
    const LaserTarget target{"Plywood", "Plywood", 1, 1820, 910, base.get()};
    EXPECT_TRUE(layoutLaserShapes(target, {}).empty());
    const LaserSheetStats stats = laserSheetStats(target, {});
    // The count comes from the parts on the piece, not from the outlines that could be drawn.
    EXPECT_EQ(stats.partCount, 2);
    EXPECT_EQ(stats.totalCutLengthMm, 0);
    EXPECT_FALSE(stats.hasOverflow);
}

// A part still on its piece whose model is gone: reading it throws, as a mesh
// that cannot be built does.
TEST(LaserLayout, PartThatThrowsIsWarnedLeftOutAndStillCounted) {
    struct Case {
        double brokenAtZ;  // metres along the stock
        int overflow;
    };
    // At 2.0 m the two parts span 2300 mm on an 1820 mm sheet, so a centred row sticks out at both
    // ends and both parts count, the broken one included. At 0.5 m they span 800 mm and fit.
    for (const Case& c : {Case{0.5, 0}, Case{2.0, 2}}) {
        const auto base = pieceWith({{plyBoard("good", 0.2, 0.3), {0, 0, 0}},
                                     {plyBoard("broken", 0.2, 0.3), {0, 0, c.brokenAtZ}}});
        // Dispose drops the part's model. The id and the place are set again afterwards, because
        // the warning has to name the part and the layout still needs to know where it lies.
        base->PartsList()[1]->Dispose();
        base->PartsList()[1]->SetID("broken");
        base->PartsList()[1]->SetRelativeLocation({0, 0, c.brokenAtZ});
        const LaserTarget target{"Plywood", "Plywood", 1, 1820, 910, base.get()};
        const test::CapturedLog log;
        const auto shapes = layoutLaserShapes(target, {5, 0});
        ASSERT_EQ(shapes.size(), 1u) << c.brokenAtZ;
        EXPECT_NEAR(laserCutLength(shapes), 1000, 1e-9) << "the good part alone";
        // Checked before laserSheetStats is called, so this is the one warning of the layout call
        // alone.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_TRUE(log.saw("[laserExporter] extractPartOutlines failed for broken "))
            << log.warnings[0];
        const LaserSheetStats stats = laserSheetStats(target, {5, 0});
        EXPECT_EQ(stats.partCount, 2) << c.brokenAtZ;
        EXPECT_EQ(stats.totalCutLengthMm, 1000);
        EXPECT_EQ(stats.overflowCount, c.overflow) << c.brokenAtZ;
    }
}

TEST(LaserOutlines, MeshThatCannotBeBuiltThrows) {
    ObjectRecord shape = newObjectRecord(ObjectType::Extrude);
    shape.size = {0.1, 0.01, 0.1};
    std::get<ExtrudeRecord>(shape.fields).extrudeShape = "no such shape";
    // Here the exception reaches the caller; layoutLaserShapes instead turns a failing part into a
    // warning and goes on.
    EXPECT_THROW(outlinesOf(shape), std::invalid_argument);
}

// Holds the language at English for one scope and then puts the earlier one back, so that the
// expected fallback names do not depend on the setting left by other tests.
class English {
  public:
    English() { I18n::getInstance().setLanguage("en"); }
    ~English() { I18n::getInstance().setLanguage(_before); }

  private:
    // Initialised before the constructor's body runs, so it holds the language from before the
    // switch.
    std::string _before = I18n::getInstance().language();
};

TEST(LaserTargets, BoardPiecesOnlyWithSerialsWhenNamesRepeat) {
    EXPECT_TRUE(laserTargets({}).empty()) << "a cut list never built";

    CutListDiagram diagram;
    // Each 0.9 x 1.8 m board nearly fills a 0.91 x 1.82 m sheet, so the two need a sheet each and
    // their names repeat. MDF gets one sheet and therefore no serial.
    const auto objects = models({plyBoard("p1", 0.9, 1.8), plyBoard("p2", 0.9, 1.8),
                                 plyBoard("m", 0.4, 0.5, "MDF"), lumber("l", 0.6)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const auto targets = laserTargets(diagram.ItemList());
    std::vector<std::string> names;
    for (const LaserTarget& t : targets) {
        names.push_back(t.displayName);
        EXPECT_EQ(t.svgWidthMm, 1820);
        EXPECT_EQ(t.svgHeightMm, 910);
        ASSERT_NE(t.base, nullptr);
        EXPECT_FALSE(t.base->isOneDimensional()) << "lumber is never a target";
    }
    // Sorted so that the check does not depend on the order of the targets.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MDF", "Plywood (1)", "Plywood (2)"}));
}

TEST(LaserTargets, FileBaseNames) {
    const English english;
    struct Case {
        std::string title;
        LaserTarget target;
        std::string expected;
    };
    // The serial is added where the display name differs from the plain name, so "Plywood (x)",
    // the same in both, keeps its text. Titles are trimmed and each forbidden character becomes
    // one underscore: in "x_y__MDF _9mm_" the first of the double pair stands for the question
    // mark and the second is the separator. A blank title or material falls back to a default
    // word.
    const std::vector<Case> cases = {
        {"Shelf", {"Plywood (1)", "Plywood", 1}, "Shelf_Plywood_1"},
        {"Shelf", {"Plywood (2)", "Plywood", 2}, "Shelf_Plywood_2"},
        {"Shelf", {"Plywood", "Plywood", 1}, "Shelf_Plywood"},
        {"a/b:c", {"Plywood", "Plywood", 1}, "a_b_c_Plywood"},
        {"  ", {"Plywood", "Plywood", 1}, "Untitled_Plywood"},
        {" x*y? ", {"MDF <9mm>", "MDF <9mm>", 1}, "x_y__MDF _9mm_"},
        {"Shelf", {"", "", 1}, "Shelf_Material"},
        {"Shelf", {"Plywood (x)", "Plywood (x)", 1}, "Shelf_Plywood (x)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(laserFileBaseName(c.title, c.target), c.expected) << c.title;
    }
}

}  // namespace
}  // namespace tevro
