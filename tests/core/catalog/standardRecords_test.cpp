// The standard record, its check, the size order and the four built-in sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/standardIds.h"
#include "core/catalog/validateStandard.h"

namespace tevro {
namespace {

// Holds the built-in sets against tables of expected rows, then tests the import check, the JSON
// writer, the size order and the id suffix. Sizes are in metres and rows are matched by position,
// so adding, removing or moving a built-in row means changing its table and the inventory counts
// together. standardToJson also serves as a tool: a record is written out, the known members are
// erased, and what is left must match exactly, which catches a field nobody expected. The id test
// replaces a shared source and has to put it back.
struct SizedId {
    const char* id;
    double x, y, z;
};

// Every row of the two basic sets with its size in metres, in list order.
const SizedId BASIC_ROWS[] = {
    {"lumber.spf.1x1.6f", 0.019, 0.019, 1.82},
    {"lumber.spf.1x2.6f", 0.038, 0.019, 1.82},
    {"lumber.spf.1x3.6f", 0.064, 0.019, 1.82},
    {"lumber.spf.1x4.6f", 0.089, 0.019, 1.82},
    {"lumber.spf.1x6.6f", 0.14, 0.019, 1.82},
    {"lumber.spf.1x8.6f", 0.184, 0.019, 1.82},
    {"lumber.spf.1x10.6f", 0.235, 0.019, 1.82},
    {"lumber.spf.1x12.6f", 0.286, 0.019, 1.82},
    {"lumber.spf.2x2.6f", 0.038, 0.038, 1.82},
    {"lumber.spf.2x3.6f", 0.064, 0.038, 1.82},
    {"lumber.spf.2x4.3f", 0.089, 0.038, 0.91},
    {"lumber.spf.2x4.6f", 0.089, 0.038, 1.82},
    {"lumber.spf.2x4.8f", 0.089, 0.038, 2.438},
    {"lumber.spf.2x4.12f", 0.089, 0.038, 3.658},
    {"lumber.spf.2x6.6f", 0.14, 0.038, 1.82},
    {"lumber.spf.2x8.6f", 0.184, 0.038, 1.82},
    {"lumber.spf.2x10.6f", 0.235, 0.038, 1.82},
    {"lumber.spf.2x12.6f", 0.286, 0.038, 1.82},
    {"lumber.spf.4x4.6f", 0.089, 0.089, 1.82},
    {"lumber.whitewood.30x40.4m", 0.03, 0.04, 4},
    {"lumber.whitewood.40x40.4m", 0.04, 0.04, 4},
    {"lumber.cedar.30x40.3m", 0.03, 0.04, 3},
    {"lumber.cedar.45x45.3m", 0.045, 0.045, 3},
    {"lumber.hinoki.30x40.3m", 0.03, 0.04, 3},
    {"lumber.spf.pt.2x4.6f", 0.089, 0.038, 1.82},
    {"lumber.spf.pt.2x6.6f", 0.14, 0.038, 1.82},
    {"board.merkusi.13.250x910", 0.25, 0.013, 0.91},
    {"board.merkusi.13.300x1820", 0.3, 0.013, 1.82},
    {"board.merkusi.18.250x1820", 0.25, 0.018, 1.82},
    {"board.merkusi.18.400x910", 0.4, 0.018, 0.91},
    {"board.merkusi.18.450x1820", 0.45, 0.018, 1.82},
    {"board.merkusi.18.600x1820", 0.6, 0.018, 1.82},
    {"board.merkusi.18.910x1820", 0.91, 0.018, 1.82},
    {"board.merkusi.25.910x1820", 0.91, 0.025, 1.82},
    {"board.radiata.18.910x1820", 0.91, 0.018, 1.82},
    {"board.acacia.20.910x1825", 0.91, 0.02, 1.825},
    {"board.acacia.20.500x1825", 0.5, 0.02, 1.825},
    {"board.paulownia.13.250x910", 0.25, 0.013, 0.91},
    {"board.paulownia.13.400x910", 0.4, 0.013, 0.91},
    {"board.softplywood.9.910x1820", 0.91, 0.009, 1.82},
    {"board.softplywood.12.910x1820", 0.91, 0.012, 1.82},
    {"board.softplywood.18.910x1820", 0.91, 0.018, 1.82},
    {"board.softplywood.24.910x1820", 0.91, 0.024, 1.82},
    {"board.shina.4.910x1820", 0.91, 0.004, 1.82},
    {"board.shina.5.5.910x1820", 0.91, 0.0055, 1.82},
    {"board.shina.9.910x1820", 0.91, 0.009, 1.82},
    {"board.lauan.4.910x1820", 0.91, 0.004, 1.82},
    {"board.lauan.5.5.910x1820", 0.91, 0.0055, 1.82},
    {"board.lauan.9.910x1820", 0.91, 0.009, 1.82},
    {"board.osb.9.910x1820", 0.91, 0.009, 1.82},
    {"board.osb.12.910x1820", 0.91, 0.012, 1.82},
    {"board.mdf.9.910x1820", 0.91, 0.009, 1.82},
    {"board.mdf.12.910x1820", 0.91, 0.012, 1.82},
    {"board.mdf.18.910x1820", 0.91, 0.018, 1.82},
    {"board.peg.5.5.910x1820", 0.91, 0.0055, 1.82},
    {"board.checkerplate.3_2.300x300", 0.3, 0.0032, 0.3},
    {"board.checkerplate.3_2.450x600", 0.45, 0.0032, 0.6},
    {"board.checkerplate.3_2.600x900", 0.6, 0.0032, 0.9},
    {"board.checkerplate.4_5.450x900", 0.45, 0.0045, 0.9},
    {"board.checkerplate.4_5.600x600", 0.6, 0.0045, 0.6},
    {"board.checkerplate.4_5.600x900", 0.6, 0.0045, 0.9},
    {"roundboard.pine.300.18", 0.3, 0.3, 0.018},
    {"roundboard.pine.450.18", 0.45, 0.45, 0.018},
    {"roundboard.pine.600.25", 0.6, 0.6, 0.025},
    {"roundboard.generic.300.18", 0.3, 0.3, 0.018},
    {"cylinder.dowel.6.910", 0.006, 0.006, 0.91},
    {"cylinder.dowel.8.910", 0.008, 0.008, 0.91},
    {"cylinder.ramin.10.910", 0.01, 0.01, 0.91},
    {"cylinder.ramin.15.910", 0.015, 0.015, 0.91},
    {"cylinder.ramin.20.910", 0.02, 0.02, 0.91},
    {"cylinder.ramin.25.910", 0.025, 0.025, 0.91},
    {"cylinder.ramin.30.910", 0.03, 0.03, 0.91},
    {"cylinder.closetbar.25.1820", 0.025, 0.025, 1.82},
    {"tube.pvc.16.4m", 0.022, 0.022, 4},
    {"tube.pvc.20.4m", 0.026, 0.026, 4},
    {"tube.pvc.25.4m", 0.032, 0.032, 4},
    {"tube.pvc.40.4m", 0.048, 0.048, 4},
    {"tube.tankan.48.6.2m", 0.0486, 0.0486, 2},
    {"tube.tankan.48.6.3m", 0.0486, 0.0486, 3},
    {"tube.lamitec.48.4m", 0.0486, 0.0486, 4},
    {"tube.iron.13.910", 0.013, 0.013, 0.91},
    {"tube.iron.19.910", 0.019, 0.019, 0.91},
    {"wave.poly.small.6557.1820", 0.655, 0.012, 1.82},
    {"wave.poly.small.6557.2730", 0.655, 0.012, 2.73},
    {"wave.poly.large.6557.1820", 0.655, 0.02, 1.82},
    {"wave.galva.small.6557.1820", 0.655, 0.012, 1.82},
    {"wave.galva.large.6557.1820", 0.655, 0.02, 1.82},
    {"wave.galva.kakunami.910.1820", 0.91, 0.015, 1.82},
    {"wave.totan.small.6557.1820", 0.655, 0.012, 1.82},
    {"wireMesh.square.910.1820", 0.91, 0.002, 1.82},
    {"wireMesh.diamond.910.1820", 0.91, 0.002, 1.82},
    {"wireMesh.hex.450.1000", 0.45, 0.002, 1},
    {"wireMesh.hex.910.1820", 0.91, 0.002, 1.82},
    {"steel.lAngle.steel.20", 0.02, 0.02, 1},
    {"steel.lAngle.steel.30", 0.03, 0.03, 1},
    {"steel.lAngle.steel.40", 0.04, 0.04, 1},
    {"steel.lAngle.alumi.20", 0.02, 0.02, 1},
    {"steel.lAngle.alumi.30", 0.03, 0.03, 1},
    {"steel.flatBar.steel.19", 0.019, 0.003, 1},
    {"steel.flatBar.steel.32", 0.032, 0.003, 1},
    {"steel.flatBar.steel.50", 0.05, 0.003, 1},
    {"steel.flatBar.alumi.20", 0.02, 0.002, 1},
    {"steel.flatBar.alumi.30", 0.03, 0.003, 1},
    {"steel.squareTube.steel.19", 0.019, 0.019, 1},
    {"steel.squareTube.steel.25", 0.025, 0.025, 1},
    {"steel.squareTube.alumi.15", 0.015, 0.015, 1},
    {"steel.squareTube.alumi.20", 0.02, 0.02, 1},
    {"steel.channel.steel.60", 0.06, 0.03, 1},
    {"steel.channel.steel.100", 0.1, 0.05, 1},
};
// Lengths are exact feet, for example 8 x 0.3048 = 2.4384, while lumber sections are whole
// millimetres. The numbers in an id are rounded, as in 762x1829 for a length of 1.8288, so a size
// cannot be worked out from the id.
const SizedId BASIC_US_ROWS[] = {
    {"lumber.spf.1x1.8ft", 0.019, 0.019, 2.4384},
    {"lumber.spf.1x2.8ft", 0.038, 0.019, 2.4384},
    {"lumber.spf.1x3.8ft", 0.064, 0.019, 2.4384},
    {"lumber.spf.1x4.8ft", 0.089, 0.019, 2.4384},
    {"lumber.spf.1x6.8ft", 0.14, 0.019, 2.4384},
    {"lumber.spf.1x8.8ft", 0.184, 0.019, 2.4384},
    {"lumber.spf.1x10.8ft", 0.235, 0.019, 2.4384},
    {"lumber.spf.1x12.8ft", 0.286, 0.019, 2.4384},
    {"lumber.spf.2x2.8ft", 0.038, 0.038, 2.4384},
    {"lumber.spf.2x3.8ft", 0.064, 0.038, 2.4384},
    {"lumber.spf.2x4.8ft", 0.089, 0.038, 2.4384},
    {"lumber.spf.2x4.10ft", 0.089, 0.038, 3.048},
    {"lumber.spf.2x4.12ft", 0.089, 0.038, 3.6576},
    {"lumber.spf.2x6.8ft", 0.14, 0.038, 2.4384},
    {"lumber.spf.2x8.8ft", 0.184, 0.038, 2.4384},
    {"lumber.spf.2x10.8ft", 0.235, 0.038, 2.4384},
    {"lumber.spf.2x12.8ft", 0.286, 0.038, 2.4384},
    {"lumber.spf.4x4.8ft", 0.089, 0.089, 2.4384},
    {"lumber.spf.4x6.8ft", 0.14, 0.089, 2.4384},
    {"lumber.spf.6x6.8ft", 0.14, 0.14, 2.4384},
    {"lumber.cedar.1x4.8ft", 0.089, 0.019, 2.4384},
    {"lumber.cedar.1x6.8ft", 0.14, 0.019, 2.4384},
    {"lumber.cedar.2x4.8ft", 0.089, 0.038, 2.4384},
    {"lumber.cedar.4x4.8ft", 0.089, 0.089, 2.4384},
    {"lumber.pt.2x4.8ft", 0.089, 0.038, 2.4384},
    {"lumber.pt.2x6.8ft", 0.14, 0.038, 2.4384},
    {"lumber.pt.4x4.8ft", 0.089, 0.089, 2.4384},
    {"lumber.pt.6x6.8ft", 0.14, 0.14, 2.4384},
    {"board.projectpanel.pine.762x1829", 0.762, 0.019, 1.8288},
    {"board.projectpanel.pine.610x1219", 0.6096, 0.019, 1.2192},
    {"board.projectpanel.pine.457x1219", 0.4572, 0.019, 1.2192},
    {"board.whitewood.610x1219", 0.6096, 0.019, 1.2192},
    {"board.oak.1x2.4ft", 0.038, 0.019, 1.2192},
    {"board.oak.1x3.4ft", 0.064, 0.019, 1.2192},
    {"board.oak.1x4.4ft", 0.089, 0.019, 1.2192},
    {"board.oak.1x6.4ft", 0.14, 0.019, 1.2192},
    {"board.maple.1x4.4ft", 0.089, 0.019, 1.2192},
    {"board.maple.1x6.4ft", 0.14, 0.019, 1.2192},
    {"board.poplar.1x4.4ft", 0.089, 0.019, 1.2192},
    {"board.poplar.1x6.4ft", 0.14, 0.019, 1.2192},
    {"board.walnut.1x4.4ft", 0.089, 0.019, 1.2192},
    {"board.walnut.1x6.4ft", 0.14, 0.019, 1.2192},
    {"board.plywood.sanded.6.1219x2438", 1.2192, 0.006, 2.4384},
    {"board.plywood.sanded.12.1219x2438", 1.2192, 0.012, 2.4384},
    {"board.plywood.sanded.18.1219x2438", 1.2192, 0.018, 2.4384},
    {"board.plywood.birch.12.1219x2438", 1.2192, 0.012, 2.4384},
    {"board.plywood.birch.18.1219x2438", 1.2192, 0.018, 2.4384},
    {"board.plywood.balticbirch.12.1524x1524", 1.524, 0.012, 1.524},
    {"board.plywood.balticbirch.18.1524x1524", 1.524, 0.018, 1.524},
    {"board.plywood.pt.12.1219x2438", 1.2192, 0.012, 2.4384},
    {"board.osb.12.1219x2438", 1.2192, 0.012, 2.4384},
    {"board.osb.18.1219x2438", 1.2192, 0.018, 2.4384},
    {"board.mdf.12.1219x2438", 1.2192, 0.012, 2.4384},
    {"board.mdf.18.1219x2438", 1.2192, 0.018, 2.4384},
    {"board.hardboard.6.1219x2438", 1.2192, 0.006, 2.4384},
    {"board.peg.6.1219x1219", 1.2192, 0.006, 1.2192},
    {"board.diamondplate.0_025.12x12", 0.3048, 0.000635, 0.3048},
    {"board.diamondplate.0_025.12x24", 0.3048, 0.000635, 0.6096},
    {"board.diamondplate.0_063.12x24", 0.3048, 0.0016, 0.6096},
    {"board.diamondplate.0_025.24x36", 0.6096, 0.000635, 0.9144},
    {"board.diamondplate.0_063.24x36", 0.6096, 0.0016, 0.9144},
    {"board.diamondplate.0_025.36x36", 0.9144, 0.000635, 0.9144},
    {"roundboard.pine.305.18", 0.3048, 0.3048, 0.018},
    {"roundboard.pine.457.18", 0.4572, 0.4572, 0.018},
    {"roundboard.pine.610.18", 0.6096, 0.6096, 0.018},
    {"roundboard.generic.305.18", 0.3048, 0.3048, 0.018},
    {"cylinder.dowel.poplar.0064.914", 0.0064, 0.0064, 0.9144},
    {"cylinder.dowel.poplar.0127.914", 0.0127, 0.0127, 0.9144},
    {"cylinder.dowel.poplar.0190.914", 0.019, 0.019, 0.9144},
    {"cylinder.dowel.poplar.0254.914", 0.0254, 0.0254, 0.9144},
    {"cylinder.dowel.oak.0190.914", 0.019, 0.019, 0.9144},
    {"cylinder.dowel.oak.0254.914", 0.0254, 0.0254, 0.9144},
    {"cylinder.closetrod.0318.1829", 0.032, 0.032, 1.8288},
    {"cylinder.closetrod.0349.2438", 0.035, 0.035, 2.4384},
    {"tube.pvc.075.10ft", 0.0267, 0.0267, 3.048},
    {"tube.pvc.100.10ft", 0.0334, 0.0334, 3.048},
    {"tube.pvc.150.10ft", 0.0483, 0.0483, 3.048},
    {"tube.pvc.200.10ft", 0.0603, 0.0603, 3.048},
    {"tube.emt.050.10ft", 0.0177, 0.0177, 3.048},
    {"tube.emt.075.10ft", 0.0233, 0.0233, 3.048},
    {"tube.emt.100.10ft", 0.0292, 0.0292, 3.048},
    {"tube.blackpipe.050.10ft", 0.021, 0.021, 3.048},
    {"tube.blackpipe.075.10ft", 0.0267, 0.0267, 3.048},
    {"tube.galvanized.075.10ft", 0.0267, 0.0267, 3.048},
    {"tube.copper.050.10ft", 0.01588, 0.01588, 3.048},
    {"tube.copper.075.10ft", 0.02223, 0.02223, 3.048},
    {"wave.galvanized.660x2438", 0.6604, 0.012, 2.4384},
    {"wave.galvanized.660x3658", 0.6604, 0.012, 3.6576},
    {"wave.polycarbonate.660x2438", 0.6604, 0.012, 2.4384},
    {"wave.rpanel.painted.914x2438", 0.9144, 0.015, 2.4384},
    {"wireMesh.square.025in.914x3048", 0.9144, 0.001, 3.048},
    {"wireMesh.square.050in.914x3048", 0.9144, 0.001, 3.048},
    {"wireMesh.hex.100in.914x7620", 0.9144, 0.0005, 7.62},
    {"wireMesh.diamond.610x1219", 0.6096, 0.0015, 1.2192},
    {"steel.lAngle.steel.19", 0.019, 0.019, 0.9144},
    {"steel.lAngle.steel.32", 0.032, 0.032, 0.9144},
    {"steel.lAngle.steel.38", 0.038, 0.038, 0.9144},
    {"steel.lAngle.alumi.19", 0.019, 0.019, 0.9144},
    {"steel.lAngle.alumi.32", 0.032, 0.032, 0.9144},
    {"steel.flatBar.steel.19", 0.019, 0.0032, 0.9144},
    {"steel.flatBar.steel.32", 0.032, 0.0032, 0.9144},
    {"steel.flatBar.alumi.19", 0.019, 0.0032, 0.9144},
    {"steel.squareTube.steel.19", 0.019, 0.019, 0.9144},
    {"steel.squareTube.steel.25", 0.025, 0.025, 0.9144},
    {"steel.squareTube.alumi.19", 0.019, 0.019, 0.9144},
    {"steel.channel.steel.76", 0.076, 0.038, 1.8288},
    {"steel.hBeam.steel.102", 0.102, 0.102, 3.048},
};

// Compares by index, so a row in the wrong place fails even if its values are right. The helper
// has to return void because ASSERT_EQ leaves it with a plain return.
void expectRows(const StandardSet& set, const SizedId* rows, std::size_t count) {
    // Stops before the loop when the lengths differ, since the loop would otherwise read past the
    // end of a short set. Only this helper returns; the caller goes on to the next set.
    ASSERT_EQ(set.standards.size(), count) << set.id;
    for (std::size_t i = 0; i < count; ++i) {
        const Standard& s = set.standards[i];
        EXPECT_EQ(s.id, rows[i].id);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so a size computed from feet or
        // millimetres still matches the decimal written in the table.
        EXPECT_DOUBLE_EQ(s.size.x, rows[i].x) << s.id;
        EXPECT_DOUBLE_EQ(s.size.y, rows[i].y) << s.id;
        EXPECT_DOUBLE_EQ(s.size.z, rows[i].z) << s.id;
    }
}

TEST(BuiltInStandardSets, EveryRowHasItsIdAndSizeInListOrder) {
    // std::size takes the count from the array itself, so a new row in the table needs no second
    // number here.
    expectRows(PRESET_BASIC_SET, BASIC_ROWS, std::size(BASIC_ROWS));
    expectRows(PRESET_BASIC_US_SET, BASIC_US_ROWS, std::size(BASIC_US_ROWS));
}

// Rows and groups (same target type and name) per target type.
std::map<std::string, std::pair<int, int>> inventory(const StandardSet& set) {
    // Counts rows and collects names side by side; the set drops repeats, so its size is the
    // number of groups. Lumber with 26 rows and 23 names has three rows that are further sizes of
    // a name already seen.
    std::map<std::string, std::pair<int, std::set<std::string>>> seen;
    for (const Standard& s : set.standards) {
        seen[s.targetType].first++;
        seen[s.targetType].second.insert(s.name);
    }
    std::map<std::string, std::pair<int, int>> out;
    // The name sets have done their work once counted, so only the two numbers per type go out,
    // which lets the expected values be written as plain pairs.
    for (const auto& [type, entry] : seen) {
        out[type] = {entry.first, static_cast<int>(entry.second.size())};
    }
    return out;
}

TEST(BuiltInStandardSets, InventoryOfRowsAndGroups) {
    // Each pair is rows, then distinct names. The rows add up to 109 here and 107 in the second
    // map, the lengths of the two row tables above.
    const std::map<std::string, std::pair<int, int>> basic = {
        {"lumber", {26, 23}}, {"board", {35, 14}},  {"roundBoard", {4, 2}},  {"cylinder", {8, 3}},
        {"tube", {9, 4}},     {"waveBoard", {7, 6}}, {"wireMesh", {4, 3}},    {"steelProfile", {16, 7}}};
    const std::map<std::string, std::pair<int, int>> basicUs = {
        {"lumber", {28, 26}}, {"board", {34, 15}},  {"roundBoard", {4, 2}}, {"cylinder", {8, 3}},
        {"tube", {12, 5}},    {"waveBoard", {4, 3}}, {"wireMesh", {4, 4}},   {"steelProfile", {13, 8}}};
    // Whole maps are compared, so a target type that appears unexpectedly or vanishes fails too,
    // not only a wrong count.
    EXPECT_EQ(inventory(PRESET_BASIC_SET), basic);
    EXPECT_EQ(inventory(PRESET_BASIC_US_SET), basicUs);
}

TEST(BuiltInStandardSets, SetHeadsAndStoreOrder) {
    const std::vector<StandardSet> sets = builtInStandardSets();
    // A wrong number of sets ends the test here, before the loop uses the same index on the list
    // of ids.
    ASSERT_EQ(sets.size(), 4u);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // The position counts as well as the id: the sets must come out in the order of
        // BUILTIN_STANDARD_SET_IDS.
        EXPECT_EQ(sets[i].id, BUILTIN_STANDARD_SET_IDS[i]);
        EXPECT_FALSE(sets[i].editable);
    }
    EXPECT_EQ(PRESET_BASIC_SET.name, "標準の規格");
    EXPECT_EQ(PRESET_BASIC_SET.version, "3.2");
    EXPECT_EQ(PRESET_BASIC_SET.region, "ja-JP");
    EXPECT_EQ(PRESET_BASIC_SET.currency, "JPY");
    // Tests only that remarks are present; their wording may change without touching this test.
    EXPECT_TRUE(PRESET_BASIC_SET.remarks);
    EXPECT_EQ(PRESET_BASIC_US_SET.name, "North American Standard");
    EXPECT_EQ(PRESET_BASIC_US_SET.region, "en-US");
    EXPECT_EQ(PRESET_BASIC_US_SET.currency, "USD");
    EXPECT_TRUE(PRESET_BASIC_US_SET.remarks);
    for (const StandardSet* printer : {&PRINTER_PARTS_SET, &PRINTER_PARTS_SET_US}) {
        EXPECT_EQ(printer->version, "4.0");
        // Printer parts carry no unit price, as the test of their records shows, and the sets
        // accordingly name no currency.
        EXPECT_FALSE(printer->currency);
        EXPECT_FALSE(printer->remarks);
    }
    EXPECT_EQ(PRINTER_PARTS_SET.name, "3Dプリンタパーツ");
    EXPECT_EQ(PRINTER_PARTS_SET.region, "ja-JP");
    EXPECT_EQ(PRINTER_PARTS_SET_US.name, "3D Printer Parts");
    EXPECT_EQ(PRINTER_PARTS_SET_US.region, "en-US");
}

TEST(BuiltInStandardSets, BasicRowsCarryTheFieldsOfTheirType) {
    for (const StandardSet* set : {&PRESET_BASIC_SET, &PRESET_BASIC_US_SET}) {
        // Created anew for each set because ids are unique only within one. steel.flatBar.steel.19
        // is in both, 0.003 thick and 1 m long in the first, 0.0032 and 0.9144 in the second, so
        // an id needs its set to identify a row.
        std::set<std::string> ids;
        for (const Standard& s : set->standards) {
            SCOPED_TRACE(s.id);
            EXPECT_TRUE(ids.insert(s.id).second) << "repeated id";
            EXPECT_EQ(s.category, categoryForTargetType(s.targetType));
            // These are tests for presence, not for a value above zero: the generic round board
            // has a price of 0 and passes.
            EXPECT_TRUE(s.unitPrice && s.diffuseColor && s.remarks);
            EXPECT_FALSE(s.brandName || s.opacity || s.wireMeshCellSize);
            // Corrugated sheets and meshes must have no specific gravity at all. The same flag
            // serves the specular check below, where these two types and tubes are the ones that
            // carry the field.
            const bool noWeight = s.targetType == "waveBoard" || s.targetType == "wireMesh";
            EXPECT_EQ(s.specificGravity.has_value(), !noWeight);
            // roundBoard is left out on purpose of this list: its rows must have no texture,
            // unlike board. A texture id of 0, as on the closet bar, still counts as present.
            const bool textured = s.targetType == "lumber" || s.targetType == "board" ||
                                  s.targetType == "cylinder";
            EXPECT_EQ(s.textureId.has_value(), textured);
            // The equality works in both directions, so a specular value on lumber fails just as a
            // missing one on a tube does.
            EXPECT_EQ(s.specular.has_value(), s.targetType == "tube" || noWeight);
            if (s.targetType == "tube") {
                EXPECT_TRUE(s.tubeSubType && s.tubeThickness);
            }
            if (s.targetType == "waveBoard") {
                EXPECT_TRUE(s.waveSubType && s.waveThickness);
            }
            if (s.targetType == "wireMesh") {
                EXPECT_TRUE(s.wireMeshSubType);
            }
            if (s.targetType == "steelProfile") {
                EXPECT_TRUE(s.steelShape && s.steelMaterial && s.steelThickness);
                // Any material other than "steel" is expected to weigh 2.7, so a third material in
                // the built-in rows would need its own case here.
                EXPECT_DOUBLE_EQ(*s.specificGravity, *s.steelMaterial == "steel" ? 7.85 : 2.7);
            }
            // Every basic row survives the import check unchanged.
            EXPECT_EQ(validateStandard(standardToJson(s)), s);
        }
    }
}

// Returns a reference into the set it was given, so the set must outlive the result and must not
// be a temporary.
const Standard& find(const StandardSet& set, const std::string& id) {
    const auto it = std::find_if(set.standards.begin(), set.standards.end(),
                                 [&](const Standard& s) { return s.id == id; });
    if (it == set.standards.end()) {
        // Throwing makes a mistyped id fail the test with that id in the message; there is no end
        // iterator or null for a caller to check.
        throw std::runtime_error("no standard " + id);
    }
    return *it;
}

// One expected row with all its compared values. The set is part of it because an id can occur in
// both basic sets, and an empty gravity or texture means that the field must be absent, not that
// it goes unchecked.
struct TellingRow {
    const StandardSet* set;
    const char* id;
    const char* name;
    Vec3 size;
    std::optional<double> gravity;
    double price;
    std::optional<int> texture;
    ColorRgb color;
    const char* typeFields;  // the type fields and specular as JSON
};

TEST(BuiltInStandardSets, TellingRowsInEveryField) {
    // The rows from the first set cover each of its eight target types, so every kind of type
    // field is compared by value at least once. Remarks are the exception, since they are erased
    // below without a comparison.
    const TellingRow rows[] = {
        {&PRESET_BASIC_SET, "lumber.spf.2x4.6f", "SPF 2x4材", {0.089, 0.038, 1.82}, 0.4, 600, 1, {1, 1, 0.8}, "{}"},
        {&PRESET_BASIC_SET, "board.merkusi.18.910x1820", "メルクシパイン集成材 18mm", {0.91, 0.018, 1.82}, 0.5, 6980, 2, {1, 1, 0.85}, "{}"},
        {&PRESET_BASIC_SET, "board.checkerplate.3_2.450x600", "縞鋼板 3.2mm", {0.45, 0.0032, 0.6}, 7.85, 3080, 5, {0.62, 0.63, 0.65}, "{}"},
        {&PRESET_BASIC_SET, "roundboard.generic.300.18", "丸い板材", {0.3, 0.3, 0.018}, 0.5, 0, std::nullopt, {0.85, 0.85, 0.85}, "{}"},
        {&PRESET_BASIC_SET, "cylinder.closetbar.25.1820", "クローゼットパイプ", {0.025, 0.025, 1.82}, 7.85, 1200, 0, {0.78, 0.78, 0.78}, "{}"},
        {&PRESET_BASIC_SET, "tube.tankan.48.6.3m", "単管パイプ", {0.0486, 0.0486, 3}, 7.85, 2200, std::nullopt, {0.78, 0.78, 0.78},
         R"({"tubeThickness":0.0024,"specular":0.5,"tubeSubType":"plated"})"},
        {&PRESET_BASIC_SET, "wave.poly.small.6557.1820", "ポリカ波板 (小波)", {0.655, 0.012, 1.82}, std::nullopt, 1500, std::nullopt, {0.8, 0.85, 1},
         R"({"waveThickness":0.0007,"specular":0.5,"waveSubType":"sineSmall"})"},
        {&PRESET_BASIC_SET, "wireMesh.hex.910.1820", "亀甲金網", {0.91, 0.002, 1.82}, std::nullopt, 2800, std::nullopt, {0.745, 0.745, 0.745},
         R"({"specular":0.6,"wireMeshSubType":"hex"})"},
        {&PRESET_BASIC_SET, "steel.channel.steel.60", "チャンネル 鋼", {0.06, 0.03, 1}, 7.85, 2900, std::nullopt, {0.1, 0.1, 0.2},
         R"({"steelThickness":0.0023,"steelShape":"channel","steelMaterial":"steel"})"},
        {&PRESET_BASIC_US_SET, "lumber.spf.2x4.8ft", "SPF 2x4", {0.089, 0.038, 2.4384}, 0.4, 5, 1, {1, 1, 0.8}, "{}"},
        {&PRESET_BASIC_US_SET, "board.plywood.balticbirch.18.1524x1524", "Baltic Birch", {1.524, 0.018, 1.524}, 0.68, 100, 6, {0.96, 0.88, 0.7}, "{}"},
        {&PRESET_BASIC_US_SET, "board.diamondplate.0_025.12x12", "Aluminum Diamond Plate", {0.3048, 0.000635, 0.3048}, 2.7, 13, 5, {0.72, 0.73, 0.75}, "{}"},
        {&PRESET_BASIC_US_SET, "cylinder.dowel.poplar.0127.914", "Poplar Dowel", {0.0127, 0.0127, 0.9144}, 0.45, 3.5, 1, {0.95, 0.85, 0.6}, "{}"},
        {&PRESET_BASIC_US_SET, "tube.copper.050.10ft", "Copper Pipe Type M", {0.01588, 0.01588, 3.048}, 8.96, 22, std::nullopt, {0.72, 0.45, 0.2},
         R"({"tubeThickness":0.000711,"specular":0.5,"tubeSubType":"copper"})"},
        {&PRESET_BASIC_US_SET, "wave.rpanel.painted.914x2438", "R-Panel Metal Roofing", {0.9144, 0.015, 2.4384}, std::nullopt, 48, std::nullopt, {0.6, 0.15, 0.15},
         R"({"waveThickness":0.0007,"specular":0.5,"waveSubType":"trapezoidal"})"},
        {&PRESET_BASIC_US_SET, "steel.hBeam.steel.102", "Steel I-Beam", {0.102, 0.102, 3.048}, 7.85, 180, std::nullopt, {0.54, 0, 0},
         R"({"steelThickness":0.0064,"steelShape":"hBeam","steelMaterial":"steel"})"},
    };
    for (const TellingRow& row : rows) {
        SCOPED_TRACE(row.id);
        const Standard& s = find(*row.set, row.id);
        EXPECT_EQ(s.name, row.name);
        EXPECT_EQ(s.size, row.size);
        // Two optionals are equal when both are empty or both hold the same value, so the
        // corrugated sheet with std::nullopt fails if it gains a gravity.
        EXPECT_EQ(s.specificGravity, row.gravity);
        EXPECT_EQ(s.unitPrice, row.price);
        EXPECT_EQ(s.textureId, row.texture);
        EXPECT_EQ(s.diffuseColor, row.color);
        // What is left after the common fields is exactly the type fields.
        Json rest = standardToJson(s);
        // Erasing a key that is absent does nothing, so the mesh without a gravity and the tube
        // without a texture need no special case.
        for (const char* common : {"id", "name", "category", "targetType", "size", "specificGravity",
                                   "unitPrice", "remarks", "textureId", "diffuseColor"}) {
            rest.erase(common);
        }
        // A row with "{}" must have nothing left, while the copper pipe must keep exactly its
        // wall, specular and subtype. The expected text follows the order in which the record is
        // written.
        EXPECT_EQ(rest, Json::parse(row.typeFields));
    }
}

TEST(BuiltInStandardSets, PrinterPartsShareIdsAndDifferInNames) {
    // The three lengths are settled first because the loop below indexes both sets and the name
    // table up to a fixed 13.
    ASSERT_EQ(PRINTER_PARTS_STANDARDS.size(), 13u);
    ASSERT_EQ(PRINTER_PARTS_SET.standards.size(), 13u);
    ASSERT_EQ(PRINTER_PARTS_SET_US.standards.size(), 13u);
    // Japanese name first, English second, in list order. The pairs are matched by index, so
    // moving a part in the sets means moving its pair here.
    const std::pair<const char*, const char*> names[] = {
        {"四角い板パーツ", "Square Plate"}, {"四角柱パーツ", "Square Prism"}, {"円柱パーツ", "Cylinder"},
        {"円錐パーツ", "Cone"}, {"球パーツ", "Sphere"}, {"円錐台パーツ", "Truncated Cone"},
        {"直角三角柱パーツ", "Right Triangular Prism"}, {"1/4円柱パーツ", "Quarter Cylinder"},
        {"丸い穴パーツ", "Round Hole"}, {"六角穴パーツ", "Hexagonal Hole"}, {"パイプパーツ", "Pipe"},
        {"文字パーツ", "Text"}, {"自由形状パーツ", "Custom Shape"}};
    for (std::size_t i = 0; i < 13; ++i) {
        const Standard& ja = PRINTER_PARTS_SET.standards[i];
        const Standard& en = PRINTER_PARTS_SET_US.standards[i];
        SCOPED_TRACE(ja.id);
        // Both languages use the same id for a part, so the id stays the same whichever set a part
        // is taken from, and only the set tells the language.
        EXPECT_EQ(ja.id, en.id);
        EXPECT_EQ(ja.name, names[i].first);
        EXPECT_EQ(en.name, names[i].second);
        EXPECT_EQ(ja.category, "printerParts");
        EXPECT_EQ(ja.targetType, "extrude");
        EXPECT_EQ(ja.specificGravity, PRINTER_PART_SPECIFIC_GRAVITY);
        EXPECT_EQ(ja.diffuseColor, PRINTER_PART_COLOR);
        // The or is false only when all three fields are unset, so one stray price, texture or
        // remark is enough to fail.
        EXPECT_FALSE(ja.unitPrice || ja.textureId || ja.remarks);
        // The shape is the part of the id after the prefix: printerParts.frustum must have the
        // shape "frustum". Renaming one without the other breaks this link.
        EXPECT_EQ(ja.extrudeShape, ja.id.substr(std::string("printerParts.").size()));
    }
    const Standard& frustum = find(PRINTER_PARTS_SET, "printerParts.frustum");
    // The top is half as wide as the 0.02 base, which is what makes this a truncated cone and not
    // a cylinder.
    EXPECT_EQ(frustum.extrudeTopDiameter, 0.01);
    EXPECT_EQ(frustum.size, (Vec3{0.02, 0.02, 0.04}));
    EXPECT_EQ(find(PRINTER_PARTS_SET, "printerParts.pipe").extrudeHoleDiameter, 0.02);
    EXPECT_EQ(find(PRINTER_PARTS_SET, "printerParts.text").extrudeText, "Text");
    EXPECT_EQ(find(PRINTER_PARTS_SET, "printerParts.panel").size, (Vec3{0.1, 0.001, 0.1}));
}

TEST(DefaultSetIdForRegion, OnlyEnUsGivesTheNorthAmericanSet) {
    EXPECT_EQ(defaultSetIdForRegion("en-US"), "preset.basic.us");
    // The match is on the full tag, so "en" alone falls back to the first basic set, as do the
    // empty string and a region that has no set of its own.
    for (const char* other : {"ja-JP", "", "en", "de-DE"}) {
        EXPECT_EQ(defaultSetIdForRegion(other), "preset.basic") << other;
    }
}

// Starts from a record that passes the check and lays the patch over it, so each case shows only
// what it changes. A patch can replace or add a member but not remove one.
Json lumber(const char* patch = "{}") {
    Json base = Json::parse(R"({"id":"a","name":"A","category":"lumber","targetType":"lumber",
                                "size":{"x":0.03,"y":0.04,"z":1}})");
    // With true, nested objects are merged member by member, so a patch that names only size.z
    // would keep x and y. A value that is not an object, such as the array case, replaces the
    // whole size.
    base.update(Json::parse(patch), true);
    return base;
}

