// The resize arrows of scale mode on the part's local +x, +z, -z and -x faces:
// a drag or a wheel step changes that axis's length, at least 1 mm and at most
// the part's cap, on both sides for a symmetric axis.
#pragma once

#include <QVector2D>

#include <array>
#include <memory>
#include <optional>

#include "app/manipulators/ArrowHandle.h"
#include "app/manipulators/dragMath.h"
#include "core/model/BaseModel.h"

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float RESIZE_ARROW_LENGTH = 0.1f;

class ResizeHandles {
  public:
    ResizeHandles();

    std::shared_ptr<render::Node> group;

    int activeDirection() const { return _activeDirection; }
    bool isDragging() const { return _activeDirection != RESIZE_NONE; }
    int hoveredDirection() const;
    bool isShown() const { return group->visible; }
    std::optional<Vec3> getActiveHandleLocalPosition() const;
    std::optional<Vec3> getHandleLocalPosition(int direction) const;
    Vec3 currentSize() const { return _current.size; }
    Vec3 currentPosition() const { return _current.position; }
    Quat orientation() const;
    double scale() const { return group->scale.x(); }
    bool isHandleShown(int direction) const;
    const ArrowHandle& handle(int direction) const { return *_handles[std::size_t(direction)]; }
    const ResizeHandleConfig& config() const { return _config; }
    // The cap of an axis (0 x, 2 z), when the config gives one.
    std::optional<double> capOf(int axis) const;

    void overrideCurrentSizeAndPosition(const Vec3& size, const Vec3& position);
    void showWithRotation(const Vec3& position, const Quat& quaternion, const Vec3& size);
    void updateHandlePositions();
    void updateScale(const render::Camera& camera);
    void hide();
    bool hitTest(const render::Raycaster& raycaster);
    bool startDrag(QVector2D ndc, const Vec3& size, const Vec3& position);
    std::optional<SizeAndCentre> drag(QVector2D ndc, const render::Camera& camera, bool shift,
                                      bool alt);
    std::optional<SizeAndCentre> applyWheelAdjustment(int direction, int steps, double lengthStep);
    void endDrag();
    void setHandleConfig(const ResizeHandleConfig& config);

  private:
    bool symmetric(int direction) const;

    std::array<std::unique_ptr<ArrowHandle>, 4> _handles;
    int _activeDirection = RESIZE_NONE;
    QVector2D _prevNdc;
    SizeAndCentre _dragStart, _current;
    double _snapResidual = 0;
    ResizeHandleConfig _config;
};

}  // namespace tevro::manipulators
