// The three plane-move squares ("xy", "yz", "xz"): a drag moves the running
// position in both axes of the pressed square, each stepped with its own remainder.
#pragma once

#include <QVector2D>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "app/render/Drawable.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

enum MovePlane { MOVE_PLANE_NONE = -1, MOVE_PLANE_XY = 0, MOVE_PLANE_YZ = 1, MOVE_PLANE_XZ = 2 };

class PlaneMoveGizmo {
  public:
    PlaneMoveGizmo();

    std::shared_ptr<render::Node> group;

    bool isDragging() const { return _activePlane != MOVE_PLANE_NONE; }
    int activePlane() const { return _activePlane; }
    int hoveredPlane() const { return _hoveredPlane; }
    Vec3 position() const { return _currentPosition; }
    double scale() const { return group->scale.x(); }
    // The two gizmo axis indices of a plane (0 "x", 1 "y", 2 "z").
    static std::pair<int, int> getPlaneAxes(int plane);
    const render::Drawable& square(int plane) const { return *_handles[std::size_t(plane)].mesh; }

    void setSpaceQuaternion(const Quat& q);
    void show(const Vec3& point);
    void syncPosition(const Vec3& point);
    void hide();
    void updateScale(const render::Camera& camera);
    bool hitTest(const render::Raycaster& raycaster);
    bool startDrag(QVector2D ndc, const Vec3& start);
    std::optional<Vec3> drag(QVector2D ndc, const render::Camera& camera, bool shift, bool alt);
    void endDrag();
    void refreshColors();
    void resetHighlights();

  private:
    struct Square {
        std::shared_ptr<render::Node> group;
        std::shared_ptr<render::Drawable> mesh;
        std::shared_ptr<render::Drawable> edge;
        std::uint32_t baseColor = 0;
    };
    std::array<Square, 3> _handles;
    int _activePlane = MOVE_PLANE_NONE;
    int _hoveredPlane = MOVE_PLANE_NONE;
    QVector2D _prevNdc;
    Vec3 _dragStartPosition, _currentPosition;
    Quat _spaceQuat;
    double _snapResidualA = 0, _snapResidualB = 0;
    double _movedA = 0, _movedB = 0;
};

}  // namespace tevro::manipulators
