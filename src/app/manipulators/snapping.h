// Snapping: plain functions without state of their own that pull dragged parts
// onto nearby parts or the floor grid, and tell the tools which vertex, edge or
// face lies under the pointer. The callers decide whether snapping is on and
// apply the results.
#pragma once

#include <QPointF>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/SceneObject.h"

namespace tevro {
class BaseModel;
}  // namespace tevro

namespace tevro::render {
class Camera;
class Node;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr std::size_t SNAP_MAX_MOVING_MESHES = 20;
inline constexpr double SNAP_RADIUS_PER_DISTANCE = 0.008;
inline constexpr double SNAP_MAX_RADIUS_M = 0.02;
inline constexpr double RESIZE_SNAP_RADIUS_PER_DISTANCE = 0.015;
inline constexpr double RESIZE_SNAP_MAX_RADIUS_M = 0.05;
inline constexpr double SNAP_TIE_EPSILON = 1e-10;
inline constexpr const char* GRID_SNAP_MESH_ID = "__grid_floor__";
inline constexpr double PICK_RADIUS_PX = 10;
inline constexpr double OCCLUSION_MARGIN_M = 0.001;

// One registered mesh as snapping sees it.
struct SnapMesh {
    SnapMesh(std::string id = {}, const SceneObject* mesh = nullptr, render::Node* node = nullptr,
             const BaseModel* model = nullptr, bool locked = false)
        : objectId(std::move(id)), mesh(mesh), node(node), model(model), locked(locked) {}

    std::string objectId;                // empty: the mesh names no object
    const SceneObject* mesh = nullptr;   // pose, size tag, hidden flag
    render::Node* node = nullptr;        // the renderer's copy, for ray casts
    const BaseModel* model = nullptr;    // null: no record
    bool locked = false;                 // itself or through a folder

    bool hidden() const { return !mesh || !mesh->visible; }
};

enum class SnapPointType { Src, Dst };

struct SnapPoint {
    SnapPointType type = SnapPointType::Src;
    std::string meshId;
    int vertexIndex = -1;
    Vec3 position;
};

struct GridSnapConfig {
    double pitchM = 1;
    double subDiv = 5;
};

struct MoveSnapResult {
    std::vector<Vec3> srcVertices;
    std::vector<Vec3> dstVertices;
    Vec3 offset;
};

struct ResizeSnapResult {
    std::vector<Vec3> srcVertices;
    std::vector<Vec3> dstVertices;
    Vec3 newSize;
    Vec3 newPosition;
};

enum class HoverKind { Vertex, Edge, Face };

struct HoverTarget {
    explicit HoverTarget(HoverKind kind = HoverKind::Face, std::string objectId = {})
        : kind(kind), objectId(std::move(objectId)) {}

    HoverKind kind = HoverKind::Face;
    std::string objectId;
    Vec3 position;  // vertex
    Vec3 start;     // edge
    Vec3 end;
    Vec3 point;  // edge, face
    Vec3 normal{0, 1, 0};
    std::optional<std::uint32_t> materialIndex;
    bool isAnnotationHandle = false;
    render::Node* annotationHandleObject = nullptr;
};

struct PickSnapOptions {
    std::string ignoreObjectId;
    bool edgesOnly = false;
    bool includeEdges = false;
    bool includeVertices = true;
    std::function<bool(const std::string&)> edgeObjectFilter;
};

std::vector<Vec3> snapVerticesOfMesh(const SnapMesh& mesh);
// ResizeHandle numbering: xPlus 0, zPlus 1, zMinus 2, xMinus 3.
std::vector<Vec3> resizeSnapSourcesOf(const SnapMesh& mesh, int direction);

std::optional<MoveSnapResult> computeMoveSnap(const std::vector<const SnapMesh*>& moving,
                                              const std::vector<SnapMesh>& all,
                                              double cameraDistance,
                                              const std::optional<GridSnapConfig>& grid);
std::vector<SnapPoint> collectGridSnapPoints(const std::vector<const SnapMesh*>& moving,
                                             const GridSnapConfig& grid, double radius);
std::optional<MoveSnapResult> computePointSnap(const Vec3& point, const std::vector<SnapMesh>& all,
                                               const std::string& excludeId,
                                               double cameraDistance);
std::optional<ResizeSnapResult> computeResizeSnap(const SnapMesh& resized,
                                                  const std::vector<SnapMesh>& all, int direction,
                                                  double cameraDistance, bool symmetric = false,
                                                  const std::set<std::string>& excluded = {});

// The pointer in device coordinates over a view of width x height (pixels).
std::optional<HoverTarget> pickSnapCandidates(QPointF ndc, const render::Camera& camera,
                                              double width, double height,
                                              const std::vector<SnapMesh>& meshes,
                                              const PickSnapOptions& options = {});

}  // namespace tevro::manipulators
