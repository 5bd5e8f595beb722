// Model classes: every type from its record and back, and the rules by which
// each class answers for its shape (sizes, limits, snap points, handles).
#include "core/geometry/boxGeometry.h"
#include "core/model/BoardModel.h"
#include "core/model/CommentModel.h"
#include "core/model/CylinderModel.h"
#include "core/model/DimensionModel.h"
#include "core/model/ExtrudeModel.h"
#include "core/model/PolygonModel.h"
#include "core/model/ProtractorModel.h"
#include "core/model/TextBoardModel.h"
#include "core/model/creaseSnapVertices.h"
#include "core/model/modelFromPlain.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/poseMath.h"
#include "core/records/readObjectRecord.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include "core/geometry/meshFactory.h"

#include <cmath>
#include <filesystem>
#include <set>

namespace tevro {
namespace {

// Loads the sample record kept in the source tree under the type's own text. The round trip test
// asks for one per entry of OBJECT_TYPE_TEXTS, so a new type needs a sample file of that name.
ObjectRecord fixture(std::string_view type) {
    const auto path = test::sourceRoot() / "core" / "records" / "data" / "records" /
                      (std::string(type) + ".json");
    return *readObjectRecord(Json::parse(test::readFile(path))).record;
}

void expectNear(const Vec3& a, const Vec3& b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(ModelFromPlain, EveryTypeRoundTripsItsRecord) {
    for (std::string_view type : OBJECT_TYPE_TEXTS) {
        // Names the type in any failure below, since all types share the same lines. The ASSERT
        // that follows ends the whole test, so types after a null model are not tried.
        SCOPED_TRACE(std::string(type));
        const ObjectRecord record = fixture(type);
        const auto model = modelFromPlain(record);
        ASSERT_TRUE(model);
        EXPECT_EQ(objectTypeText(model->type()), type);
        EXPECT_EQ(model->toPlain(), record);
        // The written form is compared as well as the record in memory, because that is what a
        // saved file depends on.
        EXPECT_EQ(writeObjectRecord(model->toPlain()), writeObjectRecord(record));
        // Not built yet for every type; it must still answer.
        (void)model->createMesh();
    }
}

TEST(ModelFromPlain, UnknownTypeGivesNull) {
    // The JSON overload answers null both for an unknown type and for a value that is not an
    // object, so callers must check the result. For a known type, an id and a type are enough to
    // get a model.
    EXPECT_EQ(modelFromPlain(Json{{"id", "a"}, {"type", "diyMaterial"}}), nullptr);
    EXPECT_EQ(modelFromPlain(Json::array()), nullptr);
    EXPECT_NE(modelFromPlain(Json{{"id", "a"}, {"type", "board"}}), nullptr);
}

TEST(ModelFromPlain, OnlyBoxPartsKeepFaceOverrides) {
    ObjectRecord cylinder = createCylinderRecord();
    cylinder.faceOverrides = FaceOverrides{{"+X", "p"}};
    // The override is dropped on the way through the cylinder's model, so toPlain() is not a plain
    // copy of the input for every record.
    EXPECT_FALSE(modelFromPlain(cylinder)->toPlain().faceOverrides);
    ObjectRecord board = createBoardRecord();
    board.faceOverrides = FaceOverrides{{"+X", "p"}};
    EXPECT_TRUE(modelFromPlain(board)->toPlain().faceOverrides);
}

TEST(BaseModelShape, FloorCornersSnapPointsAndEdgesOfABox) {
    ObjectRecord r = createLumberRecord({{"size", {{"x", 1}, {"y", 1}, {"z", 1}}}});
    const auto model = modelFromPlain(r);
    const auto corners = model->getFloorPlacementVertices();
    ASSERT_EQ(corners.size(), 8u);
    // Comparing exactly is fine here because 0.5 has an exact binary form; a size such as 0.3
    // would need a tolerance.
    EXPECT_EQ(
        std::count_if(corners.begin(), corners.end(), [](const Vec3& p) { return p.y == -0.5; }),
        4);
    // The order of the corners is part of what is checked: x varies slowest and z fastest, so
    // index 1 differs from index 0 in z alone.
    expectNear(corners[0], {-0.5, -0.5, -0.5});
    expectNear(corners[1], {-0.5, -0.5, 0.5});  // z varies fastest
    expectNear(corners[7], {0.5, 0.5, 0.5});

    // The snap points must follow the pose of the mesh passed in, which differs here from that of
    // the record.
    SceneObject mesh;
    mesh.position = {1, 0, 0};
    mesh.quaternion = axisAngle({0, 1, 0}, std::numbers::pi / 2);
    const auto snaps = model->getSnapVertices(mesh);
    // 26 is the number of corners (8), edge midpoints (12) and face centres (6) of a box.
    ASSERT_EQ(snaps.size(), 26u);
    // The local point (0, 0, 0.5) becomes (0.5, 0, 0) after the quarter turn about +y, and the
    // mesh position adds 1 along x.
    expectNear(snaps[20], {1.5, 0, 0});  // +z face centre turned onto +x
    EXPECT_EQ(model->getSnapEdges(mesh).size(), 12u);
    EXPECT_EQ(model->applyVerticalOffset(0.25)["position"]["y"], 0.25);
}

TEST(LumberModelRules, MaximumSizeFromTheLinkedStandard) {
    Standard stock;
    stock.size = {0.089, 0.038, 3.65};
    // The third entry of the environment looks up a standard by set and id. The stock is captured
    // by value, so the lookup does not depend on this test's local variable.
    setModelEnvironment({nullptr, nullptr, [stock](const std::string& set, const std::string& id) {
                             return set == "s" && id == "2x4" ? std::optional(stock) : std::nullopt;
                         }, {}, {}});
    ObjectRecord linked = createLumberRecord();
    linked.as<LumberRecord>().standardRef = StandardRef{"s", "2x4", "2x4", ""};
    const auto config = LumberModel(linked).getResizeHandleConfig();
    ASSERT_TRUE(config.maxSize);
    // The maximum cross-section is that of the linked stock, since a piece can be cut from it but
    // not made thicker.
    EXPECT_EQ(config.maxSize->x, 0.089);
    EXPECT_EQ(config.maxSize->y, 0.038);
    // A link whose standard cannot be found puts no limit on the size. The model is built again
    // because the change is made to the test's own record.
    linked.as<LumberRecord>().standardRef->standardId = "gone";
    EXPECT_FALSE(LumberModel(linked).getResizeHandleConfig().maxSize);
    // The environment is shared by the whole program, so it is cleared here to keep this lookup
    // out of later tests.
    setModelEnvironment({});

    LumberModel cut(fixture("lumber"));
    // Clearing puts the cut angles back to their defaults and empties the list of edge cuts in one
    // call.
    cut.clearShapeMods();
    EXPECT_EQ(cut.record().as<LumberRecord>().cutAngles, DEFAULT_CUT_ANGLES);
    EXPECT_TRUE(cut.record().as<LumberRecord>().edgeCuts.empty());
}

TEST(BoardModelRules, TurningTheGrainSwapsSizeAndRenumbersCuts) {
    ObjectRecord board = createBoardRecord({{"size", {{"x", 0.3}, {"y", 0.012}, {"z", 0.9}}}});
    // A box has twelve edges, numbered 0 to 11, so the third cut, on edge 12, names none and must
    // be dropped by the turn.
    board.as<BoardRecord>().edgeCuts = {
        {0, "cut", 0.01, 0.02}, {11, "round", 0.003, 0.004}, {12, "cut", 1, 1}};
    const ObjectRecord turned = BoardModel::computeXZRotated(board);
    EXPECT_EQ(turned.size, (Vec3{0.9, 0.012, 0.3}));
    const auto& cuts = turned.as<BoardRecord>().edgeCuts;
    ASSERT_EQ(cuts.size(), 2u);
    // Edge 0 becomes edge 10 and edge 11 becomes edge 3. The two amounts of each cut change places
    // as well, since the faces they were measured on have swapped roles; the kind of cut stays.
    EXPECT_EQ(cuts[0], (EdgeCut{10, "cut", 0.02, 0.01}));
    EXPECT_EQ(cuts[1], (EdgeCut{3, "round", 0.004, 0.003}));
    // Looks the same in the world: the old +z end is where the new local -x end is.
    expectNear(rotate(turned.quaternion, {-0.45, 0, 0}), rotate(board.quaternion, {0, 0, 0.45}));
}

TEST(CylinderModelRules, StaysRoundAndSnapsToItsEndCircles) {
    CylinderModel model(createCylinderRecord());
    SceneObject mesh;
    // The request is not round: x is 0.05 and y is 0.02. The model settles on 0.05 for both, and
    // the record and the mesh tag must agree on that corrected size rather than on the requested
    // one.
    model.rebuildMeshInPlace(mesh, {0.05, 0.02, 0.4}, {1, 2, 3});
    EXPECT_EQ(model.record().size, (Vec3{0.05, 0.05, 0.4}));
    EXPECT_EQ(model.record().position, (Vec3{1, 2, 3}));
    EXPECT_EQ(mesh.tags.objectSize, (Vec3{0.05, 0.05, 0.4}));
    const auto edges = model.getSnapEdges(mesh);
    // Two end circles of 32 segments each.
    ASSERT_EQ(edges.size(), 64u);
    // The first segment starts at the radius, 0.025, along +x on the end at +0.2 along z. Added to
    // the position (1, 2, 3) this gives (1.025, 2, 3.2).
    expectNear(edges[0].a, {1.025, 2, 3.2});
    EXPECT_TRUE(model.getResizeHandleConfig().symmetricAxes.x);
}

// One resize: the record starts at "from", the drag asks for "requested", and the shape's rule
// turns that into "expected". "extra" holds further fields for the factory.
struct ExtrudeDrag {
    const char* shape;
    Vec3 from;
    Vec3 requested;
    Vec3 expected;
    Json extra;
};

TEST(ExtrudeModelRules, SizeRulesPerShape) {
    // The rules compare old and new sizes to find the dragged axis. A square takes the changed
    // side for both, and a sphere asked for (0.03, 0.02, 0.021) from 0.02 follows x, which changed
    // most. A panel keeps its thickness. A pipe with a 0.03 hole stops at 0.032 although 0.01 was
    // asked. Text of ratio 4 and width 0.2 becomes 0.05 high, while a change in depth leaves both
    // alone. The freeform keeps its starting ratio of 2, and the cone shows the smallest side,
    // 0.001.
    const ExtrudeDrag drags[] = {
        {"square", {0.02, 0.02, 0.04}, {0.03, 0.02, 0.04}, {0.03, 0.03, 0.04}, {}},
        {"square", {0.02, 0.02, 0.04}, {0.02, 0.05, 0.04}, {0.05, 0.05, 0.04}, {}},
        {"panel", {0.1, 0.005, 0.1}, {0.2, 0.3, 0.15}, {0.2, 0.005, 0.15}, {}},
        {"sphere", {0.02, 0.02, 0.02}, {0.02, 0.02, 0.05}, {0.05, 0.05, 0.05}, {}},
        {"sphere", {0.02, 0.02, 0.02}, {0.03, 0.02, 0.021}, {0.03, 0.03, 0.03}, {}},
        {"pipe",
         {0.04, 0.04, 0.1},
         {0.01, 0.04, 0.1},
         {0.032, 0.032, 0.1},
         {{"holeDiameter", 0.03}}},
        {"roundHole", {0.04, 0.04, 0.1}, {0.005, 0.04, 0.1}, {0.022, 0.022, 0.1}, {}},
        {"text",
         {0.1, 0.025, 0.01},
         {0.2, 0.025, 0.01},
         {0.2, 0.05, 0.01},
         {{"textAspectRatio", 4}}},
        {"text",
         {0.1, 0.025, 0.01},
         {0.1, 0.025, 0.03},
         {0.1, 0.025, 0.03},
         {{"textAspectRatio", 4}}},
        {"freeform", {0.1, 0.05, 0.01}, {0.2, 0.05, 0.01}, {0.2, 0.1, 0.01}, {}},
        {"cone", {0.02, 0.02, 0.04}, {0.0001, 0.02, 0.0002}, {0.001, 0.001, 0.001}, {}},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.shape);
        // An entry without extra fields holds a null value here, so it is replaced by an empty
        // object before the shape and size are added.
        Json overrides = d.extra.is_object() ? d.extra : Json::object();
        overrides["extrudeShape"] = d.shape;
        overrides["size"] = jsonVec3(d.from);
        // The model must start at the old size, because the rebuild works out from it which side
        // was dragged.
        ExtrudeModel model(createExtrudeRecord(overrides));
        SceneObject mesh;
        model.rebuildMeshInPlace(mesh, d.requested, {0, 0, 0});
        expectNear(model.record().size, d.expected, 1e-12);
    }
}

TEST(ExtrudeModelRules, AspectTakenFromTheMeshAndWidthSynced) {
    ExtrudeModel text(createExtrudeRecord(
        {{"extrudeShape", "text"}, {"size", {{"x", 0.1}, {"y", 0.02}, {"z", 0.01}}}}));
    SceneObject mesh;
    mesh.tags.textAspectRatio = 3;
    // Attaching copies the measured ratio from the mesh tag into the record, where the sync below
    // reads it.
    text.attachMesh(&mesh);
    EXPECT_EQ(text.record().as<ExtrudeRecord>().textAspectRatio, 3.0);
    // The height is kept and the width follows: 0.02 * 3 = 0.06. The result says whether the size
    // changed, so a second call returns false.
    EXPECT_TRUE(text.syncTextSizeWithAspect());
    EXPECT_NEAR(text.record().size.x, 0.06, 1e-15);
    EXPECT_FALSE(text.syncTextSizeWithAspect());
    // Each sync applies to its own shape; asking for the freeform one on a text changes nothing.
    EXPECT_FALSE(text.syncFreeformSizeWithAspect());
    // Without outline fonts the text cannot be laid out: nothing changes.
    EXPECT_FALSE(text.remeasureTextAspect());

    const auto circle = ExtrudeModel(createExtrudeRecord({{"extrudeShape", "circle"}}));
    EXPECT_TRUE(circle.getResizeHandleConfig().symmetricAxes.x);
    // Circles are drawn with 32 segments. The circle shape has one at each end, giving 64, the
    // cone has a single one at its base, and the default shape has the 12 edges of a box.
    EXPECT_EQ(circle.getSnapEdges(SceneObject{}).size(), 64u);
    EXPECT_EQ(ExtrudeModel(createExtrudeRecord({{"extrudeShape", "cone"}}))
                  .getSnapEdges(SceneObject{})
                  .size(),
              32u);
    EXPECT_EQ(ExtrudeModel(createExtrudeRecord()).getSnapEdges(SceneObject{}).size(), 12u);
    EXPECT_FALSE(circle.isEdgeCutEditable());
}

// A box whose every face is an n x n grid of quads.
MeshData subdividedBox(int n) {
    // Builds loose triangles, two per cell, with no shared vertices: n = 4 gives 6 * 16 * 2 = 192
    // triangles. Neighbouring triangles can be matched only by equal positions.
    MeshData m;
    auto put = [&m](const Vec3& p) {
        m.positions.insert(m.positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                               static_cast<float>(p.z)});
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (double sign : {-1.0, 1.0}) {
            auto at = [&](double u, double v) {
                double c[3];
                // One coordinate is fixed at -0.5 or 0.5 and the other two, found by counting on
                // modulo 3, run over the face.
                c[axis] = sign * 0.5;
                c[(axis + 1) % 3] = u - 0.5;
                c[(axis + 2) % 3] = v - 0.5;
                return Vec3{c[0], c[1], c[2]};
            };
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // The end of one cell and the start of the next come from the same division,
                    // so their corners are equal to the last bit and leave no cracks.
                    const double u0 = double(i) / n, u1 = double(i + 1) / n;
                    const double v0 = double(j) / n, v1 = double(j + 1) / n;
                    for (const Vec3& p :
                         {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v0), at(u1, v1), at(u0, v1)}) {
                        put(p);
                    }
                }
            }
        }
    }
    return m;
}

