// What a pick ray found: the pick candidates under it, and the hits of the
// annotations' recursive casts (nearest first).
#pragma once

#include <vector>

#include "app/manipulators/pickOrdering.h"
#include "app/render/Raycaster.h"

namespace tevro::scene {

struct PickCandidates {
    std::vector<manipulators::PickCandidate> candidates;
    std::vector<render::Intersection> recursiveIntersects;
};

}  // namespace tevro::scene
