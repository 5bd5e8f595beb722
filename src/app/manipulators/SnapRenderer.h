// Marks the target points a snap matched, as screen-sized dots drawn over the parts.
#pragma once

#include <memory>

#include "app/manipulators/snapping.h"
#include "app/render/Drawable.h"

namespace tevro::render {
class Scene;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr int SNAP_MARKER_CAPACITY = 256;
inline constexpr float SNAP_MARKER_SIZE_PX = 10;
inline constexpr int SNAP_MARKER_RENDER_ORDER = 9999;

class SnapRenderer {
  public:
    // `dot` rounds the markers; without it they are square.
    explicit SnapRenderer(render::Node& scene, std::shared_ptr<render::Texture> dot = nullptr);
    ~SnapRenderer();
    SnapRenderer(const SnapRenderer&) = delete;
    SnapRenderer& operator=(const SnapRenderer&) = delete;

    // The first 256 target points; none hides the markers.
    void showSnap(const MoveSnapResult& result);
    void hide();
    void dispose();
    const render::Drawable& points() const { return *_points; }

  private:
    std::shared_ptr<render::Drawable> _points;
    std::shared_ptr<render::Geometry> _geometry;
};

}  // namespace tevro::manipulators
