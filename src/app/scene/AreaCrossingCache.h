// What the crossing test of a box selection keeps from one pointer move to the
// next, per registered mesh: its clip matrix and projected box bounds while the
// camera, canvas, pose and geometry stay, and the triangle that last crossed the
// box. A growing box mostly meets parts it has already decided: a part the
// last box crossed is checked on that one triangle, a part whose box bounds miss
// is passed over, and only the rest are walked triangle by triangle. Every
// answer is the one meshIntersectsScreenRect gives.
#pragma once

#include <QMatrix4x4>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/scene/screenRect.h"

namespace tevro::render {
class Node;
}  // namespace tevro::render

namespace tevro::scene {

class AreaCrossingCache {
  public:
    // Starts a move: what was kept under another camera or canvas size is dropped.
    void begin(const QMatrix4x4& viewProjection, double width, double height,
               const ScreenRect& rect);
    // Whether the mesh in `slot` (its place in the registry's order) crosses the
    // move's rectangle; its world matrix must be up to date.
    bool crosses(std::size_t slot, const render::Node& node);
    void clear() { _slots.clear(); }

  private:
    struct Slot {
        std::uint64_t geometryId = 0;
        std::uint64_t geometryVersion = 0;
        std::uint64_t camera = 0;  // the camera generation it was projected under
        QMatrix4x4 world;
        QMatrix4x4 toClip;
        std::optional<ScreenRect> bounds;
        std::optional<std::size_t> crossing;  // the triangle that crossed last
    };

    std::vector<Slot> _slots;
    QMatrix4x4 _viewProjection;
    double _width = 0;
    double _height = 0;
    std::uint64_t _camera = 0;  // 0: no camera yet
    ScreenRect _rect;
};

}  // namespace tevro::scene
