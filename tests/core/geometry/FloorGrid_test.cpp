#include "core/geometry/FloorGrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tevro {
namespace {

TEST(FloorGrid, CellsAreRaisedToEndOnAMainLine) {
    struct Case {
        double pitchM;
        int subDiv;
        int halfCells;
        double extentM;
    };
    const Case cases[] = {
        {1, 1, 10, 10},     {0.1, 3, 300, 10},   // cell 1/30 m: 300 cells, already a multiple of 3
        {0.3, 1, 34, 10.2},                      // 10 / 0.3 = 33.3 -> 34
        {0.25, 4, 160, 10}, {0.7, 2, 30, 10.5},  // 10 / 0.35 = 28.6 -> 29 -> 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitchM);
        FloorGrid grid;
        grid.rebuild(c.pitchM, c.subDiv);
        EXPECT_EQ(grid.state().halfCells, c.halfCells);
        EXPECT_EQ(grid.state().subDiv, c.subDiv);
        const int lines = 2 * c.halfCells + 1;
        const int mainLines = 2 * c.halfCells / c.subDiv + 1 - 1;  // without the axis pair
        EXPECT_EQ(grid.mainLines().positions.size(), std::size_t(mainLines) * 2 * 6);
        EXPECT_EQ(grid.subLines().positions.size(), std::size_t(lines - 1 - mainLines) * 2 * 6);
        ASSERT_EQ(grid.axisLines().positions.size(), 4u * 3u);
        // The line along z runs from -extent to +extent.
        EXPECT_NEAR(grid.axisLines().positions[2], -c.extentM, 1e-5);
        EXPECT_NEAR(grid.axisLines().positions[5], c.extentM, 1e-5);
    }
}

TEST(FloorGrid, InvalidArgumentsKeepThePreviousGrid) {
    FloorGrid grid;
    grid.rebuild(0.5, 2);
    const auto revision = grid.revision();
    const auto main = grid.mainLines().positions;
    for (auto [pitch, sub] :
         {std::pair{0.1, 2.5}, {-1.0, 1.0}, {0.0, 1.0}, {0.1, 0.0}, {NAN, 1.0}}) {
        grid.rebuild(pitch, sub);
    }
    EXPECT_EQ(grid.revision(), revision);
    EXPECT_EQ(grid.mainLines().positions, main);
    EXPECT_EQ(grid.state().pitchM, 0.5);
}

TEST(FloorGrid, UnchangedSettingsKeepTheGeometry) {
    FloorGrid grid;
    grid.rebuild(1, 1);
    const auto revision = grid.revision();
    grid.rebuild(1, 1);
    EXPECT_EQ(grid.revision(), revision);
}

// A new grid has the default state but no lines; the first rebuild with the
// default settings must still draw them.
TEST(FloorGrid, FirstRebuildWithDefaultSettingsDrawsLines) {
    FloorGrid grid;
    EXPECT_TRUE(grid.axisLines().positions.empty());
    grid.rebuild(1, 1);
    EXPECT_FALSE(grid.mainLines().positions.empty());
}

TEST(FloorGrid, AxisColoursAndLift) {
    FloorGrid grid;
    grid.setAxisColors({0, 1, 0}, {0, 0, 1});  // no axis geometry yet: kept for later
    grid.rebuild(1, 1);
    const auto& colors = grid.axisLines().colors;
    ASSERT_EQ(colors.size(), 12u);
    EXPECT_EQ(colors[2], 1.f);  // z line blue
    EXPECT_EQ(colors[7], 1.f);
    EXPECT_EQ(colors[6 + 1], 1.f);  // x line green
    grid.setLiftScale(0.5);
    EXPECT_FLOAT_EQ(grid.axisLines().positions[1], 0.0005f);
    grid.setLiftScale(7);
    EXPECT_FLOAT_EQ(grid.axisLines().positions[10], 0.001f);
    grid.setLiftScale(-1);
    EXPECT_FLOAT_EQ(grid.axisLines().positions[4], 0.f);
    EXPECT_EQ(grid.mainLines().positions[1], 0.f);  // only the axes are lifted
}

TEST(FloorGrid, DisposeFreesTheLines) {
    FloorGrid grid;
    grid.rebuild(1, 2);
    grid.dispose();
    EXPECT_TRUE(grid.mainLines().positions.empty());
    EXPECT_TRUE(grid.subLines().positions.empty());
    EXPECT_TRUE(grid.axisLines().positions.empty());
}

}  // namespace
}  // namespace tevro
