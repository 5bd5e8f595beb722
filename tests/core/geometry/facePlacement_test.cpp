/*
 * Checks how pictures, panels and screws are set on the faces of box-shaped parts and on the
 * floor. A face key such as "+Y" selects the face, and its frame turns local +y onto the face
 * normal; the sizes, centres and turns of a placement refer to that frame. Screws take a longer
 * path: a hit point and normal are used to look for a mate behind the part, the overlap of the two
 * boards' faces gives a contact centre, and both feed the placement that is outlined as a frame.
 * Record and mesh are passed together, so a test that moves a board builds its mesh again.
 */
#include "core/geometry/facePlacement.h"

#include "core/geometry/beamGeometry.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

void expectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Takes a factory record and replaces only its size and pose; size is the full extent, so a face
// lies half of it from the position.
ObjectRecord board(const Vec3& size, const Vec3& position, const Quat& q = IDENTITY_QUATERNION) {
    ObjectRecord r = createBoardRecord();
    r.size = size;
    r.position = position;
    r.quaternion = q;
    return r;
}

TEST(FacePlacement, FaceFrames) {
    for (std::string_view key : FACE_KEYS) {
        const Quat q = faceQuaternion(IDENTITY_QUATERNION, key);
        expectNear(rotate(q, {0, 1, 0}), faceNormalForKey(key), 1e-12);
    }
    // An unknown key is treated as the top face.
    expectNear(faceNormalForKey("+Q"), {0, 1, 0});
    // The part's own turn comes first.
    const Quat part = axisAngle({0, 1, 0}, std::numbers::pi / 2);
    // The quarter turn about y carries the +X normal to world -z. With the factors in the other
    // order the part would turn about the face's own axes instead.
    expectNear(rotate(faceQuaternion(part, "+X"), {0, 1, 0}), {0, 0, -1}, 1e-12);

    // Three different sizes, so that a swapped width and depth shows up. The centre lies half a
    // size out along the key's axis, such as 0.3 / 2 = 0.15 for "+Z".
    const Vec3 size{0.6, 0.018, 0.3};
    const struct {
        const char* key;
        double width, depth;
        Vec3 center;
    } cases[] = {
        {"+X", 0.018, 0.3, {0.3, 0, 0}},  {"-X", 0.018, 0.3, {-0.3, 0, 0}},
        {"+Y", 0.6, 0.3, {0, 0.009, 0}},  {"-Y", 0.6, 0.3, {0, -0.009, 0}},
        {"+Z", 0.6, 0.018, {0, 0, 0.15}}, {"-Z", 0.6, 0.018, {0, 0, -0.15}},
    };
    for (const auto& c : cases) {
        const FaceSizeAndCenter f = faceSizeAndCenter(size, c.key);
        EXPECT_EQ(f.width, c.width) << c.key;
        EXPECT_EQ(f.depth, c.depth) << c.key;
        expectNear(f.localCenter, c.center);
    }
}

TEST(FacePlacement, PicturesFitTheFace) {
    const ObjectRecord record = board({0.6, 0.018, 0.3}, {1, 0.5, 0});
    const SceneObject mesh = createBeamMesh(record);
    // The face is 0.6 by 0.3. Aspect 4 is limited by the width: 0.6 / 4 = 0.15. Aspect 0.5 is
    // limited by the depth: 0.3 x 0.5 = 0.15. After one quarter turn the picture's width runs
    // along the 0.3 side, so aspect 2 gives 0.3 by 0.15.
    const struct {
        double aspect;
        int step;
        double x, z;
    } cases[] = {{2, 0, 0.6, 0.3}, {4, 0, 0.6, 0.15}, {2, 1, 0.3, 0.15}, {0.5, 0, 0.15, 0.3}};
    for (const auto& c : cases) {
        const PanelPlacement p = computeFacePlacement(record, mesh, "+Y", c.aspect, true, c.step);
        EXPECT_NEAR(p.size.x, c.x, 1e-12) << c.aspect << " " << c.step;
        EXPECT_NEAR(p.size.z, c.z, 1e-12) << c.aspect << " " << c.step;
        EXPECT_EQ(p.size.y, 0);
        EXPECT_EQ(p.faceWidth, 0.6);
        EXPECT_EQ(p.faceDepth, 0.3);
        expectNear(p.position, {1, 0.509, 0});
    }
    // Without keeping the aspect, the picture fills the face and the 3 has no effect.
    const PanelPlacement free = computeFacePlacement(record, mesh, "-Z", 3, false, 0);
    EXPECT_EQ(free.size.x, 0.6);
    EXPECT_EQ(free.size.z, 0.018);
    expectNear(rotate(free.quaternion, {0, 1, 0}), {0, 0, -1});
    // A quarter turn about the face normal.
    const PanelPlacement turned = computeFacePlacement(record, mesh, "+Y", 1, false, 1);
    expectNear(rotate(turned.quaternion, {1, 0, 0}), {0, 0, -1});
    // Aspect zero must give a picture of no width.
    EXPECT_EQ(fitAspect(0.6, 0.3, 0, true).sizeX, 0);
}

