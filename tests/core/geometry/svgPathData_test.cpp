// The SVG path data, transform and length readers.
#include "core/geometry/svgPathData.h"
#include "core/geometry/svgNumbers.h"
#include "core/geometry/svgTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tevro {
namespace {

// Gives the start followed by each segment's end, so n segments make n + 1 points. Control points
// and arc radii are left out, and a curve is compared only by where it lands.
std::vector<Point2> ends(const SvgSubpath& s) {
    std::vector<Point2> out{s.start};
    for (const SvgSegment& seg : s.segments) {
        out.push_back(seg.end);
    }
    return out;
}

void expectPoints(const std::vector<Point2>& got, const std::vector<Point2>& want,
                  const std::string& what) {
    // A failed ASSERT returns from this helper alone, which keeps the loop from reading past the
    // shorter list; the calling test goes on to its next case.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " point " << i;
    }
}

TEST(SvgPathData, CommandsAbsoluteRelativeAndImplicit) {
    struct Case {
        const char* d;
        std::vector<Point2> ends;
    };
    // Each case is a single sub-path, listed by its points. In "L-1-2l1e1 2E-1" a minus sign
    // starts a new number without a separator, and the relative pair (10, 0.2) is added to (-1,
    // -2), which gives (9, -1.8).
    const std::vector<Case> cases = {
        {"M0 0 L10 0 L10 10", {{0, 0}, {10, 0}, {10, 10}}},
        {"m1 1 10 0 0 10", {{1, 1}, {11, 1}, {11, 11}}},  // pairs after a moveto are linetos
        {"M0,0 H5 V7 h-2 v-3", {{0, 0}, {5, 0}, {5, 7}, {3, 7}, {3, 4}}},
        {"M0 0L1.5.5", {{0, 0}, {1.5, 0.5}}},  // "1.5.5" is two numbers
        {"M0 0L-1-2l1e1 2E-1", {{0, 0}, {-1, -2}, {9, -1.8}}},
        {"M0 0 C1 1 2 1 3 0 S5 -1 6 0", {{0, 0}, {3, 0}, {6, 0}}},
        {"M0 0 q1 1 2 0 t2 0", {{0, 0}, {2, 0}, {4, 0}}},
        {"M0 0 a5 5 0 0 1 10 0", {{0, 0}, {10, 0}}},
        {"M0 0 a5 5 0 1110 0", {{0, 0}, {10, 0}}},                     // packed arc flags
        {"M0 0 L10 0 L10 10 Z", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},  // Z draws the way back
    };
    for (const Case& c : cases) {
        const SvgPathData data = parseSvgPathData(c.d);
        // Must be an ASSERT, since subpaths[0] is read below.
        ASSERT_EQ(data.subpaths.size(), 1u) << c.d;
        EXPECT_FALSE(data.hadError) << c.d;
        expectPoints(ends(data.subpaths[0]), c.ends, c.d);
    }
}

TEST(SvgPathData, SmoothCurvesReflectTheLastControlPoint) {
    // The last control point (10, 10) mirrored through the current point (10, 0) gives (10, -10)
    // as the first control point of the S segment.
    const SvgPathData cubic = parseSvgPathData("M0 0 C0 10 10 10 10 0 S20 -10 20 0");
    ASSERT_EQ(cubic.subpaths[0].segments.size(), 2u);
    EXPECT_DOUBLE_EQ(cubic.subpaths[0].segments[1].control1.x, 10);
    EXPECT_DOUBLE_EQ(cubic.subpaths[0].segments[1].control1.y, -10);

    // After a line, S has no control point to reflect: it starts at the current point.
    const SvgPathData afterLine = parseSvgPathData("M0 0 L5 5 S10 10 20 0");
    EXPECT_DOUBLE_EQ(afterLine.subpaths[0].segments[1].control1.x, 5);
    EXPECT_DOUBLE_EQ(afterLine.subpaths[0].segments[1].control1.y, 5);

    // T mirrors in the same way: (5, 10) through (10, 0) gives (15, -10).
    const SvgPathData quad = parseSvgPathData("M0 0 Q5 10 10 0 T20 0");
    EXPECT_DOUBLE_EQ(quad.subpaths[0].segments[1].control1.x, 15);
    EXPECT_DOUBLE_EQ(quad.subpaths[0].segments[1].control1.y, -10);
}

