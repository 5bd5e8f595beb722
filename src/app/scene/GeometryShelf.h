// The renderer geometry of the meshes that several scene objects share: one
// render::Geometry (and so one set of GL buffers) per shared mesh, handed to
// every mirror that copies an object holding it. An entry lives while a
// drawable holds its geometry.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "app/render/Geometry.h"
#include "core/geometry/MeshData.h"

namespace tevro::scene {

class GeometryShelf {
  public:
    std::shared_ptr<render::Geometry> geometryFor(const SharedMeshData& mesh);
    std::size_t size() const { return _entries.size(); }

  private:
    struct Entry {
        std::weak_ptr<const MeshData> mesh;
        std::weak_ptr<render::Geometry> geometry;
    };
    std::unordered_map<const MeshData*, Entry> _entries;
    std::size_t _sweepAt = 64;
};

}  // namespace tevro::scene
