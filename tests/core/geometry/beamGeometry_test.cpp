/*
 * Checks how a box with tilted ends and cut edges becomes a closed mesh. Box faces and edge cuts
 * are both half spaces; the tests join them in one plane list and the builder turns what lies
 * inside the planes into triangles. Some tests look at single planes, corners or edge table
 * entries, others measure the finished solid for closedness, volume and material groups. Expected
 * values are worked out from the sizes, mostly for a box of 0.1 by 0.05 by 1 centred on the
 * origin.
 */
#include "core/geometry/beamGeometry.h"

#include "core/geometry/convexGeometry.h"
#include "core/geometry/solidChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tevro {
namespace {

using Angles = std::array<double, 8>;

double tanDeg(double d) {
    return std::tan(d * std::numbers::pi / 180);
}

// The six box faces come first and the cuts after them; tests that look at the last group or at
// planes from index 6 on depend on this order.
std::vector<HalfSpacePlane> withCuts(const Vec3& size, const Angles& angles,
                                     const std::vector<HalfSpacePlane>& extra) {
    std::vector<HalfSpacePlane> planes = boxFacePlanes(size, angles);
    planes.insert(planes.end(), extra.begin(), extra.end());
    return planes;
}

// Dereferences the optional at once, so call it only with an edge from 0 to 11 and two depths
// above zero; other input yields no plane.
std::vector<HalfSpacePlane> chamfer(int edge, const Vec3& size, double a, double b) {
    return {*straightEdgeCutPlane(edge, size, a, b)};
}

TEST(BeamGeometry, PlainBoxIsSixFacesEightCornersTwelveTriangles) {
    const Vec3 size{0.1, 0.05, 1};
    // A tilt of 0.0005 degrees either way, in each of the eight entries, must still give the mesh
    // of a plain box and no sliver triangles or extra corners.
    for (double tiny : {0.0, 0.0005, -0.0005}) {
        for (std::size_t entry = 0; entry < 8; ++entry) {
            Angles angles{};
            angles[entry] = tiny;
            const MeshData m = buildConvexGeometryFromPlanes(boxFacePlanes(size, angles),
                                                             {TextureGroups{}, std::nullopt});
            EXPECT_EQ(m.triangleCount(), 12u) << tiny << " at " << entry;
            EXPECT_EQ(test::distinctCorners(m), 8u);
            ASSERT_EQ(m.groups.size(), 6u);
            for (std::uint32_t g = 0; g < 6; ++g) {
                EXPECT_EQ(m.groups[g].materialIndex, g);
                // Two triangles per face, counted as six indices.
                EXPECT_EQ(m.groups[g].count, 6u);
            }
        }
    }
}

TEST(BeamGeometry, ChamferPassesThroughItsTwoDepthsAndTakesTheFaceItMostFaces) {
    const Vec3 size{0.1, 0.05, 1};
    const HalfSpacePlane p = *straightEdgeCutPlane(0, size, 0.01, 0.02);
    for (double x : {-0.05, 0.0, 0.05}) {
        // Edge 0 joins the top (y = 0.025) and the front (z = 0.5). The first depth goes down the
        // front to y = 0.015, the second back along the top to z = 0.48, and the plane has to hold
        // both lines over the whole width.
        EXPECT_NEAR(dot(p.normal, {x, 0.015, 0.5}), p.offset, 1e-12);
        EXPECT_NEAR(dot(p.normal, {x, 0.025, 0.48}), p.offset, 1e-12);
    }
    // The normal is in proportion to (0, 0.02, 0.01), so its y part is the larger one and the cut
    // takes the material of the top.
    EXPECT_EQ(faceMaterialIndex(p.normal), 2u);  // mostly +y
    // Equal depths face two box faces equally: x wins, then y.
    EXPECT_EQ(faceMaterialIndex(straightEdgeCutPlane(8, size, 0.01, 0.01)->normal), 0u);
    EXPECT_EQ(faceMaterialIndex(straightEdgeCutPlane(0, size, 0.01, 0.01)->normal), 2u);
    EXPECT_EQ(faceMaterialIndex(straightEdgeCutPlane(11, size, 0.01, 0.01)->normal), 1u);

    const MeshData m =
        buildConvexGeometryFromPlanes(withCuts(size, {}, {p}), {TextureGroups{}, std::nullopt});
    // Two pentagons of 3 triangles, the four other box faces with 2 each and the cut itself with 2
    // make 16.
    EXPECT_EQ(m.triangleCount(), 16u);  // the x ends become pentagons
    EXPECT_EQ(m.groups.back().materialIndex, 2u);
}

TEST(BeamGeometry, CutsWithoutDepthOrEdgeAddNothing) {
    const Vec3 size{0.1, 0.05, 1};
    // One bad value is enough to refuse a cut: a zero, negative or NaN depth, or an edge outside 0
    // to 11. The result is an empty optional or an empty list, so callers can skip it.
    EXPECT_FALSE(straightEdgeCutPlane(0, size, 0, 0.01));
    EXPECT_FALSE(straightEdgeCutPlane(0, size, 0.01, -0.01));
    EXPECT_FALSE(straightEdgeCutPlane(12, size, 0.01, 0.01));
    EXPECT_FALSE(straightEdgeCutPlane(0, size, std::nan(""), 0.01));
    EXPECT_TRUE(roundEdgeCutPlanes(-1, size, 0.01, 0.01).empty());
    EXPECT_TRUE(roundEdgeCutPlanes(3, size, 0.01, 0).empty());
}

TEST(BeamGeometry, RoundCutIsNineFacetsInsideTheArc) {
    const Vec3 size{0.1, 0.05, 1};
    const auto facets = roundEdgeCutPlanes(8, size, 0.01, 0.01);
    ASSERT_EQ(facets.size(), 9u);
    // Outward normals turn from +x to +y; each facet touches the true arc at its ends.
    EXPECT_GT(facets.front().normal.x, 0.99);
    EXPECT_GT(facets.back().normal.y, 0.99);
    // The arc's centre lies one depth inside both faces: 0.05 - 0.01 and 0.025 - 0.01.
    const Vec3 centre{0.04, 0.015, 0};
    // Nine facets of 10 degrees have ten end points, hence k up to and including 9. No facet may
    // cut off one of them, so each point is held against every plane.
    for (int k = 0; k <= 9; ++k) {
        const double t = std::numbers::pi / 2 * k / 9;
        const Vec3 q = centre + Vec3{0.01 * std::cos(t), 0.01 * std::sin(t), 0};
        for (const auto& f : facets) {
            EXPECT_LE(dot(f.normal, q), f.offset + 1e-12);
        }
    }
    const MeshData m = buildConvexGeometryFromPlanes(withCuts(size, {}, facets));
    // An end face loses one corner and gains ten, going from 4 to 13 corners and from 2 to 11
    // triangles.
    EXPECT_EQ(m.triangleCount(), 12u + 9 * 2 + 2 * 9);  // 9 more quads, end faces gain 9 corners
}

TEST(BeamGeometry, CutAnglesMoveTheCorners) {
    {  // 45 degrees at the front about y: the right edge is 0.1 shorter, the left whole
        const BoxCornerSet c = boxCornersFromCutAngles({0.1, 0.1, 1}, {45, 0, 0, 0, 0, 0, 0, 0});
        // The width 0.1 times tan 45 is 0.1, taken off z = 0.5. The sign of the angle picks the
        // side that is shortened, so a part never grows beyond its size.
        EXPECT_NEAR(c.ftr.z, 0.4, 1e-12);
        EXPECT_NEAR(c.fbr.z, 0.4, 1e-12);
        EXPECT_NEAR(c.ftl.z, 0.5, 1e-12);
        EXPECT_NEAR(c.btr.z, -0.5, 1e-12);
    }
    {  // the same angle negative moves the left corners back instead
        const BoxCornerSet c = boxCornersFromCutAngles({0.1, 0.1, 1}, {-45, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_NEAR(c.ftr.z, 0.5, 1e-12);
        EXPECT_NEAR(c.ftl.z, 0.4, 1e-12);
    }
    {  // entries 5 and 7 alike: narrower at the top on both sides
        const Vec3 size{0.1, 0.05, 1};
        // 0.05 * tan 10 is about 0.0088, so the top corners move in from 0.05 to about 0.0412
        // while the bottom keeps its full width.
        const double d = size.y * tanDeg(10);
        const BoxCornerSet c = boxCornersFromCutAngles(size, {0, 0, 0, 0, 0, 10, 0, 10});
        EXPECT_NEAR(c.ftr.x, 0.05 - d, 1e-12);
        EXPECT_NEAR(c.btr.x, 0.05 - d, 1e-12);
        EXPECT_NEAR(c.ftl.x, -0.05 + d, 1e-12);
        EXPECT_NEAR(c.fbr.x, 0.05, 1e-12);
        EXPECT_NEAR(c.bbl.x, -0.05, 1e-12);
    }
    {  // entries 1 and 3 alike: parallel end planes (bottom front back, top back forward)
        const Vec3 size{0.1, 0.05, 1};
        // About 0.0182, taken off the bottom at the front and off the top at the back, so the
        // length measured along the slope stays the same on both faces.
        const double d = size.y * tanDeg(20);
        const BoxCornerSet c = boxCornersFromCutAngles(size, {0, 20, 0, 20, 0, 0, 0, 0});
        EXPECT_NEAR(c.ftr.z, 0.5, 1e-12);
        EXPECT_NEAR(c.fbr.z, 0.5 - d, 1e-12);
        EXPECT_NEAR(c.btl.z, -0.5 + d, 1e-12);
        EXPECT_NEAR(c.bbl.z, -0.5, 1e-12);
    }
    {  // front and right plan lines parallel: the corner falls back to x = h, z = f
        const Vec3 size{0.1, 0.05, 1};
        const BoxCornerSet c = boxCornersFromCutAngles(size, {45, 0, 0, 0, 45, 0, 0, 0});
        // Parallel lines have no crossing point, and solving for one would divide by zero. The
        // fallback gives x = -0.45 and z = 0.45, which are finite values for the planes to be
        // built from.
        EXPECT_NEAR(c.ftr.x, 0.05 - 0.5, 1e-12);
        EXPECT_NEAR(c.ftr.z, 0.5 - 0.05, 1e-12);
        EXPECT_TRUE(std::isfinite(c.fbr.x) && std::isfinite(c.fbr.z));
    }
}

TEST(BeamGeometry, EdgeTableLookups) {
    // Both lookups take indices outside their table: edges give a null pointer, faces an empty
    // list.
    EXPECT_EQ(getBoxEdge(12), nullptr);
    EXPECT_EQ(getBoxEdge(-1), nullptr);
    EXPECT_EQ(getBoxEdge(9)->axis, 'z');
    // Edges 0 to 3 run along x, 4 to 7 along y and 8 to 11 along z. A face is bounded by two edges
    // from each of the other two directions, so the +x face has none of the first four.
    EXPECT_EQ(getFaceEdgeIndices(0), (std::vector<int>{4, 5, 8, 9}));
    EXPECT_EQ(getFaceEdgeIndices(2), (std::vector<int>{0, 1, 8, 10}));
    EXPECT_EQ(getFaceEdgeIndices(5), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_TRUE(getFaceEdgeIndices(6).empty());
    EXPECT_TRUE(getFaceEdgeIndices(-1).empty());
    const auto ends = getBoxEdgeEndpoints(10, {0.1, 0.05, 1});
    ASSERT_TRUE(ends);
    // Endpoints run from the negative to the positive end of the edge's axis.
    EXPECT_EQ(ends->first, (Vec3{-0.05, 0.025, -0.5}));
    EXPECT_EQ(ends->second, (Vec3{-0.05, 0.025, 0.5}));
    EXPECT_EQ(getBoxEdgeEndpoints(3, {0.1, 0.05, 1})->first, (Vec3{-0.05, -0.025, -0.5}));
    EXPECT_FALSE(getBoxEdgeEndpoints(12, {1, 1, 1}));
}

TEST(BeamGeometry, UvsRunInMetresAlongTheGrain) {
    const MeshData m = buildConvexGeometryFromPlanes(boxFacePlanes({0.1, 0.05, 1}, {}),
                                                     {TextureGroups{}, std::nullopt});
    // The first face is +x: its V is the z coordinate.
    for (std::uint32_t v = 0; v < 4; ++v) {
        // U covers the other direction of this face, y, so its size is half of 0.05 at each
        // corner. Texture coordinates are thus lengths, not fractions of the face.
        EXPECT_FLOAT_EQ(m.uvs[v * 2 + 1], m.positions[v * 3 + 2]);
        EXPECT_FLOAT_EQ(std::fabs(m.uvs[v * 2]), 0.025f);
    }
}

TEST(BeamGeometry, SmoothingKeepsBoxEdgesSharpAndRoundsSmooth) {
    const Vec3 size{0.1, 0.05, 1};
    MeshData plain = buildConvexGeometryFromPlanes(boxFacePlanes(size, {}), {std::nullopt, 30.0});
    // With a smoothing angle the mesh has no index list: 12 triangles hold three vertices of their
    // own, 36 in all.
    EXPECT_TRUE(plain.indices.empty());
    EXPECT_EQ(plain.vertexCount(), 36u);
    for (std::size_t v = 0; v < plain.vertexCount(); ++v) {
        // For a unit normal the absolute parts add up to 1 only along an axis; an average of two
        // box faces would give about 1.41.
        const double len = std::fabs(plain.normals[v * 3]) + std::fabs(plain.normals[v * 3 + 1]) +
                           std::fabs(plain.normals[v * 3 + 2]);
        EXPECT_NEAR(len, 1.0, 1e-6);  // still an axis: no averaging across the 90 degree edges
    }
    const MeshData round = buildConvexGeometryFromPlanes(
        withCuts(size, {}, roundEdgeCutPlanes(8, size, 0.01, 0.01)), {std::nullopt, 30.0});
    // A facet next to another 10 degrees away gets a normal between the facets.
    bool blended = false;
    for (std::size_t v = 0; v < round.vertexCount(); ++v) {
        const float nx = round.normals[v * 3], ny = round.normals[v * 3 + 1];
        blended = blended || (nx > 0.1f && ny > 0.1f && std::fabs(nx - ny) > 0.01f);
    }
    EXPECT_TRUE(blended);
}

TEST(BeamGeometry, DegenerateSizesGiveEmptyGeometry) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative, NaN and infinite sizes must give an empty mesh that still passes the mesh
    // check, not bad coordinates.
    for (const Vec3& size :
         {Vec3{0, 0, 0}, Vec3{-0.1, 0.05, 1}, Vec3{nan, 0.05, 1}, Vec3{0.1, 0.05, INFINITY}}) {
        const MeshData m =
            buildConvexGeometryFromPlanes(boxFacePlanes(size, {}), {std::nullopt, 30.0});
        EXPECT_EQ(m.triangleCount(), 0u);
        EXPECT_TRUE(meshDataProblem(m).empty());
    }
    // No thickness: only the two coincident faces remain, a sheet without volume.
    const MeshData flat =
        buildConvexGeometryFromPlanes(boxFacePlanes({0.1, 0, 1}, {}), {std::nullopt, 30.0});
    EXPECT_TRUE(test::allFinite(flat));
    EXPECT_NEAR(test::signedVolume(flat), 0, 1e-15);
    EXPECT_EQ(buildConvexGeometryFromPlanes({}).triangleCount(), 0u);
    // A cut deeper than the part is still a (smaller) closed solid.
    const Vec3 size{0.1, 0.05, 1};
    // The first depth equals the full height of 0.05, so the cut starts at the bottom front edge
    // and the front face shrinks to a line. It has to vanish without leaving a hole.
    const MeshData deep =
        buildConvexGeometryFromPlanes(withCuts(size, {}, chamfer(0, size, 0.05, 0.5)));
    EXPECT_EQ(test::watertightProblem(deep), "");
}

// Closed, outward-wound and of the volume the dimensions imply.
struct SolidCase {
    const char* what;
    Vec3 size;
    Angles angles;
    std::vector<HalfSpacePlane> cuts;
    // A negative value skips only the comparison of the volume; the solid must still be closed and
    // have a volume above zero.
    double volume;  // < 0: not computed by hand
};

std::vector<SolidCase> solidCases() {
    // Of a unit square the nine chords keep nine triangles of area sin(10 degrees) / 2, so about
    // 0.2186 is cut away. A true quarter circle would lose about 0.2146; using that here would
    // miss the faceted volume.
    const double r10 = 1 - 4.5 * std::sin(std::numbers::pi / 18);  // a round cut leaves this
    std::vector<SolidCase> cases;
    for (const Vec3& s : {Vec3{0.1, 0.05, 1}, Vec3{0.03, 0.03, 0.9}, Vec3{0.3, 0.018, 0.6},
                          Vec3{0.5, 0.25, 2}, Vec3{0.001, 0.001, 0.001}}) {
        cases.push_back({"plain", s, {}, {}, s.x * s.y * s.z});
    }
    const Vec3 s{0.1, 0.05, 1};
    const double v = s.x * s.y * s.z;
    // The removed prism has a triangle of 0.5 * 0.01 * 0.02 as its end and runs along x for 0.1,
    // so 0.00001 of 0.005 goes.
    cases.push_back({"chamfer", s, {}, chamfer(0, s, 0.01, 0.02), v - 0.5 * 0.01 * 0.02 * s.x});
    cases.push_back(
        {"two chamfers",
         s,
         {},
         {*straightEdgeCutPlane(0, s, 0.01, 0.02), *straightEdgeCutPlane(3, s, 0.005, 0.005)},
         v - (0.5 * 0.01 * 0.02 + 0.5 * 0.005 * 0.005) * s.x});
    cases.push_back({"round", s, {}, roundEdgeCutPlanes(8, s, 0.01, 0.01), v - r10 * 1e-4 * s.z});
    // Unequal depths only stretch the round cut, so the same share holds for a rectangle of 0.02
    // by 0.01; edge 6 runs along y, hence the length s.y.
    cases.push_back({"ellipse", s, {}, roundEdgeCutPlanes(6, s, 0.02, 0.01), v - r10 * 2e-4 * s.y});
    {
        auto cuts = roundEdgeCutPlanes(8, s, 0.01, 0.01);
        const auto more = roundEdgeCutPlanes(10, s, 0.01, 0.01);
        cuts.insert(cuts.end(), more.begin(), more.end());
        cases.push_back({"two rounds", s, {}, cuts, v - 2 * r10 * 1e-4 * s.z});
    }
    {
        auto cuts = roundEdgeCutPlanes(8, s, 0.01, 0.01);
        cuts.push_back(*straightEdgeCutPlane(0, s, 0.01, 0.01));
        // The two cuts overlap near the corner, so their volumes cannot simply be added and taken
        // off.
        cases.push_back({"round meets chamfer", s, {}, cuts, -1});
    }
    const Vec3 sq{0.1, 0.1, 1};
    // The mitre removes a wedge with sides 0.1 and 0.1 * tan 45 over a height of 0.1: 0.0005 of
    // 0.01.
    cases.push_back({"mitre 45", sq, {45, 0, 0, 0, 0, 0, 0, 0}, {}, 0.01 - 0.5 * 0.1 * 0.1 * 0.1});
    cases.push_back({"mitre both ends",
                     sq,
                     {30, 0, -30, 0, 0, 0, 0, 0},
                     {},
                     0.01 - 2 * 0.5 * 0.1 * 0.1 * tanDeg(30) * 0.1});
    cases.push_back(
        {"bevel", s, {0, 20, 0, 0, 0, 0, 0, 0}, {}, v - 0.5 * s.y * s.y * tanDeg(20) * s.x});
    cases.push_back(
        {"taper", s, {0, 0, 0, 0, 0, 10, 0, 10}, {}, v - 2 * 0.5 * s.y * s.y * tanDeg(10) * s.z});
    cases.push_back(
        {"angles and chamfer", s, {10, 5, -10, 0, 3, 0, 0, 0}, chamfer(9, s, 0.01, 0.01), -1});
    cases.push_back({"parallel lines", s, {45, 0, 0, 0, 45, 0, 0, 0}, {}, -1});
    return cases;
}

TEST(BeamGeometry, SolidsAreClosedAndHaveTheirVolume) {
    for (const SolidCase& c : solidCases()) {
        // Smoothing takes the path without an index list, so each solid is built both ways and
        // must pass the same checks.
        for (bool smooth : {false, true}) {
            ConvexGeometryOptions options{TextureGroups{}, std::nullopt};
            if (smooth) {
                options.smoothAngleDeg = 30;
            }
            const MeshData m =
                buildConvexGeometryFromPlanes(withCuts(c.size, c.angles, c.cuts), options);
            // Puts the name of the case into the messages of the checks below, which otherwise
            // would not tell which solid failed.
            SCOPED_TRACE(c.what);
            EXPECT_EQ(meshDataProblem(m), "");
            EXPECT_TRUE(test::allFinite(m));
            EXPECT_EQ(test::watertightProblem(m), "");
            const double volume = test::signedVolume(m);
            EXPECT_GT(volume, 0);
            if (c.volume >= 0) {
                // Signed volume depends on the winding, so a match also shows that the triangles
                // face outward.
                EXPECT_NEAR(volume, c.volume, 1e-9);
            }
            // Groups must follow each other without gap or overlap and end at the last element, or
            // triangles would be drawn twice or not at all.
            std::uint32_t covered = 0;
            for (const MaterialGroup& g : m.groups) {
                EXPECT_EQ(g.start, covered);
                covered += g.count;
            }
            EXPECT_EQ(covered, m.elementCount());
        }
    }
}

TEST(BeamGeometry, CutPlanesOfARecordFollowItsCuts) {
    const Vec3 size{0.1, 0.05, 1};
    const std::vector<EdgeCut> cuts{{0, "chamfer45", 0.01, 0.01}, {8, "round", 0.01, 0.01},
                                    {4, "cut", 0.005, 0.01},      {6, "roundEllipse", 0.01, 0.005},
                                    {12, "cut", 0.01, 0.01},      {3, "round", 0, 0.01}};
    const auto planes = buildBoxCutPlanes(size, cuts, DEFAULT_CUT_ANGLES);
    // Six box faces, then 1 for the chamfer, 9 for the round, 1 for the cut and 9 for the ellipse.
    // The cuts on edge 12 and with a zero depth add nothing and do not stop the others.
    EXPECT_EQ(planes.size(), 6u + 1 + 9 + 1 + 9);
    const HalfSpacePlane expected = *straightEdgeCutPlane(4, size, 0.005, 0.01);
    // Index 16 is the third cut: 6 faces, 1 chamfer and 9 facets come before it, so the planes
    // keep the order of the record.
    EXPECT_EQ(planes[16].normal, expected.normal);
    EXPECT_EQ(test::watertightProblem(buildConvexGeometryFromPlanes(planes)), "");
    // Cut angles tilt the faces, the cuts stay on the plain box.
    const auto tilted = buildBoxCutPlanes(size, {cuts[0]}, {10, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(tilted[6].normal, planes[6].normal);
    EXPECT_EQ(tilted[6].offset, planes[6].offset);
    // Index 4 is the front face, the one that the first cut angle tilts.
    EXPECT_NE(tilted[4].normal, planes[4].normal);
}

TEST(BeamGeometry, FitEdgeCutDistancesKeepsCutsFromOverlapping) {
    const Vec3 size{0.1, 0.05, 1};
    const struct {
        const char* what;
        std::vector<EdgeCut> cuts;
        std::vector<EdgeCut> expected;
    } cases[] = {
        {"top and bottom into the front",
         {{0, "cut", 0.03, 0.01}, {2, "cut", 0.03, 0.01}, {9, "round", 0.004, 0.004}},
         {{0, "cut", 0.025, 0.0085}, {2, "cut", 0.025, 0.0085}, {9, "round", 0.0035, 0.0035}}},
        {"room enough",
         {{0, "cut", 0.02, 0.01}, {2, "cut", 0.02, 0.01}},
         {{0, "cut", 0.02, 0.01}, {2, "cut", 0.02, 0.01}}},
        {"different faces",
         {{0, "cut", 0.03, 0.01}, {3, "cut", 0.03, 0.01}},
         {{0, "cut", 0.03, 0.01}, {3, "cut", 0.03, 0.01}}},
        {"across the width",
         {{8, "round", 0.06, 0.01}, {10, "round", 0.06, 0.01}},
         {{8, "round", 0.05, 0.0085}, {10, "round", 0.05, 0.0085}}},
        {"other axis",
         {{0, "cut", 0.04, 0.01}, {9, "cut", 0.04, 0.04}},
         {{0, "cut", 0.04, 0.01}, {9, "cut", 0.04, 0.04}}},
        {"bad index untouched",
         {{0, "cut", 0.03, 0.01}, {2, "cut", 0.03, 0.01}, {14, "cut", 0.03, 0.03}},
         {{0, "cut", 0.025, 0.0085}, {2, "cut", 0.025, 0.0085}, {14, "cut", 0.03, 0.03}}},
    };
    for (const auto& c : cases) {
        std::vector<EdgeCut> cuts = c.cuts;
        // Works in place on a copy, so the table entry stays as written; the number and order of
        // the cuts must not change.
        fitEdgeCutDistances(cuts, size);
        ASSERT_EQ(cuts.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            EXPECT_NEAR(cuts[i].faceADist, c.expected[i].faceADist, 1e-12) << c.what << i;
            EXPECT_NEAR(cuts[i].faceBDist, c.expected[i].faceBDist, 1e-12) << c.what << i;
        }
    }
}

}  // namespace
}  // namespace tevro
