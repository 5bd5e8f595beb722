// The mesh utilities every builder shares: vertex merge, feature edges, crease
// normals and the triangulation of polygons with holes.
#include "core/geometry/boxGeometry.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/mergeVertices.h"
#include "core/geometry/triangulatePolygon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace tevro {
namespace {

using P = std::array<float, 3>;

void addTriangle(MeshData& m, const P& a, const P& b, const P& c) {
    for (const P& p : {a, b, c}) {
        m.positions.insert(m.positions.end(), p.begin(), p.end());
    }
}

void addQuad(MeshData& m, const P& a, const P& b, const P& c, const P& d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// A triangle soup of an axis-aligned box centred on the origin, outward faces.
MeshData boxSoup(float x, float y, float z) {
    const float a = x / 2, b = y / 2, c = z / 2;
    MeshData m;
    addQuad(m, {a, -b, -c}, {a, b, -c}, {a, b, c}, {a, -b, c});      // +x
    addQuad(m, {-a, -b, c}, {-a, b, c}, {-a, b, -c}, {-a, -b, -c});  // -x
    addQuad(m, {-a, b, -c}, {-a, b, c}, {a, b, c}, {a, b, -c});      // +y
    addQuad(m, {-a, -b, c}, {-a, -b, -c}, {a, -b, -c}, {a, -b, c});  // -y
    addQuad(m, {-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c});      // +z
    addQuad(m, {a, -b, -c}, {-a, -b, -c}, {-a, b, -c}, {a, b, -c});  // -z
    return m;
}

// A closed cylinder about z: side quads and fan caps.
MeshData cylinderSoup(float radius, float length, int segments) {
    MeshData m;
    const float h = length / 2;
    for (int i = 0; i < segments; ++i) {
        const double t0 = 2 * std::numbers::pi * i / segments;
        const double t1 = 2 * std::numbers::pi * (i + 1) / segments;
        const P a{float(radius * std::cos(t0)), float(radius * std::sin(t0)), -h};
        const P b{float(radius * std::cos(t1)), float(radius * std::sin(t1)), -h};
        const P c{b[0], b[1], h};
        const P d{a[0], a[1], h};
        addQuad(m, a, b, c, d);
        addTriangle(m, {0, 0, h}, d, c);
        addTriangle(m, {0, 0, -h}, b, a);
    }
    return m;
}

std::array<double, 3> normalAt(const MeshData& m, std::size_t v) {
    return {m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]};
}

std::array<double, 3> positionAt(const MeshData& m, std::size_t v) {
    return {m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]};
}

