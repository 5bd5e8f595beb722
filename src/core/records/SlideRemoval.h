// What deleting a slide took away, kept by the document history so that the
// deletion can be undone: the slide and its place, its page's groups and theirs.
#pragma once

#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"

#include <cstddef>
#include <vector>

namespace tevro {

struct PlacedGroup {
    std::size_t index = 0;  // in the group list as it was before the removal
    MovableGroupRecord group;
    friend bool operator==(const PlacedGroup&, const PlacedGroup&) = default;
};

struct SlideRemoval {
    SlideRecord slide;
    std::size_t index = 0;            // in the slide list
    std::vector<PlacedGroup> groups;  // ascending index
    friend bool operator==(const SlideRemoval&, const SlideRemoval&) = default;
};

}  // namespace tevro