TEST(ValidateStandard, RefusesWhatLacksARequiredField) {
    // Each patch spoils a single required field, so a refusal can have only that cause. Sizes must
    // be numbers above 0 and at most 100: 0, -0.03 and 100.5 fail, and the text "0.03" is not
    // converted.
    const char* refused[] = {
        R"({"name":""})", R"({"id":""})", R"({"category":"metal"})", R"({"targetType":"pipe"})",
        R"({"size":{"x":0.03,"y":0.04,"z":0}})", R"({"size":{"x":-0.03,"y":0.04,"z":1}})",
        R"({"size":{"x":0.03,"y":0.04,"z":100.5}})", R"({"size":{"x":"0.03","y":0.04,"z":1}})",
        R"({"size":[0.03,0.04,1]})"};
    for (const char* patch : refused) {
        EXPECT_FALSE(validateStandard(lumber(patch))) << patch;
    }
    // Valid JSON of the wrong kind must give an empty result, not an exception, because an
    // imported list may hold anything.
    for (const char* notAnObject : {"[]", "\"text\"", "null", "3"}) {
        EXPECT_FALSE(validateStandard(Json::parse(notAnObject))) << notAnObject;
    }
    // The upper limit itself is allowed, which together with the refused 100.5 fixes the
    // comparison as inclusive.
    EXPECT_TRUE(validateStandard(lumber(R"({"size":{"x":100,"y":100,"z":100}})")));
    // The pairing of category and target type is not checked.
    EXPECT_TRUE(validateStandard(lumber(R"({"targetType":"tube"})")));
}

