// Snapping over small fixture meshes: the move snap (moving-part cap, grid
// points, ties, radii), the resize snap, the point snap, the pick under the
// pointer (hidden, locked, occlusion, comment handles, flat annotations first)
// and the ordering of hits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/manipulators/pickOrdering.h"
#include "app/manipulators/snapping.h"
#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/primitives.h"
#include "app/scene/SceneController.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "support/qt/designScene.h"
#include "core/records/poseMath.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::manipulators {
namespace {

// Plain boxes without models: their snap vertices are the 26 box points.
class BoxSet {
  public:
    // The returned reference points into entries, so the next add may invalidate it; use it before
    // adding another box. The SceneObject itself is held by unique_ptr and keeps its address when
    // the vectors grow, which is why an entry can store a raw pointer to it.
    SnapMesh& add(const std::string& id, Vec3 position, Vec3 size = {0.1, 0.1, 0.1}) {
        auto mesh = std::make_unique<SceneObject>();
        mesh->position = position;
        mesh->tags.objectSize = size;
        mesh->tags.objectId = id;
        _meshes.push_back(std::move(mesh));
        entries.push_back({id, _meshes.back().get()});
        return entries.back();
    }
    SceneObject& mesh(std::size_t i) { return *_meshes[i]; }
    // The pointers refer to elements of entries, so call this after the last add, with n no larger
    // than the number of boxes. Tests put the moving boxes in first to make them the leading n.
    std::vector<const SnapMesh*> first(std::size_t n) const {
        std::vector<const SnapMesh*> out;
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(&entries[i]);
        }
        return out;
    }

    std::vector<SnapMesh> entries;

  private:
    std::vector<std::unique_ptr<SceneObject>> _meshes;
};

void expectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MoveSnap, AtMostTwentyMovingMeshesSnap) {
    for (const std::size_t moving : {std::size_t(20), std::size_t(21)}) {
        BoxSet set;
        for (std::size_t i = 0; i < moving; ++i) {
            set.add("m" + std::to_string(i), {double(i), 1, 0});
        }
        // The target's -x face is at 0.055, 5 mm from the +x face of m0 at 0.05. The moving boxes
        // are 1 m apart, so this is the one near pair, and only the count of moving meshes can
        // change the outcome.
        set.add("target", {0.105, 1, 0});
        const auto result = computeMoveSnap(set.first(moving), set.entries, 10, std::nullopt);
        EXPECT_EQ(result.has_value(), moving == 20) << moving << " moving meshes";
    }
}

TEST(MoveSnap, GridPointsLieWithinTheRadiusOfTheFloor) {
    struct Case {
        double cornerHeight;
        bool snaps;
    };
    // At a height of 0.003 the corner is sqrt(5² + 3²) = 5.8 mm from the grid point and snaps. At
    // 0.025 it is sqrt(5² + 25²) = 25.5 mm away, out of reach.
    for (const Case c : {Case{0.003, true}, Case{0.025, false}}) {
        BoxSet set;
        // The -x -y -z corner 5 mm beside the grid point (0.2, 0, 0.2).
        set.add("m", Vec3{0.205, c.cornerHeight, 0.2} + Vec3{0.05, 0.05, 0.05});
        const auto result = computeMoveSnap(set.first(1), set.entries, 10, GridSnapConfig{1, 5});
        ASSERT_EQ(result.has_value(), c.snaps) << c.cornerHeight;
        if (result) {
            expectNear(result->dstVertices.front(), {0.2, 0, 0.2});
            // The offset is target minus source, the amount to add to the moving part: 0.2 - 0.205
            // = -0.005 in x, and down to the floor in y.
            expectNear(result->offset, {-0.005, -c.cornerHeight, 0});
        }
    }
}

