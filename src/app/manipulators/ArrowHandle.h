// One arrow of the move, resize and protractor gizmos: a shaft, a ring at the
// base of the cone and the cone, built along +y; only the cone can be hit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/Drawable.h"

namespace tevro::render {
class Raycaster;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float ARROW_DEFAULT_LENGTH = 0.225f;
inline constexpr float ARROW_CONE_RADIUS = 0.05f * 2 / 3;
inline constexpr float ARROW_CONE_HEIGHT = 0.15f * 2 / 3;

class ArrowHandle {
  public:
    explicit ArrowHandle(std::uint32_t color, float length = ARROW_DEFAULT_LENGTH);

    std::shared_ptr<render::Node> group;

    bool isHit() const { return _isHit; }
    bool isSelected() const { return _isSelected; }
    void setVisible(bool visible) { group->visible = visible; }
    bool isVisible() const { return group->visible; }
    bool owns(const render::Node* object) const;
    // Sets the hit flag when the object is one of the arrow's parts.
    bool hitTest(const render::Node* object);
    void select();
    void reset();
    void updateHighlight();
    const render::Drawable& cone() const { return *_cone; }
    // The middle of the cone in world space (world matrices as last refreshed).
    QVector3D coneWorldCentre() const;

  private:
    std::uint32_t _color;
    float _length;
    std::shared_ptr<render::Drawable> _cone, _ring, _shaft;
    bool _isHit = false;
    bool _isSelected = false;
};

// The hover test of a set of arrows under one root: every arrow is reset and
// the one owning the nearest hit among the shown ones takes the hit flag.
bool hitTestArrows(const render::Raycaster& raycaster, render::Node& root,
                   const std::vector<ArrowHandle*>& arrows);

}  // namespace tevro::manipulators
