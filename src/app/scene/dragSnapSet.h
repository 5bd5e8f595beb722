// The meshes a move drag snaps against and the ones it moves, gathered once per
// drag: the set is the same on every pointer move, and gathering it looks up
// every part of the design by its id.
#pragma once

#include <cstdint>
#include <vector>

#include "app/manipulators/snapping.h"

namespace tevro::scene {

struct DragSnapSet {
    std::vector<manipulators::SnapMesh> all;
    std::vector<const manipulators::SnapMesh*> moving;  // into `all`
    std::uint64_t meshMembership = 0;  // the registry's membership it was gathered at
    bool gathered = false;
};

}  // namespace tevro::scene
