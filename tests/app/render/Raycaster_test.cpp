// Ray casting triangle by triangle: indexed and non-indexed meshes, material
// groups (index and world normal of the face hit), sides, lines and points
// within thresholds, layers, recursion, near/far, ordering; world bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "app/render/WorldBounds.h"
#include "app/render/primitives.h"

namespace tevro::render {
namespace {

// Gives each index of each group a vertex of its own, copied in index order, and leaves the copy's
// index list empty. Only positions, normals and groups are carried over, so a mesh built from the
// result has no uvs, and elements outside the groups are dropped.
MeshData nonIndexed(const MeshData& m) {
    MeshData out;
    for (const MaterialGroup& g : m.groups) {
        // Must come before the group's vertices are appended: the vertex count so far is where the
        // group starts. With six indices per face the starts run 0, 6, 12 and so on.
        out.groups.push_back({std::uint32_t(out.vertexCount()), g.count, g.materialIndex});
        for (std::uint32_t e = g.start; e < g.start + g.count; ++e) {
            const std::uint32_t i = m.indices[e];
            out.positions.insert(out.positions.end(), &m.positions[i * 3], &m.positions[i * 3 + 3]);
            out.normals.insert(out.normals.end(), &m.normals[i * 3], &m.normals[i * 3 + 3]);
        }
    }
    return out;
}

// Each call builds its own geometry and materials, so a test may change the draw range, side or
// layers of one box without touching another. With fewer materials than the six groups some groups
// have none, except that a list of one serves them all, as the cases below show.
std::shared_ptr<Drawable> unitBox(bool indexed, Side side = Side::Front, int materials = 6) {
    const MeshData box = boxMeshData(1, 1, 1);
    std::vector<std::shared_ptr<Material>> list;
    for (int i = 0; i < materials; ++i) {
        list.push_back(std::make_shared<Material>());
        list.back()->side = side;
    }
    return makeMesh(std::make_shared<Geometry>(indexed ? box : nonIndexed(box)), list);
}

// From the default height of 5 a unit box at the origin has its front face at distance 4.5 (z =
// 0.5) and its back face at 5.5 (z = -0.5).
Raycaster rayDownZ(float x = 0, float y = 0, float z = 5) {
    Raycaster r;
    r.set(QVector3D(x, y, z), QVector3D(0, 0, -1));
    return r;
}

// The three lists run in parallel, one entry per expected hit with the nearest first; empty lists
// mean the ray must miss.
struct MeshCase {
    const char* name;
    bool indexed;
    Side side;
    int materials;
    std::vector<float> distances;
    std::vector<std::uint32_t> materialIndices;
    std::vector<float> normalZ;
};

TEST(Raycaster, MeshHitsByIndexingSideAndMaterials) {
    // The face towards +z is group 4 and the one towards -z is group 5. A face hit from behind
    // keeps its outward normal, hence -1 and not a normal turned to the ray. With two materials
    // only groups 0 and 1 have one, so the ray passes through group 4.
    const MeshCase cases[] = {
        {"indexed front", true, Side::Front, 6, {4.5f}, {4}, {1}},
        {"non-indexed front", false, Side::Front, 6, {4.5f}, {4}, {1}},
        {"double sided", true, Side::Double, 6, {4.5f, 5.5f}, {4, 5}, {1, -1}},
        {"back side", false, Side::Back, 6, {5.5f}, {5}, {-1}},
        {"single material keeps group index", true, Side::Front, 1, {4.5f}, {4}, {1}},
        {"groups without a material are not hit", true, Side::Front, 2, {}, {}, {}},
    };
    for (const MeshCase& c : cases) {
        auto box = unitBox(c.indexed, c.side, c.materials);
        // No render runs in these tests, so the world matrix has to be brought up to date by hand
        // before a cast.
        box->updateWorldMatrix();
        // The point (0.1, 0.2) is off both diagonals of the face, so the ray goes through the
        // inside of one triangle and not along the edge two of them share.
        const auto hits = rayDownZ(0.1f, 0.2f).intersectObject(*box);
        // Must stop the test on a mismatch, because the loop indexes the expected lists by the
        // number of hits.
        ASSERT_EQ(hits.size(), c.distances.size()) << c.name;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-5) << c.name;
            EXPECT_EQ(hits[i].materialIndex, c.materialIndices[i]) << c.name;
            EXPECT_NEAR(hits[i].normal.z(), c.normalZ[i], 1e-5) << c.name;
            EXPECT_EQ(hits[i].object, box.get());
            EXPECT_NEAR(hits[i].point.x(), 0.1f, 1e-5) << c.name;
        }
    }
}

