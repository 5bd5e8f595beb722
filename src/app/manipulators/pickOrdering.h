// The order in which several objects under one ray count: nearest first, with
// distances truncated to 0.1 mm so that a flat annotation lying on a face, or a
// small part touching a large one, wins the tie.
#pragma once

#include <optional>
#include <vector>

#include "app/render/Raycaster.h"
#include "core/records/ValueRecords.h"

namespace tevro::manipulators {

inline constexpr double PICK_DISTANCE_SCALE = 10000;

// One object under the pick ray; each container gives at most one.
struct PickCandidate {
    double distance = 0;
    std::optional<Vec3> objectSize;
    render::Node* container = nullptr;
    render::Intersection source;
};

// Stable: candidates that compare equal keep their order.
void sortPickCandidates(std::vector<PickCandidate>& candidates);

}  // namespace tevro::manipulators
