/*
 * Checks the mesh arrays and the holder that shares them. Copies of a holder point to one mesh
 * until edit() is called; a shared mesh is then copied first, so other holders never see the
 * write. Each malformed mesh must be reported with the text for its own problem.
 */
#include "core/geometry/MeshData.h"

#include <gtest/gtest.h>

#include <limits>

namespace tevro {
namespace {

MeshData triangle() {
    MeshData m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m.indices = {0, 1, 2};
    return m;
}

TEST(MeshData, CountsWithAndWithoutIndex) {
    MeshData m = triangle();
    EXPECT_EQ(m.vertexCount(), 3u);
    EXPECT_EQ(m.triangleCount(), 1u);
    // Without indices every three vertices in order form a triangle.
    m.indices.clear();
    EXPECT_EQ(m.triangleCount(), 1u);
}

TEST(SharedMeshData, CopiesShareOneMeshUntilOneIsWritten) {
    SharedMeshData a = triangle();
    SharedMeshData b = a;
    EXPECT_TRUE(a.sameMesh(b));
    const float* kept = a->positions.data();
    b.edit().positions[0] = 5;
    EXPECT_FALSE(a.sameMesh(b));
    EXPECT_EQ(a->positions[0], 0);
    EXPECT_EQ(b->positions[0], 5);
    // The writer moves to a new copy; pointers into the old buffers stay valid for the other
    // holder.
    EXPECT_EQ(a->positions.data(), kept);  // the holder left with it keeps its buffers
    // Alone, a write is in place.
    const MeshData* own = &b.get();
    b.edit().positions[1] = 6;
    EXPECT_EQ(&b.get(), own);
}

// The outside pointer counts as a second holder, so edit() must not write through to the cached
// mesh.
TEST(SharedMeshData, MeshHandedInSharedIsCopiedBeforeAWrite) {
    const auto cached = std::make_shared<const MeshData>(triangle());
    SharedMeshData held(cached);
    EXPECT_EQ(held.shared(), cached);
    held.edit().positions[0] = 7;
    EXPECT_EQ(cached->positions[0], 0);
    EXPECT_EQ(held->positions[0], 7);
}

TEST(SharedMeshData, EmptyReadsAsAnEmptyMeshAndCanBeWritten) {
    SharedMeshData none;
    EXPECT_TRUE(none->positions.empty());
    EXPECT_EQ(none.shared(), nullptr);
    none.edit().positions = {1, 2, 3};
    EXPECT_EQ(none->vertexCount(), 1u);
}

// Every case spoils a fresh, valid triangle in one way only.
TEST(MeshData, ProblemsAreNamed) {
    struct Case {
        const char* what;
        void (*spoil)(MeshData&);
        const char* expected;
    };
    const Case cases[] = {
        {"well formed", [](MeshData&) {}, ""},
        {"ragged positions", [](MeshData& m) { m.positions.pop_back(); },
         "positions are not a multiple of 3"},
        {"nan", [](MeshData& m) { m.positions[4] = std::numeric_limits<float>::quiet_NaN(); },
         "a position is not a finite number"},
        {"short normals",
         [](MeshData& m) {
             m.normals = {0, 0, 1};
         },
         "normals do not match the vertex count"},
        {"short uvs",
         [](MeshData& m) {
             m.uvs = {0, 0};
         },
         "uvs do not match the vertex count"},
        {"index past end", [](MeshData& m) { m.indices[2] = 3; },
         "an index points past the last vertex"},
        {"partial triangle", [](MeshData& m) { m.indices.push_back(0); },
         "the triangle list is not a multiple of 3"},
        {"group past end",
         [](MeshData& m) {
             m.groups = {{0, 6, 0}};
         },
         "a material group runs past the last element"},
        {"group overflow",
         [](MeshData& m) {
             // In 32 bits start plus count wraps to 2, which would pass as within the 3 elements;
             // the check has to survive that overflow.
             m.groups = {{0xFFFFFFFFu, 3, 0}};
         },
         "a material group runs past the last element"},
    };
    for (const Case& c : cases) {
        MeshData m = triangle();
        c.spoil(m);
        EXPECT_EQ(meshDataProblem(m), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tevro