TEST(Raycaster, TurnedAndScaledMeshReportsWorldNormalAndDistance) {
    auto box = unitBox(true);
    box->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, 90);  // -x now faces +z
    box->scale = QVector3D(2, 2, 2);
    box->position = QVector3D(0, 0, -1);
    box->updateWorldMatrix();
    const auto hits = rayDownZ().intersectObject(*box);
    ASSERT_EQ(hits.size(), 1u);
    // Group 1 is the -x face, which the turn has brought round to the ray.
    EXPECT_EQ(hits[0].materialIndex, 1u);
    EXPECT_NEAR(hits[0].normal.z(), 1, 1e-5);
    // The scale of 2 must not show in the normal: it is reported at unit length, while the
    // distance is in world units.
    EXPECT_NEAR(hits[0].normal.length(), 1, 1e-5);
    EXPECT_NEAR(hits[0].distance, 5, 1e-5);  // the face sits at z = -1 + 1
    ASSERT_TRUE(hits[0].uv.has_value());
}

TEST(Raycaster, DrawRangeAndNearFarLimitTheHits) {
    auto box = unitBox(true);
    box->updateWorldMatrix();
    Raycaster ray = rayDownZ();
    // The front face is at 4.5, just beyond this limit.
    ray.far = 4;
    EXPECT_TRUE(ray.intersectObject(*box).empty());
    ray.far = 100;
    // Cuts off the front face at 4.5. The back face at 5.5 is within range, but the material is
    // front-sided, so it does not count either.
    ray.near = 5;
    EXPECT_TRUE(ray.intersectObject(*box).empty());
    // The range counts indices: 4 faces of 6 make 24, which leaves out groups 4 and 5, the two
    // faces across the ray.
    box->geometry->setDrawRange(0, 24);  // the four side faces only
    EXPECT_TRUE(rayDownZ().intersectObject(*box).empty());
}

TEST(Raycaster, LinesAndPointsWithinThresholds) {
    MeshData segment;
    segment.positions = {-1, 0, 0, 1, 0, 0};
    auto line = makeLineSegments(std::make_shared<Geometry>(segment), std::make_shared<Material>());
    MeshData dot;
    // The second dot is far from the ray at every threshold used here, so a hit can only be index
    // 0.
    dot.positions = {0, 0, 0, 5, 5, 5};
    auto points = makePoints(std::make_shared<Geometry>(dot), std::make_shared<Material>());
    line->updateWorldMatrix();
    points->updateWorldMatrix();

    struct Case {
        float threshold;
        bool lineHit;
        bool pointHit;
    };
    // The ray passes the line at 0.03 and the dot at the origin at sqrt(2) * 0.03, about 0.042. So
    // 0.1 takes both, 0.035 only the line and 0.02 neither.
    for (const Case c :
         {Case{0.1f, true, true}, Case{0.035f, true, false}, Case{0.02f, false, false}}) {
        Raycaster ray = rayDownZ(0.03f, 0.03f);
        ray.lineThreshold = c.threshold;
        ray.pointThreshold = c.threshold;
        const auto lineHits = ray.intersectObject(*line);
        const auto pointHits = ray.intersectObject(*points);
        ASSERT_EQ(lineHits.size(), c.lineHit ? 1u : 0u) << c.threshold;
        ASSERT_EQ(pointHits.size(), c.pointHit ? 1u : 0u) << c.threshold;
        if (c.lineHit) {
            EXPECT_NEAR(lineHits[0].distance, 5, 1e-4);
            EXPECT_NEAR(lineHits[0].point.x(), 0.03f, 1e-5);  // on the segment
            // The reported point is the nearest one on the segment, at y = 0, not the ray's own
            // point at y = 0.03.
            EXPECT_NEAR(lineHits[0].point.y(), 0, 1e-5);
            EXPECT_EQ(lineHits[0].index, 0);
        }
        if (c.pointHit) {
            EXPECT_EQ(pointHits[0].index, 0);
            EXPECT_NEAR(pointHits[0].distanceToRay, std::sqrt(2 * 0.03f * 0.03f), 1e-5);
        }
    }
    // A segment behind the ray's origin is not hit.
    Raycaster away;
    // The line through this ray passes right across the segment, so only the direction rules the
    // hit out.
    away.set(QVector3D(0, 0, 5), QVector3D(0, 0, 1));
    away.lineThreshold = 0.1f;
    EXPECT_TRUE(away.intersectObject(*line).empty());
}