TEST(CreaseSnapVertices, CornersAndEdgePointsOfSolidsOnly) {
    SceneObject cube;
    cube.geometry = boxGeometry({1, 1, 1});
    cube.position = {0, 1, 0};
    const auto corners = creaseSnapVertices(cube);
    // The box has separate triangles on each face, yet each corner must be reported once, and in
    // world space: the y values lie 0.5 either side of the object's height of 1.
    ASSERT_EQ(corners.size(), 8u);
    for (const Vec3& p : corners) {
        EXPECT_NEAR(std::fabs(p.x), 0.5, 1e-6);
        EXPECT_NEAR(std::fabs(p.y - 1), 0.5, 1e-6);
    }
    SceneObject fine;
    fine.geometry = subdividedBox(4);
    const auto points = creaseSnapVertices(fine);
    // With four cells to a side, an edge has three points between its corners: 8 + 12 * 3 = 44.
    EXPECT_EQ(points.size(), 8u + 12u * 3u);  // no point inside a face
    for (const Vec3& p : points) {
        // Counts the face planes a point lies on: one inside a face, two on an edge and three at a
        // corner. Requiring two rules out points on flat areas.
        const int onFaces = (std::fabs(std::fabs(p.x) - 0.5) < 1e-6) +
                            (std::fabs(std::fabs(p.y) - 0.5) < 1e-6) +
                            (std::fabs(std::fabs(p.z) - 0.5) < 1e-6);
        EXPECT_GE(onFaces, 2);
    }
    EXPECT_TRUE(creaseSnapVertices(SceneObject{}).empty());
}