TEST(SvgPathData, SubpathsAndDrawingAfterClose) {
    // The z puts the current point back at (0, 0), so "l5 0" ends at x = 5 rather than 15. With
    // the M20 20 part that makes three sub-paths.
    const SvgPathData data = parseSvgPathData("M0 0 h10 v10 z l5 0 M20 20 h1");
    ASSERT_EQ(data.subpaths.size(), 3u);
    // A lineto after "z" starts a new sub-path where the closed one began.
    EXPECT_DOUBLE_EQ(data.subpaths[1].start.x, 0);
    EXPECT_DOUBLE_EQ(data.subpaths[1].segments[0].end.x, 5);
    EXPECT_DOUBLE_EQ(data.subpaths[2].start.x, 20);
}

TEST(SvgPathData, ErrorsKeepWhatCameBefore) {
    // All three begin with two good linetos and then fail differently: an unknown letter, an L
    // without numbers, and an arc whose first flag is 2 where only 0 or 1 is allowed. The two
    // linetos must survive each time.
    for (const char* d :
         {"M0 0 L10 0 L10 10 X 5 5", "M0 0 L10 0 L10 10 L", "M0 0 L10 0 L10 10 A1 1 0 2 0 5 5"}) {
        const SvgPathData data = parseSvgPathData(d);
        EXPECT_TRUE(data.hadError) << d;
        ASSERT_EQ(data.subpaths.size(), 1u) << d;
        EXPECT_EQ(data.subpaths[0].segments.size(), 2u) << d;
    }
    // Data that doesn't begin with a moveto has no point to draw from, so it yields no sub-path,
    // the same as empty text.
    EXPECT_TRUE(parseSvgPathData("10 10").subpaths.empty());
    EXPECT_TRUE(parseSvgPathData("").subpaths.empty());
}

TEST(SvgPathData, SegmentLimitStopsReading) {
    // Five linetos against a limit of 3: the count stops at the limit, and overLimit tells that
    // there was more.
    const SvgPathData data = parseSvgPathData("M0 0 L1 0 L1 1 L0 1 L0 2 L3 3", 3);
    EXPECT_TRUE(data.overLimit);
    EXPECT_EQ(data.segmentCount, 3u);
}

TEST(SvgPathData, ArcsFollowFlagsAndGrowShortRadii) {
    // A half circle of radius 5 from (0,0) to (10,0); the sweep flag picks the side.
    for (const auto& [d, wantY] :
         std::vector<std::pair<const char*, double>>{{"M0 0 A5 5 0 0 1 10 0", -5},
                                                     {"M0 0 A5 5 0 0 0 10 0", 5},
                                                     {"M0 0 A1 1 0 0 1 10 0", -5}}) {
        // Copied out of the parse result, which is a temporary that ends with this statement.
        const SvgSubpath s = parseSvgPathData(d).subpaths.at(0);
        // Halfway round the half circle the point is one radius from the centre (5, 0). The last
        // case has radius 1, too short for a chord of 10, so it grows to 5 and meets the same
        // point as the first.
        const Point2 middle = segmentPoint(s.segments[0], s.start, 0.5);
        EXPECT_NEAR(middle.x, 5, 1e-9) << d;
        EXPECT_NEAR(middle.y, wantY, 1e-9) << d;
    }
    // A zero radius is a straight line.
    EXPECT_EQ(parseSvgPathData("M0 0 A0 5 0 0 1 10 0").subpaths[0].segments[0].kind,
              SvgSegmentKind::line);
}