TEST(MoveSnap, TheDefaultGridGivesPointsEvery200Millimetres) {
    BoxSet set;
    SceneObject flat;
    flat.tags.objectSize = Vec3{0, 0, 0};  // all 26 points on one spot
    flat.position = {0.31, 0, 0.51};
    set.entries.push_back({"m", &flat});
    // A config of {1, 5} splits 1 m into 5 steps of 0.2, and the position (0.31, 0.51) falls in
    // the cell from 0.2 to 0.4 in x and 0.4 to 0.6 in z. Its corners are around 0.1 m away, far
    // more than the 0.02 passed in, so that radius does not limit the sideways distance here.
    const std::vector<SnapPoint> points = collectGridSnapPoints(set.first(1), {1, 5}, 0.02);
    ASSERT_EQ(points.size(), 4u) << "one key per corner";
    const Vec3 expected[4] = {{0.2, 0, 0.4}, {0.2, 0, 0.6}, {0.4, 0, 0.4}, {0.4, 0, 0.6}};
    // The comparison goes by index, so the order is part of what is checked: x ascending, then z
    // within each x.
    for (std::size_t i = 0; i < 4; ++i) {
        expectNear(points[i].position, expected[i]);
        EXPECT_EQ(points[i].meshId, GRID_SNAP_MESH_ID);
        // Grid points belong to no mesh, so they carry the shared grid id and -1 in place of a
        // vertex index.
        EXPECT_EQ(points[i].vertexIndex, -1);
    }
    EXPECT_TRUE(collectGridSnapPoints(set.first(1), {1, 0}, 0.02).empty()) << "no finite step";
}

TEST(MoveSnap, EqualDistanceTargetsAreAllReturned) {
    BoxSet set;
    set.add("m", {0, 0.5, 0});
    set.add("t", {0.105, 0.5, 0});  // its -x face 5 mm from the moving +x face
    const auto result = computeMoveSnap(set.first(1), set.entries, 10, std::nullopt);
    ASSERT_TRUE(result);
    // The 26 box points are a 3 x 3 x 3 lattice without its centre, so a face holds 9. Both boxes
    // have the same size and height, so each of the 9 pairs is exactly 5 mm apart and none wins
    // over the others.
    EXPECT_EQ(result->dstVertices.size(), 9u) << "the nine points of the facing faces";
    expectNear(result->offset, {0.005, 0, 0});
}

TEST(MoveSnap, TheRadiusFollowsTheCameraDistance) {
    struct Case {
        double distance;  // 1 also stands for an orthographic view
        double gap;
        bool snaps;
    };
    // The gaps bracket the radius: about 8 mm at a distance of 1 and about 20 mm at 5. The last
    // case repeats 20.5 mm at a distance of 100 and still fails, so the radius does not go on
    // growing with distance.
    const Case cases[] = {{1, 0.0079, true}, {1, 0.0081, false}, {5, 0.0195, true},
                          {5, 0.0205, false}, {100, 0.0205, false}};
    for (const Case& c : cases) {
        BoxSet set;
        set.add("m", {0, 0.5, 0});
        // Both boxes are 0.1 wide, so centres 0.1 + gap apart leave exactly the gap between the
        // facing faces.
        set.add("t", {0.1 + c.gap, 0.5, 0});
        EXPECT_EQ(computeMoveSnap(set.first(1), set.entries, c.distance, std::nullopt).has_value(),
                  c.snaps)
            << c.distance << " m, gap " << c.gap;
    }
}

TEST(MoveSnap, HiddenPartsAreNeverTargetsLockedOnesAre) {
    BoxSet set;
    set.add("m", {0, 0.5, 0});
    SnapMesh& target = set.add("t", {0.105, 0.5, 0});
    target.locked = true;
    EXPECT_TRUE(computeMoveSnap(set.first(1), set.entries, 10, std::nullopt));
    // Index 1 is the target, the second box added. Visibility is changed on the scene object while
    // the entry stays as it was, so the snap has to read it through the entry's pointer.
    set.mesh(1).visible = false;
    // The moving box is itself among the entries, so an empty result also shows that it is not its
    // own target.
    EXPECT_FALSE(computeMoveSnap(set.first(1), set.entries, 10, std::nullopt));
    // The point is exactly the hidden box's corner (0.055, 0.55, 0.05), so distance cannot be the
    // reason for the miss. The corner of "m" at x = 0.05 is only 5 mm away and is ruled out by the
    // id passed in.
    EXPECT_FALSE(computePointSnap({0.055, 0.55, 0.05}, set.entries, "m", 10));
}

