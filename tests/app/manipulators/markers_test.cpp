// The snap and hover marks: the 256-marker buffer, the group hover kept while
// the pointer stays in one group, the comment handle's colour given back, the
// end circles of cylinders and their straight fallback, and clearing by an
// empty segment list.
#include <gtest/gtest.h>

#include <memory>

#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/SnapRenderer.h"
#include "app/scene/SceneController.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "support/qt/designScene.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::manipulators {
namespace {

// Checks the marks drawn for snapping and hovering by reading the state and geometry of their
// render nodes, without drawing a picture. Snap results become a bounded set of points. Hover
// targets pass through a fixture that adds objects to the design stores, rebuilds their meshes and
// hands the renderer lookups for models, group members and meshes. A target is given by pointer,
// and null ends the hover; the tests then look at the objects' hover flags and at the marker and
// line nodes.
TEST(SnapRenderer, ShowsAtMost256TargetPointsAndHidesWithNone) {
    render::Node scene;
    SnapRenderer snaps(scene);
    EXPECT_FALSE(snaps.points().visible);
    MoveSnapResult result;
    for (int i = 0; i < 300; ++i) {
        // The x coordinate equals the index, so the buffer's contents show which points were kept.
        result.dstVertices.push_back({double(i), 0, 0});
    }
    snaps.showSnap(result);
    EXPECT_TRUE(snaps.points().visible);
    EXPECT_EQ(snaps.points().geometry->drawCount(), 256);
    // Three floats per point, 768 in all. The last stored x is 255, so the first 256 points are
    // kept and the remaining 44 dropped.
    EXPECT_EQ(snaps.points().geometry->data().positions.size(), 256u * 3);
    EXPECT_FLOAT_EQ(snaps.points().geometry->data().positions[255 * 3], 255);
    snaps.showSnap({});
    EXPECT_FALSE(snaps.points().visible);
    EXPECT_EQ(snaps.points().geometry->drawCount(), 0);
}

// Joins a real design scene to the hover renderer. The stores member is a reference into design,
// so design must be declared before it.
class HoverRendererTest : public ::testing::Test {
  protected:
    scene::SceneController& scene() { return design.scene(); }
    void SetUp() override {
        // Both lookups read the stores at call time, so objects added after this point are found
        // too. Group members come back in store order, which the expected id lists rely on.
        hover = std::make_unique<HoverRenderer>(
            marks, HoverDocument{[this](const std::string& id) {
                                     return stores->objects.findModel(id);
                                 },
                                 [this](int group) {
                                     std::vector<std::string> ids;
                                     for (const auto& m : stores->objects.objects()) {
                                         if (m->record().groupId == group) {
                                             ids.push_back(m->id());
                                         }
                                     }
                                     return ids;
                                 }});
    }
    // Ends the renderer while the marks node and the stores it was given are still alive.
    void TearDown() override { hover.reset(); }

    // A new object is appended, so its id is read from the back of the list. A patch changes only
    // the record, so the mesh is rebuilt afterwards; otherwise its size would lag behind.
    std::string add(ObjectType type, const Json& patch = Json::object()) {
        stores->objects.addObject(type);
        const std::string id = stores->objects.objects().back()->id();
        if (!patch.empty()) {
            stores->objects.updateObject(id, patch);
            scene().rebuildMesh(id);
        }
        return id;
    }
    bool hovered(const std::string& id) { return stores->objects.findObject(id)->isHovered(); }
    // The mesh lookup is passed with each update, so a mesh rebuilt in between is picked up.
    void update(const HoverTarget* target) {
        hover->update(target, [this](const std::string& id) { return scene().getMesh(id); });
    }
    static HoverTarget face(const std::string& id) { return HoverTarget(HoverKind::Face, id); }