TEST(Raycaster, LayersAndRecursion) {
    auto group = std::make_shared<Node>();
    auto box = unitBox(true);
    auto child = unitBox(true);
    child->position = QVector3D(0, 0, -3);
    box->add(child);
    group->add(box);
    group->updateWorldMatrix();

    Raycaster ray = rayDownZ(0.1f, 0.2f);
    // The group is a plain node with nothing to hit, so without recursion the result is empty.
    EXPECT_TRUE(ray.intersectObject(*group, false).empty());
    // The box is hit at 4.5 and its child, 3 further down, at 7.5.
    EXPECT_EQ(ray.intersectObject(*group, true).size(), 2u);
    EXPECT_EQ(ray.intersectObject(*box, false).size(), 1u);

    box->layers.set(1);  // its child stays on layer 0 and is still reached
    // Recursion is the default here: the child is found through a group and a box that give no hit
    // themselves.
    auto hits = ray.intersectObject(*group);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, child.get());
    // The ray now tests layer 1 only, so the results swap: the box is hit and the child on layer 0
    // is not.
    ray.layers.set(1);
    hits = ray.intersectObject(*group);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, box.get());
}

TEST(Raycaster, HitsComeNearestFirstAcrossObjects) {
    auto nearBox = unitBox(true);
    auto farBox = unitBox(true);
    farBox->position = QVector3D(0, 0, -3);
    nearBox->updateWorldMatrix();
    farBox->updateWorldMatrix();
    // The far box is passed first, so the expected order can only come from sorting by distance,
    // 4.5 before 7.5.
    const auto hits = rayDownZ(0.1f, 0.2f).intersectObjects({farBox.get(), nearBox.get()});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, nearBox.get());
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST(Raycaster, RayFromCamera) {
    PerspectiveCamera perspective(20, 1, 0.01f, 100);
    perspective.position = QVector3D(0, 0, 5);
    perspective.updateWorldMatrix();
    Raycaster ray;
    ray.setFromCamera(QVector2D(0, 0), perspective);
    EXPECT_NEAR(ray.ray.direction.z(), -1, 1e-5);
    EXPECT_NEAR(ray.ray.origin.z(), 5, 1e-5);

    OrthographicCamera ortho(-5, 5, 5, -5, 0.01f, 100);
    ortho.position = QVector3D(0, 0, 5);
    ortho.updateWorldMatrix();
    // Camera coordinates run from -1 to 1 over the view, so 0.5 and -0.5 of a half-width of 5 put
    // the origin at 2.5 and -2.5. For this camera the origin moves and the direction stays the
    // same.
    ray.setFromCamera(QVector2D(0.5f, -0.5f), ortho);
    EXPECT_NEAR(ray.ray.origin.x(), 2.5f, 1e-4);
    EXPECT_NEAR(ray.ray.origin.y(), -2.5f, 1e-4);
    EXPECT_NEAR(ray.ray.origin.z(), 5, 1e-4);  // starts on the camera plane
    EXPECT_NEAR(ray.ray.direction.z(), -1, 1e-5);
}

TEST(WorldBounds, BoxesAndSpheresFollowWorldMatrices) {
    auto group = std::make_shared<Node>();
    auto a = unitBox(true);
    a->position = QVector3D(1, 0, 0);
    a->scale = QVector3D(2, 2, 2);
    auto b = unitBox(true);
    b->position = QVector3D(0, 3, 0);
    group->add(a);
    group->add(b);
    group->updateWorldMatrix();
    // Box a spans 0 to 2 in x and -1 to 1 in y and z; box b spans -0.5 to 0.5 in x and z and 2.5
    // to 3.5 in y. The expected corners are the union of the two.
    const Box3 box = worldBox(*group);
    EXPECT_EQ(box.min, QVector3D(-0.5f, -1, -1));
    EXPECT_EQ(box.max, QVector3D(2, 3.5f, 1));
    const Sphere s = worldBoundingSphere(*a);
    // Half the diagonal of a unit box is sqrt(3) / 2, and the scale of 2 doubles it.
    EXPECT_NEAR(s.radius, std::sqrt(3.0f), 1e-5);
    EXPECT_EQ(s.center, QVector3D(1, 0, 0));
    EXPECT_TRUE(worldBox(Node()).isEmpty());
    // The sphere covers a node's own geometry only: the group has none, though its children gave
    // worldBox a full box above.
    EXPECT_TRUE(worldBoundingSphere(*group).isEmpty());
}

}  // namespace
}  // namespace tevro::render
