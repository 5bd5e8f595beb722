// Conversions between meshes and solids, the booleans, and the preparations for
// touching and flush parts.
#include "core/geometry/solidBooleans.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/transformGeometry.h"
#include "core/records/poseMath.h"
#include "solidChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

MeshData boxAt(const Vec3& size, const Vec3& centre) {
    MeshData box = boxGeometry(size);
    translateGeometry(box, centre);
    return box;
}

std::string conversionError(const MeshData& geometry) {
    // Only SolidError is turned into text, and an empty string means the conversion went through.
    // Any other exception escapes and fails the test.
    try {
        threeGeometryToManifold(geometry);
    } catch (const SolidError& error) {
        return error.what();
    }
    return "";
}

TEST(SolidConversion, RefusesMeshesWithNothingToBuildFrom) {
    MeshData open = boxGeometry({1, 1, 1});
    // Drops the last triangle, which leaves a hole with three edges that have a face on one side
    // only.
    open.indices.resize(open.indices.size() - 3);
    struct Case {
        const char* name;
        MeshData geometry;
        const char* error;
    };
    // In the second row the corners lie 1e-7 apart, close enough for the merge to join them, so no
    // triangle keeps an area.
    const Case cases[] = {
        {"no positions", MeshData{}, "threeGeometryToManifold: geometry has no position attribute"},
        {"collapsed by the merge", boxGeometry({1e-7, 1e-7, 1e-7}),
         "threeGeometryToManifold: all triangles degenerate after merge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conversionError(c.geometry), c.error) << c.name;
    }
    // Only a fragment of the message is matched, and the full text is printed on failure.
    EXPECT_NE(conversionError(open).find("not manifold"), std::string::npos)
        << conversionError(open);
}

// Both meshes' triangles in one mesh, the second shifted.
SolidMesh twoShells(const SolidMesh& a, const SolidMesh& b, const Vec3& shift) {
    // The shells are put side by side without joining vertices. Each stays closed by itself, so a
    // crossing is the only reason left to refuse the pair.
    SolidMesh both = a;
    // Three floats make a vertex. The second shell's indices have to move up by the first one's
    // vertex count or they would point into the wrong shell.
    const auto offset = static_cast<std::uint32_t>(a.vertProperties.size() / 3);
    for (std::size_t i = 0; i < b.vertProperties.size(); i += 3) {
        both.vertProperties.insert(both.vertProperties.end(),
                                   {b.vertProperties[i] + static_cast<float>(shift.x),
                                    b.vertProperties[i + 1] + static_cast<float>(shift.y),
                                    b.vertProperties[i + 2] + static_cast<float>(shift.z)});
    }
    for (const std::uint32_t v : b.triVerts) {
        both.triVerts.push_back(v + offset);
    }
    return both;
}

TEST(SolidConversion, RefusesShellsThatCrossEachOther) {
    // Many small triangles against few large ones, so that the search for
    // crossing faces works across many cells and faces that span many.
    const SolidMesh rod = threeGeometryToManifold(buildTurnedGeometry(0.05, 0.05, 1, 200)).getMesh();
    const SolidMesh box = threeGeometryToManifold(boxAt({1, 1, 0.4}, {0, 0, 0})).getMesh();
    struct Case {
        const char* name;
        SolidMesh mesh;
        bool crosses;
    };
    // The rods have a radius of 0.05 and run along z. A shift of (0.07, 0.03) puts their axes
    // 0.076 apart, less than 0.1, so they cross, while 0.11 leaves a gap. The shift of 0.2 along z
    // keeps their end faces out of one plane. Beside the box, the rod starts at x = 0.55 and the
    // box ends at 0.5.
    const Case cases[] = {
        {"rod through the box", twoShells(box, rod, {0.2, 0.1, 0}), true},
        {"rod through the box's edge", twoShells(box, rod, {0.5, 0.5, 0}), true},
        {"rod beside the box", twoShells(box, rod, {0.6, 0, 0}), false},
        {"two rods crossing", twoShells(rod, rod, {0.07, 0.03, 0.2}), true},
        {"two rods side by side", twoShells(rod, rod, {0.11, 0, 0.2}), false},
        {"two boxes overlapping", twoShells(box, box, {0.5, 0.5, 0.2}), true},
    };
    for (const Case& c : cases) {
        std::string error;
        try {
            // The solid itself is dropped; what counts is whether building it throws.
            Solid::fromMesh(c.mesh);
        } catch (const SolidError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.crosses ? "Solid: the mesh intersects itself" : "") << c.name;
    }
}

// A double pyramid over five corners on a circle, joined in the order of
// `step` round it: 1 gives the plain solid, where every corner's faces go once
// round it, 2 a star whose faces go twice round either tip and cross.
SolidMesh doublePyramid(int step) {
    SolidMesh mesh;
    // Vertices 0 and 1 are the tips, and the five ring corners follow from index 2.
    mesh.vertProperties = {0, 0, 1, 0, 0, -1};
    for (int k = 0; k < 5; ++k) {
        const double angle = 2 * std::numbers::pi * k / 5;
        mesh.vertProperties.insert(
            mesh.vertProperties.end(),
            {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f});
    }
    for (std::uint32_t i = 0; i < 5; ++i) {
        // The remainder is taken before the 2 is added. With step 2 the ring is walked as 2, 4, 6,
        // 3, 5 and back to 2.
        const std::uint32_t p = 2 + i * step % 5;
        const std::uint32_t q = 2 + (i + 1) * step % 5;
        // The lower triangle runs its ring edge the other way from the upper one. Every edge
        // therefore has two matching faces even in the star, and a check of edges alone would let
        // the star pass.
        mesh.triVerts.insert(mesh.triVerts.end(), {0, p, q, 1, q, p});
    }
    return mesh;
}

TEST(SolidConversion, FacesGoingTwiceRoundACornerAreRefused) {
    struct Case {
        const char* name;
        int step;
        std::string error;
    };
    const Case cases[] = {
        {"plain double pyramid", 1, ""},
        {"star double pyramid", 2, "Solid: the mesh intersects itself"},
    };
    for (const Case& c : cases) {
        std::string error;
        try {
            Solid::fromMesh(doublePyramid(c.step));
        } catch (const SolidError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(SolidConversion, BoxRoundTripKeepsVolumeAndFlatFaces) {
    // A soup with one vertex per corner of every face: the merge joins them.
    const MeshData box = toNonIndexed(boxAt({0.3, 0.2, 0.1}, {1, 2, 3}));
    const Solid solid = threeGeometryToManifold(box);
    EXPECT_NEAR(solid.volume(), 0.006, 1e-7);  // float corners

    const MeshData back = manifoldToThreeGeometry(solid);
    // Without indices each triangle owns its corners, so faces that meet at an edge can keep
    // different normals.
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
    // The overlap is 0.5 * 0.75 * 1 = 0.375. Both cubes have the same z range, so their top and
    // bottom faces also lie in common planes, which each operation has to cope with.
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
    // The same two solids serve all three operations, so one that changed its input would spoil
    // the rows after it.
    EXPECT_NEAR(a.volume(), 1, 1e-12) << "inputs stay as they were";
}

TEST(SolidBooleans, DisjointIntersectionIsEmptyAndTranslateMoves) {
    const Solid a = threeGeometryToManifold(boxAt({1, 1, 1}, {0, 0, 0}));
    const Solid b = threeGeometryToManifold(boxAt({1, 1, 1}, {3, 0, 0}));
    EXPECT_TRUE(a.intersect(b).isEmpty());
    // An empty solid has a volume of 0; asking for it is not an error.
    EXPECT_DOUBLE_EQ(a.intersect(b).volume(), 0);
    // Moved by 2.5, the first cube spans x from 2 to 3 and meets the second, which starts at 2.5,
    // over a width of 0.5.
    EXPECT_NEAR(a.translate({2.5, 0, 0}).intersect(b).volume(), 0.5, 1e-9);
}

// A solid box from its corners: boxes that share a coordinate share its float.
// With fans, every face is four triangles about its centre: no longer the
// plain box that booleans of boxes work on, so corefinement cuts it.
Solid solidBox(const Vec3& min, const Vec3& max, bool fans = false) {
    SolidMesh mesh;
    std::vector<Vec3> corners;
    for (int corner = 0; corner < 8; ++corner) {  // x = bit 0, y = bit 1, z = bit 2
        corners.push_back({(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                           (corner & 4) ? max.z : min.z});
    }
    // Each face lists its corners counterclockwise as seen from outside. Reversing a row would
    // turn that face inward and the mesh would no longer be a consistent closed surface.
    const std::uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        if (!fans) {
            mesh.triVerts.insert(mesh.triVerts.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            continue;
        }
        // The index is taken before the centre is added, so it is the place the new vertex will
        // get. With fans the box has 14 vertices and 24 triangles instead of 8 and 12.
        const auto centre = static_cast<std::uint32_t>(corners.size());
        corners.push_back((corners[q[0]] + corners[q[2]]) * 0.5);
        for (int e = 0; e < 4; ++e) {
            mesh.triVerts.insert(mesh.triVerts.end(), {q[e], q[(e + 1) % 4], centre});
        }
    }
    for (const Vec3& c : corners) {
        mesh.vertProperties.insert(mesh.vertProperties.end(), {static_cast<float>(c.x),
                                                               static_cast<float>(c.y),
                                                               static_cast<float>(c.z)});
    }
    return Solid::fromMesh(mesh);
}

// The result as the program reads it back, checked to be a closed solid again.
void expectClosedSolid(const Solid& solid, const char* name) {
    EXPECT_EQ(test::watertightProblem(manifoldToThreeGeometry(solid)), "") << name;
    // The second check sends the result through the same tests as any input mesh, so a
    // self-crossing that a test for closed edges can't see is caught as well.
    EXPECT_NO_THROW(Solid::fromMesh(solid.getMesh())) << name;
}

TEST(FlatFaces, BooleansLeaveOnlyTheTrianglesTheFacesNeed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Solid (*result)(bool fans);
        double volume;
        std::size_t triangles;
    };
    // Counts follow from the flat faces. The small box on the big one gives 10 triangles for the
    // big box's other five faces, 8 for the holed top and 10 for the small box's free faces, 28 in
    // all. The rebate gives 2 * 4 for the L ends and 6 * 2 for the sides, 20. Its volume is 1 - 2
    // * 0.25 * 0.25 = 0.875.
    const Case cases[] = {
        // Corners on straight edges between two faces go: a plain box is left.
        {"two cubes side by side",
         [](bool f) { return solidBox({0, 0, 0}, {1, 1, 1}, f).add(solidBox({1, 0, 0}, {2, 1, 1}, f)); },
         2, 12},
        // The big top face keeps a square hole: 8 triangles around it.
        {"small box on a big one's top",
         [](bool f) { return solidBox({0, 0, 0}, {4, 1, 4}, f).add(solidBox({1, 1, 1}, {2, 2, 2}, f)); },
         17, 28},
        // An L-shaped prism: two L ends of 4 triangles and six sides.
        {"rebate along an edge",
         [](bool f) {
             return solidBox({0, 0, 0}, {2, 1, 0.5}, f).subtract(solidBox({0, 0.75, 0.25}, {2, 1, 0.5}, f));
         },
         0.875, 20},
        {"overlapping cubes",
         [](bool f) {
             return solidBox({0, 0, 0}, {1, 1, 1}, f).intersect(solidBox({0.5, 0.5, 0}, {2, 2, 2}, f));
         },
         0.25, 12},
    };
    for (const Case& c : cases) {
        // Both routes have to end with the same count although they start differently: two fanned
        // boxes bring 48 triangles, two plain ones 24.
        for (const bool fans : {false, true}) {
            const Solid result = c.result(fans);
            const std::string name = std::string(c.name) + (fans ? ", corefined" : ", on the grid");
            // The tolerance can be this tight because every coordinate is a multiple of a quarter,
            // which a float holds exactly.
            EXPECT_NEAR(result.volume(), c.volume, 1e-12) << name;
            EXPECT_EQ(result.triangleCount(), c.triangles) << name;
            expectClosedSolid(result, name.c_str());
        }
    }
}

// Boards of a two-bay shelf unit, all butted face to face (metres).
std::vector<std::pair<Vec3, Vec3>> shelfUnitBoards() {
    // The table is in millimetres, and the last loop scales both corners to metres. Boards that
    // touch use the same number for the shared plane, so after scaling and rounding to float their
    // faces still coincide exactly. A board that overlapped another would break the volume check,
    // which compares the union with the plain sum.
    std::vector<std::pair<Vec3, Vec3>> boards = {
        {{0, 0, 0}, {18, 300, 1800}},        {{1182, 0, 0}, {1200, 300, 1800}},
        {{18, 0, 80}, {1182, 300, 98}},      {{18, 0, 1782}, {1182, 300, 1800}},
        {{591, 0, 98}, {609, 291, 1782}},    {{18, 291, 98}, {1182, 300, 1782}},
        {{18, 20, 0}, {1182, 38, 80}},       {{18, 262, 0}, {1182, 280, 80}},
        {{0, -18, 80}, {599, 0, 1800}},      {{601, -18, 80}, {1200, 0, 1800}},
        {{-10, -28, 1800}, {1210, 300, 1840}}, {{18, 273, 1682}, {591, 291, 1782}},
    };
    // Four shelf heights, each with one board per bay. They stop at 591 and start again at 609, on
    // either side of the upright between the bays.
    for (const double z : {420.0, 760.0, 1100.0, 1440.0}) {
        boards.push_back({{18, 0, z}, {591, 291, z + 18}});
        boards.push_back({{609, 0, z}, {1182, 291, z + 18}});
    }
    for (auto& [min, max] : boards) {
        min = min * 0.001;
        max = max * 0.001;
    }
    return boards;
}

TEST(BooleansOfMany, ShelfUnitUnionIsTheFoldsSolidWithFewTriangles) {
    std::vector<Solid> parts;
    // Starts as an empty solid, which a union leaves out of the result.
    Solid folded;  // part by part, through corefinement
    double boardVolume = 0;
    for (const auto& [min, max] : shelfUnitBoards()) {
        parts.push_back(solidBox(min, max));
        // The volume is read here because the list is moved away by the union below.
        boardVolume += parts.back().volume();
        // The fanned box is the same board with more triangles, so both routes have to reach the
        // same volume.
        folded = folded.add(solidBox(min, max, true));
    }
    const Solid merged = applyBooleanOpToAll(std::move(parts), BooleanOperation::Union);
    // Butted boards share faces but no volume, so the union holds exactly the sum of the boards.
    EXPECT_NEAR(merged.volume(), boardVolume, 1e-12);
    EXPECT_NEAR(folded.volume(), boardVolume, 1e-12);
    const Solid* results[] = {&merged, &folded};
    for (const Solid* s : results) {
        EXPECT_LE(s->triangleCount(), 2 * 252u) << "flat faces are filled anew";
        expectClosedSolid(*s, s == &merged ? "merged" : "folded");
    }
}

TEST(BooleansOfMany, PartsApartAndCuttersThatMiss) {
    const Solid a = solidBox({0, 0, 0}, {1, 1, 1});
    // A translation by nothing gives a fresh solid. The lists below are handed over to the
    // operation, while the first cube is needed again for the next one.
    const auto copy = [](const Solid& s) { return s.translate({0, 0, 0}); };
    const auto all = [&](std::vector<Solid> solids, BooleanOperation op) {
        return applyBooleanOpToAll(std::move(solids), op);
    };
    std::vector<Solid> apart;
    apart.push_back(copy(a));
    apart.push_back(solidBox({2, 0, 0}, {3, 1, 1}));
    const Solid joined = all(std::move(apart), BooleanOperation::Union);
    EXPECT_NEAR(joined.volume(), 2, 1e-12);
    // Two boxes of 12 triangles each.
    EXPECT_EQ(joined.triangleCount(), 24u) << "shells side by side, untouched";

    // The first solid is the one being cut and the rest are cutters. From x = 0 to 1 the second
    // takes everything above 0.5 and the last everything below 0.25, which leaves a slab 0.25
    // thick.
    std::vector<Solid> cut;
    cut.push_back(copy(a));
    cut.push_back(solidBox({0.5, 0, 0}, {1.5, 1, 1}));
    cut.push_back(solidBox({5, 5, 5}, {6, 6, 6}));  // misses
    cut.push_back(solidBox({-0.5, 0, 0}, {0.25, 1, 1}));
    EXPECT_NEAR(all(std::move(cut), BooleanOperation::Difference).volume(), 0.25, 1e-12);

    // All three must overlap: only x from 0.75 to 1 is common.
    std::vector<Solid> common;
    common.push_back(copy(a));
    common.push_back(solidBox({0.5, 0, 0}, {1.5, 1, 1}));
    common.push_back(solidBox({0.75, 0, 0}, {2, 1, 1}));
    EXPECT_NEAR(all(std::move(common), BooleanOperation::Intersection).volume(), 0.25, 1e-12);

    // The first two still share half a cube, so the result is empty only if the third, which lies
    // apart, is counted too.
    std::vector<Solid> none;
    none.push_back(copy(a));
    none.push_back(solidBox({0.5, 0, 0}, {1.5, 1, 1}));
    none.push_back(solidBox({3, 0, 0}, {4, 1, 1}));
    EXPECT_TRUE(all(std::move(none), BooleanOperation::Intersection).isEmpty());
    // An empty list gives an empty solid and no error.
    EXPECT_TRUE(all({}, BooleanOperation::Union).isEmpty());
}

TEST(SolidBooleans, OperationNames) {
    // Parsing and naming have to be inverses for each operation, and an unknown name gives no
    // value.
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
    // A face is given as box index, axis and side, with 1 for the max side and -1 for the min
    // side. A gap of 0.00001 still counts as touching, 0.001 does not. Boxes that meet along an
    // edge overlap by zero width on a second axis and so share no area. Order matters in the
    // comparison: in the last row the pairs come as 0-1, 0-2, 1-2, and the second find of box 0's
    // +x face adds nothing.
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
    // A positive distance moves the face outward whichever side it is on: +x goes from 0.5 to 0.6
    // here, and -y from -0.5 to -0.6 below. The mesh is changed in place, so the second nudge
    // works on the already longer box.
    nudgeBoxFace(box, 0, 1, 0.1);
    const BoundingBox moved = boundingBoxOf(box);
    EXPECT_NEAR(moved.max.x, 0.6, 1e-7);
    EXPECT_NEAR(moved.min.x, -0.5, 1e-7);
    nudgeBoxFace(box, 1, -1, 0.1);
    EXPECT_NEAR(boundingBoxOf(box).min.y, -0.6, 1e-7);
    // The opposite face has to stay where it was, otherwise the nudge would have shifted the box
    // instead of stretching it.
    EXPECT_NEAR(boundingBoxOf(box).max.y, 0.5, 1e-7);
}

TEST(Inflate, EveryVertexMovesOutwardByTheDistance) {
    const MeshData box = boxAt({1, 1, 1}, {0, 0, 0});
    // The distance is measured along each corner's normal and not for each face. A corner that
    // moves equally on three axes shifts each face by only 0.01 / sqrt(3), about 0.0058.
    const MeshData inflated = inflateGeometry(box, 0.01);
    EXPECT_EQ(inflated.vertexCount(), 8u) << "the face corners are merged first";
    for (std::size_t v = 0; v < inflated.vertexCount(); ++v) {
        const Vec3 p{inflated.positions[v * 3], inflated.positions[v * 3 + 1],
                     inflated.positions[v * 3 + 2]};
        // Corners move along their normal, which points away from the box.
        const Vec3 corner{p.x > 0 ? 0.5 : -0.5, p.y > 0 ? 0.5 : -0.5, p.z > 0 ? 0.5 : -0.5};
        EXPECT_NEAR(length(p - corner), 0.01, 1e-6);
        // The distance alone would also fit a corner that moved inward, so this settles the
        // direction.
        EXPECT_GT(length(p), length(corner));
    }
    // Conversion throws if the inflated mesh is no longer closed, so this checks the shape as well
    // as the growth.
    EXPECT_GT(threeGeometryToManifold(inflated).volume(), 1.0);
}

}  // namespace
}  // namespace tevro
