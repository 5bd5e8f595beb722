// What a click picks: the candidates under the pick ray and the hits of the
// annotations' recursive casts.
#pragma once

#include <vector>

#include "app/manipulators/pickOrdering.h"
#include "app/render/Raycaster.h"

namespace tevro::scene {

// The pick candidates under the pick ray, and the hits of the annotations'
// recursive casts (nearest first).
struct PickCandidates {
    std::vector<manipulators::PickCandidate> candidates;
    std::vector<render::Intersection> recursiveIntersects;
};

}  // namespace tevro::scene