TEST(MergeVertices, JoinsCornersWithinTheTolerance) {
    const MeshData merged = mergeVertices(boxSoup(1, 2, 3));
    EXPECT_EQ(merged.vertexCount(), 8u);
    EXPECT_EQ(merged.indices.size(), 36u);
    EXPECT_TRUE(merged.normals.empty());

    MeshData near;
    addTriangle(near, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    addTriangle(near, {1e-7f, 0, 0}, {1, 2e-5f, 0}, {0, 1, 0});
    const MeshData m = mergeVertices(near);
    EXPECT_EQ(m.vertexCount(), 4u);   // 1e-7 joins the first corner, 2e-5 does not
    EXPECT_EQ(m.positions[0], 0.0f);  // the first met keeps its place
}

TEST(FeatureEdges, ABoxAt35DegreesHasExactlyItsTwelveEdges) {
    for (const MeshData& box : {boxSoup(0.3f, 0.012f, 1.82f), mergeVertices(boxSoup(1, 1, 1))}) {
        const MeshData edges = featureEdges(box, 35);
        ASSERT_EQ(edges.vertexCount(), 24u);
        for (std::size_t s = 0; s < 12; ++s) {
            const auto a = positionAt(edges, s * 2);
            const auto b = positionAt(edges, s * 2 + 1);
            int differing = 0;
            for (int k = 0; k < 3; ++k) {
                differing += std::fabs(a[k] - b[k]) > 1e-9;
            }
            EXPECT_EQ(differing, 1) << "segment " << s << " is not along one axis";
        }
    }
}

TEST(FeatureEdges, OpenBordersAndSmoothSides) {
    MeshData square;
    addQuad(square, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    EXPECT_EQ(featureEdges(square).vertexCount(), 8u);  // the four borders, not the diagonal
    // 32 sides meet at 11.25 degrees: only the two rims are edges.
    EXPECT_EQ(featureEdges(cylinderSoup(0.05f, 0.3f, 32)).vertexCount(), 2u * 64);
}

TEST(CreaseNormals, BoxEdgesStaySharpAndCylinderSidesSmooth) {
    for (const MeshData& box :
         {creaseNormals(boxSoup(1, 1, 1)), splitNormalsByAngle(mergeVertices(boxSoup(1, 1, 1)))}) {
        ASSERT_EQ(box.normals.size(), box.positions.size());
        for (std::size_t v = 0; v < box.vertexCount(); ++v) {
            const auto n = normalAt(box, v);
            const double largest = std::max({std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])});
            EXPECT_NEAR(largest, 1.0, 1e-6) << "vertex " << v;
        }
    }
    const MeshData cylinder = cylinderSoup(0.2f, 0.3f, 32);
    for (const MeshData& smooth :
         {creaseNormals(cylinder), splitNormalsByAngle(mergeVertices(cylinder))}) {
        // Smooth: every side corner at one place has the same normal, and it is
        // no facet's normal (those stand 5.6 degrees off the corner's radius).
        std::map<std::array<long, 3>, std::array<double, 3>> atPlace;
        std::size_t sideVertices = 0;
        for (std::size_t v = 0; v < smooth.vertexCount(); ++v) {
            const auto p = positionAt(smooth, v);
            const auto n = normalAt(smooth, v);
            const double r = std::hypot(p[0], p[1]);
            if (r < 0.1) {
                continue;  // a cap centre
            }
            if (std::fabs(n[2]) > 0.5) {
                EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-6);  // the rims stay sharp
                continue;
            }
            ++sideVertices;
            EXPECT_NEAR(n[2], 0, 1e-6);
            EXPECT_GT((n[0] * p[0] + n[1] * p[1]) / r, std::cos(3 * std::numbers::pi / 180));
            const std::array<long, 3> place{std::lround(p[0] * 1e5), std::lround(p[1] * 1e5),
                                            std::lround(p[2] * 1e5)};
            auto [it, fresh] = atPlace.emplace(place, n);
            if (!fresh) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(it->second[k], n[k], 1e-6);
                }
            }
        }
        EXPECT_EQ(sideVertices, 32u * 6);
    }
}

// Positions were matched in 1 cm cells whatever the mesh's size, so every corner
// of a part under 2 cm shared one cell: each was compared with all the others
// (seconds for one small sphere), and corners that do not meet were blended.
TEST(CreaseNormals, SmallMeshesMatchOnlyCornersThatMeet) {
    // Two facets 1 mm across and 2 mm apart, tilted 20 degrees from each other.
    const float tilt = static_cast<float>(std::sin(20 * std::numbers::pi / 180));
    const float lift = static_cast<float>(std::cos(20 * std::numbers::pi / 180));
    MeshData apart;
    addTriangle(apart, {0, 0, 0}, {0.001f, 0, 0}, {0, 0.001f, 0});
    addTriangle(apart, {0.003f, 0, 0}, {0.004f, 0, 0}, {0.003f, 0.001f * lift, 0.001f * tilt});
    const MeshData creased = creaseNormals(apart);
    for (std::size_t v = 0; v < 3; ++v) {
        EXPECT_NEAR(normalAt(creased, v)[2], 1.0, 1e-6) << "corner " << v;
    }
    for (std::size_t v = 3; v < 6; ++v) {
        EXPECT_NEAR(normalAt(creased, v)[2], lift, 1e-6) << "corner " << v;
    }
    // A small cylinder still comes out smooth where its sides meet.
    const MeshData small = creaseNormals(cylinderSoup(0.002f, 0.003f, 32));
    std::size_t smoothSides = 0;
    for (std::size_t v = 0; v < small.vertexCount(); ++v) {
        const auto p = positionAt(small, v);
        const auto n = normalAt(small, v);
        const double r = std::hypot(p[0], p[1]);
        if (r > 0.001 && std::fabs(n[2]) < 0.5 &&
            (n[0] * p[0] + n[1] * p[1]) / r > std::cos(3 * std::numbers::pi / 180)) {
            ++smoothSides;
        }
    }
    EXPECT_EQ(smoothSides, 32u * 6);
}