TEST(FacePlacement, FloorAndNormalPlacements) {
    // The y of the point is dropped, since the panel lies on the floor. The longer side gets the
    // length limit, 0.3 by default, so aspect 0.5 gives 0.15 by 0.3.
    const PanelPose p = floorPanelPlacement({0.4, 0.7, -0.2}, 0.5);
    expectNear(p.position, {0.4, 0, -0.2});
    EXPECT_DOUBLE_EQ(p.size.x, 0.15);
    EXPECT_DOUBLE_EQ(p.size.z, 0.3);
    // With a limit of 0.6, aspect 3 gives 0.6 by 0.2, and two quarter turns point local x to -x.
    const PanelPose wide = floorPanelPlacement({0, 0, 0}, 3, 2, 0.6);
    EXPECT_DOUBLE_EQ(wide.size.x, 0.6);
    EXPECT_DOUBLE_EQ(wide.size.z, 0.2);
    expectNear(rotate(wide.quaternion, {1, 0, 0}), {-1, 0, 0});

    // The normal may have any length; here it is 2.
    const PointPlacement onWall = placementOnNormal({1, 2, 3}, {0, 0, 2}, 0);
    expectNear(rotate(onWall.quaternion, {0, 1, 0}), {0, 0, 1});
    // Straight down is the special case of turning +y onto a normal: the two are opposite, so
    // their cross product is zero and names no axis to turn about.
    const PointPlacement under = placementOnNormal({0, 0, 0}, {0, -1, 0}, 0);
    expectNear(rotate(under.quaternion, {0, 1, 0}), {0, -1, 0});
    const PointPlacement floor = placementOnFloor({0, 0, 0}, 1);
    expectNear(rotate(floor.quaternion, {0, 1, 0}), {0, 1, 0});
    expectNear(rotate(floor.quaternion, {1, 0, 0}), {0, 0, -1});
}

// Two boards butted face to face: the upper one overlaps the lower one by
// 0.15 along x. A screw placed on the top of the upper one goes into the lower one.
struct ButtedBoards : ::testing::Test {
    // The lower board spans x -0.2 to 0.2 with its top at y = 0.009. The upper one spans x 0.05 to
    // 0.25 from y = 0.009 to 0.027, so they share x 0.05 to 0.2.
    ObjectRecord lower = board({0.4, 0.018, 0.3}, {0, 0, 0});
    ObjectRecord upper = board({0.2, 0.018, 0.3}, {0.15, 0.018, 0});
    // Members are initialised in the order they are declared, so the records must stay above their
    // meshes.
    SceneObject lowerMesh = createBeamMesh(lower);
    SceneObject upperMesh = createBeamMesh(upper);
    // Holds pointers to the members above, so a test that assigns to lower or lowerMesh changes
    // the candidate too.
    std::vector<MateCandidate> candidates{{lower.id, &lower, &lowerMesh}};
};

TEST_F(ButtedBoards, ScrewSitsOnTheContactArea) {
    const Vec3 normal = faceNormalForKey("+Y");
    const Vec3 hit{0.1, 0.027, 0.05};
    const auto mate = computeMateThickness(hit, normal, upper.size.y, candidates);
    ASSERT_TRUE(mate.has_value());
    EXPECT_EQ(mate->mateObjectId, lower.id);
    EXPECT_DOUBLE_EQ(mate->thickness, 0.3);  // the smaller of its sizes across the ray

    MateInfo info = *mate;
    info.contactCenter = screwContactCenter(upper, upperMesh, "+Y", normal, lower, lowerMesh);
    ASSERT_TRUE(info.contactCenter.has_value());
    // The middle of the shared x range is (0.05 + 0.2) / 2 = 0.125. The point lies on the clicked
    // top face at y = 0.027, not on the contact plane at 0.009.
    expectNear(*info.contactCenter, {0.125, 0.027, 0});

    const ScrewFacePlacement p = computeScrewFacePlacement(upper, upperMesh, "+Y", &info);
    // The contact centre replaces the face's own centre, which is at x = 0.15.
    expectNear(p.faceCenter, {0.125, 0.027, 0});
    EXPECT_EQ(p.faceKey, "+Y");
    EXPECT_EQ(p.width, 0.2);
    EXPECT_EQ(p.depth, 0.3);
    EXPECT_EQ(p.thickness, 0.018);
    EXPECT_DOUBLE_EQ(p.suggestedLengthM, 0.04);
    EXPECT_EQ(p.mateObjectId, lower.id);
    expectNear(rotate(p.quaternion, {0, 1, 0}), {0, 1, 0});

    const MeshData frame = screwPlacementFrame(p);
    EXPECT_EQ(frame.vertexCount(), 24u);  // the twelve edges of the box
    float yMax = 0;
    for (std::size_t v = 0; v < frame.vertexCount(); ++v) {
        // Positions are stored as x, y, z in turn, so offset 1 is the height.
        yMax = std::max(yMax, frame.positions[v * 3 + 1]);
    }
    // The height equals the part's thickness and not the world height 0.027: the frame is built in
    // local coordinates.
    EXPECT_FLOAT_EQ(yMax, 0.018f);
}

