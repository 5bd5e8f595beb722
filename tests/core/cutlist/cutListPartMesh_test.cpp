// The copies at the origin the cut list works on, the model a stock piece is
// drawn from, the meshes of both and the outlines taken from those meshes.
#include "core/cutlist/cutListPartMesh.h"

#include "core/cutlist/cutListStandardKey.h"
#include "core/cutlist/footprintXZ.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/triangulatePolygon.h"
#include "core/model/modelFromPlain.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// Compares the four sides of an outline's bounding box within a micrometre, since mesh positions
// are floats and 0.9 / 2 does not come back exactly. The name is printed on failure, so a failing
// row of a table-driven test can be told apart.
void expectBounds(const Footprint& f, const FootprintBounds& expected, const char* name) {
    const FootprintBounds b = footprintBounds(f);
    EXPECT_NEAR(b.minX, expected.minX, 1e-6) << name;
    EXPECT_NEAR(b.maxX, expected.maxX, 1e-6) << name;
    EXPECT_NEAR(b.minZ, expected.minZ, 1e-6) << name;
    EXPECT_NEAR(b.maxZ, expected.maxZ, 1e-6) << name;
}

// The pose is deliberately off the origin and turned 60 degrees about y. A test that takes a copy
// at the origin would then see wrong bounds if any of the pose survived. The colour is the one the
// mesh tests below expect to find in the materials.
ObjectRecord placed(ObjectType type, Vec3 size) {
    ObjectRecord r = newObjectRecord(type);
    r.id = "part";
    r.size = size;
    r.color = {0.6, 0.4, 0.2};
    r.position = {1, 0.5, -2};
    r.quaternion = axisAngle({0, 1, 0}, std::numbers::pi / 3);
    return r;
}

TEST(CutListPartMesh, CopyAtTheOriginKeepsEverythingButThePose) {
    ObjectRecord record = placed(ObjectType::Board, {0.9, 0.018, 1.8});
    record.name = "Shelf";
    commercialOf(record)->brandName = "Acme";
    const auto model = modelFromPlain(record);
    const auto copy = cutListModelAtOrigin(*model);
    ASSERT_TRUE(copy);
    // Comparing the pointers proves that a separate model came back and not the original with its
    // pose reset.
    EXPECT_NE(copy.get(), model.get());
    EXPECT_EQ(copy->type(), ObjectType::Board);
    // The expectation starts from the full record and replaces only the pose, so any other field
    // lost in the copy, such as the name or the brand, makes the comparison fail.
    ObjectRecord expected = record;
    expected.position = {0, 0, 0};
    expected.quaternion = IDENTITY_QUATERNION;
    EXPECT_EQ(copy->toPlain(), expected);
    // The source model must keep its own pose, as it still stands in the design.
    EXPECT_EQ(model->record().position, (Vec3{1, 0.5, -2}));
}

// A round panel 12 in across and 23/32 in thick: the cut list must lay it flat
// as the disc it is (304.8 x 304.8 mm from above, 18.26 mm high), not on edge
// as a 304.8 x 18.26 mm strip. A round bar keeps lying along its length.
TEST(CutListPartMesh, ARoundBoardDiscLiesFlatAsItsDiameterSquare) {
    const double d = 0.3048, t = 0.0182563;
    const auto disc = modelFromPlain(placed(ObjectType::RoundBoard, {d, d, t}));
    const auto copy = cutListModelAtOrigin(*disc);
    // The round section spans x and y and the thickness runs along z, so the disc needs a turn
    // that brings z upright. The laid size shows the same swap: {d, d, t} becomes {d, t, d}.
    EXPECT_EQ(copy->record().quaternion, LYING_QUATERNION);
    const SceneObject mesh = cutListPartMesh(*copy);
    expectBounds(footprintXZ(mesh), {-d / 2, d / 2, -d / 2, d / 2}, "disc");
    EXPECT_EQ(cutListLaidSize(copy->record(), copy->record().size), (Vec3{d, t, d}));

    // Same type, but 0.9 long against 0.03 across. Its length already runs along z, so no turn is
    // needed and the laid size equals the record's size.
    const auto bar = modelFromPlain(placed(ObjectType::RoundBoard, {0.03, 0.03, 0.9}));
    const auto barCopy = cutListModelAtOrigin(*bar);
    EXPECT_EQ(barCopy->record().quaternion, IDENTITY_QUATERNION);
    expectBounds(footprintXZ(cutListPartMesh(*barCopy)), {-0.015, 0.015, -0.45, 0.45}, "bar");
    EXPECT_EQ(cutListLaidSize(barCopy->record(), barCopy->record().size), (Vec3{0.03, 0.03, 0.9}));
}

