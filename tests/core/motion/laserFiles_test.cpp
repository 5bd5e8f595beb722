// A sheet with a holed board and a plain one, written as SVG and DXF and read
// back by independent tools: xmllint and rsvg-convert for the SVG, ezdxf (with
// its audit) for the DXF.
#include "core/motion/laserExporter.h"

#include "laserFixtures.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>

namespace tevro {
namespace {

using namespace laserTest;

// Returns what the command printed, error output included, because of the redirection. The status
// is the raw value from pclose, 0 for a normal successful exit. If popen fails it is left
// untouched, which is why the tests start it at -1.
std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
            out.append(buf, n);
        }
        const int rc = pclose(pipe);
        if (status) {
            *status = rc;
        }
    }
    return out;
}

// The front part of a command: callers append a mode, "ink" or "dxf", and the quoted file paths.
std::string reader() {
    return "/usr/bin/python3 '" + (test::sourceRoot() / "core/motion/readLaserFiles.py").string() +
           "'";
}

class LaserFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        _base = pieceWith({{boardWithHole(), {0.05, 0, 0.02}}, {plyBoard("p", 0.1, 0.2), {0, 0, 0.7}}});
        // The target holds a plain pointer into _base, so the fixture keeps the piece alive as
        // long as the target is used.
        _target = {"Plywood", "Plywood", 1, 1000, 400, _base.get()};
        _shapes = layoutLaserShapes(_target, LASER_EXPORT_DEFAULTS);
        ASSERT_EQ(_shapes.size(), 3u) << "outer, hole, second part";
        ASSERT_FALSE(laserSheetStats(_target, LASER_EXPORT_DEFAULTS).hasOverflow);
    }
    std::unique_ptr<CutListBase> _base;
    LaserTarget _target;
    std::vector<LaserShape> _shapes;
    test::TempDir _dir;
};

// A binary greymap in memory: one byte per pixel, row after row, where any value but 0 counts as
// ink.
struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    // Looks at the 3 x 3 pixels around the point, since a thin stroke may fall on either side of a
    // pixel border. Neighbours outside the picture are skipped, so points on its edge can be asked
    // for.
    bool inkNear(double x, double y) const {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = int(x) + dx;
                const int py = int(y) + dy;
                if (px >= 0 && py >= 0 && px < width && py < height &&
                    pixels[std::size_t(py * width + px)] != 0) {
                    return true;
                }
            }
        }
        return false;
    }
};

Gray readPgm(const std::filesystem::path& file) {
    const std::string bytes = test::readFile(file);
    Gray g;
    int maxValue = 0;
    int consumed = 0;
    // %n stores how many characters the header took. One whitespace byte follows the maximum
    // value, hence the + 1 below; skipping more could eat pixels that happen to look like
    // whitespace.
    std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxValue, &consumed);
    g.pixels = bytes.substr(std::size_t(consumed) + 1);
    return g;
}

TEST_F(LaserFiles, SvgIsWellFormedAndRendersInkAlongEveryRing) {
    const std::filesystem::path svg = _dir.path() / "sheet.svg";
    test::writeFile(svg, buildSheetSvg(_target, LASER_EXPORT_DEFAULTS));
    int status = -1;
    // With --noout, xmllint prints nothing for a well-formed file, so any text is a complaint.
    EXPECT_EQ(run("xmllint --noout '" + svg.string() + "'", &status), "");
    EXPECT_EQ(status, 0);

    const std::string text = test::readFile(svg);
    // The raw string needs its own delimiter, because the pattern itself contains a bracket
    // followed by a quote.
    const std::regex polygon(R"re(<polygon points="([^"]*)")re");
    std::vector<std::size_t> counts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), polygon);
         it != std::sregex_iterator(); ++it) {
        const std::string points = (*it)[1];
        // Points are separated by single spaces, so there is one more point than there are spaces.
        counts.push_back(std::size_t(std::count(points.begin(), points.end(), ' ') + 1));
    }
    ASSERT_EQ(counts.size(), _shapes.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i], _shapes[i].points.size()) << i;
    }

    // 25.4 dots per inch: one pixel per millimetre.
    const std::filesystem::path png = _dir.path() / "sheet.png";
    const std::filesystem::path pgm = _dir.path() / "sheet.pgm";
    // No background is painted, so whatever is not transparent in the PNG comes from the drawing.
    run("rsvg-convert -d 25.4 -p 25.4 -b none -o '" + png.string() + "' '" + svg.string() + "'",
        &status);
    ASSERT_EQ(status, 0);
    run(reader() + " ink '" + png.string() + "' '" + pgm.string() + "'", &status);
    ASSERT_EQ(status, 0);
    const Gray image = readPgm(pgm);
    EXPECT_EQ(image.width, 1000);
    EXPECT_EQ(image.height, 400);
    for (const LaserShape& s : _shapes) {
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const LaserPoint& a = s.points[i];
            const LaserPoint& b = s.points[(i + 1) % s.points.size()];
            // Tests the start and the middle of each edge; the modulo above includes the edge that
            // closes the ring.
            for (double f : {0.0, 0.5}) {
                const double x = a[0] + (b[0] - a[0]) * f;
                const double y = a[1] + (b[1] - a[1]) * f;
                EXPECT_TRUE(image.inkNear(x, y)) << x << "," << y;
            }
        }
    }
    // Without this, a filled shape or a fully inked picture would pass the loop above.
    EXPECT_FALSE(image.inkNear(200, 300)) << "nothing drawn away from the outlines";
}

TEST_F(LaserFiles, DxfPassesTheAuditWithOneClosedPolylinePerRing) {
    const std::filesystem::path dxf = _dir.path() / "sheet.dxf";
    test::writeFile(dxf, buildSheetDxf(_target, LASER_EXPORT_DEFAULTS));
    int status = -1;
    const std::string out = run(reader() + " dxf '" + dxf.string() + "'", &status);
    ASSERT_EQ(status, 0) << out;
    // run mixes error output into the text, so a message from the reader would make this parse
    // throw.
    const nlohmann::json read = nlohmann::json::parse(out);
    EXPECT_EQ(read["errors"], nlohmann::json::array()) << out.substr(0, 2000);
    EXPECT_EQ(read["acadver"], "AC1021");
    EXPECT_EQ(read["insunits"], 4);
    // Colour 1 is red in the DXF palette, matching the SVG's #FF0000.
    EXPECT_EQ(read["layers"]["CUT"]["color"], 1);
    EXPECT_EQ(read["layers"]["CUT"]["linetype"], "CONTINUOUS");
    const nlohmann::json& shapes = read["shapes"];
    ASSERT_EQ(shapes.size(), _shapes.size());
    for (std::size_t i = 0; i < _shapes.size(); ++i) {
        EXPECT_EQ(shapes[i]["type"], "LWPOLYLINE");
        EXPECT_EQ(shapes[i]["layer"], "CUT");
        EXPECT_EQ(shapes[i]["closed"], true);
        ASSERT_EQ(shapes[i]["points"].size(), _shapes[i].points.size());
        for (std::size_t k = 0; k < _shapes[i].points.size(); ++k) {
            // Compared as text after rounding to three decimals, since the file holds rounded
            // numbers and the layout holds full doubles.
            for (int axis : {0, 1}) {
                // The SVG's numbers, unflipped.
                EXPECT_EQ(laserSvgNumber(shapes[i]["points"][k][axis].get<double>()),
                          laserSvgNumber(_shapes[i].points[k][std::size_t(axis)]));
            }
        }
    }
}

}  // namespace
}  // namespace tevro