TEST(SvgPathData, TransformedArcsStayExact) {
    const SvgSubpath s = parseSvgPathData("M5 0 A5 5 0 0 1 -5 0").subpaths.at(0);
    const Affine2 skew = *parseSvgTransform("translate(1 2) skewX(30) scale(2,1)");
    const SvgSubpath t = transformSubpath(s, skew);
    // Both curves are read at the same u, so the transformed arc has to keep its pace along the
    // curve as well as its shape.
    for (double u : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        const Point2 want = skew.apply(segmentPoint(s.segments[0], s.start, u));
        const Point2 got = segmentPoint(t.segments[0], t.start, u);
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
    }
}

TEST(SvgPathData, SamplingGivesLinesOnePointAndCurvesMany) {
    const SvgSubpath s = parseSvgPathData("M0 0 L10 0 Q10 10 0 10 Z").subpaths.at(0);
    const Loop2 points = sampleSubpath(s, 24);
    // The start, one point for the line, 24 for the curve and one for Z. Indices 2 to 25 are
    // therefore the curve, and points[25] is its end at (0, 10).
    EXPECT_EQ(points.size(), 1u + 1u + 24u + 1u);
    EXPECT_DOUBLE_EQ(points[25].x, 0);
    EXPECT_DOUBLE_EQ(points[25].y, 10);
}

TEST(SvgTransform, FunctionsAndLists) {
    struct Case {
        const char* text;
        Point2 in;
        Point2 want;
    };
    // Each case sends one point through the parsed matrix. Half a turn about (5, 5) takes (0, 0)
    // to (10, 10). With the scale on the left, (1, 1) is first moved to (11, 1) and then doubled
    // to (22, 2).
    const std::vector<Case> cases = {
        {"translate(10)", {1, 1}, {11, 1}},
        {"translate(10, 5)", {1, 1}, {11, 6}},
        {"scale(2)", {1, 3}, {2, 6}},
        {"scale(2 -1)", {1, 3}, {2, -3}},
        {"rotate(90)", {1, 0}, {0, 1}},
        {"rotate(180 5 5)", {0, 0}, {10, 10}},
        {"matrix(1 0 0 1 3 4)", {0, 0}, {3, 4}},
        {"skewX(45)", {0, 1}, {1, 1}},
        {"skewY(45)", {1, 0}, {1, 1}},
        {"translate(10,0) scale(2)", {1, 1}, {12, 2}},  // the right-most applies first
        {"  scale(2) , translate(10,0)  ", {1, 1}, {22, 2}},
    };
    for (const Case& c : cases) {
        const std::optional<Affine2> m = parseSvgTransform(c.text);
        ASSERT_TRUE(m) << c.text;
        const Point2 got = m->apply(c.in);
        EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.text;
        EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.text;
    }
    // A known name with the wrong number of arguments is refused as a whole: rotate takes one or
    // three, matrix takes six.
    for (const char* bad :
         {"translate(", "wobble(1)", "scale()", "rotate(1 2)", "matrix(1 2 3)", "translate 1 2"}) {
        EXPECT_FALSE(parseSvgTransform(bad)) << bad;
    }
}

TEST(SvgLength, UnitsAtTheGivenDpi) {
    EXPECT_DOUBLE_EQ(*parseSvgLength("10", 96), 10);
    EXPECT_DOUBLE_EQ(*parseSvgLength("10px", 96), 10);
    EXPECT_DOUBLE_EQ(*parseSvgLength("1in", 96), 96);
    // An inch is 25.4 mm, 2.54 cm, 72 pt or 6 pc, so each of these lengths comes out as the dpi
    // itself. Plain numbers and px don't depend on it.
    EXPECT_DOUBLE_EQ(*parseSvgLength("25.4mm", 96), 96);
    EXPECT_DOUBLE_EQ(*parseSvgLength("2.54 cm", 72), 72);
    EXPECT_DOUBLE_EQ(*parseSvgLength("72pt", 96), 96);
    EXPECT_DOUBLE_EQ(*parseSvgLength("6pc", 96), 96);
    // A percentage comes back as its bare number, as no reference length is passed in.
    EXPECT_DOUBLE_EQ(*parseSvgLength("50%", 96), 50);
    EXPECT_FALSE(parseSvgLength("auto", 96));
}

}  // namespace
}  // namespace tevro