double triangulatedArea(const Triangulation& t) {
    double area = 0;
    for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        const Point2& a = t.points[t.indices[i]];
        const Point2& b = t.points[t.indices[i + 1]];
        const Point2& c = t.points[t.indices[i + 2]];
        const double doubled = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_GT(doubled, 0) << "triangle " << i / 3 << " is not counter-clockwise";
        area += doubled / 2;
    }
    return area;
}

TEST(TriangulatePolygon, SquareWithASquareHoleHasTheExactArea) {
    const Loop2 outer{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Loop2 holeCw{{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
    const Loop2 holeCcw{{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
    for (const Loop2& hole : {holeCw, holeCcw}) {
        const Triangulation t = triangulatePolygon(outer, {hole});
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.points.size(), 8u);
        EXPECT_EQ(triangulatedArea(t), 3.0);
        for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            const double cx = (t.points[t.indices[i]].x + t.points[t.indices[i + 1]].x +
                               t.points[t.indices[i + 2]].x) /
                              3;
            const double cy = (t.points[t.indices[i]].y + t.points[t.indices[i + 1]].y +
                               t.points[t.indices[i + 2]].y) /
                              3;
            EXPECT_FALSE(cx > 0.5 && cx < 1.5 && cy > 0.5 && cy < 1.5) << "a triangle in the hole";
        }
    }
    // A clockwise outer fills the same region.
    const Loop2 clockwise(outer.rbegin(), outer.rend());
    EXPECT_EQ(triangulatedArea(triangulatePolygon(clockwise, {holeCw})), 3.0);
}

TEST(TriangulatePolygon, DegenerateInputGivesNothingAndNeverFails) {
    const Triangulation line = triangulatePolygon({{0, 0}, {1, 0}});
    EXPECT_TRUE(line.ok);
    EXPECT_TRUE(line.indices.empty());
    const Triangulation nan = triangulatePolygon({{0, 0}, {1, 0}, {NAN, 1}});
    EXPECT_TRUE(nan.indices.empty());
    // A bow tie crosses itself: the crossing becomes a new point.
    const Triangulation bow = triangulatePolygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    ASSERT_TRUE(bow.ok);
    EXPECT_EQ(bow.points.size(), 5u);
    EXPECT_NEAR(triangulatedArea(bow), 2.0, 1e-12);
    EXPECT_EQ(doubledSignedArea({{0, 0}, {1, 0}, {0, 1}}), 1.0);
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

// Regression: a size that is not a number gave NaN positions.
TEST(BoxGeometry, SizeThatIsNotFiniteGivesAnEmptyMesh) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Vec3& size : {Vec3{nan, 0.01, 1}, Vec3{0.1, inf, 1}, Vec3{0.1, 0.01, -inf}}) {
        const MeshData box = boxGeometry(size);
        EXPECT_TRUE(box.positions.empty());
        EXPECT_TRUE(box.indices.empty());
    }
}

TEST(BoxGeometry, OutwardCounterClockwiseFacesWithOneGroupEach) {
    const MeshData box = boxGeometry({0.3, 0.012, 1.82});
    EXPECT_EQ(meshDataProblem(box), "");
    EXPECT_EQ(box.vertexCount(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
    ASSERT_EQ(box.groups.size(), 6u);
    for (std::size_t t = 0; t < 12; ++t) {
        const std::uint32_t* i = &box.indices[t * 3];
        const auto a = positionAt(box, i[0]), b = positionAt(box, i[1]), c = positionAt(box, i[2]);
        const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const std::array<double, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                      u[0] * v[1] - u[1] * v[0]};
        const auto stored = normalAt(box, i[0]);
        EXPECT_GT(n[0] * stored[0] + n[1] * stored[1] + n[2] * stored[2], 0) << "triangle " << t;
        // Outward: the normal points away from the centre.
        EXPECT_GT(a[0] * stored[0] + a[1] * stored[1] + a[2] * stored[2], 0);
    }
    EXPECT_EQ(featureEdges(box).vertexCount(), 24u);
}

}  // namespace
}  // namespace tevro
