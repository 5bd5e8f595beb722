// Scene-graph node: hierarchy, matrices, visibility.
#include "app/render/Node.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tevro::render {

// Keeps the scene tree and its cached world matrices. A parent owns its children through shared
// pointers, and each child points back with a raw pointer that the destructor, remove() and add()
// keep in step with the child list. A world matrix is built from the parent's cached one, so
// updates run from the root down; a version number taken on each recomputation lets a child notice
// that its parent's matrix is new.
Node::~Node() {
    for (auto& c : _children) {
        c->_parent = nullptr;
    }
}

void Node::add(std::shared_ptr<Node> child) {
    if (!child || child.get() == this) {
        return;
    }
    // Detaching first keeps the child in one list only; the by-value pointer keeps it alive
    // meanwhile. Adding a child to its present parent again moves it to the end of the list.
    child->removeFromParent();
    child->_parent = this;
    _children.push_back(std::move(child));
}

void Node::remove(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const std::shared_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) {
        return;
    }
    std::shared_ptr<Node> keep = *it;  // the caller may hold the last other reference
    keep->_parent = nullptr;
    _children.erase(it);
}

void Node::removeFromParent() {
    if (_parent) {
        _parent->remove(this);
    }
}

QMatrix4x4 Node::localMatrix() const {
    QMatrix4x4 m;
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved:
    // with scale 2, no rotation and position (10, 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
    m.translate(position);
    m.rotate(quaternion);
    m.scale(scale);
    return m;
}

namespace {

// Versions are unique across nodes, so that a new parent never looks like the old one.
std::atomic<std::uint64_t> lastWorldVersion{0};
std::atomic<std::uint64_t> worldComputations{0};

// Exact, unlike the fuzzy comparison of QQuaternion: any change counts.
bool sameQuaternion(const QQuaternion& a, const QQuaternion& b) {
    return a.scalar() == b.scalar() && a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

}  // namespace

std::uint64_t Node::worldMatrixComputations() {
    return worldComputations.load(std::memory_order_relaxed);
}

bool Node::worldSourceChanged() const {
    const WorldSource& s = _worldSource;
    return _worldVersion == 0 || s.parent != _parent ||
           s.parentVersion != (_parent ? _parent->_worldVersion : 0) || s.position != position ||
           s.scale != scale || !sameQuaternion(s.quaternion, quaternion);
}

void Node::refreshWorldMatrix() {
    if (!worldSourceChanged()) {
        return;
    }
    // The parent's cached matrix is taken as it stands, so the parent must have been refreshed
    // before its children.
    _world = _parent ? _parent->_world * localMatrix() : localMatrix();
    _worldDeterminant = float(_world.determinant());
    _worldSource = {_parent, _parent ? _parent->_worldVersion : 0, position, quaternion, scale};
    // fetch_add returns the value before the addition, so the first version handed out is 1 and 0
    // stays reserved for "never computed".
    _worldVersion = lastWorldVersion.fetch_add(1, std::memory_order_relaxed) + 1;
    worldComputations.fetch_add(1, std::memory_order_relaxed);
    // Called last, so that an override sees the new matrix, determinant and version.
    worldMatrixChanged();
}

void Node::updateWorldMatrix(bool updateParents, bool updateChildren) {
    if (updateParents && _parent) {
        // Passing false for the children refreshes the ancestors from the root down without
        // touching their other branches.
        _parent->updateWorldMatrix(true, false);
    }
    refreshWorldMatrix();
    if (updateChildren) {
        for (auto& c : _children) {
            c->updateWorldMatrix(false, true);
        }
    }
}

QQuaternion Node::worldQuaternion() const {
    QQuaternion q = quaternion;
    for (const Node* p = _parent; p; p = p->_parent) {
        q = p->quaternion * q;
    }
    return q.normalized();
}

void Node::lookAt(const QVector3D& target, const QVector3D& up) {
    updateWorldMatrix(true, false);
    const QVector3D eye = worldPosition();
    QVector3D forward = looksDownNegativeZ() ? eye - target : target - eye;  // the local +z
    if (forward.lengthSquared() < 1e-20f) {
        return;
    }
    forward.normalize();
    QVector3D u = up.normalized();
    QVector3D x = QVector3D::crossProduct(u, forward);
    // Only exactly along the up vector is the basis undefined: a view a thousandth
    // off it (the top and bottom views) keeps the side the up vector gives it.
    if (x.lengthSquared() < 1e-14f) {
        // The replacement must not be parallel to forward. With forward and up both (0, 1, 0), u
        // becomes (0, 0, 1) and x (-1, 0, 0).
        u = std::abs(forward.z()) < 0.9f ? QVector3D(0, 0, 1) : QVector3D(1, 0, 0);
        x = QVector3D::crossProduct(u, forward);
    }
    x.normalize();
    const QVector3D y = QVector3D::crossProduct(forward, x);
    QQuaternion world = QQuaternion::fromAxes(x, y, forward);
    if (_parent) {
        // The stored rotation is relative to the parent: world = parent * local, hence local =
        // inverse(parent) * world.
        world = _parent->worldQuaternion().inverted() * world;
    }
    quaternion = world.normalized();
}

bool Node::isVisibleInWorld() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (!n->visible) {
            return false;
        }
    }
    return true;
}

void Node::traverse(const std::function<void(Node&)>& visit) {
    visit(*this);
    // Copy: a visitor may restructure the children.
    const auto children = _children;
    for (auto& c : children) {
        c->traverse(visit);
    }
}

void Node::traverseVisible(const std::function<void(Node&)>& visit) {
    if (!visible) {
        return;
    }
    visit(*this);
    const auto children = _children;
    for (auto& c : children) {
        c->traverseVisible(visit);
    }
}

}  // namespace tevro::render