TEST(ValidateStandard, OptionalFieldsAreKeptOrDroppedOneByOne) {
    // A patch for the lumber record together with what must be left of it, so a case covers both
    // what is kept and what is dropped.
    struct Case {
        const char* patch;
        const char* kept;  // the optional members that come out, as JSON
    };
    // A bad optional field is dropped without refusing the record or its neighbours: an unknown
    // tubeSubType goes while the thickness beside it stays. Zero is a valid price but not a valid
    // gravity or steel thickness. The texture range is tested before the fraction is cut off: 3.7
    // becomes 3, but 7.5 is dropped although it would be cut to the allowed 7. A colour stands or
    // falls as a whole, so a green of 1.2 removes red and blue too, whereas an extra alpha is
    // simply left out.
    const Case cases[] = {
        {R"({"specificGravity":0})", "{}"},
        {R"({"specificGravity":100})", R"({"specificGravity":100})"},
        {R"({"unitPrice":0})", R"({"unitPrice":0})"},
        {R"({"unitPrice":-1})", "{}"},
        {R"({"textureId":7})", R"({"textureId":7})"},
        {R"({"textureId":3.7})", R"({"textureId":3})"},
        {R"({"textureId":7.5})", "{}"},
        {R"({"diffuseColor":{"r":0.5,"g":1.2,"b":0.1}})", "{}"},
        {R"({"diffuseColor":{"r":0.5,"g":0.2,"b":0.1,"a":1}})", R"({"diffuseColor":{"r":0.5,"g":0.2,"b":0.1}})"},
        {R"({"tubeSubType":"iron","tubeThickness":0.002})", R"({"tubeThickness":0.002})"},
        {R"({"steelThickness":0,"specular":1,"opacity":1.5})", R"({"specular":1})"},
        {R"({"brandName":"","remarks":"note"})", R"({"remarks":"note"})"},
        {R"({"extrudeShape":"rightTriangle"})", "{}"},
        {R"({"extrudeShape":"text","extrudeText":"Hi","extrudeSvgPath":"M0 0","other":1})",
         R"({"extrudeShape":"text","extrudeText":"Hi"})"},
    };
    for (const Case& c : cases) {
        const auto s = validateStandard(lumber(c.patch));
        // Must come before the dereference below, because reading an empty optional is undefined.
        ASSERT_TRUE(s) << c.patch;
        Json rest = standardToJson(*s);
        // These five are in every valid record. With them gone, the remainder shows an unexpected
        // survivor as clearly as a missing field.
        for (const char* required : {"id", "name", "category", "targetType", "size"}) {
            rest.erase(required);
        }
        EXPECT_EQ(rest, Json::parse(c.kept)) << c.patch;
    }
}

