// Parts show the paints the shelf and snapshot resolve: boxes per face,
// everything else from its default paint, unresolvable ids unpainted.
#include <gtest/gtest.h>

#include "core/geometry/meshFactory.h"
#include "core/geometry/waveBoardGeometry.h"
#include "core/paint/shelfPartPaints.h"
#include "core/records/recordFactories.h"
#include "support/core/countingAssets.h"

namespace tevro {
namespace {

// The id doubles as the name, since these tests look only at colour and finish.
Paint paint(const std::string& id, ColorRgb color, const std::string& finish) {
    Paint p;
    p.id = id;
    p.name = id;
    p.color = color;
    p.finish = finish;
    return p;
}

// Sets the texture cache and paint lookup that the mesh functions read from global state, and puts
// them back after each test. "red" lies on the shelf and "blue" only in the snapshot, so the tests
// go through both sources.
class ShelfPartPaints : public ::testing::Test {
  protected:
    void SetUp() override {
        setPartTextureCache(&cache);
        // The lookup is made while the store is still empty, so it has to read the store when it
        // is asked, not keep a copy of its paints. The former lookup is kept for TearDown.
        previous = setPartPaintLookup(shelfPartPaints(store));
        store.addPaintToShelf(paint("red", {1, 0, 0}, "flat"));
        store.restoreSnapshot(PaintShelf{"s", "s", false, {}, "", "", {paint("blue", {0, 0, 1}, "wood")}, {}});
    }
    // Both globals would otherwise still refer to members of a fixture that is gone, and the next
    // test to build a mesh would reach them.
    void TearDown() override {
        setPartPaintLookup(std::move(previous));
        setPartTextureCache(nullptr);
    }

    // The part's own colour is neither red nor blue, so an unpainted face cannot be mistaken for a
    // painted one.
    static ObjectRecord board(int textureId = 0) {
        ObjectRecord r = newObjectRecord(ObjectType::Board);
        r.size = {0.6, 0.018, 0.9};
        r.color = {0.8, 0.6, 0.4};
        r.textureId = textureId;
        return r;
    }

    PaintShelfStore store{[] {}};
    PartPaintLookup previous;
    test::CountingAssets assets;
    // Declared after assets, which it refers to, so it is destroyed first.
    TextureCache cache{assets, [](const std::string&) {}};
};

TEST_F(ShelfPartPaints, ABoxShowsEachFaceOverrideThenItsDefaultPaint) {
    ObjectRecord r = board();
    r.defaultPaintId = "blue";
    r.faceOverrides = FaceOverrides{{"+Y", "red"}, {"-X", "nowhere"}};
    const SceneObject mesh = createBeamMesh(r);
    // One material for each face, in the order +X, -X, +Y and so on, which is why the override for
    // +Y is looked for at index 2.
    ASSERT_EQ(mesh.materials.size(), 6u);
    EXPECT_EQ(*mesh.materials[2].color, (ColorRgb{1, 0, 0}));  // +Y
    EXPECT_EQ(*mesh.materials[0].color, (ColorRgb{0, 0, 1}));  // +X: the default
    // An override that does not resolve draws unpainted, not the default.
    EXPECT_EQ(mesh.materials[1].color, createBeamMesh(board()).materials[1].color);
}

TEST_F(ShelfPartPaints, OtherPartsPolygonsIncludedTakeTheirDefaultPaint) {
    for (ObjectType type : {ObjectType::Polygon, ObjectType::Cylinder, ObjectType::Extrude,
                            ObjectType::Tube, ObjectType::WaveBoard}) {
        SCOPED_TRACE(int(type));
        ObjectRecord r = newObjectRecord(type);
        r.defaultPaintId = "red";
        const SceneObject mesh = type == ObjectType::Polygon    ? createPolygonMesh(r)
                                 : type == ObjectType::Cylinder ? createCylinderMesh(r)
                                 : type == ObjectType::Extrude  ? createExtrudeMesh(r)
                                 : type == ObjectType::Tube     ? createTubeMesh(r)
                                                                : createWaveBoardMesh(r);
        // Contained parts (tubes, wave boards) carry their surface in the first child.
        const bool contained = type == ObjectType::Tube || type == ObjectType::WaveBoard;
        // A contained part has its materials one level down, so reading mesh.materials for a tube
        // would not find the painted surface.
        const SceneObject& surface = contained ? mesh.children.front() : mesh;
        ASSERT_FALSE(surface.materials.empty());
        EXPECT_EQ(*surface.materials[0].color, (ColorRgb{1, 0, 0}));
    }
}

TEST_F(ShelfPartPaints, AnIdThatDoesNotResolveDrawsUnpainted) {
    ObjectRecord painted = board();
    painted.defaultPaintId = "gone";
    // Unpainted means the same colour as an equal board that has no paint id, so the expected
    // value is taken from such a mesh and not written out.
    EXPECT_EQ(createBeamMesh(painted).materials[0].color, createBeamMesh(board()).materials[0].color);
    ObjectRecord polygon = newObjectRecord(ObjectType::Polygon);
    // Read before the id is set, as the same record is used for both meshes.
    const auto unpainted = createPolygonMesh(polygon).materials[0].color;
    polygon.defaultPaintId = "gone";
    EXPECT_EQ(createPolygonMesh(polygon).materials[0].color, unpainted);
}

TEST_F(ShelfPartPaints, AWoodTexturedBoardKeepsItsNormalMapUnderWoodOnly) {
    // The texture brings the normal map and the paint's finish decides whether it stays: the wood
    // paint keeps it, the flat one removes it from the same board.
    ObjectRecord r = board(6);
    r.defaultPaintId = "blue";  // wood
    EXPECT_TRUE(createBeamMesh(r).materials[0].normalMap);
    r.defaultPaintId = "red";  // flat
    EXPECT_FALSE(createBeamMesh(r).materials[0].normalMap);
}

TEST(ShelfLooksDiffer, OnlyColourFinishOrPaintsComingAndGoing) {
    PaintShelf a;
    a.paints = {paint("p", {1, 0, 0}, "flat")};
    // b starts as a full copy, so each check below sees just the change made before it.
    PaintShelf b = a;
    b.paints[0].notes = "new notes";
    b.paints[0].name = "renamed";
    EXPECT_FALSE(shelfLooksDiffer(a, b));
    b.paints[0].finish = "rough";
    EXPECT_TRUE(shelfLooksDiffer(a, b));
    // Undoes the change of finish; otherwise the last check could pass without noticing the
    // removed paint.
    b = a;
    b.paints.clear();
    EXPECT_TRUE(shelfLooksDiffer(a, b));
}

}  // namespace
}  // namespace tevro