TEST(PointSnap, TheNearestVertexWithinTheRadius) {
    BoxSet set;
    set.add("a", {0, 0.5, 0});
    set.add("b", {1, 0.5, 0});
    // The empty id leaves nothing out. The corner of "a" is sqrt(2² + 3²) = 3.6 mm away. With "a"
    // excluded below, the closest point of "b" is at x = 0.95, far beyond the radius.
    const auto result = computePointSnap({0.052, 0.553, 0.05}, set.entries, "", 10);
    ASSERT_TRUE(result);
    expectNear(result->dstVertices.front(), {0.05, 0.55, 0.05});
    expectNear(result->offset, {-0.002, -0.003, 0});
    EXPECT_FALSE(computePointSnap({0.052, 0.553, 0.05}, set.entries, "a", 10)) << "left out";
}

TEST(ResizeSnap, LinesTheFaceUpAlongTheAxisOnly) {
    BoxSet set;
    set.add("r", {0, 0.5, 0});
    set.add("t", {0.13, 0.58, 0.04});  // 30 mm beyond the +x face, beside it: only x counts
    const auto result = computeResizeSnap(set.entries[0], set.entries, HANDLE_X_PLUS, 10);
    ASSERT_TRUE(result);
    for (const Vec3& dst : result->dstVertices) {
        EXPECT_NEAR(dst.x, 0.08, 1e-9);
    }
    // The -x face stays at -0.05 while the +x face moves from 0.05 to 0.08. The width becomes 0.13
    // and the centre shifts by half the growth, 0.015.
    expectNear(result->newSize, {0.13, 0.1, 0.1});
    expectNear(result->newPosition, {0.015, 0.5, 0});

    const auto symmetric =
        computeResizeSnap(set.entries[0], set.entries, HANDLE_X_PLUS, 10, true);
    ASSERT_TRUE(symmetric);
    // A symmetric resize moves both faces by 30 mm, so the width grows by 0.06 and the centre
    // stays.
    expectNear(symmetric->newSize, {0.16, 0.1, 0.1});
    expectNear(symmetric->newPosition, {0, 0.5, 0});

    EXPECT_FALSE(computeResizeSnap(set.entries[0], set.entries, HANDLE_X_PLUS, 10, false, {"t"}));
    EXPECT_FALSE(computeResizeSnap(set.entries[0], set.entries, 4, 10)) << "no such direction";
}

TEST(ResizeSnap, AFaceAlreadyInLineGivesNoResult) {
    BoxSet set;
    set.add("r", {0, 0.5, 0});
    // The target's -x face is at 0.0500005, half a micrometre from the face being dragged. So
    // small a difference counts as lined up, and no result is given instead of a resize that
    // changes nothing.
    set.add("t", {0.1000005, 0.5, 0.3});
    EXPECT_FALSE(computeResizeSnap(set.entries[0], set.entries, HANDLE_X_PLUS, 10));
}

