// An item's drawing kept between frames: built on first use after a change and
// reused until the next. Each build gets a serial, so that a copy of it (the
// renderer's) knows when to start over instead of comparing buffers whose
// addresses a freed and rebuilt drawing may happen to share.
#pragma once

#include "core/geometry/SceneObject.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace tevro {

class CutListDrawingCache {
  public:
    // The kept drawing, built by `build` when there is none.
    template <typename Build>
    SceneObject& get(Build&& build) const {
        if (!_scene) {
            _scene = std::forward<Build>(build)();
            _serial = nextSerial();
        }
        return *_scene;
    }
    void invalidate() { _scene.reset(); }
    bool built() const { return _scene.has_value(); }
    // Names the current build; 0 before the first.
    std::uint64_t serial() const { return _serial; }

  private:
    static std::uint64_t nextSerial();

    mutable std::optional<SceneObject> _scene;
    mutable std::uint64_t _serial = 0;
};

// One item's drawing as the view takes it: the tree and the build it comes from.
struct CutListItemDrawing {
    const SceneObject* scene = nullptr;
    std::uint64_t serial = 0;
};

}  // namespace tevro
