// CPU ray casting against the scene graph, triangle by triangle (no acceleration
// structure): meshes (indexed or not, with material groups), line segments and
// points within thresholds, filtered by layers and near/far, nearest first.
// World matrices are used as they stand: refresh them before casting.
#pragma once

#include <QVector2D>
#include <QVector3D>

#include <limits>
#include <optional>
#include <vector>

#include "app/render/Layers.h"
#include "app/render/Ray.h"

namespace tevro::render {

class Camera;
class Drawable;
class Node;

struct Intersection {
    float distance = 0;  // world distance from the ray origin
    QVector3D point;     // world point hit (on the segment, for lines)
    Node* object = nullptr;
    int faceIndex = -1;               // triangle number, meshes only
    std::uint32_t materialIndex = 0;  // of the material group hit, meshes only
    QVector3D normal;                 // world face normal, meshes only
    std::optional<QVector2D> uv;      // interpolated, when the geometry has uvs
    int index = -1;                   // first vertex of a segment, or the point hit
    float distanceToRay = 0;          // points only
};

class Raycaster {
  public:
    Ray ray;
    float near = 0;
    float far = std::numeric_limits<float>::infinity();
    Layers layers;             // objects sharing no layer are skipped (their children are not)
    float lineThreshold = 1;   // world distance from a segment that still hits it
    float pointThreshold = 1;  // world distance from a point that still hits it

    void set(const QVector3D& origin, const QVector3D& direction);
    // The ray through a point of the view in normalised device coordinates.
    void setFromCamera(const QVector2D& ndc, const Camera& camera);

    std::vector<Intersection> intersectObject(Node& object, bool recursive = true) const;
    std::vector<Intersection> intersectObjects(const std::vector<Node*>& objects,
                                               bool recursive = true) const;

  private:
    void collect(Node& object, bool recursive, std::vector<Intersection>& out) const;
    void castMesh(Drawable& mesh, std::vector<Intersection>& out) const;
    void castLines(Drawable& lines, std::vector<Intersection>& out) const;
    void castPoints(Drawable& points, std::vector<Intersection>& out) const;
    bool inRange(float distance) const { return distance >= near && distance <= far; }
};

}  // namespace tevro::render