TEST(PickOrdering, TruncatedDistanceThenFlatBeforeSolidThenSmaller) {
    struct Entry {
        double distance;
        std::optional<Vec3> size;
    };
    // Truncated to 0.1 mm, the five distances from 1.00001 to 1.00009 all become 1.0000, so
    // flatness and size decide. Rounding would move 1.00009 to 1.0001 and put that flat dimension
    // behind the boards.
    const Entry entries[] = {
        {1.00005, Vec3{0.6, 0.018, 0.3}},  // board
        {1.00009, Vec3{0.3, 0, 0.02}},     // flat dimension, same 0.1 mm step
        {1.00001, std::nullopt},           // no size: after those with one
        {1.00002, Vec3{0.1, 0.018, 0.1}},  // smaller board
        {1.00003, Vec3{0.05, 0, 0.01}},    // smaller flat one
        {0.9, Vec3{2, 2, 2}},              // nearer: first whatever its size
    };
    // Candidates keep raw pointers into this vector, and their position in it is later recovered
    // by subtracting data(). It is therefore created at full size and must not be resized.
    std::vector<render::Node> nodes(std::size(entries));
    std::vector<PickCandidate> candidates;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        candidates.push_back({entries[i].distance, entries[i].size, &nodes[i], {}});
    }
    sortPickCandidates(candidates);
    std::vector<std::size_t> order;
    for (const PickCandidate& c : candidates) {
        order.push_back(std::size_t(c.container - nodes.data()));
    }
    EXPECT_EQ(order, (std::vector<std::size_t>{5, 4, 1, 3, 0, 2}));
}

// ---------------------------------------------------------------- real models

class SnapModelTest : public ::testing::Test {
  protected:
    scene::SceneController& scene() { return design.scene(); }
    void SetUp() override {
        // The camera looks straight along -z from 3 m away at height 0.5, so faces turned to +z
        // are seen head on. The matrices are updated last because projecting and picking depend on
        // the position and aspect set before.
        camera.aspect = 1;
        camera.position = QVector3D(0, 0.5f, 3);
        camera.lookAt(QVector3D(0, 0.5f, 0));
        camera.updateProjectionMatrix();
        camera.updateWorldMatrix();
    }

    std::string addBox(ObjectType type, Vec3 position, Vec3 size) {
        stores->objects.addObject(type);
        // The new object is taken from the end of the list, so its id has to be read before
        // anything else is added.
        const std::string id = stores->objects.objects().back()->id();
        stores->objects.updateObject(
            id, Json{{"position", jsonVec3(position)}, {"size", jsonVec3(size)}});
        scene().rebuildMesh(id);
        return id;
    }
    // The pointer over a world point, in device coordinates.
    QPointF ndcOf(const Vec3& world) const {
        const QVector3D p = camera.project(QVector3D(float(world.x), float(world.y), float(world.z)));
        return QPointF(p.x(), p.y());
    }
    // The snap meshes are fetched anew for each pick, so changes made to the records between two
    // picks are taken into account. The 400 x 400 view matches the camera's aspect of 1.
    std::optional<HoverTarget> pick(const Vec3& over, const PickSnapOptions& options = {}) {
        return pickSnapCandidates(ndcOf(over), camera, 400, 400, scene().snapMeshes(), options);
    }

    test::DesignScene design;
    // This reference is bound to a member of design, so design has to be declared, and thus
    // constructed, before it.
    std::unique_ptr<DesignStores>& stores = design.stores;
    render::PerspectiveCamera camera{40, 1, 0.01f, 100};
};

TEST_F(SnapModelTest, ADimensionResizedAtItsEndSnapsWithItsSingleEndPoint) {
    const std::string dim = stores->objects.addDimensionByPoints({0, 0.5, -0.15}, {0, 0.5, 0.15});
    addBox(ObjectType::Board, {0, 0.5, 0.19}, {0.2, 0.018, 0.05});  // near face at z 0.165
    std::vector<SnapMesh> meshes = scene().snapMeshes();
    const SnapMesh& dimension = meshes.front();
    ASSERT_EQ(dimension.objectId, dim);
    // A box offers the 9 points of a face as sources; the dimension offers just its end point.
    // That one source is then repeated for each tied target, keeping the two result lists equally
    // long.
    EXPECT_EQ(resizeSnapSourcesOf(dimension, HANDLE_Z_PLUS).size(), 1u);
    const auto result = computeResizeSnap(dimension, meshes, HANDLE_Z_PLUS, 10);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->srcVertices.size(), result->dstVertices.size());
    for (const Vec3& src : result->srcVertices) {
        expectNear(src, {0, 0.5, 0.15}, 1e-6);
    }
    // The end moves from z = 0.15 to the board's near face at 0.165, so the length goes from 0.3
    // to 0.315.
    EXPECT_NEAR(result->newSize.z, 0.315, 1e-6);
}

