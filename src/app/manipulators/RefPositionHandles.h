// The start, centre and end cubes of a long part: a click asks the owner to
// move the gizmo's anchor there. The spacing is in metres; only the cubes keep
// a constant screen size.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "app/render/Drawable.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr double REF_POSITION_MIN_LENGTH_M = 0.3;

class RefPositionHandles {
  public:
    RefPositionHandles();

    std::shared_ptr<render::Node> group;
    std::function<void(int index)> onChangeRequest;

    int hoveredIndex() const { return _hoveredIndex; }
    int activeIndex() const { return _activeIndex; }
    bool isShown() const { return group->visible; }
    // World position of a cube.
    Vec3 cubePosition(int index) const;

    void show(const Vec3& centre, const Quat& quaternion, double length, int activeIndex);
    void hide();
    void updateScale(const render::Camera& camera);
    bool hitTest(const render::Raycaster& raycaster);
    bool handleClick(const render::Raycaster& raycaster);
    void refreshColors();

  private:
    int cubeUnder(const render::Raycaster& raycaster);

    struct Cube {
        std::shared_ptr<render::Node> group;
        std::shared_ptr<render::Drawable> cube;
        std::shared_ptr<render::Drawable> edge;
    };
    std::array<Cube, 3> _cubes;
    int _hoveredIndex = -1;
    int _activeIndex = 1;
};

}  // namespace tevro::manipulators