    test::DesignScene design;
    std::unique_ptr<DesignStores>& stores = design.stores;
    render::Node marks;
    std::unique_ptr<HoverRenderer> hover;
};

TEST_F(HoverRendererTest, AGroupLightsWholeAndStaysLitWithinTheGroup) {
    const std::string a = add(ObjectType::Board, Json{{"groupId", 3}});
    const std::string b = add(ObjectType::Board, Json{{"groupId", 3}});
    const std::string c = add(ObjectType::Board);
    HoverTarget onA = face(a);
    update(&onA);
    EXPECT_TRUE(hovered(a));
    EXPECT_TRUE(hovered(b));
    // Setting the hover state again would raise the material's version, so an equal number after
    // moving from a to b shows that nothing was rewritten.
    const std::uint64_t version = scene().getMesh(b)->materials.front().version;
    HoverTarget onB = face(b);
    update(&onB);
    EXPECT_EQ(scene().getMesh(b)->materials.front().version, version)
        << "no model's hover state is set again within the group";
    EXPECT_EQ(hover->hoveredObjectIds(), (std::vector<std::string>{a, b}));
    HoverTarget onC = face(c);
    update(&onC);
    EXPECT_FALSE(hovered(a));
    EXPECT_FALSE(hovered(b));
    EXPECT_TRUE(hovered(c));
    update(nullptr);
    EXPECT_FALSE(hovered(c));
    EXPECT_TRUE(hover->hoveredObjectIds().empty());
}

TEST_F(HoverRendererTest, AHoveredCommentHandleGetsItsOwnColourBack) {
    auto arrow = render::makeMesh(std::make_shared<render::Geometry>(),
                                  std::make_shared<render::Material>(
                                      render::Shading::Unlit, render::colorFromHex(0xAA3333)));
    // No stored object has this id; the flag and the object pointer identify the handle. The
    // pointer does not own the mesh, so the mesh has to live until the hover is cleared.
    HoverTarget onHandle = face("comment");
    onHandle.isAnnotationHandle = true;
    onHandle.annotationHandleObject = arrow.get();
    update(&onHandle);
    EXPECT_EQ(arrow->materials.front()->color, render::colorFromHex(HOVER_MARK_COLOR));
    update(nullptr);
    EXPECT_EQ(arrow->materials.front()->color, render::colorFromHex(0xAA3333));
}

TEST_F(HoverRendererTest, ACylinderEndEdgeDrawsItsWholeCircle) {
    const std::string round =
        add(ObjectType::Cylinder, Json{{"size", jsonVec3({0.1, 0.1, 0.4})}});
    const std::string flat = add(ObjectType::Cylinder, Json{{"size", jsonVec3({0.1, 0.1, 0})}});
    HoverTarget edge(HoverKind::Edge, round);
    // The segment is a short chord of the end circle: radius 0.05, at z = 0.2, half the length of
    // 0.4. Start and end are in the mesh's own coordinates, while the point is in world
    // coordinates.
    edge.start = {0.05, 0, 0.2};
    edge.end = {0.049, 0.01, 0.2};
    edge.point = meshLocalToWorld(*scene().getMesh(round), {0.05, 0, 0.2});
    update(&edge);
    EXPECT_TRUE(hover->edgeLine().visible);
    EXPECT_FALSE(hover->vertexMarker().visible);
    // The whole circle is drawn as 64 segments, each with two end points of three floats, so 384
    // values.
    EXPECT_EQ(hover->edgeLineSegmentCount(), 64);
    EXPECT_EQ(hover->edgeLine().geometry->data().positions.size(), 64u * 6);

    // Only the id changes; start and end stay the same, so the single segment begins at x = 0.05.
    edge.objectId = flat;  // no length: the straight segment
    update(&edge);
    EXPECT_EQ(hover->edgeLineSegmentCount(), 1);
    EXPECT_FLOAT_EQ(hover->edgeLine().geometry->data().positions[0], 0.05f);
}

TEST_F(HoverRendererTest, AnEmptySegmentListHidesEverything) {
    const std::string a = add(ObjectType::Board);
    HoverTarget vertex(HoverKind::Vertex, a);
    vertex.position = {1, 2, 3};
    update(&vertex);
    EXPECT_TRUE(hover->vertexMarker().visible);
    HoverTarget onA = face(a);
    update(&onA);
    hover->showEdgeSegmentsWorld({{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}});
    EXPECT_TRUE(hover->edgeLine().visible);
    EXPECT_FALSE(hovered(a)) << "edge segments clear the face hover";
    // Brings the vertex marker back, so the empty list has something visible to clear.
    update(&vertex);
    hover->showEdgeSegmentsWorld({});
    EXPECT_FALSE(hover->vertexMarker().visible);
    EXPECT_FALSE(hover->edgeLine().visible);
    EXPECT_FALSE(hover->annotationRect().visible);
}

TEST_F(HoverRendererTest, TargetsOfObjectsWithoutAMeshOrModelChangeNothing) {
    // Neither the model nor the mesh lookup knows this id, and the update must pass without
    // marking anything.
    HoverTarget ghost = face("no-such-id");
    update(&ghost);
    EXPECT_TRUE(hover->hoveredObjectIds().empty());
    EXPECT_FALSE(hover->annotationRect().visible);
}

}  // namespace
}  // namespace tevro::manipulators