TEST(AnnotationModels, ProtractorRoundsItsSizeAndHoversItsArc) {
    ProtractorModel model(createProtractorRecord());
    SceneObject mesh;
    // The width asked for is below the minimum and is raised to 0.001; the depth follows it, and
    // the 0.2 asked for is not used.
    model.rebuildMeshInPlace(mesh, {0.0005, 0, 0.2}, {0, 0, 0});
    EXPECT_EQ(model.record().size, (Vec3{0.001, 0, 0.001}));

    struct Case {
        double angle;
        double width, height;
        Vec3 centre;
    };
    // The default radius is 0.15. A quarter arc fills a 0.15 square whose centre is half a radius
    // out on both axes, while a half arc is twice as wide and centred on x = 0.
    for (const Case& c :
         {Case{90, 0.15, 0.15, {0.075, 0, 0.075}}, Case{180, 0.3, 0.15, {0, 0, 0.075}}}) {
        ObjectRecord r = createProtractorRecord();
        r.as<ProtractorRecord>().angle = c.angle;
        const auto rect = ProtractorModel(r).getHoverRect(SceneObject{});
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->width, c.width, 1e-12);
        EXPECT_NEAR(rect->height, c.height, 1e-12);
        expectNear(rect->center, c.centre);
    }
    EXPECT_FALSE(model.isFolderColorTarget());
}

