// Hulls of part outlines and the offsets at which one outline comes to rest
// against another along the stock.
#include "core/cutlist/footprintXZ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace tevro {
namespace {

// Stands for outlines that never meet: +INF as a drop distance, -INF as a kerf offset, where it
// leaves a maximum over several offsets unchanged.
constexpr double INF = std::numeric_limits<double>::infinity();

// Takes two opposite corners, not a corner and a size. The points start at the lowest x and z and
// go across first, the same order in which convexHullXZ returns a rectangle.
Footprint box(double x0, double z0, double x1, double z1) {
    return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
}

TEST(FootprintXZ, ConvexHull) {
    struct Case {
        const char* name;
        Footprint points;
        Footprint hull;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"two points stay as they are, sorted", {{1, 0}, {0, 0}}, {{0, 0}, {1, 0}}},
        {"exact duplicates dropped", {{0, 0}, {0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
        {"points that are not numbers dropped",
         {{0, 0}, {NAN, 0}, {1, INFINITY}, {1, 0}, {0, 1}},
         {{0, 0}, {1, 0}, {0, 1}}},
        {"inner and collinear points dropped",
         {{0, 0}, {1, 0}, {0.5, 0}, {1, 1}, {0, 1}, {0.5, 0.5}, {0, 0.5}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"trapezoid",
         {{0, 0.1}, {0, 0.5}, {0.09, 0.6}, {0.09, 0}},
         {{0, 0.1}, {0.09, 0}, {0.09, 0.6}, {0, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares ordered lists exactly, so a hull must start at its smallest x, then smallest z,
        // and go round in one fixed direction. The trapezoid therefore starts at (0, 0.1), not at
        // (0.09, 0).
        EXPECT_EQ(convexHullXZ(c.points), c.hull);
    }
}

TEST(FootprintXZ, BoundsOfNothingAreZero) {
    const FootprintBounds none = footprintBounds({});
    EXPECT_EQ(none.minX, 0);
    EXPECT_EQ(none.maxZ, 0);
    const FootprintBounds b = footprintBounds({{0.2, -1}, {0.5, 3}});
    EXPECT_EQ(b.minX, 0.2);
    EXPECT_EQ(b.maxX, 0.5);
    EXPECT_EQ(b.minZ, -1);
    EXPECT_EQ(b.maxZ, 3);
}

TEST(FootprintXZ, DropAndContact) {
    const Footprint a = box(0, 0, 0.1, 0.5);
    struct Case {
        const char* name;
        Footprint b;
        double drop;     // b as given, above a
        double contact;  // b lowered from beyond a
    };
    const Case cases[] = {
        {"straight above", box(0, 0.7, 0.1, 0.9), 0.2, 0.5},
        {"overlapping across x in part", box(0.05, 0.6, 0.2, 0.8), 0.1, 0.5},
        {"touching across at the edge counts", box(0.1, 0.6, 0.2, 0.8), 0.1, 0.5},
        {"beside: they never meet", box(0.2, 0, 0.3, 0.5), INF, 0},
        {"degenerate b", {{0, 1}, {0.1, 1}}, 0, 0.5},
        // a mitred end above the square end of a: its low corner meets first
        {"angled start", {{0, 0.8}, {0.1, 0.6}, {0.1, 1.0}, {0, 1.0}}, 0.1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double drop = dropDistanceZ(a, c.b);
        // INF minus INF is not a number, so the infinite case is compared exactly and not by a
        // tolerance.
        if (c.drop == INF) {
            EXPECT_EQ(drop, INF);
        } else {
            EXPECT_NEAR(drop, c.drop, 1e-12);
        }
        // Shifting b so that its lowest point lies at z 0 makes the contact a distance from the
        // start of the stock. For the angled start, the corner at 0.6 moves to 0 and comes to rest
        // at a's end, 0.5; as given, it has 0.6 - 0.5 = 0.1 to drop.
        EXPECT_NEAR(contactOffsetZ(a, translatedFootprint(c.b, 0, -footprintBounds(c.b).minZ)),
                    c.contact, 1e-12);
    }
    EXPECT_EQ(contactOffsetZ({}, a), 0);
    EXPECT_EQ(clearOffsetZ({}, a), 0);
    // the highest of the contacts, never below 0
    EXPECT_NEAR(clearOffsetZ({box(0, 0, 0.1, 0.2), box(0, 0, 0.05, 0.4)}, box(0, 0, 0.1, 0.1)), 0.4,
                1e-12);
    // The contact would be at -1, before the start of the stock, so the result is held at 0.
    EXPECT_EQ(clearOffsetZ({box(0, -2, 0.1, -1)}, box(0, 0, 0.1, 0.1)), 0);
}

TEST(FootprintXZ, KerfOffsetKeepsTheCutWidthBetweenOutlines) {
    const double k = 0.003;
    const Footprint a = box(0, 0, 0.1, 0.5);
    // a's far end cut at 45 degrees, and a start cut parallel to it
    const Footprint mitredEnd{{0, 0}, {0.1, 0}, {0.1, 0.5}, {0, 0.4}};
    // Its start edge z = x is parallel to mitredEnd's far edge z = 0.4 + x. An offset of 0.4 + s
    // leaves s / sqrt(2) square to the cut, so a kerf of 0.003 needs s = 0.00424.
    const Footprint mitredStart{{0, 0}, {0.1, 0.1}, {0.1, 0.3}, {0, 0.3}};
    struct Case {
        const char* name;
        Footprint a, b;
        double offset;
    };
    const Case cases[] = {
        {"square ends: exactly the kerf", a, box(0, 0, 0.1, 0.3), 0.5 + k},
        {"a kerf apart across: never meet", a, box(0.1 + k, 0, 0.2, 0.3), -INF},
        {"within the tolerance of a kerf across: never meet", a, box(0.1 + k - 0.0004, 0, 0.2, 0.3),
         -INF},
        {"nearer than the kerf across: follows along by the kerf", a, box(0.101, 0, 0.2, 0.3),
         0.5 + k},
        {"touching across: follows along by the kerf", a, box(0.1, 0, 0.2, 0.3), 0.5 + k},
        {"parallel mitres: k / cos 45 along the length", mitredEnd, mitredStart,
         0.4 + k * std::sqrt(2.0)},
        {"square start against a mitred end: its far corner", mitredEnd, box(0, 0, 0.1, 0.3),
         0.5 + k},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance of 0.0005 lets a gap across of 0.0026 pass for the 0.003 kerf, while 0.001
        // does not. In that case the whole kerf is kept along z, giving 0.503, although the
        // nearest corners would already be 0.003 apart slightly sooner.
        const double offset = kerfOffsetZ(c.a, c.b, k, 0.0005);
        if (c.offset == -INF) {
            EXPECT_EQ(offset, -INF);
        } else {
            EXPECT_NEAR(offset, c.offset, 1e-12);
        }
    }
    EXPECT_EQ(kerfOffsetZ({}, a, k, 0.0005), -INF);
    // offsets within the tolerance snap to the start of the stock
    EXPECT_EQ(kerfClearOffsetZ({box(0, 0, 0.1, 0.0001)}, box(0, 0, 0.1, 0.3), 0, 0.0005), 0);
    // The two outlines ask for 0.503 and 0.703. The larger one decides, even though its outline
    // covers only half the width.
    EXPECT_NEAR(kerfClearOffsetZ({a, box(0, 0, 0.05, 0.7)}, box(0, 0, 0.1, 0.3), k, 0.0005),
                0.7 + k, 1e-12);
}

// Without a kerf, the kerf offset is the contact of the outlines.
TEST(FootprintXZ, KerfOffsetWithoutKerfIsTheContact) {
    std::mt19937 random(20261216);
    // Dividing a 32-bit draw by 2^32 gives a value in [0, 1). The standard fixes the sequence of
    // mt19937 but not the results of its distributions, so this keeps the hulls the same with any
    // library.
    const auto unit = [&] { return static_cast<double>(random()) / 4294967296.0; };
    const auto hull = [&] {
        Footprint points;
        const double cx = unit() * 0.3;
        for (int i = 0; i < 6; ++i) {
            points.push_back({cx + unit() * 0.2, unit() * 0.5});
        }
        return convexHullXZ(points);
    };
    int meeting = 0;
    for (int i = 0; i < 500; ++i) {
        const Footprint a = hull();
        const Footprint b = hull();
        if (a.size() < 3 || b.size() < 3) {
            continue;
        }
        // Lifts b until its lowest point is level with a's highest. An infinite drop from there
        // means they share no stretch of x, a case where contactOffsetZ gives 0 but kerfOffsetZ
        // gives -INF, so the two are not compared.
        const double h = footprintBounds(a).maxZ - footprintBounds(b).minZ;
        if (dropDistanceZ(a, translatedFootprint(b, 0, h)) == INF) {
            EXPECT_EQ(kerfOffsetZ(a, b, 0, 0.0005), -INF);
            continue;
        }
        ++meeting;
        EXPECT_NEAR(kerfOffsetZ(a, b, 0, 0.0005), contactOffsetZ(a, b), 1e-9) << i;
    }
    // Keeps the test from passing when nearly all pairs were skipped or missed each other.
    EXPECT_GT(meeting, 100);
}

}  // namespace
}  // namespace tevro