TEST(CutListPartMesh, StockModel) {
    ObjectRecord solid = placed(ObjectType::Boolean, {0.03, 0.04, 0.5});
    SourceMaterial source;
    source.type = "board";
    // Differs from the solid's own 0.03 x 0.04 x 0.5 in all three sides, so the size check below
    // shows that the stock is drawn from the source material and not from the cut part.
    source.standardSize = {0.6, 0.012, 1.2};
    solid.as<BooleanRecord>().sourceMaterials = {source};
    const auto stock = cutListStockModel(*modelFromPlain(solid));
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->type(), ObjectType::Board);
    EXPECT_EQ(stock->record().size, (Vec3{0.6, 0.012, 1.2}));

    // Without a source material there is nothing to draw a stock piece from, and the result is
    // null. Callers have to test for that.
    solid.as<BooleanRecord>().sourceMaterials.clear();
    EXPECT_FALSE(cutListStockModel(*modelFromPlain(solid)));

    // A part that is not a solid serves as its own stock. The whole record is compared, so the
    // pose is kept here, unlike in a copy at the origin.
    const ObjectRecord tube = placed(ObjectType::Tube, {0.02, 0.02, 1});
    const auto same = cutListStockModel(*modelFromPlain(tube));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->toPlain(), tube);
}

TEST(CutListPartMesh, TubeIsAPlainCylinderAlongItsLength) {
    const auto tube =
        cutListModelAtOrigin(*modelFromPlain(placed(ObjectType::Tube, {0.05, 0.05, 1.2})));
    const SceneObject mesh = cutListPartMesh(*tube);
    // An empty text means the mesh data is consistent. Otherwise the text itself is printed as the
    // failure message.
    EXPECT_TRUE(meshDataProblem(mesh.geometry).empty()) << meshDataProblem(mesh.geometry);
    // Each geometry group needs a material of its own, so the two counts must agree.
    EXPECT_EQ(mesh.geometry->groups.size(), mesh.materials.size());
    for (const SceneMaterial& m : mesh.materials) {
        EXPECT_EQ(m.kind, MaterialKind::Standard);
        EXPECT_EQ(m.color, (ColorRgb{0.6, 0.4, 0.2}));
        EXPECT_EQ(m.roughness, 0.4);  // the steel of a new tube
        EXPECT_EQ(m.metalness, 0.8);
    }
    // Only the materials are read from this mesh, so the model is used where it stands, without a
    // copy at the origin. The sub type alone changes the finish: rougher than the new steel tube
    // and not metallic.
    ObjectRecord pvc = placed(ObjectType::Tube, {0.05, 0.05, 1.2});
    pvc.as<TubeRecord>().subType = "pvc";
    const SceneObject pvcMesh = cutListPartMesh(*modelFromPlain(pvc));
    ASSERT_FALSE(pvcMesh.materials.empty());
    EXPECT_EQ(pvcMesh.materials.front().roughness, 0.6);
    EXPECT_EQ(pvcMesh.materials.front().metalness, 0);
    // 32 segments around: two rings of 33 on the side, a centre and 33 per cap.
    EXPECT_EQ(mesh.geometry->vertexCount(), 2u * 33 + 2 * 34);
    // Positions are packed as x, y, z triples. The tube's axis is z, so the distance of a vertex
    // from the axis is taken from x and y alone and may not exceed half of 0.05. The small
    // allowance covers float rounding.
    for (std::size_t i = 0; i < mesh.geometry->vertexCount(); ++i) {
        const float* p = &mesh.geometry->positions[3 * i];
        EXPECT_LE(std::hypot(p[0], p[1]), 0.025 + 1e-6);
    }
    expectBounds(footprintXZ(mesh), {-0.025, 0.025, -0.6, 0.6}, "tube");
}