TEST(AnnotationModels, DimensionTextAnchorAndHandles) {
    ObjectRecord r = createDimensionRecord({0, 0, 0}, {0, 0, 1});
    // A reference into the record, so each change shows in the next DimensionModel built from it.
    auto& d = r.as<DimensionRecord>();
    d.ordinateGroupId = "chain";
    d.ordinateTextLevel = 0;
    const double level0 = DimensionModel(r).getTextAnchorLocal().x;
    d.ordinateTextLevel = 2;
    const Vec3 level2 = DimensionModel(r).getTextAnchorLocal();
    // Two levels up the chain put the text 0.0168 further out along x, so stacked values do not
    // overlap.
    EXPECT_NEAR(level2.x - level0, 0.0168, 1e-12);
    // The dimension is 1 long with its origin in the middle, so 0.5 is its far end. Without a
    // chain, as checked below, the text goes back to the middle at z = 0.
    EXPECT_EQ(level2.z, 0.5);
    d.ordinateGroupId.reset();
    expectNear(DimensionModel(r).getTextAnchorLocal(), {0.075 - 0.005 + 0.0045, 0.0006, 0});

    const DimensionModel model(r);
    expectNear(model.getStartPoint(), {0, 0, 0});
    expectNear(model.getEndPoint(), {0, 0, 1});
    const auto config = model.getResizeHandleConfig();
    EXPECT_FALSE(config.visibleHandles.xMinus);
    EXPECT_TRUE(config.symmetricAxes.x);
    // The handle that is hidden in the configuration must offer no snap sources either.
    EXPECT_FALSE(model.getResizeSnapSources(SceneObject{}, HANDLE_X_MINUS));
    EXPECT_EQ(model.getFloorPlacementVertices().size(), 4u);
}