TEST(StandardJson, MembersFollowTheRecordOrderNotTheStructs) {
    Standard s = PRESET_BASIC_SET.standards.front();
    // Neither field occurs on the lumber row, so setting them shows where they are placed. It also
    // shows that the writer goes by which fields are set and not by the target type.
    s.specular = 0.2;
    s.tubeSubType = "pvc";
    std::vector<std::string> keys;
    const Json written = standardToJson(s);
    // Walks the members in stored order, so the test also needs a Json type that keeps insertion
    // order and does not sort its keys.
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    // Unset fields such as opacity are missing altogether, not written as null. Anyone adding a
    // field to the record has to choose its place in this order.
    const std::vector<std::string> expected = {"id", "name", "category", "targetType", "size",
                                               "specificGravity", "unitPrice", "remarks", "textureId",
                                               "diffuseColor", "specular", "tubeSubType"};
    EXPECT_EQ(keys, expected);
}

// Sets only the id and the size: the comparison is tested by size, and the id lets the sort check
// below tell equal sizes apart.
Standard sized(double x, double y, double z, const char* id = "s") {
    Standard s;
    s.id = id;
    s.size = {x, y, z};
    return s;
}

TEST(CompareStandardSizes, VolumeThenLengthWidthHeight) {
    EXPECT_LT(compareStandardSizes(sized(1, 1, 1), sized(1, 1, 2)), 0);
    // A volume of 3 sorts after 2 although its length is the shorter one, so length matters only
    // once the volumes tie.
    EXPECT_GT(compareStandardSizes(sized(3, 1, 1), sized(1, 1, 2)), 0);
    // Equal volumes (within a billionth): the shorter length first, then the narrower.
    EXPECT_LT(compareStandardSizes(sized(2, 1, 1), sized(1, 1, 2)), 0);
    // Volume 2 and length 1 on both sides, so the width x decides: 1 comes before 2, even though
    // the heights run the other way.
    EXPECT_LT(compareStandardSizes(sized(1, 2, 1), sized(2, 1, 1)), 0);
    // Volumes a billionth apart tie; the minutely longer one sorts after.
    EXPECT_GT(compareStandardSizes(sized(1, 1, 1 + 1e-12), sized(1, 1, 1)), 0);
    // The volumes are 2.0000000002 and 2, close enough to tie. By volume the first would sort
    // later; by length, 1.0000000001 against 2, it sorts earlier.
    EXPECT_LT(compareStandardSizes(sized(2, 1, 1.0000000001), sized(1, 1, 2)), 0) << "by z, not volume";
    EXPECT_EQ(compareStandardSizes(sized(1, 2, 3), sized(1, 2, 3)), 0);
    // Full ties keep their order in a stable sort.
    std::vector<Standard> list = {sized(1, 1, 2, "b1"), sized(1, 1, 1, "a"), sized(1, 1, 2, "b2")};
    std::stable_sort(list.begin(), list.end(), [](const Standard& a, const Standard& b) {
        // Turns the three-way result into the strict less-than that std::stable_sort requires.
        // With <= two equal sizes would each come before the other, which breaks its contract.
        return compareStandardSizes(a, b) < 0;
    });
    EXPECT_EQ(list[0].id, "a");
    EXPECT_EQ(list[1].id, "b1");
    EXPECT_EQ(list[2].id, "b2");
}

