/*
 * Checks the last step of mesh building, in which a finished shape takes over the record's
 * placement, tags and shadow flags and, depending on the part's type, gains a child with edge
 * lines. The shape is a plain box throughout, so differences in the result come from the record
 * alone. The colour of those lines and the surface material built from a record's colour, opacity
 * and texture are tested directly, without a mesh.
 */
#include "core/geometry/meshFinishing.h"

#include "core/geometry/beamGeometry.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Gives the bare state before finishing: geometry and one default material, with no children and
// no placement of its own. The single material is there because the tests read the polygon offset
// from it.
SceneObject boxObject(const Vec3& size) {
    SceneObject o;
    o.geometry = buildConvexGeometryFromPlanes(boxFacePlanes(size, DEFAULT_CUT_ANGLES));
    o.materials = {SceneMaterial{}};
    return o;
}

TEST(MeshFinishing, PlacesTagsAndDrawsEdgesByType) {
    // There are three outcomes for lines: drawn, present but hidden, and absent. A type without
    // lines has the last flag false as well, as there is nothing to hide.
    const struct {
        ObjectType type;
        bool shadows;
        bool lines;
        bool linesHidden;
    } cases[] = {
        {ObjectType::Lumber, true, true, false},      {ObjectType::Board, true, true, false},
        {ObjectType::Cylinder, true, true, false},    {ObjectType::Polygon, true, true, false},
        {ObjectType::Extrude, true, true, false},     {ObjectType::Comment, true, true, false},
        {ObjectType::WaveBoard, true, true, true},    {ObjectType::WireMesh, true, true, true},
        {ObjectType::SteelProfile, true, true, true}, {ObjectType::Tube, true, false, false},
        {ObjectType::Screw, true, false, false},      {ObjectType::Dimension, true, false, false},
        {ObjectType::Protractor, true, false, false}, {ObjectType::Picture, false, false, false},
        {ObjectType::TextBoard, false, false, false},
    };
    for (const auto& c : cases) {
        ObjectRecord r = newObjectRecord(c.type);
        r.size = {0.2, 0.1, 0.4};
        r.position = {0.5, 0, -1};
        r.quaternion = LYING_QUATERNION;
        SceneObject o = boxObject(r.size);
        finalizeObjectMesh(o, r);
        const std::string what(objectTypeText(c.type));
        EXPECT_EQ(o.position, r.position) << what;
        EXPECT_EQ(o.quaternion, r.quaternion) << what;
        EXPECT_EQ(o.castShadow, c.shadows) << what;
        EXPECT_EQ(o.receiveShadow, c.shadows) << what;
        EXPECT_EQ(o.tags.objectId, r.id) << what;
        EXPECT_EQ(o.tags.objectSize, r.size) << what;
        // The offset pushes the faces slightly back in depth so that lines lying exactly on them
        // are not broken up. It goes with the lines, hidden ones included, and stays off where
        // there are none.
        EXPECT_EQ(o.materials[0].polygonOffset, c.lines) << what;
        // Stops the test on a mismatch, because the first child is read right after.
        ASSERT_EQ(o.children.size(), c.lines ? 1u : 0u) << what;
        if (c.lines) {
            const SceneObject& lines = o.children[0];
            EXPECT_EQ(lines.kind, SceneObjectKind::LineSegments);
            EXPECT_TRUE(lines.tags.isEdgeLine);
            EXPECT_EQ(lines.visible, !c.linesHidden) << what;
            // Hidden lines carry this extra tag, which tells them apart from the lines that are
            // drawn.
            EXPECT_EQ(lines.tags.isAabbEdge, c.linesHidden) << what;
            EXPECT_EQ(lines.geometry->vertexCount(), 24u) << what;
            EXPECT_EQ(o.materials[0].polygonOffsetFactor, 1);
            EXPECT_EQ(o.materials[0].polygonOffsetUnits, 1);
        }
    }
}

TEST(MeshFinishing, NoOutlinePolygonsGetNoLines) {
    ObjectRecord r = newObjectRecord(ObjectType::Polygon);
    // A polygon normally gets lines, as the table above shows; this flag has to suppress both the
    // child and the polygon offset.
    r.as<PolygonRecord>().noOutline = true;
    SceneObject o = boxObject({0.1, 0.1, 0.1});
    finalizeObjectMesh(o, r);
    EXPECT_TRUE(o.children.empty());
    EXPECT_FALSE(o.materials[0].polygonOffset);
}

TEST(MeshFinishing, EdgeLinesDarkenByLuminance) {
    // The line colour is the surface colour times 0.55 - 0.23 * luminance, so brighter surfaces
    // get relatively darker lines. White gives 0.55 - 0.23 = 0.32. The last row has luminance 0.2
    // * 0.2126 + 0.4 * 0.7152 + 0.6 * 0.0722 = 0.37192 and so the factor 0.4644584.
    const struct {
        ColorRgb color, line;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 1}, {0.32, 0.32, 0.32}},
        {{1, 0, 0}, {0.55 - 0.23 * 0.2126, 0, 0}},
        {{0.2, 0.4, 0.6}, {0.2 * 0.4644584, 0.4 * 0.4644584, 0.6 * 0.4644584}},
    };
    for (const auto& c : cases) {
        const SceneMaterial m = edgeLineMaterial(c.color);
        EXPECT_EQ(m.kind, MaterialKind::Line);
        ASSERT_TRUE(m.color);
        EXPECT_NEAR(m.color->r, c.line.r, 1e-12);
        EXPECT_NEAR(m.color->g, c.line.g, 1e-12);
        EXPECT_NEAR(m.color->b, c.line.b, 1e-12);
    }
}

TEST(MeshFinishing, PartSurfaceFollowsColourOpacityAndTexture) {
    ObjectRecord r = newObjectRecord(ObjectType::Board);
    r.color = {0.8, 0.6, 0.4};
    r.textureId = 2;
    SceneMaterial m = partSurfaceMaterial(r, true);
    EXPECT_EQ(m.color, r.color);
    EXPECT_EQ(m.legacyTextureId, 2);
    EXPECT_FALSE(m.transparent);
    // The second argument decides whether the texture is applied: the same record with its texture
    // id still set gives a plain coloured surface.
    EXPECT_FALSE(partSurfaceMaterial(r, false).legacyTextureId);
    // Changed only after the first checks, which needed the record's initial opacity to show that
    // an opaque part is not blended.
    r.as<BoardRecord>().commercial.opacity = 0.4;
    m = partSurfaceMaterial(r, true);
    EXPECT_EQ(m.opacity, 0.4);
    EXPECT_TRUE(m.transparent);
    EXPECT_FALSE(m.depthWrite);
    EXPECT_EQ(recordOpacity(newObjectRecord(ObjectType::Comment)), 1);
}

}  // namespace
}  // namespace tevro
