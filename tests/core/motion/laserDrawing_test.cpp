// The SVG and DXF texts of a sheet, written exactly.
#include "core/motion/laserExporter.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Shared by the SVG and DXF tests, whose expected texts follow this order: closed ring, open path,
// line. Several coordinates have more than three decimals, so both writers have to round: 1/3
// becomes 0.333 and 2/3 becomes 0.667.
std::vector<LaserShape> fixtureShapes() {
    LaserShape square;
    square.closed = true;
    square.points = {{0, 0}, {12, 0}, {12, 12.5}, {1.0 / 3, 12.5}};
    LaserShape open;
    // closed keeps its default here, and the tests expect a polyline in SVG and a 70 flag of 0 in
    // DXF. The last point rounds both ways, 3.0004 down to 3 and 4.9996 up to 5.
    open.points = {{1, 2}, {3.0004, 4.9996}};
    LaserShape line;
    line.type = LaserShapeType::Line;
    line.x1 = 5;
    line.y1 = 6;
    // A tiny negative has to print as 0, not as -0.
    line.x2 = -0.0004;
    line.y2 = 2.0 / 3;
    return {square, open, line};
}

TEST(LaserSvg, Numbers) {
    struct Case {
        double value;
        const char* text;
    };
    // Zeros at the end of a fraction go, but those of a whole number stay (1820). 99.9996 carries
    // through the point to 100.
    for (const Case& c : {Case{12, "12"}, Case{12.5, "12.5"}, Case{1.0 / 3, "0.333"},
                          Case{-0.0004, "0"}, Case{2.0 / 3, "0.667"}, Case{1820, "1820"},
                          Case{-5.25, "-5.25"}, Case{0.1, "0.1"}, Case{99.9996, "100"}}) {
        EXPECT_EQ(laserSvgNumber(c.value), c.text) << c.value;
    }
}

TEST(LaserSvg, FixtureSheetTextExactly) {
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"50.5mm\" "
        "viewBox=\"0 0 100 50.5\">\n"
        "  <rect x=\"0\" y=\"0\" width=\"100\" height=\"50.5\" stroke=\"#999999\" "
        "stroke-width=\"1\" fill=\"none\" vector-effect=\"non-scaling-stroke\"/>\n"
        "  <polygon points=\"0,0 12,0 12,12.5 0.333,12.5\" stroke=\"#FF0000\" "
        "stroke-width=\"1.5\" fill=\"none\" vector-effect=\"non-scaling-stroke\"/>\n"
        "  <polyline points=\"1,2 3,5\" stroke=\"#FF0000\" stroke-width=\"1.5\" fill=\"none\" "
        "vector-effect=\"non-scaling-stroke\"/>\n"
        "  <line x1=\"5\" y1=\"6\" x2=\"0\" y2=\"0.667\" stroke=\"#FF0000\" stroke-width=\"1.5\" "
        "vector-effect=\"non-scaling-stroke\"/>\n"
        "</svg>";
    // 1.5 is the stroke width of the shapes; the sheet's border rectangle keeps its width of 1.
    EXPECT_EQ(buildLaserSvg(fixtureShapes(), {100, 50.5}, {1.5, true}), expected);

    EXPECT_EQ(buildLaserSvg({}, {910, 1820}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"910mm\" height=\"1820mm\" "
              "viewBox=\"0 0 910 1820\">\n"
              "</svg>")
        << "no element lines, no line feed at the end";
}

// The entity section as code/value pairs, for checks that do not depend on handles.
std::vector<std::pair<std::string, std::string>> entityPairs(const std::string& dxf) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    bool inside = false;
    while (at < dxf.size()) {
        // A pair is two lines, the code ending at a and its value ending at b. If a is npos, a + 1
        // wraps to 0 and b may be a valid offset, so both are tested below.
        const std::size_t a = dxf.find('\n', at);
        const std::size_t b = dxf.find('\n', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            break;
        }
        std::string code = dxf.substr(at, a - at);
        // Codes are padded with spaces on the left; stripped, they compare as plain text.
        code.erase(0, code.find_first_not_of(' '));
        const std::string value = dxf.substr(a + 1, b - a - 1);
        at = b + 1;
        // The section's name starts the recording and is not itself recorded.
        if (code == "2" && value == "ENTITIES") {
            inside = true;
            continue;
        }
        if (inside && code == "0" && value == "ENDSEC") {
            break;
        }
        if (inside && code != "5") {
            pairs.emplace_back(code, value);
        }
    }
    return pairs;
}

TEST(LaserDxf, EntitiesCarryTheSheetNumbersOnTheCutLayer) {
    const std::string dxf = buildLaserDxf(fixtureShapes());
    // In an LWPOLYLINE, 90 is the vertex count and 70 the closed flag, so the square has 4 and 1
    // and the open path 2 and 0. The y values match the SVG's, not flipped.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"0", "LWPOLYLINE"}, {"330", "A"}, {"100", "AcDbEntity"}, {"8", "CUT"},
        {"100", "AcDbPolyline"}, {"90", "4"}, {"70", "1"},
        {"10", "0"}, {"20", "0"}, {"10", "12"}, {"20", "0"}, {"10", "12"}, {"20", "12.5"},
        {"10", "0.333"}, {"20", "12.5"},
        {"0", "LWPOLYLINE"}, {"330", "A"}, {"100", "AcDbEntity"}, {"8", "CUT"},
        {"100", "AcDbPolyline"}, {"90", "2"}, {"70", "0"},
        {"10", "1"}, {"20", "2"}, {"10", "3"}, {"20", "5"},
        {"0", "LINE"}, {"330", "A"}, {"100", "AcDbEntity"}, {"8", "CUT"}, {"100", "AcDbLine"},
        {"10", "5"}, {"20", "6"}, {"30", "0"}, {"11", "0"}, {"21", "0.667"}, {"31", "0"},
    };
    EXPECT_EQ(entityPairs(dxf), expected);
    // The compared text stops right after $HANDSEED, because the value that follows depends on the
    // handles given out.
    EXPECT_TRUE(
        dxf.starts_with("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  9\n$HANDSEED\n"));
    // In DXF, $INSUNITS 4 means millimetres.
    EXPECT_NE(dxf.find("  9\n$INSUNITS\n 70\n4\n"), std::string::npos);
    EXPECT_TRUE(dxf.ends_with("  0\nEOF\n"));
}

}  // namespace
}  // namespace tevro