// These three types are drawn as their bounding box, whatever their real section or waves. One
// loop holds them all to the same vertex count, finish, edge lines and outline.
TEST(CutListPartMesh, ProfilesAndSheetsArePlainBoxesWithEdges) {
    for (const ObjectType type :
         {ObjectType::SteelProfile, ObjectType::WaveBoard, ObjectType::WireMesh}) {
        const auto model = cutListModelAtOrigin(*modelFromPlain(placed(type, {0.3, 0.01, 0.9})));
        const SceneObject mesh = cutListPartMesh(*model);
        const char* name = objectTypeText(type).data();
        // Six faces with four corners each: corners are not shared between faces.
        EXPECT_EQ(mesh.geometry->vertexCount(), 24u) << name;
        // Stops the test here if there are no materials, because the lines below call front() on
        // the list.
        ASSERT_FALSE(mesh.materials.empty()) << name;
        EXPECT_EQ(mesh.materials.front().kind, MaterialKind::Standard) << name;
        EXPECT_EQ(mesh.materials.front().color, (ColorRgb{0.6, 0.4, 0.2})) << name;
        EXPECT_EQ(mesh.materials.front().roughness, 0.8) << name;
        EXPECT_EQ(mesh.materials.front().metalness, 0) << name;
        ASSERT_EQ(mesh.children.size(), 1u) << name;
        const SceneObject& edges = mesh.children.front();
        EXPECT_EQ(edges.kind, SceneObjectKind::LineSegments) << name;
        EXPECT_EQ(edges.geometry->vertexCount(), 24u) << name;  // the box's 12 edges
        ASSERT_EQ(edges.materials.size(), 1u) << name;
        // The edge lines take the part's colour at half strength: {0.6, 0.4, 0.2} becomes {0.3,
        // 0.2, 0.1}.
        EXPECT_EQ(edges.materials.front().color, (ColorRgb{0.3, 0.2, 0.1})) << name;
        expectBounds(footprintXZ(mesh), {-0.15, 0.15, -0.45, 0.45}, name);
    }
}

// Area of an outline in square metres. The points go into a 2D loop with z as the second axis. The
// signed result is twice the area and depends on the winding, hence the absolute value and the
// halving.
double hullArea(const Footprint& f) {
    Loop2 loop;
    for (const PointXZ& p : f) {
        loop.push_back({p.x, p.z});
    }
    return std::abs(doubledSignedArea(loop)) / 2;
}

TEST(CutListPartMesh, LumberOutlineIsItsDesignMeshFromAbove) {
    ObjectRecord lumber = placed(ObjectType::Lumber, {0.09, 0.038, 0.6});
    const auto square = cutListModelAtOrigin(*modelFromPlain(lumber));
    const Footprint rectangle = footprintXZ(cutListPartMesh(*square));
    // Seen from above, the upper and lower corners of the part coincide, so eight box corners
    // leave four outline points.
    EXPECT_EQ(rectangle.size(), 4u);
    expectBounds(rectangle, {-0.045, 0.045, -0.3, 0.3}, "square ends");
    EXPECT_NEAR(hullArea(rectangle), 0.09 * 0.6, 1e-6);

    // A mitred end seen from above: a trapezoid, so the packers can nest it.
    const struct {
        const char* name;
        // Index into the record's cutAngles. Entries 0 and 2 mitre the two ends across the width,
        // entry 1 tilts an end through the thickness.
        int entry;
        // A 45 degree mitre across a width of 0.09 removes a right triangle with two legs of 0.09:
        // 0.054 - 0.00405 = 0.04995 m2. A tilt through the thickness leaves one face at full
        // length, so the view from above keeps the whole 0.054.
        double area;
    } cuts[] = {
        {"an end mitred across the width", 0, 0.09 * 0.6 - 0.09 * 0.09 / 2},
        {"the other end mitred across the width", 2, 0.09 * 0.6 - 0.09 * 0.09 / 2},
        {"an end tilted through the thickness", 1, 0.09 * 0.6},
    };
    for (const auto& c : cuts) {
        ObjectRecord cut = lumber;
        std::get<LumberRecord>(cut.fields).cutAngles[c.entry] = 45;
        const Footprint f =
            footprintXZ(cutListPartMesh(*cutListModelAtOrigin(*modelFromPlain(cut))));
        EXPECT_EQ(f.size(), 4u) << c.name;
        // One long side keeps the full length after a mitre, so the bounds match those of the
        // square piece. Only the area below tells the trapezoid from the rectangle.
        expectBounds(f, {-0.045, 0.045, -0.3, 0.3}, c.name);
        EXPECT_NEAR(hullArea(f), c.area, 1e-6) << c.name;
    }
}

