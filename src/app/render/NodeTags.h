// The typed tag record each scene node carries: what the mesh builders write on
// a node and the scene controller, picking and the outline read back.
#pragma once

#include <QVector3D>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tevro::render {

class Geometry;
class Node;

struct NodeTags {
    std::string objectId;                 // the document object this node shows
    std::optional<QVector3D> objectSize;  // the object's size in metres
    bool isEdgeLine = false;              // an edge-line child of a part
    bool isAabbEdge = false;              // the box frame of a container, never shown by draw modes
    bool isAabbContainer = false;         // an invisible box whose children carry the geometry
    std::shared_ptr<Geometry> outlineGeometry;  // outlined instead of the box of a container
    bool skipOutline = false;
    bool isWaveProfileEdge = false;
    bool isScrewBoxFrame = false;
    bool isExtrudeTextFallback = false;
    bool isFreeformFallback = false;
    std::optional<float> textAspectRatio;
    std::optional<float> svgAspectRatio;
    bool isMovableMarker = false;
    std::string movableGroupId;
    bool isMovableStartBar = false;
    bool isFloorDecoration = false;
    bool isImportPreviewMesh = false;
    bool isPreviewMesh = false;  // a standard or part model shown before it is added
    bool isComment = false;
    bool isCommentHandle = false;            // a handle the comment's gizmo can drive
    Node* commentContainer = nullptr;        // set on the parts of a comment
    std::optional<QVector3D> baseEdgeColor;  // an edge line with a style of its own
    // Nodes that belong to this object but sit at the scene root.
    std::vector<std::shared_ptr<Node>> overlayChildren;

    bool operator==(const NodeTags&) const = default;
};

}  // namespace tevro::render