TEST_F(SnapModelTest, HoverPickVerticesAreOccludedAndLockedPartsAreNeverPicked) {
    const std::string box = addBox(ObjectType::Board, {0, 0.5, 0}, {0.4, 0.4, 0.4});
    PickSnapOptions vertices;
    vertices.includeVertices = true;
    // Front corner seen: a vertex. The back corner lies behind the box's face.
    const auto front = pick({0.2, 0.7, 0.2}, vertices);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->kind, HoverKind::Vertex);
    expectNear(front->position, {0.2, 0.7, 0.2}, 1e-6);
    // Right over the back corner, which lies behind the front face: the front
    // corner a few pixels away is picked instead.
    const auto back = pick({0.2, 0.7, -0.2}, vertices);
    // The front corner is 2.8 m from the camera and projects to 0.196 on each axis; the back
    // corner, at 3.2 m, projects to 0.172. The difference of 0.0245 is about 5 pixels per axis in
    // a 400 pixel view.
    ASSERT_TRUE(back);
    expectNear(back->position, {0.2, 0.7, 0.2}, 1e-6);

    PickSnapOptions faces;
    faces.includeVertices = false;
    const auto face = pick({0.05, 0.55, 0.2}, faces);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->kind, HoverKind::Face);
    EXPECT_EQ(face->objectId, box);
    expectNear(face->normal, {0, 0, 1}, 1e-5);
    EXPECT_NEAR(face->point.z, 0.2, 1e-5);

    PickSnapOptions edges;
    edges.edgesOnly = true;
    const auto edge = pick({0.05, 0.7, 0.2}, edges);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->kind, HoverKind::Edge);
    // The edge's midpoint is at x = 0. Getting 0.05 back shows that the point follows the pointer
    // along the edge instead of jumping to the middle.
    EXPECT_NEAR(edge->point.x, 0.05, 1e-3);

    stores->objects.updateObject(box, Json{{"locked", true}});
    EXPECT_FALSE(pick({0.05, 0.55, 0.2}, faces)) << "locked parts are never picked";
    EXPECT_FALSE(pick({0.2, 0.7, 0.2}, vertices));
    // Unlocking in the same update leaves hiding as the only reason for the pick below to fail.
    stores->objects.updateObject(box, Json{{"locked", false}, {"visible", false}});
    scene().applyObjectVisibility(box);
    EXPECT_FALSE(pick({0.05, 0.55, 0.2}, faces)) << "hidden parts are never picked";
}

// Occlusion rays are cast only at parts whose bounding sphere they cross: a
// part off the ray hides nothing, one on it does.
TEST_F(SnapModelTest, APartOnTheRayHidesAVertexOneBesideItDoesNot) {
    addBox(ObjectType::Board, {0, 0.5, 0}, {0.4, 0.4, 0.4});
    PickSnapOptions vertices;
    vertices.includeVertices = true;
    const Vec3 corner{0.2, 0.7, 0.2};
    addBox(ObjectType::Board, {0.6, 0.7, 0.5}, {0.1, 0.1, 0.1});
    const auto seen = pick(corner, vertices);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->kind, HoverKind::Vertex);
    expectNear(seen->position, corner, 1e-6);
    // On the line from the camera (0, 0.5, 3) to the corner, 2.5 m out.
    const std::string front = addBox(ObjectType::Board, {0.179, 0.679, 0.5}, {0.3, 0.3, 0.3});
    // At z = 0.5 the ray has covered 2.5 of its 2.8 m, so it passes x = 0.2 * 2.5 / 2.8 = 0.179
    // and y = 0.679, the centre of the new part.
    const auto hidden = pick(corner, vertices);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->objectId, front) << "the part in front, not the hidden corner";
}

