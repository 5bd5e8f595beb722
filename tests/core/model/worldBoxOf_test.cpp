// World boxes of scene-object trees: the tight box of every vertex, and the box
// of each node's own box carried into world space (what the renderer bounds).
#include "core/model/worldBoxOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tevro {
namespace {

// An axis-aligned cube of edge `edge` around the origin, as 8 vertices.
MeshData cube(float edge) {
    MeshData m;
    const float h = edge / 2;
    for (int i = 0; i < 8; ++i) {
        m.positions.insert(m.positions.end(), {i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    }
    return m;
}

SceneObject meshOf(MeshData geometry, Vec3 position = {}, Quat turn = {}) {
    SceneObject o;
    o.kind = SceneObjectKind::Mesh;
    o.geometry = std::move(geometry);
    o.position = position;
    o.quaternion = turn;
    return o;
}

void expectBox(const BoundingBox& box, Vec3 min, Vec3 max) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.min[a], min[a], 1e-9) << "axis " << a;
        EXPECT_NEAR(box.max[a], max[a], 1e-9) << "axis " << a;
    }
}

TEST(GeometryBoxesInWorld, BoundTurnedAndNestedNodesByTheirOwnBoxes) {
    const double r = std::sqrt(0.5);
    const Quat quarterEighth{0, std::sin(M_PI / 8), 0, std::cos(M_PI / 8)};  // 45 degrees about y

    // A cube turned 45 degrees: its own box's corners reach sqrt(1/2) on x and z.
    const SceneObject turned = meshOf(cube(1), {}, quarterEighth);
    expectBox(*geometryBoxesInWorld(turned), {-r, -0.5, -r}, {r, 0.5, r});

    // A child 1 m along the parent's x, the parent turned: the child's box moves
    // with the turn and is turned itself.
    SceneObject parent = meshOf(cube(0.2f), {0, 1, 0}, quarterEighth);
    SceneObject child = meshOf(cube(0.2f), {1, 0, 0});
    child.scale = {2, 1, 1};
    parent.children.push_back(child);
    const BoundingBox nested = *geometryBoxesInWorld(parent);
    const double reach = r + 0.2 * r + 0.1 * r;  // the child's centre plus its turned corner
    EXPECT_NEAR(nested.max.x, reach, 1e-6);      // the vertices are floats
    EXPECT_NEAR(nested.min.z, -reach, 1e-6);
    EXPECT_NEAR(nested.max.y, 1.1, 1e-6);

    // A group adds no geometry of its own; its children count.
    SceneObject group;
    group.kind = SceneObjectKind::Group;
    group.geometry = cube(10);
    group.position = {1, 0, 0};
    group.children.push_back(meshOf(cube(1)));
    expectBox(*geometryBoxesInWorld(group), {0.5, -0.5, -0.5}, {1.5, 0.5, 0.5});
}

TEST(GeometryBoxesInWorld, ATextAnywhereInTheTreeGivesNone) {
    SceneObject root = meshOf(cube(1));
    SceneObject label;
    label.kind = SceneObjectKind::Text;
    SceneObject holder;
    holder.kind = SceneObjectKind::Group;
    holder.children.push_back(label);
    root.children.push_back(holder);
    EXPECT_FALSE(geometryBoxesInWorld(root));
}

TEST(BoundingBoxOf, PassesOverCoordinatesThatAreNotNumbers) {
    MeshData m = cube(2);
    m.positions[0] = std::numeric_limits<float>::quiet_NaN();  // x of the first corner
    expectBox(boundingBoxOf(m), {-1, -1, -1}, {1, 1, 1});
    MeshData empty;
    EXPECT_TRUE(boundingBoxOf(empty).isEmpty());
    MeshData allNaN;
    allNaN.positions.assign(3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(boundingBoxOf(allNaN).isEmpty());
}

}  // namespace
}  // namespace tevro
