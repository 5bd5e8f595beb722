// The SVG outline import: fixtures for the repairs and refusals, loop
// normalisation, simplification and the stored path text.
#include "core/geometry/svgOutlineImport.h"

#include "core/base/i18n/I18n.h"
#include "core/geometry/svgDocument.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tevro {
namespace {

std::string fixture(const std::string& name) {
    return test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "svg" / name);
}

std::vector<std::string> keys(const SvgImportResult& r) {
    std::vector<std::string> out;
    for (const SvgImportDiagnostic& d : r.diagnostics) {
        out.push_back(d.messageKey);
    }
    return out;
}

Loop2 square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

double area(const Outline& o) {
    double a = doubledSignedArea(o.outer);
    for (const Loop2& h : o.holes) {
        a += doubledSignedArea(h);
    }
    return a / 2;
}

TEST(SvgOutlineImport, FailuresEndWithTheirOneError) {
    struct Case {
        const char* file;
        const char* key;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"stroke-only.svg", "pattern.import.error.strokeOnly", "strokeOnly"},
        {"transparent-fill.svg", "pattern.import.error.strokeOnly", "strokeOnly"},
        {"slits.svg", "pattern.import.error.normalizeEmpty", "emptyResult"},
        {"huge-numbers.svg", "pattern.import.error.parseFailed", "emptyResult"},
    };
    for (const Case& c : cases) {
        const SvgImportResult r = importSvgPattern(fixture(c.file));
        EXPECT_FALSE(r.ok) << c.file;
        ASSERT_FALSE(r.diagnostics.empty()) << c.file;
        EXPECT_EQ(r.diagnostics.back().messageKey, c.key) << c.file;
        EXPECT_EQ(r.diagnostics.back().kind, c.kind) << c.file;
        EXPECT_TRUE(hasUnfixedDiagnostics(r.diagnostics)) << c.file;
        EXPECT_TRUE(r.outlines.empty());
        EXPECT_EQ(r.vertexCount, 0u);
        EXPECT_EQ(r.aspectRatio, 1.0);
        EXPECT_FALSE(r.svgPath);
        EXPECT_FALSE(r.estimatedWidthMm);
    }
}

TEST(SvgOutlineImport, UnreadableAndEmptyDocuments) {
    struct Case {
        const char* text;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"", "pattern.import.error.parseFailed"},
        {"<svg><path d='M0 0 L1 1'", "pattern.import.error.parseFailed"},
        {"<html><body/></html>", "pattern.import.error.parseFailed"},
        {"<svg xmlns='http://www.w3.org/2000/svg'><g/></svg>", "pattern.import.error.noPath"},
        {"<svg><path d='M0 0 L10 0'/></svg>", "pattern.import.error.noValidLoop"},
    };
    for (const Case& c : cases) {
        const SvgImportResult r = importSvgPattern(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(keys(r), std::vector<std::string>{c.key}) << c.text;
    }
}