TEST_F(SnapModelTest, AFlatDimensionOnABoardFaceIsPickedBeforeTheBoard) {
    addBox(ObjectType::Board, {0, 0.5, 0}, {0.6, 0.3, 0.018});  // front face at z 0.009
    // Turned to lie in the face (its flat side towards the camera).
    DimensionOptions facing;
    // Two components of sqrt(0.5) give a unit quaternion for a quarter turn.
    facing.quaternion = Quat{std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
    const std::string dim =
        stores->objects.addDimensionByPoints({0, 0.6, 0.009}, {0, 0.4, 0.009}, facing);
    PickSnapOptions faces;
    faces.includeVertices = false;
    // The dimension and the board's front face are both at z = 0.009, so distance cannot separate
    // the two hits and the rule of flat before solid decides.
    const auto hit = pick({0.0, 0.5, 0.009}, faces);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->objectId, dim);
}

TEST_F(SnapModelTest, ACommentHandleOverAPartIsAFaceTargetOnTheComment) {
    const std::string box = addBox(ObjectType::Board, {0, 0.5, 0}, {0.4, 0.4, 0.4});
    // A comment's container with one handle in front of the part.
    SceneObject commentMesh;
    commentMesh.tags.objectId = "comment";
    auto container = std::make_shared<render::Node>();
    container->tags.objectId = "comment";
    auto handle = render::makeMesh(
        std::make_shared<render::Geometry>(render::planeMeshData(0.05f, 0.05f)),
        std::make_shared<render::Material>(render::Shading::Unlit));
    handle->position = QVector3D(0, 0.5f, 0.4f);
    handle->tags.isCommentHandle = true;
    // The link back to the container is a raw pointer, so the container must outlive the handle's
    // use; the shared pointer above keeps it alive for the whole test.
    handle->tags.commentContainer = container.get();
    // The position was set directly, so the world matrix has to be brought up to date before the
    // ray is tested against the handle.
    handle->updateWorldMatrix();
    container->tags.overlayChildren.push_back(handle);
    std::vector<SnapMesh> meshes = scene().snapMeshes();
    meshes.push_back({"comment", &commentMesh, container.get(), nullptr, false});
    PickSnapOptions faces;
    faces.includeVertices = false;
    const auto hit = pickSnapCandidates(ndcOf({0, 0.5, 0.4}), camera, 400, 400, meshes, faces);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, HoverKind::Face);
    EXPECT_EQ(hit->objectId, "comment");
    EXPECT_TRUE(hit->isAnnotationHandle);
    EXPECT_EQ(hit->annotationHandleObject, handle.get());
    // The handle reaches only 25 mm from its centre, so this pointer misses it and meets the box's
    // front face.
    const auto beside = pickSnapCandidates(ndcOf({0.15, 0.6, 0.2}), camera, 400, 400, meshes, faces);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->objectId, box);
    EXPECT_FALSE(beside->isAnnotationHandle);
}

TEST_F(SnapModelTest, MeshesWithoutARecordOrPositionsArePassedOverQuietly) {
    SceneObject bare;  // no size, no model, no node
    // One entry has an object without size or model, the other has no object at all; both must
    // lead to empty results.
    std::vector<SnapMesh> meshes{{"x", &bare}, {"", nullptr}};
    EXPECT_TRUE(snapVerticesOfMesh(meshes[0]).empty());
    EXPECT_TRUE(snapVerticesOfMesh(meshes[1]).empty());
    EXPECT_FALSE(computeResizeSnap(meshes[0], meshes, HANDLE_X_PLUS, 1));
    EXPECT_FALSE(pickSnapCandidates({0, 0}, camera, 0, 0, meshes));
    EXPECT_FALSE(computeMoveSnap({&meshes[0]}, meshes, 1, std::nullopt));
}

}  // namespace
}  // namespace tevro::manipulators
