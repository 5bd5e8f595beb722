// The packers' behaviour on small hand-made layouts, one row per case, and what
// they do with numbers that make no sense.
#include "core/cutlist/packGuillotine.h"
#include "core/cutlist/packPartsSkyline.h"
#include "core/cutlist/packShelf.h"
#include "core/cutlist/placeAdjacent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tevro {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Saw kerf in metres. The expected positions below include it: a part after a 0.9 m one starts at
// 0.9 + 0.003 = 0.903.
constexpr double K = 0.003;

// The last field, the footprint, stays empty, so the part is packed as its full width by length
// rectangle.
PackPart rect(const std::string& id, double width, double length) {
    return {id, width, length, {}};
}

// A length whose ends are both cut at an angle: the top edge (x 0) is 2a
// shorter than the bottom edge (x = width).
PackPart mitred(const std::string& id, double width, double length, double a) {
    // Points are (x, z). With width 0.09, length 0.6 and a 0.09 the edge at x 0 runs from z 0.09
    // to 0.51 and the edge at x 0.09 from 0 to 0.6. With a 0 the outline is a plain rectangle.
    return {id, width, length, {{0, a}, {0, length - a}, {width, length}, {width, 0}}};
}

// Compares by index, so the order in which a packer returns its placements is part of what each
// case fixes. That order need not be the input order.
void expectLayout(const PackResult& actual, const std::vector<PackPlacement>& expected,
                  int baseCount) {
    EXPECT_EQ(actual.baseCount, baseCount);
    // Stops the helper here on a different count, because the loop indexes both lists by the
    // expected size.
    ASSERT_EQ(actual.placements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("placement " + std::to_string(i));
        const PackPlacement& got = actual.placements[i];
        EXPECT_EQ(got.id, expected[i].id);
        EXPECT_EQ(got.baseIndex, expected[i].baseIndex);
        EXPECT_NEAR(got.x, expected[i].x, 1e-9);
        EXPECT_NEAR(got.z, expected[i].z, 1e-9);
        // Poses are compared by their text, so a failure prints readable names instead of raw enum
        // values.
        EXPECT_STREQ(partPoseText(got.pose), partPoseText(expected[i].pose));
    }
}

using P = PartPose;

// The packer call is held as a function and not as a finished result, so it runs inside the trace
// that names the case.
struct LayoutCase {
    const char* name;
    std::function<PackResult()> pack;
    std::vector<PackPlacement> expected;
    int baseCount;
};