TEST(SvgOutlineImport, OpenPathIsClosedWithAWarning) {
    const SvgImportResult r = importSvgPattern(fixture("open-path.svg"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(keys(r), std::vector<std::string>{"pattern.import.warn.openPath"});
    EXPECT_FALSE(hasUnfixedDiagnostics(r.diagnostics));
    ASSERT_EQ(r.outlines.size(), 1u);
    EXPECT_EQ(r.outlines[0].outer.size(), 3u);
    EXPECT_NEAR(area(r.outlines[0]), 5000, 1e-6);
}

TEST(SvgOutlineImport, FigureEightBecomesTwoOutlines) {
    const SvgImportResult r = importSvgPattern(fixture("figure-eight.svg"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(keys(r), std::vector<std::string>{"pattern.import.warn.selfIntersection"});
    ASSERT_EQ(r.outlines.size(), 2u);
    for (const Outline& o : r.outlines) {
        EXPECT_EQ(o.outer.size(), 3u);
        EXPECT_NEAR(area(o), 2500, 1e-6);
    }
}

TEST(SvgOutlineImport, RingWithIslandKeepsHoleAndIsland) {
    const SvgImportResult r = importSvgPattern(fixture("ring-island.svg"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.diagnostics.empty());
    ASSERT_EQ(r.outlines.size(), 2u);
    const Outline& ring = r.outlines[0].holes.empty() ? r.outlines[1] : r.outlines[0];
    const Outline& island = r.outlines[0].holes.empty() ? r.outlines[0] : r.outlines[1];
    ASSERT_EQ(ring.holes.size(), 1u);
    EXPECT_TRUE(island.holes.empty());
    // Orientation after turning y up: outers counter-clockwise, holes clockwise.
    EXPECT_GT(doubledSignedArea(ring.outer), 0);
    EXPECT_LT(doubledSignedArea(ring.holes[0]), 0);
    EXPECT_GT(doubledSignedArea(island.outer), 0);
    const double pi = std::numbers::pi;
    EXPECT_NEAR(area(ring), pi * (50 * 50 - 30 * 30), 0.01 * pi * 1600);
    EXPECT_NEAR(area(island), pi * 100, 0.02 * pi * 100);
    EXPECT_NEAR(r.bounds.width, 100, 1e-6);
    EXPECT_NEAR(r.bounds.minY, -150, 1e-6);  // y turned up
    EXPECT_NEAR(r.aspectRatio, 1, 1e-6);
    EXPECT_EQ(r.vertexCount, ring.outer.size() + ring.holes[0].size() + island.outer.size());
}

TEST(SvgOutlineImport, WidthEstimateFromMillimetresAndViewBox) {
    const SvgImportResult mm = importSvgPattern(fixture("mm-viewbox.svg"));
    ASSERT_TRUE(mm.ok);
    ASSERT_TRUE(mm.estimatedWidthMm);
    EXPECT_NEAR(*mm.estimatedWidthMm, 210, 1e-6);
    EXPECT_NEAR(*millimetresPerUserUnit("210mm", "0 0 793.7 1122.5"), 0.2646, 1e-4);

    const SvgImportResult px = importSvgPattern(fixture("px-width.svg"));
    ASSERT_TRUE(px.ok);
    EXPECT_NEAR(*px.estimatedWidthMm, 500 * 0.1, 1e-9);

    struct Case {
        const char* width;
        const char* viewBox;
        std::optional<double> want;
    };
    const std::vector<Case> cases = {
        {"210mm", nullptr, 1.0},
        {"21 cm", "0,0,210,100", 1.0},
        {"2in", "0 0 50.8 10", 1.0},
        {"72pt", "0 0 72 1", 25.4 / 72},
        {"6pc", nullptr, 25.4 / 6},
        {"10MM", "0 0 0 10", 1.0},  // a viewBox without width falls back to the width's number
        {"100%", "0 0 100 100", std::nullopt},
        {"800px", "0 0 800 600", std::nullopt},
        {"800", nullptr, std::nullopt},
        {"-5mm", nullptr, std::nullopt},
        {"mm", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = millimetresPerUserUnit(
            std::string(c.width), c.viewBox ? std::optional<std::string>(c.viewBox) : std::nullopt);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.width;
        if (got) {
            EXPECT_NEAR(*got, *c.want, 1e-12) << c.width;
        }
    }
}

TEST(SvgOutlineImport, StylesTransformsAndReusedElements) {
    const SvgImportResult r = importSvgPattern(fixture("styled-groups.svg"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.diagnostics.empty());
    // The scaled rectangle, the copied tile and the turned copy; not the
    // stroked guide, nor the hidden group, nor the tile's definition.
    EXPECT_EQ(r.outlines.size(), 3u);
    EXPECT_NEAR(r.bounds.minX, 20, 1e-9);
    EXPECT_NEAR(r.bounds.maxX, 90, 1e-9);
    EXPECT_NEAR(r.bounds.minY, -80, 1e-9);
    EXPECT_NEAR(r.bounds.maxY, -30, 1e-9);
}

TEST(SvgOutlineImport, NothingOutsideTheFileIsRead) {
    // External entities, remote and local hrefs and images are ignored; entity
    // declarations are never expanded. Only the rectangle comes in.
    const SvgImportResult r = importSvgPattern(fixture("external-references.svg"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.outlines.size(), 1u);
    EXPECT_NEAR(area(r.outlines[0]), 400, 1e-9);
}

TEST(SvgOutlineImport, HostileSizesAreRefused) {
    std::string deep = "<svg>";
    for (int i = 0; i < 500; ++i) {
        deep += "<g>";
    }
    deep += "<rect width='1' height='1'/>";
    for (int i = 0; i < 500; ++i) {
        deep += "</g>";
    }
    deep += "</svg>";

    // Ten <use> levels of ten copies each: 10^10 rectangles if expanded.
    std::string fanOut = "<svg><defs><rect id='u0' width='1' height='1'/>";
    for (int level = 1; level <= 10; ++level) {
        fanOut += "<g id='u" + std::to_string(level) + "'>";
        for (int i = 0; i < 10; ++i) {
            fanOut += "<use href='#u" + std::to_string(level - 1) + "'/>";
        }
        fanOut += "</g>";
    }
    fanOut += "</defs><use href='#u10'/></svg>";

    std::string manyPoints = "<svg><path d='M0 0";
    for (int i = 0; i < 200000; ++i) {
        manyPoints += " C1 1 2 2 3 3";  // 200,000 curves x 24 points
    }
    manyPoints += "'/></svg>";

    for (const std::string* text : {&deep, &fanOut, &manyPoints}) {
        const SvgImportResult r = importSvgPattern(*text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(keys(r), std::vector<std::string>{"pattern.import.error.parseFailed"});
    }

    // A <use> that copies its own ancestor ends instead of looping.
    const SvgImportResult cycle = importSvgPattern(
        "<svg><g id='a'><rect width='2' height='2'/><use href='#a' x='5'/></g></svg>");
    ASSERT_TRUE(cycle.ok);
    EXPECT_EQ(cycle.outlines.size(), 1u);
}

// Random straight segments cross nearly every other one; the union used to run
// on all those crossings (hundreds of segments: 10 s, two thousand: minutes).
TEST(SvgOutlineImport, TangledPathsAreRefusedBeforeTheUnion) {
    for (const char* file : {"svg-random-segments.svg", "svg-random-2000-segments.svg"}) {
        const SvgImportResult r = importSvgPattern(fixture(file));
        EXPECT_FALSE(r.ok) << file;
        EXPECT_EQ(keys(r), std::vector<std::string>{"pattern.import.error.parseFailed"}) << file;
    }
    // The stored path of a freeform part (read when a design is opened or
    // pasted) has the same limit, though it is never simplified.
    EXPECT_TRUE(parseSvgPathOutlines(fixture("stored-path-random-segments.txt")).empty());

    // Some crossings are no problem: a star polygon of 41 points, each edge
    // crossing 32 others, imports.
    std::string star = "<svg><path d='M0 0";
    for (int i = 1; i < 41; ++i) {
        const double a = 2 * std::numbers::pi * (i * 17 % 41) / 41;
        star += " L" + std::to_string(100 * std::cos(a)) + " " + std::to_string(100 * std::sin(a));
    }
    star += " Z'/></svg>";
    EXPECT_TRUE(importSvgPattern(star).ok);
}

TEST(OutlineLoops, CrossingsAreCountedAgainstTheLimit) {
    // n horizontal and n vertical bars: n * n * 4 edge crossings.
    auto grid = [](int n) {
        std::vector<Loop2> loops;
        for (int i = 0; i < n; ++i) {
            const double at = i * 3;
            loops.push_back({{at, -1}, {at + 1, -1}, {at + 1, 3.0 * n}, {at, 3.0 * n}});
            loops.push_back({{-1, at}, {3.0 * n, at}, {3.0 * n, at + 1}, {-1, at + 1}});
        }
        return loops;
    };
    EXPECT_FALSE(outlineLoopsTooTangled(grid(10)));
    EXPECT_FALSE(normalizeOutlineLoops(grid(10)).empty());
    EXPECT_TRUE(outlineLoopsTooTangled(grid(80)));  // 25,600 crossings
    EXPECT_TRUE(normalizeOutlineLoops(grid(80)).empty());
    // Many edges that touch without crossing: one ring of 200,000 points.
    Loop2 ring;
    for (int i = 0; i < 200000; ++i) {
        const double a = 2 * std::numbers::pi * i / 200000;
        ring.push_back({1000 * std::cos(a), 1000 * std::sin(a)});
    }
    EXPECT_FALSE(outlineLoopsTooTangled({ring}));
}

// Regression: loops of one repeated point have no edges, and the crossing
// count took the median of no edge lengths.
TEST(OutlineLoops, LoopsOfRepeatedPointsAreNotTangled) {
    const std::vector<Loop2> points = {{{0, 0}, {0, 0}, {0, 0}}, {{-30, 0}, {-30, 0}, {-30, 0}}};
    EXPECT_FALSE(outlineLoopsTooTangled(points));
    EXPECT_TRUE(normalizeOutlineLoops(points).empty());
}

TEST(SvgOutlineImport, ManyPointsAreSimplifiedWithTheCounts) {
    // A star of 20,000 points with small ripples on its rays.
    std::string d;
    const std::size_t n = 20000;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * double(i) / double(n);
        const double r = 1000 + 300 * std::sin(a * 12) + 5 * std::sin(a * 2000);
        d += (i == 0 ? "M" : " L") + std::to_string(r * std::cos(a)) + "," +
             std::to_string(r * std::sin(a));
    }
    const std::string svg = "<svg><path d='" + d + " Z'/></svg>";

    const SvgImportResult r = importSvgPattern(svg);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    const SvgImportDiagnostic& w = r.diagnostics[0];
    EXPECT_EQ(w.kind, "tooManyVertices");
    EXPECT_TRUE(w.autoFixed);
    ASSERT_EQ(w.params.size(), 2u);
    EXPECT_EQ(w.params[0].first, "before");
    // Grid rounding may drop a few exactly collinear points before the count.
    EXPECT_GT(w.params[0].second, n - 100);
    EXPECT_EQ(w.params[1].second, r.vertexCount);
    EXPECT_LE(r.vertexCount, 8000u);
    EXPECT_GE(r.vertexCount, 100u);
    EXPECT_EQ(I18n::getInstance()
                      .tIn("en", w.messageKey, {{"before", 20000}, {"after", 3000}})
                      .find("(20000 → 3000)") != std::string::npos,
              true);
    EXPECT_NE(w.message().find(std::to_string(r.vertexCount)), std::string::npos);

    SvgImportOptions whole;
    whole.maxVertices = 0;
    const SvgImportResult kept = importSvgPattern(svg, whole);
    ASSERT_TRUE(kept.ok);
    EXPECT_TRUE(kept.diagnostics.empty());
    EXPECT_EQ(kept.vertexCount, w.params[0].second);
}

TEST(SvgOutlineImport, StoredPathReimportsToTheSameOutlines) {
    for (const char* file :
         {"ring-island.svg", "styled-groups.svg", "figure-eight.svg", "open-path.svg"}) {
        const SvgImportResult first = importSvgPattern(fixture(file));
        ASSERT_TRUE(first.ok && first.svgPath) << file;
        const std::vector<Outline> again = parseSvgPathOutlines(*first.svgPath);
        ASSERT_EQ(again.size(), first.outlines.size()) << file;
        const ShapesBounds a = first.bounds;
        const ShapesBounds b = computeShapesBounds(again);
        // Arcs are stored as 32 points: the same place to a small fraction of a unit.
        EXPECT_NEAR(a.minX, b.minX, 0.05) << file;
        EXPECT_NEAR(a.maxY, b.maxY, 0.05) << file;
        EXPECT_NEAR(a.width, b.width, 0.05) << file;
        double areaFirst = 0, areaAgain = 0;
        for (std::size_t i = 0; i < again.size(); ++i) {
            areaFirst += area(first.outlines[i]);
            areaAgain += area(again[i]);
            EXPECT_GT(doubledSignedArea(again[i].outer), 0) << file;
        }
        EXPECT_NEAR(areaAgain, areaFirst, 0.01 * areaFirst) << file;
    }
    EXPECT_TRUE(parseSvgPathOutlines("   ").empty());
    EXPECT_TRUE(parseSvgPathOutlines("M0 0 L1 0").empty());
    // Quotes and markup in stored text cannot break out of the attribute.
    EXPECT_TRUE(parseSvgPathOutlines("M0 0 L1 0 L1 1 Z\"/><rect width=\"50\" height=\"50").size() <=
                1);
}

// Found by the fuzzer: rounded to the grid, the midpoint of an edge a hole
// shared with its outer fell outside it, and the stored path came back with
// that hole filled in.
TEST(SvgOutlineImport, HoleTouchingItsOuterStaysAHoleWhenTheStoredPathIsRead) {
    SvgImportOptions whole;
    whole.maxVertices = 0;
    const SvgImportResult first = importSvgPattern(fixture("hole-touching-its-outer.svg"), whole);
    ASSERT_TRUE(first.ok && first.svgPath);
    const std::vector<Outline> again = parseSvgPathOutlines(*first.svgPath);
    auto holes = [](const std::vector<Outline>& outlines) {
        std::size_t count = 0;
        for (const Outline& o : outlines) {
            count += o.holes.size();
        }
        return count;
    };
    EXPECT_EQ(holes(first.outlines), 9u);
    EXPECT_EQ(holes(again), holes(first.outlines));
    double areaFirst = 0, areaAgain = 0;
    for (const Outline& o : first.outlines) {
        areaFirst += area(o);
    }
    for (const Outline& o : again) {
        areaAgain += area(o);
    }
    // The lost hole was 15,236 square units of 363,679.
    EXPECT_NEAR(areaAgain, areaFirst, 1e-3 * areaFirst);
}

// Found by the fuzzer: arcs stored at 32 points crossed past the limit that
// their 24-point sampling stayed under, so the import succeeded and the part
// built from its stored path was a plain box.
TEST(SvgOutlineImport, DrawingWhoseStoredPathWouldBeRefusedIsRefusedAtImport) {
    const SvgImportResult r = importSvgPattern(fixture("arcs-tangled-past-the-limit-when-stored.svg"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.svgPath);
    EXPECT_EQ(keys(r).back(), "pattern.import.error.parseFailed");
}

TEST(SvgOutlineImport, CompactPathText) {
    const SvgImportResult r = importSvgPattern(
        "<svg><path transform='translate(0.5 0)' d='M0 0 C1 0 2 1 2 2 Q1 3 0 2.123456 L-0.00001 0 "
        "Z'/></svg>");
    ASSERT_TRUE(r.ok);
    // The last line stops short of the start, so "Z" draws the way back.
    EXPECT_EQ(*r.svgPath, "M 0.5,0 C 1.5,0 2.5,1 2.5,2 Q 1.5,3 0.5,2.1235 L 0.5,0 L 0.5,0 Z");
}

TEST(OutlineLoops, NormalisationUnionsAndAssignsHoles) {
    // Two overlapping squares under NonZero: one outline; under EvenOdd the
    // overlap is cut out.
    const std::vector<Loop2> overlap = {square(0, 0, 10), square(5, 5, 10)};
    const std::vector<Outline> united = normalizeOutlineLoops(overlap, FillRule::nonZero);
    ASSERT_EQ(united.size(), 1u);
    EXPECT_NEAR(area(united[0]), 175, 1e-9);
    const std::vector<Outline> xored = normalizeOutlineLoops(overlap, FillRule::evenOdd);
    double total = 0;
    for (const Outline& o : xored) {
        total += area(o);
    }
    EXPECT_NEAR(total, 150, 1e-9);

    // Collinear and repeated points go; the square keeps its four corners.
    const Loop2 noisy = {{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}};
    const std::vector<Outline> clean = normalizeOutlineLoops({noisy});
    ASSERT_EQ(clean.size(), 1u);
    EXPECT_EQ(clean[0].outer.size(), 4u);

    // A hole goes to the smallest outer that holds it.
    const std::vector<Loop2> nested = {square(0, 0, 100), square(10, 10, 80), square(20, 20, 60),
                                       square(40, 40, 20)};
    const std::vector<Outline> rings = normalizeOutlineLoops(nested, FillRule::evenOdd);
    ASSERT_EQ(rings.size(), 2u);
    for (const Outline& o : rings) {
        ASSERT_EQ(o.holes.size(), 1u);
        const double outer = computeShapesBounds({Outline{o.outer, {}}}).width;
        const double hole = computeShapesBounds({Outline{o.holes[0], {}}}).width;
        EXPECT_EQ(hole, outer == 100 ? 80 : 20) << outer;
    }

    // Non-finite or far-away loops are left out instead of breaking the union.
    EXPECT_EQ(
        normalizeOutlineLoops({square(0, 0, 1), {{0, 0}, {NAN, 1}, {1, 1}}, square(1e12, 0, 1)})
            .size(),
        1u);
    EXPECT_TRUE(normalizeOutlineLoops({}).empty());
}

// Each hole was located by a walk over every point of each outer that might
// hold it, holes times points in all: the fixture (one round outer of 4,000
// points around 4,000 small squares) took seconds. Every square stays a hole.
TEST(OutlineLoops, ManyHolesInOneLongOuterAllStayItsHoles) {
    const std::vector<Outline> outlines =
        parseSvgPathOutlines(fixture("svg-path-one-outer-4000-holes.txt"));
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].holes.size(), 4000u);
    for (const Loop2& hole : outlines[0].holes) {
        EXPECT_EQ(hole.size(), 4u);
    }
}

// Holes are located in bands of a long outer's edges: a comb of 100 teeth
// (404 points) inside a square frame. A hole in a tooth or in the comb's back
// belongs to the comb, not the frame around it; a square between two teeth is
// an island of its own.
TEST(OutlineLoops, HolesBetweenTheTeethOfALongOuterGoToTheRightOne) {
    Loop2 comb = {{100, 100}, {900, 100}, {900, 200}};
    for (int k = 99; k >= 0; --k) {
        const double x = 100 + 8 * k;
        comb.insert(comb.end(), {{x + 4, 200}, {x + 4, 800}, {x, 800}, {x, 200}});
    }
    std::vector<Loop2> loops = {square(0, 0, 1000), square(10, 10, 980), comb,
                                square(500, 140, 10)};
    for (int k = 0; k < 100; ++k) {
        loops.push_back(square(100 + 8 * k + 1, 300 + 5 * k, 2));   // in tooth k
    }
    loops.push_back(square(105, 500, 2));  // between the first two teeth
    const std::vector<Outline> outlines = normalizeOutlineLoops(loops, FillRule::evenOdd);
    ASSERT_EQ(outlines.size(), 3u);
    std::vector<std::size_t> holeCounts;
    for (const Outline& o : outlines) {
        holeCounts.push_back(o.holes.size());
    }
    std::sort(holeCounts.begin(), holeCounts.end());
    // The island has none, the frame its inner edge, the comb 100 teeth + 1.
    EXPECT_EQ(holeCounts, (std::vector<std::size_t>{0, 1, 101}));
}

TEST(OutlineLoops, SimplificationDropsSmallDeviationsOnly) {
    Loop2 wobbly;
    for (int i = 0; i <= 100; ++i) {
        wobbly.push_back({i * 1.0, (i % 2) * 0.01});
    }
    wobbly.push_back({100, 50});
    wobbly.push_back({0, 50});
    const std::vector<Outline> outlines = normalizeOutlineLoops({wobbly});
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_GT(outlines[0].outer.size(), 100u);
    const std::vector<Outline> simple = simplifyOutlines(outlines, 0.1);
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_LE(simple[0].outer.size(), 6u);
    EXPECT_NEAR(area(simple[0]), 5000, 5);
    EXPECT_EQ(simplifyOutlines(outlines, 0)[0].outer.size(), outlines[0].outer.size());
    // Corners far from their neighbours' line stay.
    EXPECT_TRUE(simplifyOutlines(normalizeOutlineLoops({square(0, 0, 1)}), 0.001).size() == 1u);
}

TEST(OutlineLoops, BoundsOfNothingAreZero) {
    const ShapesBounds b = computeShapesBounds({});
    EXPECT_EQ(b.minX, 0);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
}

}  // namespace
}  // namespace tevro
