// Where the parts diagram puts its pieces: one row on the floor, side by side.
#pragma once

#include "core/geometry/BoundingBox.h"

#include <vector>

namespace tevro {

// A bucket's place in the parts diagram's row.
struct PartsFigureItem {
    BoundingBox box;
    bool grouped = false;
};
struct PartsFigureLayout {
    double centerX = 0;
    double edgeZ = 0;
};
// The offset of each item, in the order given: on the floor, front edges on
// z = edgeZ, side by side around centerX with `gap` between them; ungrouped
// items first, largest footprint first, then the groups in their order.
std::vector<Vec3> layoutPartsFigureRow(const std::vector<PartsFigureItem>& items, double gap,
                                       const PartsFigureLayout& layout);

}  // namespace tevro