// Runs every packer on layouts small enough to check by hand. An expected row reads id, base
// index, x across the stock, z along it, pose.
TEST(StockPacking, LayoutsOfTheCaseTable) {
    // A 45-degree mitre on a 0.09 m wide length: the nest keeps the kerf square
    // to the cut, k / cos 45 along the length.
    const double nested = 0.6 - 0.09 + K * std::sqrt(2.0);
    const LayoutCase cases[] = {
        {"skyline: two 0.9 m parts share a length, the third opens a second",
         [] {
             // The second part ends at 0.903 + 0.9 = 1.803, inside 1.82. A third would start at
             // 1.806 and run past the end.
             return packPartsSkyline(
                 {rect("a", 0.089, 0.9), rect("b", 0.089, 0.9), rect("c", 0.089, 0.9)}, 0.089, 1.82,
                 K);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 0, 0, 0.903, P::None}, {"c", 1, 0, 0, P::None}},
         2},
        {"skyline: mitred ends nest mirrored top to bottom",
         [] {
             return packPartsSkyline({mitred("a", 0.09, 0.6, 0.09), mitred("b", 0.09, 0.6, 0.09)},
                                     0.09, 1.82, K);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 0, 0, nested, P::TB}},
         1},
        {"skyline: a part longer than the stock lies alone",
         [] {
             // The over-long part takes base 1 for itself, yet base 0 stays open: "b" goes back to
             // it at 0.5 + 0.003.
             return packPartsSkyline(
                 {rect("a", 0.089, 0.5), rect("long", 0.089, 2.0), rect("b", 0.089, 0.5)}, 0.089,
                 1.82, K);
         },
         {{"a", 0, 0, 0, P::None}, {"long", 1, 0, 0, P::None}, {"b", 0, 0, 0.503, P::None}},
         2},
        {"skyline: two narrow parts lie side by side, the smaller x wins",
         [] {
             // Beside "a" the second part starts at 0.05 + 0.003 = 0.053. Against the far edge it
             // would start at 0.2 - 0.05 = 0.15 with the same z 0, so x decides.
             return packPartsSkyline({rect("a", 0.05, 0.5), rect("b", 0.05, 0.5)}, 0.2, 1.82, K);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 0, 0.053, 0, P::None}},
         1},
        {"shelf: the first row at x 0, 0.303, 0.606",
         [] {
             // The third part ends at 0.606 + 0.3 = 0.906, just inside the 0.91 width, so the row
             // holds all three.
             return packShelf({rect("a", 0.3, 0.6), rect("b", 0.3, 0.6), rect("c", 0.3, 0.4)}, 0.91,
                              1.82, K);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 0, 0.303, 0, P::None}, {"c", 0, 0.606, 0, P::None}},
         1},
        {"shelf: a part wider than the sheet is alone, never turned; the next starts a sheet",
         [] {
             // Turned, the wide part would measure 0.5 across and fit, but the pose stays None.
             // Unlike the skyline case, "b" does not return to sheet 0, although there is room
             // beside "a".
             return packShelf({rect("a", 0.3, 0.6), rect("wide", 1.0, 0.5), rect("b", 0.3, 0.4)},
                              0.91, 1.82, K);
         },
         {{"a", 0, 0, 0, P::None}, {"wide", 1, 0, 0, P::None}, {"b", 2, 0, 0, P::None}},
         3},
        {"shelf: a full sheet closes its rows and opens the next",
         [] {
             // After "a" a new row starts at 1.003, and "b" would end at 1.903, past 1.82. "c"
             // would still fit on the first sheet (1.003 + 0.8 = 1.803) but lands on the second: a
             // sheet once left is not filled again. There it needs a new row, as 0.903 + 0.5
             // passes the width.
             return packShelf({rect("a", 0.9, 1.0), rect("b", 0.9, 0.9), rect("c", 0.5, 0.8)}, 0.91,
                              1.82, K);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 1, 0, 0, P::None}, {"c", 1, 0, 0.903, P::None}},
         2},
        {"guillotine: a part wider than the sheet is alone, never turned",
         [] {
             // Here the wide part is listed first and holds base 0, so the result does not follow
             // the input order; "a" and "b" share base 1.
             return packGuillotine(
                 {rect("a", 0.3, 0.6), rect("wide", 1.0, 0.5), rect("b", 0.3, 0.4)}, 0.91, 1.82, K);
         },
         {{"wide", 0, 0, 0, P::None}, {"a", 1, 0, 0, P::None}, {"b", 1, 0.303, 0, P::None}},
         2},
        {"guillotine: of scores 0.1003 (found first) and 0.1000 the first wins",
         [] {
             // After p2 two free pieces remain: 0.5 x 0.6 to its right and 1.0 x 0.5 below. The
             // score is the smaller leftover side: 0.5 - 0.3997 = 0.1003 on the right, 0.5 - 0.4 =
             // 0.1 below. A lead of 0.0003 is too small to displace the candidate found first, so
             // p3 goes right.
             return packGuillotine(
                 {rect("p1", 1.0, 1.0), rect("p2", 0.5, 0.6), rect("p3", 0.3997, 0.4)}, 1.0, 2.1,
                 0);
         },
         {{"p1", 0, 0, 0, P::None}, {"p2", 0, 0, 1.0, P::None}, {"p3", 0, 0.5, 1.0, P::None}},
         1},
        {"adjacent: a second part goes beside the first when it fits",
         [] {
             // It fits because 0.603 + 0.3 = 0.903 stays within 0.91.
             return packAdjacent({rect("a", 0.6, 0.5), rect("b", 0.3, 0.5)}, 0.91, 1.82, K, false);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 0, 0.603, 0, P::None}},
         1},
        {"adjacent: else after it along the length",
         [] {
             // Beside the first part it would end at 0.603 + 0.4 = 1.003, past the width.
             return packAdjacent({rect("a", 0.6, 0.5), rect("b", 0.4, 0.5)}, 0.91, 1.82, K, false);
         },
         {{"a", 0, 0, 0, P::None}, {"b", 0, 0, 0.503, P::None}},
         1},
        {"adjacent: a candidate keeps the kerf from every part, not only its source",
         [] {
             // The place beside p1 is taken by p2, and beside p2 the part would end at 0.806 +
             // 0.402 = 1.208, past the width. What is left is after p2, at z 0.5 + 0.003.
             return packAdjacent(
                 {rect("p1", 0.4, 0.3), rect("p2", 0.4, 0.5), rect("p3", 0.402, 0.3)}, 0.91, 1.82,
                 K, false);
         },
         // After p1 at (0, 0.303) would leave 1 mm to p2: the saw cannot pass.
         {{"p1", 0, 0, 0, P::None}, {"p2", 0, 0.403, 0, P::None}, {"p3", 0, 0.403, 0.503, P::None}},
         1},
        {"adjacent lengths: parts follow each other, a long one alone",
         [] {
             // The final true selects lengths, where parts are only lined up along z. "c" would
             // start at 1.806 and opens a second piece; the 2.0 m part gets a third.
             return packAdjacent({rect("a", 0.089, 0.9), rect("b", 0.089, 0.9),
                                  rect("c", 0.089, 0.9), rect("long", 0.089, 2.0)},
                                 0.089, 1.82, K, true);
         },
         {{"a", 0, 0, 0, P::None},
          {"b", 0, 0, 0.903, P::None},
          {"c", 1, 0, 0, P::None},
          {"long", 2, 0, 0, P::None}},
         3},
        {"adjacent lengths: a part wider than the stock has its piece to itself",
         [] {
             // The wide part does not close the piece before it: "b" still follows "a" at 0.503.
             return packAdjacent(
                 {rect("a", 0.089, 0.5), rect("wide", 0.12, 0.5), rect("b", 0.089, 0.5)}, 0.089,
                 1.82, K, true);
         },
         {{"a", 0, 0, 0, P::None}, {"wide", 1, 0, 0, P::None}, {"b", 0, 0, 0.503, P::None}},
         2},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectLayout(c.pack(), c.expected, c.baseCount);
    }
}

