// The angle arrow of a selected protractor, at 1.1 times its radius in the
// direction of its angle: dragged round the centre it sets whole degrees in
// 1..359; the wheel moves tenths within 0..180.
#pragma once

#include <QVector2D>

#include <memory>
#include <optional>

#include "app/manipulators/ArrowHandle.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

class ProtractorAngleHandle {
  public:
    ProtractorAngleHandle();

    std::shared_ptr<render::Node> group;

    bool isDragging() const { return _isDragging; }
    double currentAngle() const { return _currentAngle; }
    bool isHovered() const { return _handle->isHit(); }
    double currentRadius() const { return _currentRadius; }
    bool isShown() const { return group->visible; }
    Vec3 centre() const;
    Quat orientation() const;
    const ArrowHandle& handle() const { return *_handle; }

    std::optional<double> applyWheelAdjustment(int steps);
    void show(const Vec3& position, const Quat& quaternion, double radius, double angle);
    void hide();
    void updateHandlePosition();
    void updateScale(const render::Camera& camera);
    bool hitTest(const render::Raycaster& raycaster);
    bool startDrag(QVector2D centrePx, QVector2D basePx, double angle, bool flipped,
                   QVector2D pointerPx);
    double computeMouseAngle(QVector2D pointerPx) const;
    std::optional<double> drag(QVector2D pointerPx, bool shift, bool alt);
    void endDrag();

  private:
    std::unique_ptr<ArrowHandle> _handle;
    bool _isDragging = false;
    QVector2D _screenCenter;
    QVector2D _screenBaseDir{1, 0};
    bool _isFlipped = false;
    double _currentAngle = 45;
    double _currentRadius = 0.1;
    double _dragAngleOffset = 0;
};

}  // namespace tevro::manipulators
