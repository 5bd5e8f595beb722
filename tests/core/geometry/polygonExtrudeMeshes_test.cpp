/*
 * Builds part geometry and checks it as a solid: the mesh must be closed and its signed volume
 * must match a formula, which also catches faces wound inward. Extruded and freeform shapes come
 * first, then polygon, legacy and merged parts made from records, and last the markers of movable
 * groups. The record tests also look at materials, groups, uvs and tags. The paint lookup is
 * shared state, so the test that replaces it puts the former one back.
 */
#include "core/geometry/bufferGeometryJson.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/partPaints.h"
#include "core/geometry/polygonMeshes.h"
#include "core/records/recordFactories.h"

#include "core/geometry/solidChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tevro {
namespace {

using test::signedVolume;
using test::watertightProblem;

// Area of a regular polygon with n corners on a circle of radius r: n triangles of r x r x sin(2
// pi / n) / 2. With 64 corners it is about 0.16% less than the circle, more than the 1e-4
// tolerance below, so pi r r would not do for the round shapes.
double ngonArea(double r, int n) {
    return n / 2.0 * r * r * std::sin(2 * std::numbers::pi / n);
}

struct ExtrudeCase {
    const char* shape;
    Vec3 size;
    std::optional<double> hole;
    // The expected volume in cubic metres; the tolerance is scaled by it.
    double volume;
};

TEST(ExtrudeGeometry, ShapesAreClosedWithTheirVolume) {
    const double x = 0.04, y = 0.02, z = 0.1;
    const double box = x * y * z;
    // 0.01 / 0.04 = 0.25, a radius in a unit square. Multiplying by the box volume stretches the
    // square, hole included, to the real width and height.
    const double h = 0.01 / x;  // hole diameter 0.02 over the width, halved
    // A hole as wide as the part or a negative one is ignored and leaves the full box. The
    // quadrant is a quarter of a 256-gon, which makes 64 steps along its arc. The pipe runs from
    // 0.5 outside to 0.25 inside, and the oval "circle" is the round one scaled by y / x.
    const ExtrudeCase cases[] = {
        {"square", {x, y, z}, {}, box},
        {"panel", {x, y, z}, {}, box},
        {"rightTriangle", {x, y, z}, {}, box / 2},
        {"quadrantCylinder", {x, y, z}, {}, box * ngonArea(1, 256) / 4},
        {"roundHole", {x, y, z}, 0.02, box * (1 - ngonArea(h, 64))},
        {"roundHole", {x, y, z}, 0.04, box},  // h = 0.5: no hole
        {"roundHole", {x, y, z}, -1, box},
        {"hexagonalHole", {x, y, z}, 0.02, box * (1 - 1.5 * std::sqrt(3.0) * h * h)},
        {"pipe", {x, x, z}, 0.02, x * x * z * (ngonArea(0.5, 64) - ngonArea(0.25, 64))},
        {"circle", {x, x, z}, {}, ngonArea(x / 2, 64) * z},
        {"circle", {x, y, z}, {}, ngonArea(x / 2, 64) * z * y / x},
        {"cone", {x, x, z}, {}, ngonArea(x / 2, 64) * z / 3},
    };
    for (const ExtrudeCase& c : cases) {
        const MeshData mesh = buildExtrudeGeometry(c.shape, c.size, c.hole, std::nullopt);
        // Comes before the volume because a signed volume means something only for a closed
        // surface.
        EXPECT_EQ(watertightProblem(mesh), "") << c.shape;
        EXPECT_NEAR(signedVolume(mesh), c.volume, c.volume * 1e-4) << c.shape;
        EXPECT_TRUE(test::allFinite(mesh)) << c.shape;
    }
}

TEST(ExtrudeGeometry, RoundShapesAlongTheLength) {
    // Frustum: radius x/2 at -z, topDiameter/2 at +z.
    const MeshData frustum = buildExtrudeGeometry("frustum", {0.04, 0.04, 0.1}, {}, 0.02);
    EXPECT_EQ(watertightProblem(frustum), "");
    const double r0 = 0.02, r1 = 0.01;
    // Sections of the frustum are similar 64-gons, so the usual cone formula holds with the
    // polygon's area in place of pi.
    EXPECT_NEAR(signedVolume(frustum), ngonArea(1, 64) * 0.1 / 3 * (r0 * r0 + r0 * r1 + r1 * r1),
                1e-9);
    test::Corner top{};
    for (std::size_t v = 0; v < frustum.vertexCount(); ++v) {
        // The end is at z = 0.05, so this picks the vertices of that end. Their largest x equals
        // the radius because one corner lies on the x axis.
        if (frustum.positions[v * 3 + 2] > 0.049f) {
            top[0] = std::max(top[0], frustum.positions[v * 3]);
        }
    }
    EXPECT_NEAR(top[0], 0.01, 1e-6);

    const MeshData sphere = buildExtrudeGeometry("sphere", {0.1, 0.5, 0.7}, {}, {});
    EXPECT_EQ(watertightProblem(sphere), "");
    // The radius is half of the x size; the 0.5 and 0.7 have no effect. The wide tolerance, about
    // 4% of the volume, leaves room for a faceted ball being smaller than a true one.
    EXPECT_NEAR(signedVolume(sphere), 4.0 / 3 * std::numbers::pi * 0.05 * 0.05 * 0.05, 2e-5);
}

TEST(ExtrudeGeometry, HoleIsEllipticOnANonSquarePart) {
    const MeshData mesh = buildExtrudeGeometry("roundHole", {0.04, 0.02, 0.1}, 0.02, {});
    // Inner points are those well inside the outer rectangle.
    float maxX = 0, maxY = 0;
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        const float px = std::fabs(mesh.positions[v * 3]),
                    py = std::fabs(mesh.positions[v * 3 + 1]);
        // The outer walls lie at 0.02 and 0.01, just past these limits, so what remains is the rim
        // of the hole.
        if (px < 0.019f && py < 0.0099f) {
            maxX = std::max(maxX, px);
            maxY = std::max(maxY, py);
        }
    }
    // The hole takes the same share of both sides: 0.02 of 0.04 is half, and half of the 0.02
    // height is 0.01.
    EXPECT_NEAR(maxX * 2, 0.02, 1e-6);
    EXPECT_NEAR(maxY * 2, 0.01, 1e-6);
}