// Checks the nest at several angles by measuring the gap back from the layout. At 30 degrees the
// offset along the length is 0.003 / 0.866 = 0.00346, and multiplying by the cosine returns 0.003.
TEST(StockPacking, MitredNestKeepsTheKerfSquareToTheCut) {
    // Angles of the end cuts against the square: the second length sits
    // k / cos θ after the first along the length, so the saw's path across the
    // cut is exactly the kerf; a square end keeps exactly k.
    const double width = 0.09;
    const double length = 0.6;
    for (const double degrees : {0.0, 15.0, 30.0, 45.0}) {
        SCOPED_TRACE(degrees);
        const double theta = degrees * std::acos(-1.0) / 180;
        // How much shorter the top edge becomes at each end; at 45 degrees it equals the width,
        // 0.09.
        const double a = width * std::tan(theta);
        const PackResult r = packPartsSkyline(
            {mitred("a", width, length, a), mitred("b", width, length, a)}, width, 1.82, K);
        ASSERT_EQ(r.placements.size(), 2u);
        // The first part's shorter edge ends at length - a, so this is the gap along z at x 0.
        const double along = r.placements[1].z - (length - a);
        EXPECT_NEAR(along * std::cos(theta), K, 1e-9);
        // With square ends a turned part has the same outline, so only the position is checked.
        // With slanted ends the pose matters: unturned, the long edges at x = width would meet and
        // the second part could not start before 0.6 + k.
        if (degrees == 0) {
            EXPECT_NEAR(r.placements[1].z, length + K, 1e-9);
        } else {
            EXPECT_EQ(r.placements[1].pose, PartPose::TB);
        }
    }
}