TEST(CutListPartMesh, MergedMeshIsCentredAcrossAndUpButNotAlong) {
    SceneObject mesh;
    mesh.geometry = boxGeometry({0.2, 0.1, 1});
    // Moves the box off centre on all three axes, by 0.5, -0.25 and 3. The centring has to undo
    // the first two and leave the third.
    for (std::size_t i = 0; i < mesh.geometry->positions.size(); i += 3) {
        mesh.geometry.edit().positions[i] += 0.5f;
        mesh.geometry.edit().positions[i + 1] -= 0.25f;
        mesh.geometry.edit().positions[i + 2] += 3.0f;
    }
    SceneObject child;
    // A single vertex at the moved box's centre. It has to shift by the same amount as the parent
    // mesh, or children would drift away from it.
    child.geometry.edit().positions = {0.5f, -0.25f, 3.0f};
    mesh.children.push_back(child);

    centreMergedMesh(mesh);
    expectBounds(footprintXZ(mesh), {-0.1, 0.1, 2.5, 3.5}, "merged");
    const float* c = mesh.children.front().geometry->positions.data();
    EXPECT_NEAR(c[0], 0, 1e-6);
    EXPECT_NEAR(c[1], 0, 1e-6);
    EXPECT_FLOAT_EQ(c[2], 3.0f);

    // Centring a mesh that is already centred must not move it again, not even by a rounding step,
    // so the positions are compared exactly.
    const std::vector<float> centred = mesh.geometry->positions;
    centreMergedMesh(mesh);
    EXPECT_EQ(mesh.geometry->positions, centred);
    // A mesh without any vertices has no bounds to centre on. The call must return and leave it
    // empty.
    SceneObject empty;
    centreMergedMesh(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(CutListPartMesh, FootprintInTheFrameOfAnotherObject) {
    SceneObject mesh;
    mesh.geometry = boxGeometry({0.1, 0.02, 1});
    mesh.position = {1, 0, 2};
    // The 1 m length falls along x, giving 1 - 0.5 to 1 + 0.5, and the 0.1 width falls along z,
    // giving 2 - 0.05 to 2 + 0.05.
    mesh.quaternion = axisAngle({0, 1, 0}, std::numbers::pi / 2);
    // Turned a quarter about y, the part lies across x in the world.
    expectBounds(footprintXZ(mesh), {0.5, 1.5, 1.95, 2.05}, "world");

    // The frame sits on the part's own position, so the outline is centred on zero. Its x scale of
    // 2 halves distances along x: 0.5 becomes 0.25, while z stays at 0.05.
    const Affine3 frame = Affine3::fromPose({1, 0, 2}, IDENTITY_QUATERNION, {2, 1, 1});
    expectBounds(footprintXZ(mesh, Affine3::of(mesh), frame), {-0.25, 0.25, -0.05, 0.05}, "frame");

    // A frame with a zero scale flattens space and has no inverse, so nothing can be expressed in
    // it. The outline comes back empty, as it does for an object without geometry.
    const Affine3 flat = Affine3::fromPose({}, IDENTITY_QUATERNION, {1, 0, 1});
    EXPECT_TRUE(footprintXZ(mesh, Affine3::of(mesh), flat).empty());
    EXPECT_TRUE(footprintXZ(SceneObject{}).empty());
}

}  // namespace
}  // namespace tevro
