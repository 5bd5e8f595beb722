// A scene-graph node: a pose (position, quaternion, scale) relative to its
// parent, a cached world matrix refreshed by updateWorldMatrix(), visibility
// inherited by the children, render order, layers and the node's tags.
#pragma once

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/Layers.h"
#include "app/render/NodeTags.h"

namespace tevro::render {

enum class NodeKind { Group, Scene, Mesh, LineSegments, FatLines, Points, Light, Camera };

class Node {
  public:
    explicit Node(NodeKind kind = NodeKind::Group) : _kind(kind) {}
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind kind() const { return _kind; }
    bool isDrawable() const {
        return _kind == NodeKind::Mesh || _kind == NodeKind::LineSegments ||
               _kind == NodeKind::FatLines || _kind == NodeKind::Points;
    }

    std::string name;
    QVector3D position;
    QQuaternion quaternion;
    QVector3D scale{1, 1, 1};
    bool visible = true;
    int renderOrder = 0;
    Layers layers;
    bool frustumCulled = true;
    bool castShadow = false;
    bool receiveShadow = false;
    NodeTags tags;

    // Adding a node that has a parent moves it.
    void add(std::shared_ptr<Node> child);
    void remove(Node* child);
    void removeFromParent();
    Node* parent() const { return _parent; }
    const std::vector<std::shared_ptr<Node>>& children() const { return _children; }

    QMatrix4x4 localMatrix() const;
    const QMatrix4x4& worldMatrix() const { return _world; }
    // This node and, by default, its whole subtree, from the parent's current world matrix.
    // A node whose pose and parent's matrix are as they were keeps its matrix: a
    // frame that moved nothing computes none.
    void updateWorldMatrix(bool updateParents = false, bool updateChildren = true);
    // Changes whenever the world matrix does (unique across nodes).
    std::uint64_t worldVersion() const { return _worldVersion; }
    // The world matrix's determinant, negative for a mirrored node.
    float worldDeterminant() const { return _worldDeterminant; }
    // World matrices computed so far by every node of the process.
    static std::uint64_t worldMatrixComputations();
    QVector3D worldPosition() const { return _world.map(QVector3D()); }
    QQuaternion worldQuaternion() const;
    // Turns the node so that its front faces the target (world space); cameras and
    // lights look down their -z axis, other nodes turn +z to the target.
    void lookAt(const QVector3D& target, const QVector3D& up = QVector3D(0, 1, 0));

    // Visible itself and through every ancestor.
    bool isVisibleInWorld() const;

    void traverse(const std::function<void(Node&)>& visit);
    void traverseVisible(const std::function<void(Node&)>& visit);

  protected:
    virtual bool looksDownNegativeZ() const { return false; }
    virtual void worldMatrixChanged() {}

  private:
    // What the world matrix was last computed from.
    struct WorldSource {
        const Node* parent = nullptr;
        std::uint64_t parentVersion = 0;
        QVector3D position;
        QQuaternion quaternion;
        QVector3D scale;
    };
    bool worldSourceChanged() const;
    void refreshWorldMatrix();

    NodeKind _kind;
    Node* _parent = nullptr;
    std::vector<std::shared_ptr<Node>> _children;
    QMatrix4x4 _world;
    std::uint64_t _worldVersion = 0;  // 0: never computed
    float _worldDeterminant = 1;
    WorldSource _worldSource;
};

}  // namespace tevro::render
