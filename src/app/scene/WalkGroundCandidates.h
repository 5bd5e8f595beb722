// The walk-through's ground search looks only at mesh trees that may lie under
// the walker. Their world bounding spheres are kept here, flat, until the
// registry's membership or anything it mirrors changes (a part added, removed,
// moved or rebuilt), so that a frame of a design of thousands of parts tests a
// list of numbers instead of walking every mesh tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/Node.h"
#include "app/scene/MeshRegistry.h"

namespace tevro::scene {

class WalkGroundCandidates {
  public:
    struct Near {
        const std::string& id;
        render::Node* node;
    };
    // The registered trees, in registration order, holding a mesh whose sphere
    // reaches within `reach` of (x, z) on the floor plane and starts below
    // `top`. The registry's copies must be synced; a stale list is rebuilt.
    std::vector<Near> near(MeshRegistry& meshes, float x, float z, float reach, float top);

  private:
    struct Footprint {
        float x, z, radius, bottom;
    };
    struct Tree {
        std::string id;
        render::Node* node;
        std::size_t first, end;  // its footprints
    };

    void rebuildIfStale(MeshRegistry& meshes);
    void addFootprints(const render::Node& node);

    bool _built = false;
    std::uint64_t _membership = 0;
    std::uint64_t _changes = 0;
    std::vector<Tree> _trees;
    std::vector<Footprint> _footprints;
};

}  // namespace tevro::scene
