// Conversions between meshes and solids, the booleans, and the preparations for
// touching and flush parts.
#include "core/geometry/solidBooleans.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/transformGeometry.h"
#include "solidChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tevro {
namespace {

MeshData boxAt(const Vec3& size, const Vec3& centre) {
    MeshData box = boxGeometry(size);
    translateGeometry(box, centre);
    return box;
}

std::string conversionError(const MeshData& geometry) {
    try {
        threeGeometryToManifold(geometry);
    } catch (const SolidError& error) {
        return error.what();
    }
    return "";
}

TEST(SolidConversion, RefusesMeshesWithNothingToBuildFrom) {
    MeshData open = boxGeometry({1, 1, 1});
    open.indices.resize(open.indices.size() - 3);
    struct Case {
        const char* name;
        MeshData geometry;
        const char* error;
    };
    const Case cases[] = {
        {"no positions", MeshData{}, "threeGeometryToManifold: geometry has no position attribute"},
        {"collapsed by the merge", boxGeometry({1e-7, 1e-7, 1e-7}),
         "threeGeometryToManifold: all triangles degenerate after merge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conversionError(c.geometry), c.error) << c.name;
    }
    EXPECT_NE(conversionError(open).find("not manifold"), std::string::npos)
        << conversionError(open);
}

TEST(SolidConversion, BoxRoundTripKeepsVolumeAndFlatFaces) {
    // A soup with one vertex per corner of every face: the merge joins them.
    const MeshData box = toNonIndexed(boxAt({0.3, 0.2, 0.1}, {1, 2, 3}));
    const Solid solid = threeGeometryToManifold(box);
    EXPECT_NEAR(solid.volume(), 0.006, 1e-7);  // float corners

    const MeshData back = manifoldToThreeGeometry(solid);
    EXPECT_TRUE(back.indices.empty());
    EXPECT_EQ(test::watertightProblem(back), "");
    EXPECT_NEAR(test::signedVolume(back), 0.006, 1e-8);
    ASSERT_EQ(back.normals.size(), back.positions.size());
    for (std::size_t i = 0; i < back.normals.size(); i += 3) {
        // Every corner of a box is a 90 degree crease: normals stay on the axes.
        const double largest = std::max({std::fabs(back.normals[i]), std::fabs(back.normals[i + 1]),
                                         std::fabs(back.normals[i + 2])});
        EXPECT_NEAR(largest, 1.0, 1e-6);
    }
}

TEST(SolidBooleans, OverlappingCubesByOperation) {
    const Solid a = threeGeometryToManifold(boxAt({1, 1, 1}, {0, 0, 0}));
    const Solid b = threeGeometryToManifold(boxAt({1, 1, 1}, {0.5, 0.25, 0}));
    struct Case {
        BooleanOperation op;
        double volume;
    };
    for (const Case& c :
         {Case{BooleanOperation::Union, 2 - 0.375}, Case{BooleanOperation::Difference, 1 - 0.375},
          Case{BooleanOperation::Intersection, 0.375}}) {
        const Solid result = applyBooleanOp(a, b, c.op);
        EXPECT_NEAR(result.volume(), c.volume, 1e-9) << booleanOperationName(c.op);
        EXPECT_EQ(test::watertightProblem(manifoldToThreeGeometry(result)), "");
    }
    EXPECT_NEAR(a.volume(), 1, 1e-12) << "inputs stay as they were";
}

TEST(SolidBooleans, DisjointIntersectionIsEmptyAndTranslateMoves) {
    const Solid a = threeGeometryToManifold(boxAt({1, 1, 1}, {0, 0, 0}));
    const Solid b = threeGeometryToManifold(boxAt({1, 1, 1}, {3, 0, 0}));
    EXPECT_TRUE(a.intersect(b).isEmpty());
    EXPECT_DOUBLE_EQ(a.intersect(b).volume(), 0);
    EXPECT_NEAR(a.translate({2.5, 0, 0}).intersect(b).volume(), 0.5, 1e-9);
}

TEST(SolidBooleans, OperationNames) {
    for (const char* name : {"union", "difference", "intersection"}) {
        ASSERT_TRUE(parseBooleanOperation(name));
        EXPECT_EQ(booleanOperationName(*parseBooleanOperation(name)), name);
    }
    EXPECT_FALSE(parseBooleanOperation("xor"));
}

TEST(TouchingFaces, FoundOnlyWhereFacesShareArea) {
    const auto box = [](Vec3 min, Vec3 max) { return BoundingBox{min, max}; };
    struct Case {
        const char* name;
        std::vector<BoundingBox> boxes;
        std::vector<TouchingFace> faces;
    };
    const Case cases[] = {
        {"butted on x",
         {box({0, 0, 0}, {1, 1, 1}), box({1.00001, 0, 0}, {2, 1, 1})},
         {{0, 0, 1}, {1, 0, -1}}},
        {"second below first",
         {box({0, 1, 0}, {1, 2, 1}), box({0, 0, 0}, {1, 1, 1})},
         {{1, 1, 1}, {0, 1, -1}}},
        {"only an edge shared", {box({0, 0, 0}, {1, 1, 1}), box({1, 1, 0}, {2, 2, 1})}, {}},
        {"gap wider than the tolerance",
         {box({0, 0, 0}, {1, 1, 1}), box({1.001, 0, 0}, {2, 1, 1})},
         {}},
        {"one face touched twice is listed once",
         {box({0, 0, 0}, {1, 1, 1}), box({1, 0, 0}, {2, 0.5, 1}), box({1, 0.5, 0}, {2, 1, 1})},
         {{0, 0, 1}, {1, 0, -1}, {2, 0, -1}, {1, 1, 1}, {2, 1, -1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findTouchingBoxFaces(c.boxes, TOUCHING_FACE_TOLERANCE), c.faces) << c.name;
    }
}

TEST(TouchingFaces, NudgeMovesOnlyTheFace) {
    MeshData box = boxAt({1, 1, 1}, {0, 0, 0});
    nudgeBoxFace(box, 0, 1, 0.1);
    const BoundingBox moved = boundingBoxOf(box);
    EXPECT_NEAR(moved.max.x, 0.6, 1e-7);
    EXPECT_NEAR(moved.min.x, -0.5, 1e-7);
    nudgeBoxFace(box, 1, -1, 0.1);
    EXPECT_NEAR(boundingBoxOf(box).min.y, -0.6, 1e-7);
    EXPECT_NEAR(boundingBoxOf(box).max.y, 0.5, 1e-7);
}

TEST(Inflate, EveryVertexMovesOutwardByTheDistance) {
    const MeshData box = boxAt({1, 1, 1}, {0, 0, 0});
    const MeshData inflated = inflateGeometry(box, 0.01);
    EXPECT_EQ(inflated.vertexCount(), 8u) << "the face corners are merged first";
    for (std::size_t v = 0; v < inflated.vertexCount(); ++v) {
        const Vec3 p{inflated.positions[v * 3], inflated.positions[v * 3 + 1],
                     inflated.positions[v * 3 + 2]};
        // Corners move along their normal, which points away from the box.
        const Vec3 corner{p.x > 0 ? 0.5 : -0.5, p.y > 0 ? 0.5 : -0.5, p.z > 0 ? 0.5 : -0.5};
        EXPECT_NEAR(length(p - corner), 0.01, 1e-6);
        EXPECT_GT(length(p), length(corner));
    }
    EXPECT_GT(threeGeometryToManifold(inflated).volume(), 1.0);
}

}  // namespace
}  // namespace tevro
