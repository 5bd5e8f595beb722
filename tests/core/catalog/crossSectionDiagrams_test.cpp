// The cross-section pictures: fixed geometry per kind and shape, value texts
// from the standard in millimetres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/base/i18n/I18n.h"
#include "core/catalog/StandardSet.h"
#include "core/catalog/crossSectionDiagrams.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/units.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

// The category is derived from the type, so the two fit together. The wall and shape fields stay
// unset for the helpers further down to fill in.
Standard make(const char* type, Vec3 size) {
    Standard s;
    s.targetType = type;
    s.category = categoryForTargetType(type);
    s.id = std::string(type) + ".test";
    s.name = "Test";
    s.size = size;
    return s;
}

// Signed area of one closed polygon (shoelace); the sign tells the winding.
double signedArea(const std::vector<DiagramPoint>& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const DiagramPoint& a = polygon[i];
        const DiagramPoint& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// A wave path begins with its upper edge from left to right, so the first points are that edge;
// count must not exceed the size of the profile.
std::vector<DiagramPoint> upperEdge(const std::vector<DiagramPoint>& profile, std::size_t count) {
    return {profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Gives the smallest and the largest y. As y grows downwards in the picture, the first is the
// highest point drawn. The list must not be empty, since both iterators are dereferenced.
std::pair<double, double> yRange(const std::vector<DiagramPoint>& points) {
    const auto [lo, hi] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    return {lo->y, hi->y};
}

// Lengths come in metres: 0.0123456 is 12.3456 mm and reads 12.35, and 0.038 reads 38 without
// trailing zeros. A missing, NaN or infinite length gives the question mark, while zero is a real
// value and reads 0.
TEST(DiagramMmText, MillimetresWithTwoDecimalsOrAQuestionMark) {
    const struct {
        std::optional<double> metres;
        const char* text;
    } cases[] = {
        {std::nullopt, "?"},
        {std::nan(""), "?"},
        {INFINITY, "?"},
        {0.0007, "0.7"},
        {0.0486, "48.6"},
        {0.0123456, "12.35"},
        {0.038, "38"},
        {0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(diagramMmText(c.metres), c.text) << c.text;
    }
}

TEST(WaveProfilePath, TrapezoidCrestsAndTroughs) {
    // The arguments are the left x, the middle y, the width and the sheet thickness. Four periods
    // share 180, so one is 45 wide and a = 45 / 6 = 7.5; the corners lie 7 above and below 75, at
    // 68 and 82.
    const auto path = waveProfilePath("trapezoidal", 20, 75, 180, 4);
    // Start, five corners per period, the step down, five corners per period back.
    ASSERT_EQ(path.size(), 1u + 4 * 5 + 1 + 4 * 5);
    const auto upper = upperEdge(path, 21);
    EXPECT_EQ(yRange(upper), std::make_pair(68.0, 82.0));
    EXPECT_EQ(path.front(), (DiagramPoint{20, 82}));
    EXPECT_EQ(upper.back(), (DiagramPoint{200, 82}));
    // First period: flat trough a = 7.5 long, rise, crest 2a, fall, trough.
    const std::vector<DiagramPoint> firstPeriod = {{27.5, 82}, {35, 68}, {50, 68}, {57.5, 82},
                                                   {65, 82}};
    EXPECT_EQ(std::vector<DiagramPoint>(path.begin() + 1, path.begin() + 6), firstPeriod);
    // Point 21 is the step down by the thickness at the right end, from 82 to 86; from there the
    // lower edge runs back to the left.
    EXPECT_EQ(path[21], (DiagramPoint{200, 86}));
    EXPECT_EQ(path.back(), (DiagramPoint{20, 86}));
    EXPECT_EQ(yRange(std::vector<DiagramPoint>(path.begin() + 21, path.end())),
              std::make_pair(72.0, 86.0));
    // Every crest of the sheet is 2a wide; the sheet is t thick under each.
    EXPECT_NEAR(std::abs(signedArea(path)), 180 * 4, 1e-9);
}

TEST(WaveProfilePath, SineWavesByPeriodsAndHeight) {
    const struct {
        std::optional<std::string> subType;
        double lowest, highest;  // the bounds of the upper edge
        // If set, the extreme points must equal the bounds exactly; otherwise coming within 0.1 of
        // them is enough.
        bool reachesBounds;
        DiagramPoint first;  // after the start
    } cases[] = {
        // 6 periods: no segment point on a crest
        {"sineSmall", 70.5, 79.5, false, {22.25, 72.96}},
        {std::nullopt, 70.5, 79.5, false, {22.25, 72.96}},
        {"zigzag", 70.5, 79.5, false, {22.25, 72.96}},
        // 4 periods: every crest on a segment point
        {"sineLarge", 68, 82, true, {22.25, 72.84}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subType.value_or("(none)"));
        const auto path = waveProfilePath(c.subType, 20, 75, 180, 4);
        // 80 segments of 180 / 80 = 2.25 give 81 points on the upper edge, then one step down,
        // then 81 points back. sineSmall swings 4.5 around 75 over 6 periods, so its first point
        // after the start is 75 - 4.5 sin(2 pi 6 / 80) = 72.96 at x = 22.25; sineLarge swings 7
        // over 4 periods and has 72.84 there.
        ASSERT_EQ(path.size(), 81u + 1 + 81);
        const auto upper = upperEdge(path, 81);
        EXPECT_EQ(upper.front(), (DiagramPoint{20, 75}));
        EXPECT_NEAR(upper[1].x, c.first.x, 1e-9);
        EXPECT_NEAR(upper[1].y, c.first.y, 1e-9);
        EXPECT_EQ(upper.back().x, 200);
        EXPECT_EQ(path[81], (DiagramPoint{200, 79}));
        EXPECT_EQ(path.back(), (DiagramPoint{20, 79}));
        const auto [lo, hi] = yRange(upper);
        EXPECT_GE(lo, c.lowest);
        EXPECT_LE(hi, c.highest);
        EXPECT_LT(lo, c.lowest + 0.1);
        EXPECT_GT(hi, c.highest - 0.1);
        if (c.reachesBounds) {
            EXPECT_EQ(lo, c.lowest);
            EXPECT_EQ(hi, c.highest);
        }
        for (std::size_t k = 0; k < path.size(); ++k) {
            for (double v : {path[k].x, path[k].y}) {
                EXPECT_NEAR(std::round(v * 100), v * 100, 1e-9) << "point " << k << " has two decimals";
            }
        }
        // The lower edge is the upper one moved down by t, walked back.
        for (std::size_t k = 0; k < 81; ++k) {
            // Point 82 + k lies under upper point 80 - k. For k = 0 that is the right end again,
            // so points 81 and 82 are both at (200, 79).
            EXPECT_EQ(path[82 + k].x, upper[80 - k].x);
            EXPECT_NEAR(path[82 + k].y, upper[80 - k].y + 4, 1e-9);
        }
    }
}

// The profiles are drawn in a box of 80 by 80, x from 100 to 180 and y from 30 to 110, with walls
// 10 thick. The hBeam has two flanges of 80 by 10 and a web of 10 by 60, 2200 in all. A missing or
// unknown shape is drawn like the lAngle.
TEST(SteelProfilePath, EveryShapeInTheBoxWithItsArea) {
    const struct {
        std::optional<std::string> shape;
        std::size_t polygons, corners;
        double filledArea;  // even-odd: the hole is taken away
        double top, bottom;
    } cases[] = {
        {"flatBar", 1, 4, 80 * 10, 65, 75},
        {"squareTube", 2, 8, 80 * 80 - 60 * 60, 30, 110},
        {"channel", 1, 8, 2 * 80 * 10 + 60 * 10, 30, 110},
        {"hBeam", 1, 12, 2 * 80 * 10 + 10 * 60, 30, 110},
        {"cBeam", 1, 12, 2 * 80 * 10 + 60 * 10 + 2 * 12 * 10, 30, 110},
        {"tBeam", 1, 8, 80 * 10 + 10 * 70, 30, 110},
        {"lAngle", 1, 6, 80 * 10 + 10 * 70, 30, 110},
        {std::nullopt, 1, 6, 80 * 10 + 10 * 70, 30, 110},
        {"zBeam", 1, 6, 80 * 10 + 10 * 70, 30, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape.value_or("(none)"));
        const auto polygons = steelProfilePath(c.shape);
        ASSERT_EQ(polygons.size(), c.polygons);
        std::size_t corners = 0;
        double area = 0;
        double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
        for (std::size_t n = 0; n < polygons.size(); ++n) {
            const auto& polygon = polygons[n];
            corners += polygon.size();
            // The outline first, then its hole.
            area += (n == 0 ? 1 : -1) * std::abs(signedArea(polygon));
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const DiagramPoint& a = polygon[i];
                const DiagramPoint& b = polygon[(i + 1) % polygon.size()];
                EXPECT_TRUE(a.x == b.x || a.y == b.y) << "edge " << i << " is square to the box";
                top = std::min(top, a.y);
                bottom = std::max(bottom, a.y);
                left = std::min(left, a.x);
                right = std::max(right, a.x);
            }
        }
        EXPECT_EQ(corners, c.corners);
        EXPECT_EQ(area, c.filledArea);
        EXPECT_EQ(left, 100);
        EXPECT_EQ(right, 180);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
}

using Lines = std::vector<DiagramDimensionLine>;
using Texts = std::vector<DiagramText>;
constexpr auto LABEL = DiagramTextRole::Label;
constexpr auto VALUE = DiagramTextRole::Value;
constexpr auto START = DiagramTextAnchor::Start;
constexpr auto MIDDLE = DiagramTextAnchor::Middle;

Standard tube(std::optional<double> wall) {
    Standard s = make("tube", {0.0254, 0.0254, 1.82});
    s.tubeSubType = "steel";
    s.tubeThickness = wall;
    return s;
}

Standard wave(std::optional<std::string> subType) {
    Standard s = make("waveBoard", {0.655, 0.018, 1.82});
    s.waveSubType = std::move(subType);
    s.waveThickness = 0.0007;
    return s;
}

// The thickness text is read from steelThickness, so it is 4.5 mm for both steel cases below,
// while the width and height texts follow size.x and size.y.
Standard steel(const char* shape, Vec3 size) {
    Standard s = make("steelProfile", size);
    s.steelShape = shape;
    s.steelThickness = 0.0045;
    return s;
}

// Imperial lengths in the settings; the pictures still read millimetres.
struct ImperialLengths {
    ImperialLengths() {
        ModelEnvironment environment;
        environment.unitSettings = [] { return UnitSettings{UnitMode::Imperial}; };
        setModelEnvironment(std::move(environment));
    }
    // Goes back to an empty environment, not to an earlier one; being a destructor, it also runs
    // when an ASSERT leaves the test early.
    ~ImperialLengths() { setModelEnvironment({}); }
};

TEST(SectionDiagrams, LinesAndTextsOfEveryKind) {
    test::InterfaceLanguage english("en");
    ImperialLengths imperial;
    // If the imperial setting were not in force, the millimetre texts below would prove nothing.
    ASSERT_EQ(resolveLengthUnit(), UnitSystem::Imperial);
    // The lines follow the fixed drawing and not the measures: the tube's wall line runs from 118
    // to 130, between radius 38 and 50 around x = 80, and its diameter line from 30 to 130. The
    // steel width lines lie 8 below the shape, at 83 for the flat bar ending at 75 and at 118 for
    // the H beam ending at 110. The flat bar has no height line.
    const struct {
        const char* name;
        Standard standard;
        const char* aria;
        DiagramFillRule fillRule;
        double strokeWidth;
        Lines lines;
        Texts texts;
    } cases[] = {
        {"tube", tube(0.0016), "Round tube section", DiagramFillRule::EvenOdd, 1.2,
         Lines{{{118, 72}, {130, 72}}, {{30, 144}, {130, 144}}},
         Texts{{{138, 74}, "Thickness", LABEL, START},
               {{138, 88}, "1.6 mm", VALUE, START},
               {{80, 158}, "OD", LABEL, MIDDLE},
               {{80, 172}, "25.4 mm", VALUE, MIDDLE}}},
        {"tube without wall", tube(std::nullopt), "Round tube section", DiagramFillRule::EvenOdd,
         1.2, Lines{{{118, 72}, {130, 72}}, {{30, 144}, {130, 144}}},
         Texts{{{138, 74}, "Thickness", LABEL, START},
               {{138, 88}, "? mm", VALUE, START},
               {{80, 158}, "OD", LABEL, MIDDLE},
               {{80, 172}, "25.4 mm", VALUE, MIDDLE}}},
        {"corrugated", wave("trapezoidal"), "Corrugated sheet section", DiagramFillRule::NonZero,
         1, Lines{{{206, 75}, {206, 79}}, {{20, 99}, {200, 99}}},
         Texts{{{214, 77}, "Thickness", LABEL, START},
               {{214, 91}, "0.7 mm", VALUE, START},
               {{110, 113}, "Width", LABEL, MIDDLE},
               {{110, 127}, "655 mm", VALUE, MIDDLE}}},
        {"flat bar", steel("flatBar", {0.05, 0.0045, 2}), "Steel profile section",
         DiagramFillRule::EvenOdd, 1, Lines{{{100, 83}, {180, 83}}},
         Texts{{{140, 97}, "Width", LABEL, MIDDLE},
               {{140, 111}, "50 mm", VALUE, MIDDLE},
               {{192, 42}, "Thickness", LABEL, START},
               {{192, 56}, "4.5 mm", VALUE, START}}},
        {"h beam", steel("hBeam", {0.05, 0.1, 2}), "Steel profile section",
         DiagramFillRule::EvenOdd, 1, Lines{{{86, 30}, {86, 110}}, {{100, 118}, {180, 118}}},
         Texts{{{40, 66}, "Height", LABEL, START},
               {{40, 82}, "100 mm", VALUE, START},
               {{140, 132}, "Width", LABEL, MIDDLE},
               {{140, 146}, "50 mm", VALUE, MIDDLE},
               {{192, 42}, "Thickness", LABEL, START},
               {{192, 56}, "4.5 mm", VALUE, START}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto diagram = StandardCrossSection(c.standard);
        ASSERT_TRUE(diagram);
        EXPECT_EQ(diagram->ariaLabel, c.aria);
        EXPECT_EQ(diagram->shape.fillRule, c.fillRule);
        EXPECT_EQ(diagram->shape.strokeWidth, c.strokeWidth);
        EXPECT_EQ(diagram->lines, c.lines);
        EXPECT_EQ(diagram->texts, c.texts);
    }
}

TEST(SectionDiagrams, ShapesFollowTheTypeFields) {
    const auto ring = TubeSectionDiagram(tube(0.001)).shape;
    EXPECT_TRUE(ring.polygons.empty());
    // The rings are not to scale: a wall of 1 mm gets the radii 50 and 38, the same 12 apart as
    // the wall line drawn for 1.6 mm. The even-odd rule makes the inner circle a hole.
    EXPECT_EQ(ring.circles, (std::vector<DiagramCircle>{{{80, 80}, 50}, {{80, 80}, 38}}));
    EXPECT_EQ(WaveSectionDiagram(wave("sineLarge")).shape.polygons,
              (std::vector<std::vector<DiagramPoint>>{waveProfilePath("sineLarge", 20, 75, 180, 4)}));
    EXPECT_EQ(WaveSectionDiagram(wave(std::nullopt)).shape.polygons,
              (std::vector<std::vector<DiagramPoint>>{waveProfilePath("sineSmall", 20, 75, 180, 4)}))
        << "no sub type draws the fine wave";
    EXPECT_EQ(SteelSectionDiagram(steel("squareTube", {0.05, 0.05, 2})).shape.polygons,
              steelProfilePath("squareTube"));
}

TEST(SectionDiagrams, JapaneseLabelsTellTheSheetThickness) {
    const std::string before = I18n::getInstance().language();
    I18n::getInstance().setLanguage("ja");
    // Both labels are "Thickness" in English, but the Japanese texts differ between sheet and
    // tube, so one text shared by both diagrams would fail here.
    EXPECT_EQ(WaveSectionDiagram(wave("sineSmall")).texts[0].text, "厚み");
    EXPECT_EQ(TubeSectionDiagram(tube(0.001)).texts[0].text, "厚さ");
    // EXPECT lets the test run on after a failed comparison, so the language is set back then too.
    I18n::getInstance().setLanguage(before);
}

TEST(SectionDiagrams, NoPictureForOtherTypes) {
    // The size is an ordinary one, so the empty result comes from the type alone.
    for (const char* type : {"lumber", "board", "cylinder", "roundBoard", "wireMesh", "extrude"}) {
        EXPECT_FALSE(StandardCrossSection(make(type, {0.1, 0.1, 1}))) << type;
    }
}

}  // namespace
}  // namespace tevro
