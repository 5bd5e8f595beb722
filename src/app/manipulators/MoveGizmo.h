// The three move arrows: axis 0 ("x") along the space's z, 1 ("y") along y,
// 2 ("z") along x. A drag steps the running position along the pressed arrow;
// an arrow that faces the camera is hidden unless it is the one dragged.
#pragma once

#include <QVector2D>

#include <array>
#include <memory>
#include <optional>

#include "app/manipulators/ArrowHandle.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

enum MoveAxis { MOVE_AXIS_NONE = -1, MOVE_AXIS_X = 0, MOVE_AXIS_Y = 1, MOVE_AXIS_Z = 2 };

// The space direction of a gizmo axis index (0 "x" is z, 1 "y" is y, 2 "z" is x).
Vec3 gizmoAxisDirection(int axis);

class MoveGizmo {
  public:
    static constexpr double FACE_ON_COS_THRESHOLD = 0.966;

    MoveGizmo();

    std::shared_ptr<render::Node> group;

    int activeAxis() const { return _activeAxis; }
    bool isDragging() const { return _activeAxis != MOVE_AXIS_NONE; }
    Quat spaceQuaternion() const { return _spaceQuat; }
    int hoveredAxis() const;
    Vec3 getWorldAxisVector(int axis) const;
    Vec3 position() const { return _currentPosition; }
    double scale() const { return group->scale.x(); }
    ArrowHandle& handle(int axis) { return *_handles[std::size_t(axis)]; }
    const ArrowHandle& handle(int axis) const { return *_handles[std::size_t(axis)]; }

    void syncPosition(const Vec3& point);
    void setSpaceQuaternion(const Quat& q);
    void show(const Vec3& point);
    void updateScale(const render::Camera& camera);
    void updateHandleVisibility(const render::Camera& camera);
    void hide();
    // The arrows' hover flags cleared (the dragged arrow keeps its highlight).
    void clearHover();
    bool hitTest(const render::Raycaster& raycaster);
    bool startDrag(QVector2D ndc, const Vec3& start);
    std::optional<Vec3> drag(QVector2D ndc, const render::Camera& camera, bool shift, bool alt);
    void endDrag();

  private:
    std::array<std::unique_ptr<ArrowHandle>, 3> _handles;
    int _activeAxis = MOVE_AXIS_NONE;
    QVector2D _prevNdc;
    Vec3 _dragStartPosition, _currentPosition;
    Quat _spaceQuat;
    double _snapResidual = 0;
    double _moved = 0;  // along the axis since the start
};

}  // namespace tevro::manipulators