TEST(AnnotationModels, CommentHandles) {
    const CommentModel comment(
        createCommentRecord("Glue", {0, 1, 0}, {{"arrowPoint", {{"x", 1}, {"y", 0}, {"z", 0}}}}));
    const Vec3 delta{0.1, 0, 0};
    // The handle's name decides what moves: "middle" carries the comment and its arrow tip
    // together, "arrow" moves the tip alone.
    const auto middle =
        CommentModel::computeHandleDragResult("middle", delta, {0, 1, 0}, {1, 0, 0});
    expectNear(middle.position, {0.1, 1, 0});
    expectNear(middle.arrowPoint, {1.1, 0, 0});
    const auto arrow = CommentModel::computeHandleDragResult("arrow", delta, {0, 1, 0}, {1, 0, 0});
    expectNear(arrow.position, {0, 1, 0});
    expectNear(arrow.arrowPoint, {1.1, 0, 0});
    // Turning the arrow swings its tip about the comment, so that anchor is the comment's
    // position. Moving the arrow is anchored at the tip, and moving the whole at the midpoint
    // between the two.
    EXPECT_EQ(*comment.getManipulatorAnchor({"rotate", "arrow"}), (Vec3{0, 1, 0}));
    EXPECT_EQ(*comment.getManipulatorAnchor({"translate", "arrow"}), (Vec3{1, 0, 0}));
    expectNear(*comment.getManipulatorAnchor({"translate", ""}), {0.5, 0.5, 0});
    // The comment stands on the floor with its arrow tip alone, yet lifting it must raise both
    // points by the same amount, or the arrow would change direction.
    EXPECT_EQ(comment.getFloorPlacementVertices(), std::vector<Vec3>{(Vec3{1, 0, 0})});
    const Json lifted = comment.applyVerticalOffset(1);
    EXPECT_EQ(lifted["position"]["y"], 2);
    EXPECT_EQ(lifted["arrowPoint"]["y"], 1);
    EXPECT_FALSE(comment.getHoverRect(SceneObject{}));
}