// The stacker moves footprints along z only, in the order given; their x ranges stay as passed in
// and decide which parts block each other.
TEST(StockPacking, StackerClosesGapsAndKeepsPlacesAcross) {
    const Footprint narrowLong{{0, 0}, {0.04, 0}, {0.04, 0.5}, {0, 0.5}};
    const Footprint narrowShort{{0.1, 0}, {0.14, 0}, {0.14, 0.3}, {0.1, 0.3}};
    const Footprint acrossBoth{{0, 0}, {0.14, 0}, {0.14, 0.2}, {0, 0.2}};
    const std::vector<double> z = stackPartsSequential({narrowLong, narrowShort, acrossBoth}, K);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_DOUBLE_EQ(z[0], 0);
    EXPECT_DOUBLE_EQ(z[1], 0);  // does not meet the first across x
    // It meets both earlier parts across x and must clear the longer one: 0.5 + 0.003, not 0.3 +
    // 0.003.
    EXPECT_NEAR(z[2], 0.5 + K, 1e-12);
    EXPECT_TRUE(stackPartsSequential({}, K).empty());
}

// Right beside "a" the second part would start at 0.053 and end at 0.102, past the 0.1 width; at
// the far edge it starts at 0.051, only 0.001 from "a". Neither leaves the kerf, so it goes after
// "a" at 0.5 + 0.003.
TEST(StockPacking, PartsCloserThanTheKerfAcrossTheStockAreStackedNotSqueezed) {
    // The far-edge candidate (W - width) would leave 1 mm beside the first part.
    const PackResult r =
        packPartsSkyline({rect("a", 0.05, 0.5), rect("b", 0.049, 0.4)}, 0.1, 1.82, K);
    ASSERT_EQ(r.placements.size(), 2u);
    EXPECT_NEAR(r.placements[1].x, 0, 1e-12);
    EXPECT_NEAR(r.placements[1].z, 0.503, 1e-12);
    // The stacker has to apply the same rule by itself: x ranges that do not overlap but lie less
    // than a kerf apart still count as meeting.
    const std::vector<double> z =
        stackPartsSequential({{{0, 0}, {0.05, 0}, {0.05, 0.5}, {0, 0.5}},
                              {{0.051, 0}, {0.1, 0}, {0.1, 0.4}, {0.051, 0.4}}},
                             K);
    EXPECT_NEAR(z[1], 0.503, 1e-12);
}

// The list order is checked too: the piece cut down to the part's own size comes first, the one
// that keeps the full side of the sheet second.
TEST(GuillotineSplit, PiecesLeftBesideAndBelowAPart) {
    struct Case {
        const char* name;
        FreeRect rect;
        double w, l;
        std::vector<FreeRect> expected;
    };
    // Worked with the kerf 0.003: on the tall sheet the right piece is 0.91 - 0.303 = 0.607 wide
    // and the lower one 1.82 - 0.603 = 1.217 long. On the wide sheet these become 1.82 - 0.303 =
    // 1.517 and 0.91 - 0.603 = 0.307. In the last case 0.91 - 0.9066 - 0.003 leaves 0.0004 beside
    // the part and less than nothing below it.
    const Case cases[] = {
        {"tall sheet: right piece as long as the part, full-width lower piece",
         {0, 0, 0.91, 1.82},
         0.3,
         0.6,
         {{0.303, 0, 0.607, 0.6}, {0, 0.603, 0.91, 1.217}}},
        {"wide sheet: lower piece as wide as the part, full-length right piece",
         {0, 0, 1.82, 0.91},
         0.3,
         0.6,
         {{0, 0.603, 0.3, 0.307}, {0.303, 0, 1.517, 0.91}}},
        {"slivers of the tolerance or less are dropped", {0, 0, 0.91, 1.82}, 0.9066, 1.82, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FreeRect> pieces = splitFreeRect(c.rect, c.w, c.l, K);
        ASSERT_EQ(pieces.size(), c.expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].x, c.expected[i].x, 1e-12);
            EXPECT_NEAR(pieces[i].z, c.expected[i].z, 1e-12);
            EXPECT_NEAR(pieces[i].width, c.expected[i].width, 1e-12);
            EXPECT_NEAR(pieces[i].length, c.expected[i].length, 1e-12);
        }
    }
}