TEST(StandardIds, SuffixFromTheRandomNumberAndTheClock) {
    // Fixes the random number and the clock so that ids can be predicted, and keeps the replaced
    // source for the last line of the test.
    IdSource previous = setIdSource({[] { return 0.5; }, [] { return std::int64_t{1700000001295}; }});
    // 0.5 in base 36 is 0.i; 1295 ms (mod 10000) is "zz".
    EXPECT_EQ(newUserSetId(), "user.izz");
    // Category and target type come before the suffix, in that order, and the fixed source gives
    // the same "izz" as for the set id.
    EXPECT_EQ(newUserStandardId("lumber", "lumber"), "user.lumber.lumber.izz");
    // The returned value is the fixed source from above and can be dropped; previous still holds
    // the original one.
    setIdSource({[] { return 0.123456789; }, [] { return std::int64_t{10000}; }});
    const std::string id = newUserSetId();
    EXPECT_EQ(id.substr(0, 5), "user.");
    // Five characters of prefix, six of the random part and one of the clock. The long base 36
    // fraction is cut to six digits, while 0.5 gave a single digit, so short fractions are not
    // padded and the length of an id varies.
    EXPECT_EQ(id.size(), 5u + 6u + 1u);
    // 10000 modulo 10000 is 0, and it is still written as a digit, so the clock part is not empty.
    EXPECT_EQ(id.back(), '0');
    // Puts the original source back, or later tests in the same process would go on getting the
    // fixed values. The checks above are EXPECT and not ASSERT, so a failed one does not skip this
    // line.
    setIdSource(std::move(previous));
}

}  // namespace
}  // namespace tevro