TEST_F(ButtedBoards, TurnedAsAPairTheyStillMeet) {
    // Both boards stood on edge by a quarter turn about z about the origin.
    const Quat q = axisAngle({0, 0, 1}, std::numbers::pi / 2);
    lower.quaternion = q;
    upper.quaternion = q;
    // A quaternion turns a board about its own centre only, so the position must be turned as
    // well. The lower board is at the origin and stays there.
    upper.position = rotate(q, upper.position);
    // Assigned in place, so the candidate's pointers see the turned boards.
    lowerMesh = createBeamMesh(lower);
    upperMesh = createBeamMesh(upper);
    const Vec3 normal = rotate(q, faceNormalForKey("+Y"));
    const Vec3 hit = rotate(q, {0.1, 0.027, 0.05});
    const auto mate = computeMateThickness(hit, normal, upper.size.y, candidates);
    ASSERT_TRUE(mate.has_value());
    const auto center = screwContactCenter(upper, upperMesh, "+Y", normal, lower, lowerMesh);
    ASSERT_TRUE(center.has_value());
    expectNear(*center, rotate(q, {0.125, 0.027, 0}));
    const ScrewFacePlacement p = computeScrewFacePlacement(upper, upperMesh, "+Y", &*mate);
    expectNear(rotate(p.quaternion, {0, 1, 0}), normal);
}

// Each case breaks one condition of a valid mate or contact and expects an empty result instead of
// an error.
TEST_F(ButtedBoards, NothingBehindOrNoContact) {
    const Vec3 up = faceNormalForKey("+Y");
    // Clicked where the upper board overhangs the lower one: the ray finds nothing.
    EXPECT_FALSE(computeMateThickness({0.24, 0.027, 0}, up, 0.018, candidates).has_value());
    EXPECT_FALSE(computeMateThickness({0.1, 0.027, 0}, up, 0.018, {}).has_value());
    // Too thin a part for the lower board to be right behind it.
    EXPECT_FALSE(computeMateThickness({0.1, 0.027, 0}, up, 0.005, candidates).has_value());
    // A mesh without an object id is not a mate.
    SceneObject anonymous = lowerMesh;
    anonymous.tags.objectId.reset();
    EXPECT_FALSE(computeMateThickness({0.1, 0.027, 0}, up, 0.018, {{lower.id, &lower, &anonymous}})
                     .has_value());

    // Side faces are not opposite the top face.
    EXPECT_FALSE(
        screwContactCenter(upper, upperMesh, "+X", faceNormalForKey("+X"), lower, lowerMesh)
            .has_value());
    // Moved apart along z, the faces no longer overlap.
    ObjectRecord away = lower;
    // The lower board now spans z 0.35 to 0.65, while the upper one ends at 0.15.
    away.position = {0, 0, 0.5};
    EXPECT_FALSE(
        screwContactCenter(upper, upperMesh, "+Y", up, away, createBeamMesh(away)).has_value());
    // Touching along a line only is no contact area.
    ObjectRecord edge = lower;
    // Half of the lower board's width is 0.2, so its side comes to x = 0.25, exactly where the
    // upper board ends: the overlap has no width.
    edge.position = {0.25 + 0.2, 0, 0};
    EXPECT_FALSE(
        screwContactCenter(upper, upperMesh, "+Y", up, edge, createBeamMesh(edge)).has_value());

    // Without a mate the screw stands on the face centre with the face's own depth.
    const ScrewFacePlacement alone = computeScrewFacePlacement(upper, upperMesh, "+Y");
    expectNear(alone.faceCenter, {0.15, 0.027, 0});
    EXPECT_EQ(alone.depth, 0.3);
    EXPECT_FALSE(alone.mateObjectId.has_value());
}

TEST(FacePlacement, ScrewFaceSizesByFace) {
    // The thickness is the size along the face normal, the other two sizes are width and depth.
    // Parts 0.1 and 0.5 thick both get 0.09, so the suggested length does not simply grow with
    // thickness.
    const ObjectRecord r = board({0.1, 0.02, 0.5}, {0, 0, 0});
    const SceneObject mesh = createBeamMesh(r);
    const struct {
        const char* key;
        double width, depth, thickness, suggested;
    } cases[] = {
        {"+X", 0.02, 0.5, 0.1, 0.09},
        {"-Y", 0.1, 0.5, 0.02, 0.04},
        {"+Z", 0.1, 0.02, 0.5, 0.09},
    };
    for (const auto& c : cases) {
        const ScrewFacePlacement p = computeScrewFacePlacement(r, mesh, c.key);
        EXPECT_EQ(p.width, c.width) << c.key;
        EXPECT_EQ(p.depth, c.depth) << c.key;
        EXPECT_EQ(p.thickness, c.thickness) << c.key;
        EXPECT_DOUBLE_EQ(p.suggestedLengthM, c.suggested) << c.key;
    }
}

}  // namespace
}  // namespace tevro