// Equal means equal within a tolerance: the rectangle at 2.0002 is taken for the one at 2. One of
// the two must survive, or the free area would be lost.
TEST(GuillotineSplit, PruningDropsContainedRectanglesAndKeepsTheEarlierOfEqualOnes) {
    std::vector<FreeRect> rects{
        {0, 0, 1, 1}, {0.2, 0.2, 0.3, 0.3}, {2, 0, 1, 1}, {2.0002, 0, 1, 1}};
    pruneFreeRects(rects);
    ASSERT_EQ(rects.size(), 2u);
    // Compared exactly: a survivor keeps its own numbers and is not merged with the one it
    // replaced.
    EXPECT_EQ(rects[0], (FreeRect{0, 0, 1, 1}));
    EXPECT_EQ(rects[1], (FreeRect{2, 0, 1, 1}));
    // The containing rectangle now comes last, so an earlier position does not protect a contained
    // one.
    std::vector<FreeRect> inner{{0.2, 0.2, 0.3, 0.3}, {0, 0, 1, 1}};
    pruneFreeRects(inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], (FreeRect{0, 0, 1, 1}));
}

// Tests the rule for one stock piece on its own: whether the part is taken, and where.
TEST(AdjacentRule, WhatAStockPieceTakes) {
    // The fields are the lengths flag, width, length, kerf and the rectangles already placed, each
    // as x, z, width, length.
    const AdjacentPiece length{true, 0.089, 1.82, K, {{0, 0, 0.089, 0.9}}};
    const AdjacentPiece sheet{false, 0.91, 1.82, K, {{0, 0, 0.6, 0.5}}};
    const AdjacentPiece emptySheet{false, 0.91, 1.82, K, {}};
    struct Case {
        const char* name;
        AdjacentPiece piece;
        double w, l;
        bool check;
        bool added;
        // Separate from added: in the last case the part is taken although no place is given.
        std::optional<PointXZ> location;
    };
    // Along the length the next start is 0.903: a 0.9 part ends at 1.803 and fits, a 0.95 part
    // ends at 1.853 and does not. On the sheet a 0.4 part fails beside the first (1.003 over 0.91)
    // and goes after it at 0.503; at 1.5 long it would end there at 2.003, over 1.82. An empty
    // piece takes even a part larger than itself, so an oversized part always finds a place.
    const Case cases[] = {
        {"length: after the parts already there", length, 0.089, 0.9, true, true,
         PointXZ{0, 0.903}},
        {"length: refused when it would pass the end", length, 0.089, 0.95, true, false, {}},
        {"length: unchecked it is always added", length, 0.089, 0.95, false, true,
         PointXZ{0, 0.903}},
        {"length: an empty piece takes an over-long part",
         {true, 0.089, 1.82, K, {}},
         0.089,
         2.0,
         true,
         true,
         PointXZ{0, 0}},
        {"sheet: an empty piece takes a part at its corner", emptySheet, 1.0, 2.0, true, true,
         PointXZ{0, 0}},
        {"sheet: beside the first part", sheet, 0.3, 0.5, true, true, PointXZ{0.603, 0}},
        {"sheet: after the first part", sheet, 0.4, 0.5, true, true, PointXZ{0, 0.503}},
        {"sheet: no room anywhere", sheet, 0.4, 1.5, true, false, {}},
        {"sheet: unchecked keeps its own place", sheet, 0.4, 1.5, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdjacentFit fit = placeAdjacent(c.piece, c.w, c.l, c.check);
        EXPECT_EQ(fit.added, c.added);
        // Asserted, since the comparison below dereferences both optionals.
        ASSERT_EQ(fit.location.has_value(), c.location.has_value());
        if (c.location) {
            EXPECT_NEAR(fit.location->x, c.location->x, 1e-12);
            EXPECT_NEAR(fit.location->z, c.location->z, 1e-12);
        }
    }
}

using Packer = std::function<PackResult(const std::vector<PackPart>&, double, double, double)>;

// Gives the packers one signature (parts, width, length, kerf). The adjacent packer takes an extra
// flag, so each of its two modes is wrapped and listed separately. A packer added here also runs
// through the empty and bad-number tests.
const std::pair<const char*, Packer> PACKERS[] = {
    {"skyline", packPartsSkyline},
    {"shelf", packShelf},
    {"guillotine", packGuillotine},
    {"adjacent sheets", [](const std::vector<PackPart>& p, double W, double L,
                           double k) { return packAdjacent(p, W, L, k, false); }},
    {"adjacent lengths", [](const std::vector<PackPart>& p, double W, double L,
                            double k) { return packAdjacent(p, W, L, k, true); }},
};

TEST(StockPacking, AnEmptyDesignGivesAnEmptyPlan) {
    for (const auto& [name, pack] : PACKERS) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pack({}, 0.91, 1.82, K), PackResult{});
    }
}

