// The rotation gizmo: per axis a short ring handle dragged round the centre,
// a quarter-turn cube, and (while hovered or dragged) a guide arc and three
// precision rings whose ring under the pointer sets the step: 5, 1 or 0.1 degree.
#pragma once

#include <QVector2D>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::manipulators {

enum RotationHandleType { ROTATION_NONE = -1, ROTATION_X = 0, ROTATION_Y = 1, ROTATION_Z = 2,
                          ROTATION_X90 = 3, ROTATION_Y90 = 4, ROTATION_Z90 = 5 };

inline constexpr double PRECISION_STEPS_DEG[3] = {5, 1, 0.1};

// "x", "y", "z" for 0..2.
char rotationAxisName(int axis);

struct AxisRotation {
    char axis = 'x';
    double totalDeg = 0;
};

class RotationGizmo {
  public:
    RotationGizmo();

    std::shared_ptr<render::Node> group;

    int activeAxis() const { return _activeType; }
    bool isDragging() const { return _activeType != ROTATION_NONE; }
    double currentPrecision() const { return _selectedPrecision; }
    bool isSnappedTo45() const { return _snappedTo45; }
    Quat spaceQuaternion() const { return _spaceQuat; }
    int hoveredFreeAxis() const { return _hoveredFreeAxis; }
    int hoveredCubeAxis() const { return _hoveredCubeAxis; }
    bool isGuideShown(int axis) const;
    // The highlighted precision ring of an axis (0..2), or -1.
    int highlightedPrecisionRing(int axis) const;
    double scale() const { return group->scale.x(); }
    // World points on an axis's ring handle and cube (world matrices as last refreshed).
    QVector3D ringHandleWorldPoint(int axis) const;
    QVector3D cubeWorldPoint(int axis) const;

    void setSpaceQuaternion(const Quat& q);
    void show(const Vec3& point);
    void updateScale(const render::Camera& camera);
    void hide();
    bool hitTest(const render::Raycaster& raycaster);
    void hideAuxiliaries();
    void highlightPrecisionRing(std::optional<double> precision);
    std::optional<char> detectCubeClick(const render::Raycaster& raycaster);
    bool startDrag(QVector2D pointerPx, const Vec3& anchor, const render::Camera& camera,
                   double width, double height);
    double computeAngle(QVector2D pointerPx) const;
    std::optional<AxisRotation> drag(QVector2D pointerPx, QVector2D ndc,
                                     const render::Camera& camera, bool shift, bool ctrl);
    void endDrag();
    void resetHighlights();

  private:
    struct Handle {
        std::shared_ptr<render::Node> group;
        std::vector<std::shared_ptr<render::Drawable>> meshes;  // the parts that light up
        std::shared_ptr<render::Drawable> hitBand;
    };
    struct PrecisionRing {
        std::shared_ptr<render::Drawable> mesh;
        std::uint32_t baseColor = 0;
        float baseOpacity = 0;
        double precision = 1;
    };
    struct AxisParts {
        std::shared_ptr<render::Node> turned;  // the axis's plane
        Handle ring;
        Handle cube;
        std::shared_ptr<render::Drawable> cubeLine;
        std::shared_ptr<render::Drawable> guide;
        std::shared_ptr<render::Node> precisionGroup;
        std::array<PrecisionRing, 3> precisionRings;
    };
    void buildAxis(int axis);
    void showAuxiliaries(int axis);
    // 0 ring handle, 1 cube, 2 anything else, -1 not a part of this gizmo.
    int classify(const render::Node* object, int& axis) const;

    std::array<AxisParts, 3> _axes;
    int _activeType = ROTATION_NONE;
    int _hoveredFreeAxis = -1;
    int _hoveredCubeAxis = -1;
    double _selectedPrecision = 1;
    bool _snappedTo45 = false;
    QVector2D _rotationCenter;
    double _rotationStartAngle = 0;
    double _totalRotationAngle = 0;
    bool _isAxisReversed = false;
    render::Raycaster _dragRaycaster;
    Quat _spaceQuat;
};

}  // namespace tevro::manipulators
