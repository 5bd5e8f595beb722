// The renderer geometry of the meshes that several scene objects share: one
// render::Geometry (and so one set of GL buffers) per shared mesh, handed to
// every mirror that copies an object holding it. An entry lives while a
// drawable holds its geometry.
#pragma once

#include <memory>

#include "app/render/Geometry.h"
#include "core/geometry/MeshData.h"
#include "core/geometry/meshKeyedShelf.h"

namespace tevro::scene {

class GeometryShelf {
  public:
    std::shared_ptr<render::Geometry> geometryFor(const SharedMeshData& mesh);

  private:
    MeshKeyedShelf<render::Geometry> _made;
};

}  // namespace tevro::scene
