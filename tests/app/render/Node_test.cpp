// Scene nodes: world matrices, inherited visibility, re-parenting, traversal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/render/Node.h"

namespace tevro::render {
namespace {

TEST(Node, WorldMatrixComposesParentPoses) {
    auto root = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    root->add(child);
    root->position = QVector3D(1, 0, 0);
    root->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, 90);
    root->scale = QVector3D(2, 2, 2);
    child->position = QVector3D(0, 0, 1);
    // Only the root is refreshed, so this call has to carry the new matrix down to the child.
    root->updateWorldMatrix();
    const QVector3D p = child->worldPosition();
    EXPECT_NEAR(p.x(), 3, 1e-5);  // (0, 0, 1) scaled to 2, turned onto +x, moved by 1
    EXPECT_NEAR(p.y(), 0, 1e-5);
    EXPECT_NEAR(p.z(), 0, 1e-5);
}

TEST(Node, WorldMatricesChangeOnlyWhenRefreshed) {
    auto root = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    root->add(child);
    root->updateWorldMatrix();
    root->position = QVector3D(0, 5, 0);
    // worldPosition() reads the stored matrix, so the root's move does not show yet.
    EXPECT_EQ(child->worldPosition(), QVector3D());
    // Called on the child, the refresh must go up to the root first; otherwise the child would be
    // composed with the root's old matrix.
    child->updateWorldMatrix(true, false);
    EXPECT_EQ(child->worldPosition(), QVector3D(0, 5, 0));
}

TEST(Node, OnlyWhatMovedComputesItsWorldMatrixAgain) {
    auto root = std::make_shared<Node>();
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    auto leaf = std::make_shared<Node>();
    root->add(a);
    root->add(b);
    a->add(leaf);
    root->updateWorldMatrix();
    // Returns how many world matrices one refresh computes after a change. The counter is shared
    // by all nodes, so only the difference counts, and it is read after the change so that work
    // done by the change itself is left out.
    auto computedBy = [&](const std::function<void()>& change) {
        change();
        const std::uint64_t before = Node::worldMatrixComputations();
        root->updateWorldMatrix();
        return Node::worldMatrixComputations() - before;
    };
    // The steps build on one another: each refresh leaves the tree up to date, so the next count
    // holds only its own change.
    EXPECT_EQ(computedBy([] {}), 0u) << "nothing moved";
    EXPECT_EQ(computedBy([&] { b->position = QVector3D(1, 0, 0); }), 1u) << "one leaf moved";
    EXPECT_EQ(computedBy([&] { a->scale = QVector3D(2, 2, 2); }), 2u) << "a node and its child";
    // All four nodes depend on the root's pose: root, a, b and leaf.
    EXPECT_EQ(computedBy([&] { root->quaternion = QQuaternion::fromAxisAndAngle(0, 0, 1, 1); }),
              4u)
        << "the root turned";
    EXPECT_EQ(computedBy([&] { b->add(leaf); }), 1u) << "moved to another parent";
    // The leaf has no offset of its own, so it must sit exactly on b, near x = 1; under its old
    // parent it would be at x = 0.
    EXPECT_NEAR(leaf->worldPosition().x(), b->worldPosition().x(), 1e-6);
}

TEST(Node, VisibilityIsInherited) {
    auto root = std::make_shared<Node>();
    auto group = std::make_shared<Node>();
    auto leaf = std::make_shared<Node>();
    root->add(group);
    group->add(leaf);
    EXPECT_TRUE(leaf->isVisibleInWorld());
    group->visible = false;
    EXPECT_FALSE(leaf->isVisibleInWorld());
    int visited = 0;
    root->traverseVisible([&](Node&) { ++visited; });
    // The walk visits the root and stops at the hidden group, so the leaf is not reached although
    // its own flag is still true. The plain traversal below ignores the flags and counts 3.
    EXPECT_EQ(visited, 1);
    visited = 0;
    root->traverse([&](Node&) { ++visited; });
    EXPECT_EQ(visited, 3);
}

TEST(Node, AddingMovesANodeFromItsOldParent) {
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    a->add(child);
    b->add(child);
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(child->parent(), b.get());
    // The local shared_ptr keeps the node alive after b lets go of it, so its parent can still be
    // asked for.
    child->removeFromParent();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(b->children().empty());
    a->add(a);  // a node never becomes its own child
    EXPECT_TRUE(a->children().empty());
}

TEST(Node, LookAtUnderATurnedParent) {
    auto parent = std::make_shared<Node>();
    parent->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, 45);
    auto child = std::make_shared<Node>();
    parent->add(child);
    child->position = QVector3D(0, 0, 0);
    // No world matrix has been refreshed yet, so lookAt() must take in the parent's turn itself
    // and give the child a rotation that cancels the 45 degrees.
    child->lookAt(QVector3D(0, 0, -10));
    parent->updateWorldMatrix();
    // Column 2 is the node's +z axis in world space, the one a plain node turns to its target. If
    // the parent's turn were ignored, its z would be -0.71 instead of -1.
    const QVector3D forward = QVector3D(child->worldMatrix().column(2)).normalized();
    EXPECT_NEAR(forward.z(), -1, 1e-5);
}

TEST(Layers, MasksShareABit) {
    Layers a, b;
    EXPECT_TRUE(a.test(b));
    // set() replaces the whole mask: b leaves layer 0, which both had at the start, and shares
    // nothing with a until a enables layer 1 too.
    b.set(1);
    EXPECT_FALSE(a.test(b));
    a.enable(1);
    EXPECT_TRUE(a.test(b));
    a.disable(1);
    a.disable(0);
    // With layers 0 and 1 both off, a is empty, and an empty mask matches nothing.
    EXPECT_FALSE(a.test(b));
    a.enableAll();
    EXPECT_TRUE(a.isEnabled(31));
}

}  // namespace
}  // namespace tevro::render
