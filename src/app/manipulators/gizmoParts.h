// What every gizmo shares: the hittable render layer, the highlight colour,
// the materials (drawn over the scene without depth test), the small shapes the
// handles are made of, the screen-constant scale factor, the pointer
// displacement by unprojection and ray tests against the shown parts only.
#pragma once

#include <QQuaternion>
#include <QVector2D>
#include <QVector3D>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "core/geometry/MeshData.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr int GIZMO_LAYER = 1;
inline constexpr std::uint32_t GIZMO_HIGHLIGHT_COLOR = 0xAAAAFF;
inline constexpr std::uint32_t AXIS_COLORS[3] = {0xCC0000, 0x00CC00, 0x0000CC};
inline constexpr std::uint32_t GIZMO_OUTLINE_COLOR = 0x222222;

inline QVector3D qv(const Vec3& v) {
    return QVector3D(float(v.x), float(v.y), float(v.z));
}
inline QQuaternion qq(const Quat& q) {
    return QQuaternion(float(q.w), float(q.x), float(q.y), float(q.z));
}
inline Vec3 vec3Of(const QVector3D& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat quatOf(const QQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.scalar()};
}

// Blended, double-sided, without depth test or write.
std::shared_ptr<render::Material> gizmoMaterial(render::Shading shading, std::uint32_t color,
                                                float opacity);
void setMaterialColor(render::Drawable& drawable, std::uint32_t color);
// A channel-wise multiple of a colour, each channel rounded down and held at 255.
std::uint32_t scaleColor(std::uint32_t color, double factor);

// Shapes, in the part's own frame.
MeshData coneAlongY(float radius, float height, int segments, float baseY);
// Line pairs of a circle across the y axis at height y.
MeshData circleAcrossY(float radius, int segments, float y);
// A flat ring sector in the xy plane between two radii, angles in degrees from +x.
MeshData ringSector(float inner, float outer, float fromDeg, float toDeg, int segments);
MeshData trianglesOf(const std::vector<QVector3D>& corners);
MeshData linesOf(const std::vector<QVector3D>& pairs);
// The twelve edges of a centred box as line pairs.
MeshData boxEdges(float size);

std::shared_ptr<render::Drawable> hittable(std::shared_ptr<render::Drawable> drawable);

// The world size of gizmo units at a point (Conventions of the view).
double gizmoScaleFactor(const render::Camera& camera, const QVector3D& point);
// From the camera to the point, perspective; 1 for the orthographic camera
// (whose displacement is used as it is).
double dragDistance(const render::Camera& camera, const QVector3D& point);
// The world displacement between two pointers taken at normalised depth 0.
Vec3 pointerDisplacement(const render::Camera& camera, QVector2D from, QVector2D to);
// Screen point in pixels of a world point.
QVector2D projectToPixels(const render::Camera& camera, const QVector3D& world, double width,
                          double height);

// Hits on the visible drawables under the root, nearest first (the ray caster's
// own layer filter applies). World matrices are refreshed first.
std::vector<render::Intersection> intersectShown(const render::Raycaster& raycaster,
                                                 render::Node& root);

}  // namespace tevro::manipulators