TEST(AnnotationModels, TextBoardFrameFollowsItsSize) {
    TextBoardModel board(createTextBoardRecord());
    SceneObject mesh;
    SceneObject frame;
    frame.kind = SceneObjectKind::LineSegments;
    frame.tags.roles = {"textBoardFrame"};
    // The list holds a copy of the frame, so the result has to be read from mesh.children and not
    // from the local variable.
    mesh.children.push_back(frame);
    board.rebuildMeshInPlace(mesh, {0.4, 0, 0.2}, {0, 0.15, 0});
    const MeshData& lines = mesh.children[0].geometry;
    // Four line segments with two ends each. The first point lies at half the new size, -0.2 in x
    // and 0.1 in z.
    ASSERT_EQ(lines.vertexCount(), 8u);
    EXPECT_FLOAT_EQ(lines.positions[0], -0.2f);
    EXPECT_FLOAT_EQ(lines.positions[2], 0.1f);
    EXPECT_EQ(mesh.tags.objectSize, (Vec3{0.4, 0, 0.2}));
}

TEST(PolygonModelRules, SnapVerticesInCentimetres) {
    ObjectRecord r = createPolygonRecord("a.dmesh", {}, {});
    r.as<PolygonRecord>().snapVertices = std::vector<Vec3>{{10, 0, 0}};
    const PolygonModel model(r);
    const auto points = model.getSnapVertices(SceneObject{});
    // The 26 points of the box come first and the record's own vertex is added last. Its 10
    // centimetres become 0.1 in metres.
    ASSERT_EQ(points.size(), 27u);
    expectNear(points.back(), {0.1, 0, 0});
    EXPECT_FALSE(model.isShapeEditable());
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

TEST(ProfileModelRules, HandlesAndRoundTubes) {
    auto tube = modelFromPlain(createTubeRecord());
    const auto config = tube->getResizeHandleConfig();
    // The tube can be pulled along its length but not by its cross-section, unlike the wire mesh,
    // which shows its x handles.
    EXPECT_FALSE(config.visibleHandles.xPlus);
    EXPECT_FALSE(config.visibleHandles.xMinus);
    EXPECT_TRUE(config.visibleHandles.zPlus);
    EXPECT_TRUE(
        modelFromPlain(createWireMeshRecord())->getResizeHandleConfig().visibleHandles.xPlus);
    EXPECT_FALSE(
        modelFromPlain(createSteelProfileRecord())->getResizeHandleConfig().visibleHandles.xPlus);

    SceneObject mesh;
    mesh.children.push_back(SceneObject{});  // an old surface: the tube rebuilds every child
    tube->rebuildMeshInPlace(mesh, {0.06, 0.01, 2}, {0, 1, 0});
    // The x value of the request, 0.06, is used for y too, so the tube stays round.
    EXPECT_EQ(tube->record().size, (Vec3{0.06, 0.06, 2}));
    EXPECT_EQ(tube->record().position, (Vec3{0, 1, 0}));
    // The old surface is gone: the children are exactly those of a fresh build.
    EXPECT_EQ(mesh.children.size(), createTubeMesh(tube->toPlain()).children.size());
    for (const SceneObject& child : mesh.children) {
        // A child may be a group without vertices of its own, as long as it has children.
        EXPECT_TRUE(child.geometry->vertexCount() > 0 || !child.children.empty());
    }
    // Six faces of two triangles each.
    EXPECT_EQ(mesh.geometry->triangleCount(), 12u);  // the invisible box
}

TEST(AnnotationModels, SelectingAPictureShowsItsFrame) {
    auto picture = modelFromPlain(createPictureRecord("", "image/png", 1));
    SceneObject mesh;
    SceneObject frame;
    frame.tags.roles = {"pictureSelectionFrame"};
    frame.visible = false;
    // The model finds the frame by its role, so the tag must be set before the copy goes into the
    // list.
    mesh.children.push_back(frame);
    picture->attachMesh(&mesh);
    // Attaching a mesh must not show the frame; that is left to setSelected().
    EXPECT_FALSE(mesh.children[0].visible);
    picture->setSelected(true);
    EXPECT_TRUE(mesh.children[0].visible);
    picture->setSelected(false);
    EXPECT_FALSE(mesh.children[0].visible);
    EXPECT_FALSE(picture->isFolderColorTarget());
}

TEST(AnnotationModels, DraggingKeepsTheValueTextAndTheSelectionLook) {
    auto dimension = modelFromPlain(createDimensionRecord({0, 0, 0}, {0, 0, 1}));
    SceneObject mesh;
    SceneObject text;
    // The roles tell the rebuild what to do with a child: "isDimensionPart" marks it as
    // replaceable, and the second role singles out the text and the selection plane.
    text.tags.roles = {"isDimensionPart", "dimensionTextGroup"};
    SceneObject line;
    line.tags.roles = {"isDimensionPart"};
    SceneObject plane;
    plane.tags.roles = {"isDimensionPart", "dimensionSelectionPlane"};
    plane.visible = true;
    mesh.children = {text, line, plane};
    // The last argument asks for the text to be kept while dragging.
    dimension->rebuildMeshInPlace(mesh, {0.15, 0, 2}, {0, 0, 1}, {true});
    // The new parts replace the old ones, except that the kept text (the old,
    // empty group) stands in for the new one, moved to its new place.
    std::vector<const SceneObject*> texts;
    const SceneObject* newPlane = nullptr;
    for (const SceneObject& child : mesh.children) {
        EXPECT_TRUE(child.tags.hasRole("isDimensionPart"));
        if (child.tags.hasRole("dimensionTextGroup")) {
            texts.push_back(&child);
        }
        if (child.tags.hasRole("dimensionSelectionPlane")) {
            newPlane = &child;
        }
    }
    ASSERT_EQ(texts.size(), 1u);
    // The old group was made without children, so an empty group proves that it was kept and not
    // built again.
    EXPECT_TRUE(texts[0]->children.empty());
    EXPECT_EQ(texts[0]->position,
              static_cast<const DimensionModel&>(*dimension).getTextAnchorLocal());
    ASSERT_NE(newPlane, nullptr);
    // The new plane takes over the visibility of the old one, so a selected dimension still looks
    // selected during the drag. The old plane had no geometry, so having some shows that this is
    // the new one.
    EXPECT_TRUE(newPlane->visible);
    EXPECT_FALSE(newPlane->geometry->positions.empty());
    EXPECT_EQ(dimension->record().size, (Vec3{0.15, 0, 2}));
    EXPECT_EQ(mesh.tags.objectSize, (Vec3{0.15, 0, 2}));
}

}  // namespace
}  // namespace tevro