// A text part of a damaged size gave points that are not numbers, which the
// mesh check refuses; it now comes out as the smallest part, as other shapes do.
TEST(ExtrudeGeometry, TextOfASizeThatIsNotFiniteGivesAUsableMesh) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Covers both kinds of bad size at once: NaN, which slips through ordinary comparisons, and
    // infinity.
    const ShapedGeometry shaped = buildTextExtrudeGeometry("A", {nan, inf, inf});
    EXPECT_EQ(meshDataProblem(shaped.geometry), "");
}

TEST(ExtrudeGeometry, UnsupportedShapeThrows) {
    try {
        buildExtrudeGeometry("star", {0.1, 0.1, 0.1}, {}, {});
        // Reached when nothing was thrown, which must fail as well.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "buildExtrudeGeometry: unsupported shape star");
    }
}

TEST(ExtrudeMesh, TextBeforeTheFontIsABoxTaggedForRebuild) {
    ObjectRecord r = newObjectRecord(ObjectType::Extrude);
    r.size = {0.1, 0.05, 0.01};
    r.as<ExtrudeRecord>().extrudeShape = "text";
    r.as<ExtrudeRecord>().text = "";
    const SceneObject mesh = createExtrudeMesh(r);
    EXPECT_TRUE(mesh.tags.isExtrudeTextFallback);
    EXPECT_NEAR(signedVolume(mesh.geometry), 0.1 * 0.05 * 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(mesh.materials[0].roughness, 0.55);
}

TEST(FreeformGeometry, OutlineFillsThePartAndIsCentred) {
    const Vec3 size{0.2, 0.1, 0.01};
    // The units of the path do not matter: 10 x 5 is stretched to 0.2 x 0.1 m, and the aspect
    // ratio of 2 is taken from the outline.
    const ShapedGeometry rect = buildFreeformGeometry("M0 0 L10 0 L10 5 L0 5 Z", size);
    EXPECT_FALSE(rect.fallback);
    EXPECT_DOUBLE_EQ(*rect.aspectRatio, 2);
    EXPECT_EQ(watertightProblem(rect.geometry), "");
    EXPECT_NEAR(signedVolume(rect.geometry), 0.2 * 0.1 * 0.01, 1e-9);
    // Both start beyond the part on the far side, so the first vertices replace them.
    float minZ = 1, maxX = -1;
    for (std::size_t v = 0; v < rect.geometry.vertexCount(); ++v) {
        minZ = std::min(minZ, rect.geometry.positions[v * 3 + 2]);
        maxX = std::max(maxX, rect.geometry.positions[v * 3]);
    }
    EXPECT_FLOAT_EQ(minZ, -0.005f);
    EXPECT_FLOAT_EQ(maxX, 0.1f);

    // A ring: the island is cut out.
    const ShapedGeometry ring =
        buildFreeformGeometry("M0 0 H10 V10 H0 Z M2.5 2.5 V7.5 H7.5 V2.5 Z", {0.1, 0.1, 0.01});
    // The inner square is 5 x 5 of 10 x 10 and takes away a quarter, leaving 0.75. It runs the
    // opposite way round to the outer one.
    EXPECT_EQ(watertightProblem(ring.geometry), "");
    EXPECT_NEAR(signedVolume(ring.geometry), 0.1 * 0.1 * 0.01 * 0.75, 1e-9);

    // No path, a line that encloses no area, and text that is not a path each give a box of the
    // full size with the fallback flag set.
    for (const char* broken : {"", "M0 0 L10 0", "nonsense"}) {
        const ShapedGeometry box = buildFreeformGeometry(broken, size);
        EXPECT_TRUE(box.fallback) << broken;
        EXPECT_NEAR(signedVolume(box.geometry), 0.2 * 0.1 * 0.01, 1e-9) << broken;
    }
}

TEST(ExtrudeMesh, FreeformTagsItsAspect) {
    ObjectRecord r = newObjectRecord(ObjectType::Extrude);
    r.size = {0.2, 0.1, 0.01};
    r.as<ExtrudeRecord>().extrudeShape = "freeform";
    r.as<ExtrudeRecord>().svgPath = "M0 0 L30 0 L30 10 L0 10 Z";
    const SceneObject mesh = createExtrudeMesh(r);
    EXPECT_FALSE(mesh.tags.isFreeformFallback);
    // 30 by 10 gives 3, while the part's own sides would give 2, so the tag describes the drawing
    // and not the size it was stretched to.
    EXPECT_DOUBLE_EQ(*mesh.tags.svgAspectRatio, 3);
}

// --- Polygon part models ---

// A 10 cm cube, its faces wound outward.
ObjectRecord cubeRecord() {
    // Corners 0 to 3 form the bottom and 4 to 7 the top in the same order, in centimetres.
    std::vector<Vec3> v{{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                        {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    // Corners run counter-clockwise seen from outside; 0, 3, 2, 1 therefore faces down. The two
    // empty fields are the face's own uvs and its material index.
    std::vector<PolygonFace> faces{{{0, 3, 2, 1}, {}, {}}, {{4, 5, 6, 7}, {}, {}},
                                   {{0, 1, 5, 4}, {}, {}}, {{3, 7, 6, 2}, {}, {}},
                                   {{0, 4, 7, 3}, {}, {}}, {{1, 2, 6, 5}, {}, {}}};
    ObjectRecord r = newObjectRecord(ObjectType::Polygon);
    r.id = "p";
    r.as<PolygonRecord>().vertices = v;
    r.as<PolygonRecord>().faces = faces;
    return r;
}

TEST(PolygonMesh, CentimetreCubeIsClosedInMetres) {
    const SceneObject mesh = createPolygonMesh(cubeRecord());
    EXPECT_EQ(watertightProblem(mesh.geometry), "");
    // 0.1 m cubed. A missed conversion from centimetres would give 1000.
    EXPECT_NEAR(signedVolume(mesh.geometry), 0.001, 1e-9);
    // Two numbers per vertex, although no face of the cube brings uvs.
    EXPECT_EQ(mesh.geometry->uvs.size(), mesh.geometry->vertexCount() * 2);
    EXPECT_TRUE(mesh.castShadow);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_DOUBLE_EQ(mesh.materials[0].roughness, 0.7);
    // Planar uvs in metres: the +x face projects (z, y).
    EXPECT_EQ(planarTriangleUVs({0.1f, 0, 0, 0.1f, 0.1f, 0, 0.1f, 0.1f, 0.1f}),
              (std::vector<float>{0, 0, 0, 0.1f, 0.1f, 0.1f}));
}

TEST(PolygonMesh, UvsMaterialsAndSkippedFaces) {
    ObjectRecord r = cubeRecord();
    auto& p = r.as<PolygonRecord>();
    std::vector<PolygonFace>& faces = p.faces.edit();
    // The fourth corner list above, index 1, is the top; it is the one face with its own uvs and
    // material slot.
    faces[1].uvs = std::vector<FaceUv>{{0.5, 0.5}, {1, 0}, {1, 1}, {0, 1}};
    faces[1].materialIndex = 1;
    faces[2].materialIndex = 5;             // out of range: slot 0
    faces.push_back({{0, 1}, {}, {}});      // too few indices
    faces.push_back({{0, 1, 99}, {}, {}});  // a missing vertex
    p.materials = std::vector<PolygonMaterial>(2);
    p.materials.edit()[1].alphaMode = "MASK";
    const SceneObject mesh = createPolygonMesh(r);
    // Six squares make 12 triangles, and the two unusable faces add none.
    EXPECT_EQ(mesh.geometry->triangleCount(), 12u);
    EXPECT_EQ(mesh.geometry->uvs.size(), mesh.geometry->vertexCount() * 2);
    ASSERT_EQ(mesh.geometry->groups.size(), 2u);
    // Five squares of two triangles and three corners are 30 vertices, so slot 1 starts at 30 even
    // though its face is second in the record.
    EXPECT_EQ(mesh.geometry->groups[0].count, 30u);  // five faces in slot 0
    EXPECT_EQ(mesh.geometry->groups[1].start, 30u);
    EXPECT_EQ(mesh.geometry->groups[1].materialIndex, 1u);
    // Slot 0 comes first; its faces have no uvs of their own.
    EXPECT_EQ(mesh.geometry->uvs[0], 0.f);
    EXPECT_EQ(mesh.geometry->uvs[1], 0.f);
    // Vertex 30 begins at number 60 of the uvs, which is the u of the face's first corner.
    EXPECT_FLOAT_EQ(mesh.geometry->uvs[60], 0.5f);
    ASSERT_EQ(mesh.materials.size(), 2u);
    // Setting nothing but the MASK mode already gives a cut-off of 0.5.
    EXPECT_DOUBLE_EQ(mesh.materials[1].alphaTest, 0.5);

    // A paint that resolves covers the whole part with one material; one that
    // does not leaves the part's own materials.
    r.defaultPaintId = "paint-1";
    EXPECT_EQ(createPolygonMesh(r).materials.size(), 2u);
    // Returns the lookup it replaces. That one goes back right after the mesh is built, so later
    // tests see the state they expect.
    const PartPaintLookup before = setPartPaintLookup(
        [](const ObjectRecord&, std::optional<int>) { return std::optional<PaintLook>(PaintLook{}); });
    const SceneObject painted = createPolygonMesh(r);
    setPartPaintLookup(before);
    EXPECT_EQ(painted.materials.size(), 1u);
    // One material covers the part, so no ranges are needed to tell slots apart.
    EXPECT_TRUE(painted.geometry->groups.empty());
}

// A file may hold any number as an index; only whole ones inside the vertex list
// make a corner.
TEST(PolygonMesh, FaceIndicesThatNameNoVertexAreSkipped) {
    ObjectRecord r = cubeRecord();
    auto& p = r.as<PolygonRecord>();
    // 4294967296 cut to 32 bits would become 0 and name a real corner, 1.5 would round down to 1,
    // and 8 is one past the last of the eight vertices. 1e300 fits no integer type, so the range
    // has to be checked before converting.
    for (const double bad : {4294967296.0, -1.0, 1.5, 8.0, 1e300}) {
        p.faces.edit().push_back({{0, 1, bad}, {}, {}});
    }
    EXPECT_EQ(createPolygonMesh(r).geometry->triangleCount(), 12u);
}

TEST(PolygonMesh, ImportedMaterialRules) {
    PolygonMaterial blend;
    blend.alphaMode = "BLEND";
    blend.opacity = 0.4;
    blend.metallic = std::nan("");
    blend.normalMapDataUrl = "data:image/png;base64,AAAA";
    const SceneMaterial m = importedPolygonMaterial(blend);
    EXPECT_TRUE(m.transparent);
    EXPECT_FALSE(m.depthWrite);
    EXPECT_DOUBLE_EQ(m.opacity, 0.4);
    // The NaN set above counts as 0.
    EXPECT_DOUBLE_EQ(m.metalness, 0);
    EXPECT_DOUBLE_EQ(m.roughness, 1);
    ASSERT_TRUE(m.normalMap);
    // A normal map holds directions, not colours, so decoding it as sRGB would bend them.
    EXPECT_FALSE(m.normalMap->srgb);
    EXPECT_FALSE(m.normalMap->flipY);

    SceneMaterial plain;
    // An opacity of 1 and a missing one both leave the material opaque; below 0 it is clamped to
    // 0.
    EXPECT_FALSE(withOpacity(plain, 1).transparent);
    EXPECT_FALSE(withOpacity(plain, std::nullopt).transparent);
    const SceneMaterial faded = withOpacity(plain, -0.5);
    EXPECT_TRUE(faded.transparent);
    EXPECT_DOUBLE_EQ(faded.opacity, 0);
}

TEST(PolygonMesh, WrongTypeIsRefusedByName) {
    try {
        createPolygonMesh(newObjectRecord(ObjectType::Lumber));
        // Reached when the wrong type was accepted; the message must name both the expected and
        // the given type.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "createPolygonMesh: expected type='polygon', got 'lumber'");
    }
}

// --- Legacy and merged solids ---

TEST(SolidMeshes, BoxProjectionUvsByDominantAxis) {
    MeshData m;
    // A +y triangle and a +z triangle in a box 2 x 1 x 4.
    m.positions = {0, 0, 0, 0, 0, 4, 2, 0, 0, 0, 0, 0, 2, 0, 0, 2, 1, 0};
    // Uvs are shares of the box. The +y triangle uses x / 2 and z / 4, so its corner at z = 4 gets
    // (0, 1); the +z triangle uses x / 2 and y / 1, so its corner (2, 1, 0) gets (1, 1).
    applyBoxProjectionUVs(m);
    EXPECT_EQ(m.uvs, (std::vector<float>{0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1}));
}

TEST(SolidMeshes, LegacySolidTexturedOnlyWithATexture) {
    ObjectRecord cube = cubeRecord();
    std::vector<Vec3> metres;
    for (const Vec3& v : *cube.as<PolygonRecord>().vertices) {
        // A legacy solid is stored in metres while the polygon record is in centimetres, so the
        // same cube must be scaled to give the same 0.001 volume.
        metres.push_back({v.x / 100, v.y / 100, v.z / 100});
    }
    ObjectRecord r = newObjectRecord(ObjectType::Boolean);
    r.as<BooleanRecord>().vertices = metres;
    r.as<BooleanRecord>().faces = *cube.as<PolygonRecord>().faces;
    const SceneObject plain = createBooleanMesh(r);
    EXPECT_NEAR(signedVolume(plain.geometry), 0.001, 1e-9);
    EXPECT_FALSE(plain.materials[0].legacyTextureId);
    r.textureId = 3;
    const SceneObject textured = createBooleanMesh(r);
    EXPECT_EQ(textured.geometry->uvs.size(), textured.geometry->vertexCount() * 2);
    EXPECT_EQ(textured.materials[0].legacyTextureId, 3);
}

TEST(SolidMeshes, MergedReadsItsStoredGeometry) {
    ObjectRecord r = newObjectRecord(ObjectType::Merged);
    r.id = "m";
    r.size = {0.1, 0.1, 0.1};
    // With nothing stored yet the mesh has no vertices, but it still carries the id and size of
    // its part.
    const SceneObject empty = createMergedMesh(r);
    EXPECT_TRUE(empty.geometry->positions.empty());
    EXPECT_EQ(empty.tags.objectId, "m");
    EXPECT_EQ(empty.tags.objectSize, r.size);

    const SceneObject cube = createPolygonMesh(cubeRecord());
    r.as<MergedRecord>().mergedGeometry.meshGeometry = toBufferGeometryJson(cube.geometry, "u");
    const SceneObject merged = createMergedMesh(r);
    EXPECT_NEAR(signedVolume(merged.geometry), 0.001, 1e-9);
    // The cube goes out as JSON and comes back without an index, so its normals are compared with
    // those of the unindexed cube.
    EXPECT_EQ(merged.geometry->normals, toNonIndexed(cube.geometry).normals);
    EXPECT_EQ(merged.geometry->uvs.size(), merged.geometry->vertexCount() * 2);

    // Two numbers cannot fill one position of three.
    r.as<MergedRecord>().mergedGeometry.meshGeometry =
        Json{{"data", {{"attributes", {{"position", {{"itemSize", 3}, {"array", {1, 2}}}}}}}}};
    EXPECT_TRUE(createMergedMesh(r).geometry->positions.empty());  // unreadable: empty, logged
}

// --- Movable-group markers ---

TEST(MovableMarker, HingeSweepAndSlideHead) {
    MovableGroupRecord hinge;
    hinge.id = "door";
    hinge.kind = "rotate";
    hinge.axisPosition = {1, 2, 3};
    // No swing means no sector and no start bar.
    hinge.rotateMax = 0;
    const SceneObject still = createMovableMarkerMesh(hinge);
    EXPECT_TRUE(still.tags.isMovableMarker);
    EXPECT_EQ(still.tags.movableGroupId, "door");
    EXPECT_EQ(still.position, hinge.axisPosition);
    EXPECT_EQ(still.renderOrder, 200);
    ASSERT_EQ(still.children.size(), 1u);  // only the shaft's edge lines
    EXPECT_TRUE(still.children[0].tags.isEdgeLine);
    EXPECT_EQ(watertightProblem(still.geometry), "");

    hinge.rotateMax = -120;
    const SceneObject swinging = createMovableMarkerMesh(hinge);
    ASSERT_EQ(swinging.children.size(), 3u);
    const SceneObject& sector = swinging.children[1];
    EXPECT_FALSE(sector.pickable);
    EXPECT_EQ(watertightProblem(sector.geometry), "");
    // Sizes are written as shares of this constant, so the test follows a change to it.
    const double n = MOVABLE_MARKER_SIZE;
    // Thickness 0.14 n times a fan of 32 triangles with radius 0.5 n, whose square is the 0.25 n
    // n. Each spans 120 / 32 = 3.75 degrees. The volume is positive although the swing is
    // negative, so the winding must be right for that direction too.
    EXPECT_NEAR(signedVolume(sector.geometry),
                0.14 * n * 0.25 * n * n * 32 * std::sin(120.0 / 32 * std::numbers::pi / 180) / 2,
                1e-12);
    const SceneObject& bar = swinging.children[2];
    EXPECT_TRUE(bar.tags.isMovableStartBar);
    // The bar is drawn after the marker at 200, and its edge lines after the bar.
    EXPECT_EQ(bar.renderOrder, 201);
    EXPECT_EQ(bar.children[0].renderOrder, 202);
    EXPECT_DOUBLE_EQ(bar.position.x, 0.5 * n);

    MovableGroupRecord drawer;
    drawer.kind = "move";
    const SceneObject slide = createMovableMarkerMesh(drawer);
    ASSERT_EQ(slide.children.size(), 3u);  // shaft lines, head, head lines
    // The shaft ends at n / 2, and half of the head's 0.32 n height is 0.16 n, so the base of the
    // cone sits on the shaft's end.
    EXPECT_DOUBLE_EQ(slide.children[1].position.z, n / 2 + 0.16 * n);
    EXPECT_EQ(slide.children[2].position, slide.children[1].position);
    // A 24-sided cone: a third of base area times height.
    EXPECT_NEAR(signedVolume(slide.children[1].geometry), ngonArea(0.18 * n, 24) * 0.32 * n / 3,
                1e-12);
}

}  // namespace
}  // namespace tevro
