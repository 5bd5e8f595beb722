/*
 * Checks the builders that turn part records into scene meshes for beams, round parts and tubes. A
 * test fills a record through the small helpers at the top, hands it to a builder and reads back
 * the scene object: its geometry, materials, tags and edge-line child. Shapes are pinned twice, by
 * exact counts of triangles, corners and profile points, and by closed surfaces whose volume has
 * to match a figure worked out separately in a shared table of solids. Lengths are in metres and a
 * part's own length runs along z.
 */
#include "core/geometry/beamGeometry.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/tubeGeometry.h"
#include "core/records/recordFactories.h"

#include "core/geometry/solidChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace tevro {
namespace {

// The size is written over whatever the factory set and is not checked here, which lets the
// degenerate-size test feed NaN, negative and infinite values through the same helper.
ObjectRecord record(ObjectType type, const Vec3& size) {
    ObjectRecord r = newObjectRecord(type);
    r.size = size;
    return r;
}

// An edge cut is given as edge index, mode and two depths; with the defaults the record describes
// a plain box with square ends.
ObjectRecord lumber(const Vec3& size, std::vector<EdgeCut> cuts = {}, CutAngles angles = {}) {
    ObjectRecord r = record(ObjectType::Lumber, size);
    r.as<LumberRecord>().edgeCuts = std::move(cuts);
    r.as<LumberRecord>().cutAngles = angles;
    return r;
}

// Serves both round record types: the typed pointer is tried first, and a record that is not a
// cylinder is taken as a round board, so the type passed has to be one of those two. The diameter
// fills both x and y.
ObjectRecord cylinder(ObjectType type, double diameter, double length,
                      std::vector<RoundEdgeCut> cuts = {}) {
    ObjectRecord r = record(type, {diameter, diameter, length});
    if (auto* c = r.tryAs<CylinderRecord>()) {
        c->roundEdgeCuts = std::move(cuts);
    } else {
        r.as<RoundBoardRecord>().roundEdgeCuts = std::move(cuts);
    }
    return r;
}

// The wall goes in as given, zero, negative or thicker than the radius included, because the tests
// use such values to ask for a solid tube.
ObjectRecord tube(double diameter, double length, double wall, std::vector<SlantCut> cuts = {}) {
    ObjectRecord r = record(ObjectType::Tube, {diameter, diameter, length});
    r.as<TubeRecord>().thickness = wall;
    r.as<TubeRecord>().slantCuts = std::move(cuts);
    return r;
}

// Looks at direct children only and returns the first one tagged as an edge line. The pointer
// refers into the object passed in, so that object must outlive it; null means no such child,
// which is why callers assert before reading through it.
const SceneObject* edgeLines(const SceneObject& o) {
    for (const SceneObject& c : o.children) {
        if (c.tags.isEdgeLine) {
            return &c;
        }
    }
    return nullptr;
}

using test::latheVolume;
using test::ngonPrismVolume;

TEST(MeshBuilders, WrongRecordTypesThrowWithTheBuildersName) {
    // Each row pairs a builder with a record type it must refuse and the full text of the
    // exception, which names both the expected and the given type.
    const struct {
        std::function<SceneObject(const ObjectRecord&)> build;
        ObjectType given;
        const char* message;
    } cases[] = {
        {createCylinderMesh, ObjectType::Board,
         "createCylinderMesh: expected type='cylinder', got 'board'"},
        {createRoundBoardMesh, ObjectType::Cylinder,
         "createRoundBoardMesh: expected type='roundBoard', got 'cylinder'"},
        {createTubeMesh, ObjectType::SteelProfile,
         "createTubeMesh: expected type='tube', got 'steelProfile'"},
    };
    for (const auto& c : cases) {
        try {
            c.build(record(c.given, {0.03, 0.03, 1}));
            // Reached only when the builder returned normally, so a missing exception fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The beam builder takes what it is given: a tube's record comes out as the plain
    // beam of its 30 x 30 x 1000 mm box, closed: 0.03 * 0.03 * 1 = 0.0009 m3.
    const SceneObject beam = createBeamMesh(record(ObjectType::Tube, {0.03, 0.03, 1}));
    EXPECT_EQ(beam.geometry->triangleCount(), 12u);
    EXPECT_EQ(test::distinctCorners(beam.geometry), 8u);
    const MeshData surface = test::surfaceOf(beam);
    EXPECT_EQ(test::watertightProblem(surface), "");
    EXPECT_NEAR(test::signedVolume(surface), 0.0009, 1e-9);  // float positions
}

TEST(MeshBuilders, PlainLumberIsABoxWithTwelveEdgeLines) {
    // End cuts of 0.0005 degrees either way count as no cut: both rounds must give the same plain
    // box.
    for (const CutAngles& angles :
         {CutAngles{}, CutAngles{0.0005, 0, 0, -0.0005, 0, 0.0005, 0, 0}}) {
        ObjectRecord r = lumber({0.089, 0.038, 1.82}, {}, angles);
        r.position = {1, 2, 3};
        // A quaternion holds the sine and cosine of half the angle, so 0.0005 degrees becomes
        // 0.0005 * pi / 360 radians. The tiny turn has to reach the mesh as given and not be
        // dropped as if it were zero.
        const double half = 0.0005 * std::numbers::pi / 360;  // a rotation of 0.0005 degrees
        r.quaternion = {0, std::sin(half), 0, std::cos(half)};
        const SceneObject mesh = createBeamMesh(r);
        EXPECT_EQ(mesh.geometry->triangleCount(), 12u);
        EXPECT_EQ(test::distinctCorners(mesh.geometry), 8u);
        EXPECT_EQ(mesh.geometry->groups.size(), 6u);
        EXPECT_EQ(mesh.materials.size(), 6u);
        EXPECT_EQ(mesh.position, r.position);
        EXPECT_EQ(mesh.quaternion, r.quaternion);
        const SceneObject* lines = edgeLines(mesh);
        ASSERT_NE(lines, nullptr);
        // Twelve box edges with two vertices each; no triangle diagonal of a face may add a line.
        EXPECT_EQ(lines->geometry->vertexCount(), 24u);
        EXPECT_TRUE(lines->visible);
        EXPECT_TRUE(mesh.materials[0].polygonOffset);
    }
}

TEST(MeshBuilders, RoundEdgeShowsNoLineAlongTheRound) {
    const Vec3 size{0.1, 0.05, 1};
    // Edge 8 is the one along z at positive x and positive y, as the check on the quadrant below
    // shows.
    const SceneObject mesh = createBeamMesh(lumber(size, {{8, "round", 0.01, 0.01}}));
    const SceneObject* lines = edgeLines(mesh);
    ASSERT_NE(lines, nullptr);
    int alongZ = 0;
    // Line segments are stored as consecutive vertex pairs, so the walk steps by two vertices, or
    // six floats. The bound written as v + 1 keeps the second end of the pair inside the array.
    for (std::size_t v = 0; v + 1 < lines->geometry->vertexCount(); v += 2) {
        const float* a = &lines->geometry->positions[v * 3];
        const float* b = a + 3;
        if (std::fabs(a[2] - b[2]) > 0.5f) {  // a line along the part
            ++alongZ;
            // Sharp edges lie at the half sizes, 0.1 / 2 and 0.05 / 2. A line where the round runs
            // into a flat face would sit at x = 0.04 or y = 0.015 and fail here.
            EXPECT_NEAR(std::fabs(a[0]), 0.05, 1e-6);
            EXPECT_NEAR(std::fabs(a[1]), 0.025, 1e-6);
            EXPECT_FALSE(a[0] > 0 && a[1] > 0) << "a line inside the round";
        }
    }
    EXPECT_EQ(alongZ, 3);  // the three sharp box edges left
}

TEST(MeshBuilders, EndRingProfiles) {
    const double R = 0.02, L = 0.4;
    // The profile runs from the axis at the top, out to the rim, down the side and back to the
    // axis. Each rim point appears twice, once for either face that meets there, so a cap and the
    // side keep separate points at the same place.
    const auto plain = roundEdgeProfile(R, L, nullptr, nullptr, 8);
    EXPECT_EQ(plain, (std::vector<RoundProfilePoint>{{0, 0.2, RoundFace::top},
                                                     {R, 0.2, RoundFace::top},
                                                     {R, 0.2, RoundFace::side},
                                                     {R, -0.2, RoundFace::side},
                                                     {R, -0.2, RoundFace::bottom},
                                                     {0, -0.2, RoundFace::bottom}}));
    // The first depth is radial and the second axial: the arc starts at radius 0.02 - 0.005 =
    // 0.015 on the top and ends at z = 0.2 - 0.01 = 0.19 on the side.
    const RoundEdgeCut round{0, "round", 0.005, 0.01};
    const auto rounded = roundEdgeProfile(R, L, &round, nullptr, 8);
    // Eight arc steps have nine points, which take the place of one side point: 6 - 1 + 9 = 14.
    ASSERT_EQ(rounded.size(), plain.size() + 8);  // nine arc points replace the rim point
    EXPECT_EQ(rounded[1], (RoundProfilePoint{R - 0.005, 0.2, RoundFace::top}));
    EXPECT_EQ(rounded[2], (RoundProfilePoint{R - 0.005, 0.2, RoundFace::side}));
    EXPECT_EQ(rounded[10], (RoundProfilePoint{R, 0.2 - 0.01, RoundFace::side}));
    const RoundEdgeCut bevel{1, "cut", 0.005, 0.01};
    // A straight cut needs two side points where the plain end has one, whatever the number of arc
    // steps asked for.
    EXPECT_EQ(roundEdgeProfile(R, L, nullptr, &bevel, 8).size(), plain.size() + 1);
    // Deeper than the radius ends at the axis like a depth of the radius.
    const RoundEdgeCut deep{0, "round", 0.03, 0.01}, exact{0, "round", R, 0.01};
    EXPECT_EQ(roundEdgeProfile(R, L, &deep, nullptr, 8),
              roundEdgeProfile(R, L, &exact, nullptr, 8));
    // One depth of 0 (or below) leaves the end uncut.
    for (const RoundEdgeCut& none :
         {RoundEdgeCut{0, "round", 0.005, 0}, RoundEdgeCut{0, "cut", -1, 0.01}}) {
        EXPECT_EQ(roundEdgeProfile(R, L, &none, nullptr, 8), plain);
    }
    // Axial depths past the length are held to what the other end leaves.
    const RoundEdgeCut longTop{0, "cut", 0.01, 0.3}, longBottom{1, "cut", 0.01, 0.3};
    const auto limited = roundEdgeProfile(R, L, &longTop, &longBottom, 8);
    for (std::size_t i = 0; i + 1 < limited.size(); ++i) {
        EXPECT_GE(limited[i].z, limited[i + 1].z);
    }
}

TEST(MeshBuilders, EndRingLimits) {
    const std::vector<RoundEdgeCut> cuts{{0, "round", 0.004, 0.01}, {1, "cut", 0.006, 0.02}};
    // Across, the larger radial depth counts on both sides, 2 * 0.006 = 0.012; along the part the
    // depths of the two ends add up, 0.01 + 0.02 = 0.03. Without cuts a floor of 1 mm remains.
    EXPECT_EQ(minSizeForEdgeCuts(cuts), (Vec3{0.012, 0.012, 0.03}));
    EXPECT_EQ(minSizeForEdgeCuts({}), (Vec3{0.001, 0.001, 0.001}));
    EXPECT_EQ(findEdgeCut(cuts, 1)->mode, "cut");
    EXPECT_EQ(findEdgeCut(cuts, 2), nullptr);
}

TEST(MeshBuilders, RoundPartsWearTheTextureWhereTheGrainShows) {
    ObjectRecord disc = cylinder(ObjectType::RoundBoard, 0.3, 0.018);
    disc.textureId = 3;
    const auto discMaterials = buildCylinderMaterials(disc);
    ASSERT_EQ(discMaterials.size(), 3u);
    // A disc and a bar wear the texture on opposite material slots: the disc on the last two, the
    // bar on the first.
    EXPECT_FALSE(discMaterials[0].legacyTextureId);
    EXPECT_EQ(discMaterials[1].legacyTextureId, 3);
    EXPECT_EQ(discMaterials[2].legacyTextureId, 3);
    ObjectRecord bar = cylinder(ObjectType::Cylinder, 0.03, 1);
    bar.textureId = 3;
    const auto barMaterials = buildCylinderMaterials(bar);
    EXPECT_EQ(barMaterials[0].legacyTextureId, 3);
    EXPECT_FALSE(barMaterials[1].legacyTextureId);
    // Id 0 stands for no texture, so the slot that was textured a moment ago must now be empty.
    bar.textureId = 0;
    EXPECT_FALSE(buildCylinderMaterials(bar)[0].legacyTextureId);

    const SceneObject mesh = createCylinderMesh(cylinder(ObjectType::Cylinder, 0.1, 1));
    EXPECT_EQ(mesh.geometry->groups.size(), 3u);
    // Each segment gives two side triangles and one in either cap, hence four.
    EXPECT_EQ(mesh.geometry->triangleCount(), 4u * 44);  // 44 segments at a radius of 0.05
    const SceneObject* lines = edgeLines(mesh);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->geometry->vertexCount(), 2u * 2 * 44);  // the two rims only
}

TEST(MeshBuilders, TubesAreContainersOfTheirCylinders) {
    const struct {
        double wall;
        std::size_t meshes;
    } cases[] = {{0.002, 4}, {0, 1}, {0.0125 - 1e-6, 1}, {0.02, 1}, {-0.001, 1}};
    for (const auto& c : cases) {
        const SceneObject t = createTubeMesh(tube(0.025, 1.5, c.wall));
        EXPECT_TRUE(t.tags.isAabbContainer);
        ASSERT_EQ(t.materials.size(), 1u);
        // The container's own material is hidden because the children are what is drawn.
        EXPECT_FALSE(t.materials[0].visible);
        ASSERT_NE(t.tags.outlineGeometry, nullptr);
        EXPECT_EQ(t.children.size(), c.meshes + 1) << c.wall;  // no lines added by finishing
        const SceneObject* lines = edgeLines(t);
        ASSERT_NE(lines, nullptr);
        EXPECT_FALSE(lines->visible);
        for (const SceneObject& child : t.children) {
            if (!child.tags.isEdgeLine) {
                EXPECT_TRUE(child.castShadow && child.receiveShadow);
            }
        }
        EXPECT_EQ(t.tags.objectSize, (Vec3{0.025, 0.025, 1.5}));
    }
    ObjectRecord pvc = tube(0.025, 1, 0.002);
    pvc.as<TubeRecord>().subType = "pvc";
    pvc.as<TubeRecord>().commercial.opacity = 0.5;
    const SceneObject clear = createTubeMesh(pvc);
    const SceneMaterial& wall = clear.children[0].materials[0];
    EXPECT_EQ(wall.roughness, 0.6);
    EXPECT_EQ(wall.metalness, 0);
    // Opacity below 1 has to switch on blending and switch off depth writes together; otherwise
    // the near wall would hide what is behind it.
    EXPECT_TRUE(wall.transparent);
    EXPECT_FALSE(wall.depthWrite);
    EXPECT_EQ(clear.children[1].materials[0].side, MaterialSide::Back);
    EXPECT_FALSE(createTubeMesh(tube(0.025, 1, 0.002)).children[0].materials[0].transparent);
}

struct SolidCase {
    const char* what;
    ObjectRecord record;
    // A negative value skips the volume comparison, while closedness and a positive volume are
    // still required.
    double volume;  // < 0: not computed by hand
};

std::vector<SolidCase> solidCases() {
    // A rounded edge is nine flat steps of 10 degrees. Their fan covers 9 * sin(10 degrees) / 2 =
    // 0.7814 of the square spanned by the two depths, so the cut takes away the remaining 0.2186.
    const double roundLeft = 1 - 4.5 * std::sin(std::numbers::pi / 18);
    std::vector<SolidCase> cases;
    for (const Vec3& s : {Vec3{0.089, 0.038, 1.82}, Vec3{0.5, 0.25, 2}, Vec3{0.6, 0.018, 0.3}}) {
        cases.push_back({"lumber", lumber(s), s.x * s.y * s.z});
    }
    const Vec3 s{0.1, 0.05, 1};
    // The chamfer removes a triangle of 0.01 * 0.01 / 2 along an edge 0.1 long, which is 5e-6 of
    // the 0.005.
    cases.push_back({"chamfered", lumber(s, {{1, "chamfer45", 0.01, 0.01}}), 0.005 - 0.5e-4 * 0.1});
    cases.push_back({"rounded", lumber(s, {{11, "round", 0.01, 0.01}}), 0.005 - roundLeft * 1e-4});
    cases.push_back({"all edges",
                     lumber(s,
                            [] {
                                std::vector<EdgeCut> all;
                                for (int e = 0; e < 12; ++e) {
                                    all.push_back({e, e % 2 ? "round" : "cut", 0.005, 0.004});
                                }
                                return all;
                            }()),
                     -1});
    // The 45 degree cut takes a wedge of 0.1 * 0.1 / 2 * 0.1 = 0.0005 off the box's 0.01.
    cases.push_back({"mitred", lumber({0.1, 0.1, 1}, {}, {45, 0, 0, 0, 0, 0, 0, 0}), 0.0095});
    // Meshes store floats: longer solids than these, at lengths floats cannot hold
    // exactly, miss 1e-9 m3 by rounding alone.
    for (double d : {0.03, 0.1, 0.3}) {
        // The expected volume is that of the faceted prism and not of the true cylinder, so it
        // needs the same segment count as the builder.
        const int n = cylinderSegmentCount(d / 2);
        cases.push_back(
            {"cylinder", cylinder(ObjectType::Cylinder, d, 0.75), ngonPrismVolume(d / 2, 0.75, n)});
    }
    for (double d : {0.03, 0.3, 0.6}) {
        const int n = cylinderSegmentCount(d / 2);
        cases.push_back(
            {"disc", cylinder(ObjectType::RoundBoard, d, 0.018), ngonPrismVolume(d / 2, 0.018, n)});
    }
    {
        const std::vector<RoundEdgeCut> cuts{{0, "round", 0.005, 0.01},
                                             {1, "chamfer45", 0.003, 0.003}};
        const RoundEdgeCut top = cuts[0], bottom = cuts[1];
        cases.push_back({"cut cylinder", cylinder(ObjectType::Cylinder, 0.04, 0.5, cuts),
                         latheVolume(roundEdgeProfile(0.02, 0.5, &top, &bottom, 8), 32)});
        // A radial depth of 0.04 exceeds the radius of 0.03, so the bottom becomes a cone that
        // reaches the axis.
        const RoundEdgeCut cone{1, "cut", 0.04, 0.01};
        cases.push_back({"coned disc", cylinder(ObjectType::RoundBoard, 0.06, 0.02, {cone}),
                         latheVolume(roundEdgeProfile(0.03, 0.02, nullptr, &cone, 8), 32)});
    }
    // With a length of 1 the prism's volume equals its section area, which the tube cases then
    // scale by their length.
    const double r = 0.0127, area = ngonPrismVolume(r, 1, 32);
    const double ri = r - 0.0016, areaInner = ngonPrismVolume(ri, 1, 32);
    cases.push_back({"solid tube", tube(0.0254, 1, 0), area * 1});
    cases.push_back({"hollow tube", tube(0.0254, 1, 0.0016), (area - areaInner) * 1});
    cases.push_back({"mitred tube", tube(0.0254, 1, 0.0016, {{0, "y", 45}, {1, "xz", -30}}),
                     (area - areaInner) * (1 - r * 1 - r * std::tan(std::numbers::pi / 6))});
    // At 89 degrees one slant would span about 0.73 along the axis of a tube only 0.03 long, so
    // the cuts have to be limited for any solid to remain.
    cases.push_back({"over-steep tube", tube(0.0254, 0.03, 0, {{0, "y", 89}, {1, "y", 89}}), -1});
    return cases;
}

TEST(MeshBuilders, SolidsAreClosedAndHaveTheirVolume) {
    for (const SolidCase& c : solidCases()) {
        SCOPED_TRACE(c.what);
        SceneObject mesh;
        switch (c.record.type()) {
            case ObjectType::Cylinder:
                mesh = createCylinderMesh(c.record);
                break;
            case ObjectType::RoundBoard:
                mesh = createRoundBoardMesh(c.record);
                break;
            case ObjectType::Tube:
                mesh = createTubeMesh(c.record);
                break;
            default:
                mesh = createBeamMesh(c.record);
        }
        const MeshData surface = test::surfaceOf(mesh);
        EXPECT_EQ(test::watertightProblem(surface), "");
        // For a tube this geometry is the container's own and not one of its walls, so it gets a
        // check of its own.
        EXPECT_TRUE(test::allFinite(mesh.geometry));
        const double volume = test::signedVolume(surface);
        // A negative volume would mean that the triangles face inwards, which a closedness check
        // alone need not reveal.
        EXPECT_GT(volume, 0);
        if (c.volume >= 0) {
            EXPECT_NEAR(volume, c.volume, 1e-9);
        }
    }
}

TEST(MeshBuilders, DegenerateSizesNeverGiveNaN) {
    const double nan = std::nan("");
    for (const Vec3& size :
         {Vec3{0, 0, 0}, Vec3{nan, 0.1, 1}, Vec3{-1, 0.1, 1}, Vec3{0.1, 0.1, INFINITY}}) {
        // The sizes also pass through cuts and slants, where a division or a tangent could spread
        // a bad value. An exception fails the test as well: a builder has to return a valid mesh.
        for (const SceneObject& mesh :
             {createBeamMesh(lumber(size, {{0, "round", 0.01, 0.01}})),
              createCylinderMesh(cylinder(ObjectType::Cylinder, size.x, size.z)),
              createRoundBoardMesh(
                  cylinder(ObjectType::RoundBoard, size.x, size.z, {{0, "round", 0.01, 0.01}})),
              createTubeMesh(tube(size.x, size.z, 0.002, {{0, "y", 30}}))}) {
            const MeshData surface = test::surfaceOf(mesh);
            EXPECT_TRUE(test::allFinite(surface));
            EXPECT_EQ(meshDataProblem(surface), "");
            EXPECT_TRUE(test::allFinite(mesh.geometry));  // also the container box
        }
    }
}

}  // namespace
}  // namespace tevro
