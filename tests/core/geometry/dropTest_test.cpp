// The drop test and its box pieces: floor cases, falling onto parts, thin parts
// the solids fall through, parts in the way from the start, and the ray clamp.
#include "core/geometry/dropTest.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/orientedBox.h"
#include "core/geometry/roundGeometry.h"
#include "core/records/poseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// A part as the scene holds it: a box centred on its position with its size tag.
SceneObject part(const Vec3& size, const Vec3& position, const Quat& q = IDENTITY_QUATERNION) {
    SceneObject mesh;
    mesh.geometry = boxGeometry(size);
    mesh.position = position;
    mesh.quaternion = q;
    mesh.tags.objectSize = size;
    return mesh;
}

// A 10 cm cube whose bottom face is at `bottom`.
SceneObject cubeResting(double bottom, double x = 0) {
    return part({0.1, 0.1, 0.1}, {x, bottom + 0.05, 0});
}

TEST(DropTest, FloorCases) {
    struct Case {
        const char* name;
        double bottom;
        double expected;
    };
    const Case cases[] = {
        {"0.05 mm above the floor stays", 0.00005, 0},
        {"0.2 mm below the floor rises", -0.0002, -0.0002},
        {"free fall to the floor", 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const SceneObject cube = cubeResting(c.bottom);
        EXPECT_NEAR(dropDistance({&cube}, {}), c.expected, 1e-7) << c.name;
    }
    EXPECT_EQ(dropDistance({}, {}), 0);
}

TEST(DropTest, FallsOntoTheBoardBelowWithinAMicron) {
    const SceneObject board = part({0.6, 0.018, 0.4}, {0, 0.1, 0});  // top at 0.109
    const SceneObject cube = cubeResting(0.3);
    std::vector<std::string> warnings;
    const double d = dropDistance({&cube}, {&board}, &warnings);
    EXPECT_LE(d, 0.191);
    EXPECT_GE(d, 0.191 - 1.2e-6);  // the overlap threshold adds 0.1 micron
    EXPECT_TRUE(warnings.empty());
}

TEST(DropTest, BoxSteppingStopsAThinBoardTheSolidsPassThrough) {
    // The cube would sit on the floor under the 1 mm sheet: the solid test sees
    // no overlap there, the box stepping meets the sheet on the way.
    const SceneObject sheet = part({0.6, 0.001, 0.4}, {0, 0.2, 0});  // top at 0.2005
    const SceneObject cube = cubeResting(0.5);
    const double d = dropDistance({&cube}, {&sheet});
    EXPECT_NEAR(d, 0.5 - 0.2005, 2e-4);
    EXPECT_GE(d, 0.5 - 0.2005 - 1e-6);
}

TEST(DropTest, PartsOverlappingAtTheStartNeverBlock) {
    const SceneObject cube = cubeResting(0.3);
    const SceneObject through = part({0.05, 1, 0.05}, {0, 0.5, 0});
    const SceneObject below = part({0.6, 0.018, 0.4}, {2, 0.1, 0});  // beside, not below
    EXPECT_NEAR(dropDistance({&cube}, {&through, &below}), 0.3, 1e-7);
}

TEST(DropTest, MeshesThatAreNoSolidFallBackToTheirBoxes) {
    SceneObject board = part({0.6, 0.018, 0.4}, {0, 0.1, 0});
    board.geometry.edit().indices.resize(board.geometry->indices.size() - 3);  // open: no solid
    const SceneObject cube = cubeResting(0.3);
    std::vector<std::string> warnings;
    const double d = dropDistance({&cube}, {&board}, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "dropDistance: dst manifold convert failed, AABB-only for this mesh");
    EXPECT_NEAR(d, 0.191, 1.5e-4);
}

TEST(DropTest, BoxSteppingStopsAtTheFirstOverlappingFineStep) {
    const SceneObject board = part({0.6, 0.018, 0.4}, {0, 0.1, 0});
    const SceneObject cube = cubeResting(0.30025);  // contact after 0.19125
    const double d = boxStepDrop({&cube}, {&board}, 0.30025);
    EXPECT_NEAR(d, 0.1913, 1e-9);
    EXPECT_NEAR(boxStepDrop({&cube}, {}, 0.30025), 0.30025, 1e-12) << "never blocked: the limit";
}

// A part of any shape as the scene holds it, its size tag the box around it.
SceneObject shaped(MeshData geometry, const Vec3& size, const Vec3& position,
                   const Quat& q = IDENTITY_QUATERNION) {
    SceneObject mesh;
    mesh.geometry = std::move(geometry);
    mesh.position = position;
    mesh.quaternion = q;
    mesh.tags.objectSize = size;
    return mesh;
}

// A ball of 48 x 24 facets from a half circle turned about the y axis.
MeshData ball(double radius) {
    std::vector<RoundProfilePoint> profile;
    for (int i = 0; i <= 24; ++i) {
        const double a = std::numbers::pi * i / 24;
        profile.push_back({radius * std::sin(a), radius * std::cos(a)});
    }
    return buildLatheGeometry(profile, 48);
}

// The answers as the overlap volume of booleans gave them at every step, to
// within the bisection's width: the tree test must find the very same places.
TEST(DropTest, TableOfRestingPlaces) {
    const Quat lying = axisAngle({0, 1, 0}, std::numbers::pi / 2);  // a turned part's axis along x
    const Quat upright = axisAngle({1, 0, 0}, std::numbers::pi / 2);
    const Quat tilted = axisAngle({0, 0, 1}, std::numbers::pi / 4);
    const SceneObject board = part({0.6, 0.018, 0.4}, {0, 0.1, 0});    // top at 0.109
    const SceneObject block = part({0.4, 0.1, 0.3}, {-0.2, 0.05, 0});  // x -0.4..0, top 0.1
    struct Case {
        const char* name;
        SceneObject source;
        std::vector<SceneObject> obstacles;
        double expected;
    };
    const Case cases[] = {
        {"board onto a board", part({0.5, 0.018, 0.3}, {0.05, 0.3, 0}), {board}, 0.182},
        {"board onto one of the same size", part({0.6, 0.018, 0.4}, {0, 0.3, 0}), {board}, 0.182},
        {"board onto the higher of two boards side by side",
         part({1.2, 0.018, 0.4}, {0, 0.4, 0}),
         {part({0.6, 0.018, 0.4}, {-0.3, 0.1, 0}), part({0.6, 0.018, 0.4}, {0.3, 0.2, 0})},
         0.182},
        // Its side slides along the block's: the boxes stop it, the solids would not.
        {"board past the side of a lower block", part({0.4, 0.018, 0.3}, {0.2, 0.3, 0}), {block},
         0.191},
        {"lying round part onto a board",
         shaped(buildTurnedGeometry(0.03, 0.03, 0.3, 32), {0.06, 0.06, 0.3}, {0, 0.3, 0}, lying),
         {board}, 0.161},
        {"standing round part onto a board",
         shaped(buildTurnedGeometry(0.03, 0.03, 0.2, 32), {0.06, 0.06, 0.2}, {0, 0.3, 0}, upright),
         {board}, 0.090999605},
        // The balls' boxes meet 4.6 mm before the balls do: the box test decides.
        {"ball onto a ball beside it", shaped(ball(0.05), {0.1, 0.1, 0.1}, {0.03, 0.4, 0}),
         {shaped(ball(0.05), {0.1, 0.1, 0.1}, {0, 0.2, 0})}, 0.1},
        // An edge sinks 0.1 mm before the overlap reaches a cubic millimetre.
        {"cube on its edge onto a board", part({0.1, 0.1, 0.1}, {0, 0.3, 0}, tilted), {board},
         0.120388615},
        {"resting just above a board cannot fall",
         part({0.1, 0.1, 0.1}, {0, 0.109 + 0.05 + 0.00005, 0}), {board}, 0.000049919},
        {"on the floor cannot fall", part({0.1, 0.1, 0.1}, {0.5, 0.05, 0}), {board}, 0},
    };
    for (const Case& c : cases) {
        std::vector<const SceneObject*> others;
        for (const SceneObject& o : c.obstacles) {
            others.push_back(&o);
        }
        std::vector<std::string> warnings;
        EXPECT_NEAR(dropDistance({&c.source}, others, &warnings), c.expected, 2e-6) << c.name;
        EXPECT_TRUE(warnings.empty()) << c.name;
    }
}

TEST(OrientedBoxes, SeparatingAxisCases) {
    const Quat turned = axisAngle({0, 1, 0}, std::numbers::pi / 4);
    const Quat tilted = axisAngle({1, 0, 0}, std::numbers::pi / 4) * turned;
    const double reach = 0.5 + std::sqrt(0.5);  // centre to the turned cube's edge
    struct Case {
        const char* name;
        SceneObject b;
        bool overlaps;
    };
    const Case cases[] = {
        {"touching faces", part({1, 1, 1}, {1, 0, 0}), true},
        {"small gap", part({1, 1, 1}, {1.001, 0, 0}), false},
        {"turned, edge just in", part({1, 1, 1}, {reach - 0.01, 0, 0}, turned), true},
        {"turned, edge just out", part({1, 1, 1}, {reach + 0.01, 0, 0}, turned), false},
        // Boxes whose axes-aligned boxes overlap but which an edge axis separates.
        {"edge to edge apart", part({1, 1, 1}, {0.933, 1.251, -0.119}, tilted), false},
    };
    const OrientedBox a = meshToObb(part({1, 1, 1}, {0, 0, 0}));
    for (const Case& c : cases) {
        EXPECT_EQ(obbOverlaps(a, meshToObb(c.b)), c.overlaps) << c.name;
    }
    EXPECT_TRUE(obbOverlaps(expandObb(a, 0.002), meshToObb(part({1, 1, 1}, {1.001, 0, 0}))));

    SceneObject untagged;
    untagged.position = {1, 2, 3};
    EXPECT_EQ(meshToObb(untagged).halfSize, (Vec3{0.05, 0.05, 0.05}));
}

TEST(RayClamp, PointsStopAboveTheBoxesBelow) {
    const SceneObject block = part({1, 0.5, 1}, {0, 0.25, 0});  // top at 0.5
    const std::vector<const SceneObject*> others{&block};
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        double distance;
        double expected;
    };
    const Case cases[] = {
        {"above the block", {{0, 1, 0}}, 0.9, 0.5},
        {"beside the block", {{2, 1, 0}}, 0.9, 0.9},
        {"inside counts the exit", {{0, 0.4, 0}}, 0.9, 0.4},
        {"lowest of several points", {{2, 1, 0}, {0.2, 0.7, 0}}, 0.9, 0.2},
        {"short fall unchanged", {{0, 1, 0}}, 0.3, 0.3},
        {"rising passes through", {{0, 1, 0}}, -0.2, -0.2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(clampDropByRaycast(c.points, others, c.distance), c.expected, 1e-9) << c.name;
    }
    EXPECT_EQ(clampDropByRaycast({}, others, 0.4), 0.4);
    EXPECT_EQ(clampDropByRaycast({{0, 1, 0}}, {}, 0.4), 0.4);
}

}  // namespace
}  // namespace tevro
