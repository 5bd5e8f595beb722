// Beam deflection: known cases of the four load cases, the span / 240 limit,
// the species' moduli, the texts, the drawn shape and the sizes taken from a
// selected board.
#include "core/motion/deflection.h"

#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tevro {
namespace {

using S = BeamSupport;
using L = BeamLoad;

TEST(Deflection, KnownBeams) {
    struct Case {
        const char* name;
        // The values in order are length in mm, load in kg, width and thickness in mm, Young's
        // modulus in GPa, then support and load.
        DeflectionInput in;
        double deflectionMm;
        double allowableMm;
        bool exceeds;
    };
    // First row: 10 kg is 98.07 N, and P L^3 / (48 E I) with I = 5.0871e-8 m^4 gives 4.0898 mm,
    // over the limit of 910 / 240 = 3.7917. Swapping width and thickness divides the result by (89
    // / 19)^2, about 21.9. A negative load bends the other way and never exceeds the limit.
    const std::vector<Case> cases = {
        {"Japanese defaults", {910, 10, 89, 19, 7.4, S::Simple, L::Point}, 4.0898, 3.7917, true},
        {"swapped section", {910, 10, 19, 89, 7.4, S::Simple, L::Point}, 0.1864, 3.7917, false},
        {"English defaults", {914.4, 9.0718474, 89, 19, 7.4, S::Simple, L::Point}, 3.7643, 3.81,
         false},
        {"shelf, spread load", {900, 20, 300, 18, 8.3, S::Simple, L::Distributed}, 1.5384, 3.75,
         false},
        {"2x4 on edge", {1820, 50, 38, 89, 7.4, S::Simple, L::Point}, 3.7279, 7.5833, false},
        {"cantilever, tip load", {300, 5, 89, 19, 7.4, S::Cantilever, L::Point}, 1.1723, 1.25,
         false},
        {"cantilever, spread", {400, 15, 600, 18, 4.9, S::Cantilever, L::Distributed}, 0.8236,
         1.6667, false},
        {"no load", {910, 0, 89, 19, 7.4, S::Simple, L::Point}, 0, 3.7917, false},
        {"negative load", {910, -10, 89, 19, 7.4, S::Simple, L::Point}, -4.0898, 3.7917, false},
    };
    for (const Case& c : cases) {
        const DeflectionResult r = computeDeflection(c.in);
        // The table is rounded to four decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR(r.deflectionMm, c.deflectionMm, 5e-5) << c.name;
        const AllowableDeflection a = allowableDeflection(r.deflectionMm, c.in.lengthMm);
        EXPECT_NEAR(a.allowableMm, c.allowableMm, 5e-5) << c.name;
        EXPECT_EQ(a.exceeds, c.exceeds) << c.name;
    }
    EXPECT_NEAR(computeDeflection(cases[0].in).momentOfInertia, 5.0871e-8, 5e-13);
    EXPECT_DOUBLE_EQ(rectMomentOfInertia(0.089, 0.019), 0.089 * 0.019 * 0.019 * 0.019 / 12);
}

TEST(Deflection, CasesScaleFromTheSimplePointLoad) {
    DeflectionInput in{910, 10, 89, 19, 7.4, S::Simple, L::Point};
    const double simplePoint = computeDeflection(in).deflectionMm;
    struct Case {
        S support;
        L load;
        double factor;
    };
    // The coefficients of P L^3 / (E I) are 1/48, 5/384, 1/3 and 1/8, with the same total load in
    // each case. Divided by 1/48, the last three give 5/8, 16 and 6.
    for (const Case& c : {Case{S::Simple, L::Distributed, 5.0 / 8}, Case{S::Cantilever, L::Point, 16},
                          Case{S::Cantilever, L::Distributed, 6}}) {
        in.support = c.support;
        in.load = c.load;
        EXPECT_NEAR(computeDeflection(in).deflectionMm, c.factor * simplePoint, 1e-9) << c.factor;
    }
}

TEST(Deflection, InvalidInputAndTheLimitEdge) {
    // Each input spoils one value: length, width, thickness or modulus. Zero or less gives NaN
    // instead of a division by zero or a meaningless sag. A load of 0 is not among them, as it is
    // valid.
    for (const DeflectionInput& in : {DeflectionInput{0, 10, 89, 19, 7.4},
                                      DeflectionInput{910, 10, 0, 19, 7.4},
                                      DeflectionInput{910, 10, 89, -1, 7.4},
                                      DeflectionInput{910, 10, 89, 19, 0}}) {
        EXPECT_TRUE(std::isnan(computeDeflection(in).deflectionMm));
    }
    // NaN must not be reported as exceeding the limit, and neither must a span of 0.
    const AllowableDeflection nan = allowableDeflection(NAN, 910);
    EXPECT_TRUE(std::isnan(nan.allowableMm));
    EXPECT_FALSE(nan.exceeds);
    EXPECT_FALSE(allowableDeflection(1, 0).exceeds);
    // 960 / 240 is exactly 4, so the comparison has to be strictly greater.
    EXPECT_FALSE(allowableDeflection(4, 960).exceeds) << "equal to span / 240 is within";
    EXPECT_TRUE(allowableDeflection(4.000001, 960).exceeds);
}

TEST(Deflection, SpeciesModuli) {
    const auto& species = WOOD_SPECIES_YOUNG();
    const std::vector<double> gpa = {21.6, 18.1, 15.7, 14.2, 12.3, 11.8, 11.3,
                                     9.8,  8.8,  8.3,  7.8,  7.4,  4.9};
    // Stops the test on a length mismatch, since the loop indexes both lists together.
    ASSERT_EQ(species.size(), gpa.size());
    for (std::size_t i = 0; i < gpa.size(); ++i) {
        EXPECT_DOUBLE_EQ(species[i].youngGpa, gpa[i]) << species[i].labelKey;
    }
    EXPECT_STREQ(species[DEFAULT_SPECIES_INDEX].labelKey, "deflection.species.spf");
    // 0.25 tf/cm2 = 0.02451... GPa; a value ending in exactly 5 rounds up.
    EXPECT_DOUBLE_EQ(tfPerCm2ToGpa(0.25 / 0.0980665 * 10), 2.5);
}

TEST(Deflection, DefaultsAndTexts) {
    struct Lang {
        const char* code;
        double length, load;
    };
    // The English values are 36 in and 20 lb in metric units. Case and region are ignored, so
    // "EN-us" is English, while "e" and an empty code fall back to the other defaults.
    for (const Lang& l : {Lang{"ja", 910, 10}, Lang{"en", 914.4, 9.0718474},
                          Lang{"EN-us", 914.4, 9.0718474}, Lang{"e", 910, 10}, Lang{"", 910, 10}}) {
        const DeflectionDefaults d = deflectionDefaults(l.code);
        EXPECT_EQ(d.lengthMm, l.length) << l.code;
        EXPECT_EQ(d.loadKg, l.load) << l.code;
    }
    EXPECT_EQ(formatDeflectionMm(4.0898, UnitSystem::Metric), "4.1 mm");
    EXPECT_EQ(formatDeflectionMm(0, UnitSystem::Metric), "0.0 mm");
    // 3.175 / 25.4 is exactly 0.125 in. The millimetres in brackets are rounded to one decimal,
    // giving 3.2.
    EXPECT_EQ(formatDeflectionMm(3.175, UnitSystem::Imperial), "0.125\" (3.2 mm)");
    EXPECT_EQ(formatDeflectionMm(NAN, UnitSystem::Metric), "—");
}

TEST(Deflection, ShapesAndDiagram) {
    for (S s : {S::Simple, S::Cantilever}) {
        for (L l : {L::Point, L::Distributed}) {
            EXPECT_NEAR(deflectionShape(s, l, 0), 0, 1e-12);
            // The shape is scaled to 1 at its deepest point: midspan for a simple beam, the free
            // end for a cantilever. A simple beam also returns to 0 at its far support.
            const double tMax = s == S::Simple ? 0.5 : 1;
            EXPECT_NEAR(deflectionShape(s, l, tMax), 1, 1e-12);
            EXPECT_NEAR(deflectionShape(s, l, -1), 0, 1e-12) << "clamped";
            if (s == S::Simple) {
                EXPECT_NEAR(deflectionShape(s, l, 1), 0, 1e-12);
            }
        }
    }
    EXPECT_DOUBLE_EQ(deflectionSagPx(4, 320), 4);
    // With a second argument of 320 the result equals the first until it reaches 90. 0.28125 * 320
    // is exactly 90, and 0.3 * 320 = 96 is held there. NaN, negative sag and zero length all draw
    // flat.
    EXPECT_DOUBLE_EQ(deflectionSagPx(0.28125 * 320, 320), 90);
    EXPECT_DOUBLE_EQ(deflectionSagPx(0.3 * 320, 320), 90);
    EXPECT_EQ(deflectionSagPx(NAN, 320), 0);
    EXPECT_EQ(deflectionSagPx(-1, 320), 0);
    EXPECT_EQ(deflectionSagPx(1, 0), 0);

    const auto points = deflectionPoints(S::Simple, L::Point, 10);
    // 40 segments need 41 points, so index 20 is midspan: the baseline at 70 plus a sag of 10
    // gives 80. Across, the path runs from 50 to 370 in steps of 8, which puts the middle at 210.
    ASSERT_EQ(points.size(), 41u);
    EXPECT_DOUBLE_EQ(points[20].y, 80);
    const std::string path = deflectionPath(S::Simple, L::Point, 10);
    EXPECT_TRUE(path.starts_with("M 50.00 70.00 L 58.00 ")) << path;
    EXPECT_TRUE(path.ends_with(" L 370.00 70.00")) << path;
    EXPECT_NE(path.find(" L 210.00 80.00 "), std::string::npos);
}

TEST(Deflection, SizesFromOneSelectedBoardOrLumber) {
    ObjectRecord board = newObjectRecord(ObjectType::Board);
    // Sizes are in metres, with x as width, y as thickness and z as length, and come back in
    // millimetres.
    board.size = {0.6, 0.018, 0.9};
    ObjectRecord lumber = newObjectRecord(ObjectType::Lumber);
    lumber.size = {0.089, 0.038, 1.82};
    ObjectRecord cylinder = newObjectRecord(ObjectType::Cylinder);
    // A copy of a valid board, so the zero thickness is the only reason for it to be refused.
    ObjectRecord flat = board;
    flat.size.y = 0;

    const auto sizes = deflectionSizesFromSelection({&board});
    ASSERT_TRUE(sizes);
    EXPECT_NEAR(sizes->widthMm, 600, 1e-9);
    EXPECT_NEAR(sizes->thicknessMm, 18, 1e-9);
    EXPECT_NEAR(sizes->lengthMm, 900, 1e-9);
    EXPECT_TRUE(deflectionSizesFromSelection({&lumber}));
    // Two parts are refused even though each would do alone, because the sizes must come from
    // exactly one.
    EXPECT_FALSE(deflectionSizesFromSelection({&board, &lumber}));
    EXPECT_FALSE(deflectionSizesFromSelection({}));
    EXPECT_FALSE(deflectionSizesFromSelection({&cylinder}));
    EXPECT_FALSE(deflectionSizesFromSelection({&flat}));
}

}  // namespace
}  // namespace tevro