// Each case runs on every entry of PACKERS, so its checks may rely only on what all of them share,
// not on one packer's order or choice of place.
TEST(StockPacking, BadNumbersNeverReachThePackingRules) {
    struct Case {
        const char* name;
        std::vector<PackPart> parts;
        double W, L, k;
        // Checked for every packer.
        std::function<void(const PackResult&)> expect;
    };
    const Case cases[] = {
        {"a kerf that is not a number packs as 3 mm",
         {rect("a", 0.089, 0.9), rect("b", 0.089, 0.9)},
         0.089,
         1.82,
         NaN,
         [](const PackResult& r) {
             ASSERT_EQ(r.placements.size(), 2u);
             EXPECT_EQ(r.placements[1].baseIndex, 0);
             EXPECT_NEAR(r.placements[1].z, 0.903, 1e-9);
         }},
        {"a negative kerf packs as none",
         {rect("a", 0.089, 0.9), rect("b", 0.089, 0.9)},
         0.089,
         1.82,
         -0.003,
         [](const PackResult& r) {
             // Taken as given, the negative kerf would start the second part at 0.897, inside the
             // first.
             ASSERT_EQ(r.placements.size(), 2u);
             EXPECT_NEAR(r.placements[1].z, 0.9, 1e-9);
         }},
        {"NaN and negative part sizes pack as 0, and the part is not lost",
         {rect("a", 0.089, 0.9), rect("nan", NaN, NaN), rect("negative", -1, -2)},
         0.089,
         1.82,
         K,
         [](const PackResult& r) {
             // The packers may place zero-size parts differently, so only loose limits are
             // checked: all three parts are present, on one base, at finite places within the
             // stock.
             ASSERT_EQ(r.placements.size(), 3u);
             EXPECT_EQ(r.baseCount, 1);
             for (const PackPlacement& p : r.placements) {
                 EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << p.id;
                 EXPECT_GE(p.z, 0) << p.id;
                 EXPECT_LE(p.z, 1.82) << p.id;
             }
         }},
        {"a stock without a usable size puts every part alone",
         {rect("a", 0.089, 0.9), rect("b", 0.089, 0.9)},
         NaN,
         -1,
         K,
         [](const PackResult& r) {
             // Nothing fits a stock without a size, so each part is treated as oversized: a base
             // of its own, at the corner.
             ASSERT_EQ(r.placements.size(), 2u);
             EXPECT_NE(r.placements[0].baseIndex, r.placements[1].baseIndex);
             for (const PackPlacement& p : r.placements) {
                 EXPECT_EQ(p.x, 0);
                 EXPECT_EQ(p.z, 0);
             }
         }},
    };
    for (const Case& c : cases) {
        for (const auto& [name, pack] : PACKERS) {
            SCOPED_TRACE(std::string(c.name) + " / " + name);
            c.expect(pack(c.parts, c.W, c.L, c.k));
        }
    }
}

// Two of the three points contain NaN, and the one left encloses no area. The part then counts
// with its full 0.9 length and starts at 0.903.
TEST(StockPacking, AFootprintWithoutUsablePointsPacksAsItsRectangle) {
    const PackPart broken{"b", 0.089, 0.9, {{NaN, 0}, {0, NaN}, {0.05, 0.05}}};
    const PackResult r = packPartsSkyline({rect("a", 0.089, 0.9), broken}, 0.089, 1.82, K);
    ASSERT_EQ(r.placements.size(), 2u);
    EXPECT_NEAR(r.placements[1].z, 0.903, 1e-9);
}

}  // namespace
}  // namespace tevro
