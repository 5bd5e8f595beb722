// The finished meshes of wave boards, wire mesh and steel profiles: the
// invisible box, what it holds, the tags and the materials.
#include "core/geometry/solidChecks.h"
#include "core/geometry/steelProfileGeometry.h"
#include "core/geometry/waveBoardGeometry.h"
#include "core/geometry/wireMeshGeometry.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tevro {
namespace {

// Looks at the direct children in order and returns the first match, or null when none fits;
// neither o itself nor grandchildren are tried. The pointer leads into o.children, so it holds
// only while o lives unchanged.
const SceneObject* childWhere(const SceneObject& o,
                              const std::function<bool(const SceneObject&)>& f) {
    for (const SceneObject& c : o.children) {
        if (f(c)) {
            return &c;
        }
    }
    return nullptr;
}

// The body is the first direct child of kind Mesh, which skips the line children. The reference is
// borrowed from the container and must not outlive it.
const SceneObject& visibleBody(const SceneObject& container) {
    const SceneObject* body =
        childWhere(container, [](const SceneObject& c) { return c.kind == SceneObjectKind::Mesh; });
    EXPECT_NE(body, nullptr);
    return *body;
}

// Shared by the three builders' tests. An ASSERT here leaves this helper only, so the calling test
// goes on with its own checks after a failure.
void expectContainer(const SceneObject& mesh, const ObjectRecord& record) {
    EXPECT_TRUE(mesh.tags.isAabbContainer);
    EXPECT_EQ(mesh.tags.objectId, record.id);
    EXPECT_EQ(mesh.position, record.position);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_FALSE(mesh.materials[0].visible);
    // The signed volume tests the winding as well as the size: a box with its faces turned inwards
    // would give the same number with a minus sign.
    EXPECT_NEAR(test::signedVolume(mesh.geometry), record.size.x * record.size.y * record.size.z,
                1e-9);
    // The finishing step's box lines, hidden for the display modes.
    const SceneObject* boxLines =
        childWhere(mesh, [](const SceneObject& c) { return c.tags.isAabbEdge; });
    ASSERT_NE(boxLines, nullptr);
    EXPECT_FALSE(boxLines->visible);
    ASSERT_NE(mesh.tags.outlineGeometry, nullptr);
    // Compares coordinates, so the outline has to trace the visible body and not the box around
    // it.
    EXPECT_EQ(mesh.tags.outlineGeometry->positions, visibleBody(mesh).geometry->positions);
}

TEST(ProfileMeshes, WaveBoard) {
    ObjectRecord record = createWaveBoardRecord();
    // Three different values, so that swapped axes would show in the position check.
    record.position = {1, 2, 3};
    const SceneObject mesh = createWaveBoardMesh(record);
    expectContainer(mesh, record);
    const SceneObject& sheet = visibleBody(mesh);
    EXPECT_EQ(sheet.materials[0].side, MaterialSide::Double);
    EXPECT_EQ(sheet.materials[0].roughness, 0.75);
    EXPECT_EQ(sheet.materials[0].metalness, 0.1);
    EXPECT_FALSE(sheet.materials[0].transparent);
    EXPECT_TRUE(sheet.castShadow);
    const SceneObject* profileEdges =
        childWhere(mesh, [](const SceneObject& c) { return c.tags.isWaveProfileEdge; });
    ASSERT_NE(profileEdges, nullptr);
    EXPECT_TRUE(profileEdges->tags.isEdgeLine);
    EXPECT_TRUE(profileEdges->visible);
    // 1311 points across the sheet make 1310 steps, and 0.655 / 1310 is 0.0005. Each point counts
    // twice in the vertex total, giving 2622.
    EXPECT_EQ(sheet.geometry->vertexCount(), 2u * 1311);  // 0.655 wide
}

// The crest is read from the finished vertices, so the test sees the height that is really drawn
// and not a parameter of the profile.
TEST(ProfileMeshes, TrapezoidFillsTheHeightUnlessItHasNone) {
    const auto crest = [](double height) {
        ObjectRecord record = createWaveBoardRecord();
        record.size = {0.3, height, 1};
        record.as<WaveBoardRecord>().subType = "trapezoidal";
        record.as<WaveBoardRecord>().commercial.opacity = 0.5;
        const SceneObject mesh = createWaveBoardMesh(record);
        const SceneObject& sheet = visibleBody(mesh);
        // An opacity of 0.5 has to switch blending on and depth writing off together.
        EXPECT_TRUE(sheet.materials[0].transparent);
        EXPECT_FALSE(sheet.materials[0].depthWrite);
        // Starts below the heights expected here, so a sheet without vertices returns -1 and fails
        // the comparison.
        float top = -1;
        for (std::size_t v = 0; v < sheet.geometry->vertexCount(); ++v) {
            // Positions are packed as x, y, z, so v * 3 + 1 is the height of vertex v.
            top = std::max(top, sheet.geometry->positions[v * 3 + 1]);
        }
        return top;
    };
    // The sheet is centred on y = 0: a height of 0.04 puts the crest at 0.04 / 2 = 0.02. A height
    // of 0 does not flatten it but leaves the crest at 0.0075.
    EXPECT_FLOAT_EQ(crest(0.04), 0.02f);
    EXPECT_FLOAT_EQ(crest(0), 0.0075f);
}

TEST(ProfileMeshes, WireMesh) {
    ObjectRecord record = createWireMeshRecord();
    record.size = {1, 0.001, 1};
    // A reference into the record, so the later change of cellSize reaches the next build without
    // being stored back.
    auto& wire = record.as<WireMeshRecord>();
    wire.subType = "square";
    const SceneObject mesh = createWireMeshMesh(record);
    expectContainer(mesh, record);
    const SceneMaterial& m = visibleBody(mesh).materials[0];
    ASSERT_TRUE(m.map.has_value());
    EXPECT_EQ(m.map->path, "/textures/wire_mesh_square.png");
    // One metre over a tile of 0.3 gives 3.33 repeats in both directions. With cellSize at 0.1,
    // further down, the same metre gives 10.
    EXPECT_NEAR(m.map->repeatU, 1 / 0.3, 1e-12);
    EXPECT_NEAR(m.map->repeatV, 1 / 0.3, 1e-12);
    EXPECT_TRUE(m.alphaFromMap);
    EXPECT_EQ(m.alphaTest, 0.1);
    EXPECT_EQ(m.metalness, 0.9);
    EXPECT_EQ(m.side, MaterialSide::Double);
    // No edge lines of its own: only the finishing step's hidden box lines.
    EXPECT_EQ(mesh.children.size(), 2u);

    wire.cellSize = 0.1;
    // The unnamed mesh lives to the end of this statement, which is long enough to read through
    // the reference from visibleBody. Keeping that reference in a variable would leave it
    // dangling.
    EXPECT_DOUBLE_EQ(visibleBody(createWireMeshMesh(record)).materials[0].map->repeatU, 10);
}

TEST(ProfileMeshes, SteelProfile) {
    ObjectRecord record = createSteelProfileRecord();
    auto& steel = record.as<SteelProfileRecord>();
    steel.shape = "channel";
    steel.material = "alumi";
    // The 45 degree cut shapes the body only: the container must still have the full volume of
    // record.size, and the cut body must still be closed.
    steel.slantCuts = {{0, "y", 45}};
    const SceneObject mesh = createSteelProfileMesh(record);
    expectContainer(mesh, record);
    const SceneObject& body = visibleBody(mesh);
    EXPECT_EQ(test::watertightProblem(body.geometry), "");
    EXPECT_EQ(body.materials[0].metalness, 0.85);
    EXPECT_EQ(body.materials[0].roughness, 0.35);
    // The two children are the body and the hidden box lines, so the profile brings no edge lines
    // of its own.
    EXPECT_EQ(mesh.children.size(), 2u);
}

TEST(ProfileMeshes, WrongRecordTypesThrowWithTheBuildersName) {
    const ObjectRecord board = createBoardRecord();
    // std::function lets the three builders share one table; each is called with the record alone.
    const struct {
        std::function<SceneObject(const ObjectRecord&)> build;
        const char* text;
    } cases[] = {
        {createWaveBoardMesh, "createWaveBoardMesh: expected type='waveBoard', got 'board'"},
        {createWireMeshMesh, "createWireMeshMesh: expected type='wireMesh', got 'board'"},
        {createSteelProfileMesh,
         "createSteelProfileMesh: expected type='steelProfile', got 'board'"},
    };
    for (const auto& c : cases) {
        try {
            c.build(board);
            // Reached only if nothing was thrown. ADD_FAILURE notes it without leaving the loop,
            // so the other builders are still tried.
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(ProfileMeshes, DegenerateSizesGiveNoNumbersThatAreNot) {
    // An empty box, a negative width and a width that is not a number, each given to the three
    // builders.
    for (const Vec3& size : {Vec3{0, 0, 0}, Vec3{-1, 0.02, 1}, Vec3{NAN, 0.02, 1}}) {
        ObjectRecord wave = createWaveBoardRecord();
        wave.size = size;
        ObjectRecord wire = createWireMeshRecord();
        wire.size = size;
        ObjectRecord steel = createSteelProfileRecord();
        steel.size = size;
        // The braced list keeps the three meshes alive for the whole loop, so references into them
        // stay valid in the body.
        for (const SceneObject& mesh :
             {createWaveBoardMesh(wave), createWireMeshMesh(wire), createSteelProfileMesh(steel)}) {
            EXPECT_TRUE(test::allFinite(visibleBody(mesh).geometry));
        }
    }
}

}  // namespace
}  // namespace tevro
