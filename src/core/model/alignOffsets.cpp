// The arithmetic of aligning and distributing boxes along one axis.
#include "core/model/alignOffsets.h"

#include <algorithm>
#include <limits>

namespace tevro {

// Works out how far boxes must move along one axis, either to line up on a common coordinate or to
// even out the gaps between them. Both offset functions read the boxes through axisComponent,
// leave them unchanged and return one signed offset per box in input order. alongAxis turns such
// an offset into a vector.
double axisComponent(const Vec3& v, AlignAxis axis) {
    return axis == AlignAxis::X ? v.x : axis == AlignAxis::Y ? v.y : v.z;
}

Vec3 alongAxis(AlignAxis axis, double amount) {
    Vec3 v;
    (axis == AlignAxis::X ? v.x : axis == AlignAxis::Y ? v.y : v.z) = amount;
    return v;
}

std::vector<double> alignOffsets(const std::vector<BoundingBox>& boxes, AlignAxis axis,
                                 AlignMode mode) {
    // Starting from the opposite infinities lets the first box replace both bounds whatever its
    // sign.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const BoundingBox& box : boxes) {
        low = std::min(low, axisComponent(box.min, axis));
        high = std::max(high, axisComponent(box.max, axis));
    }
    // Boxes 0..2 and 4..10 in Center mode give the target (0 + 10) / 2 = 5, so their centres 1 and
    // 7 move by 4 and -2.
    const double target = mode == AlignMode::Min   ? low
                          : mode == AlignMode::Max ? high
                                                   : (low + high) / 2;
    std::vector<double> offsets;
    for (const BoundingBox& box : boxes) {
        const double from = mode == AlignMode::Min   ? axisComponent(box.min, axis)
                            : mode == AlignMode::Max ? axisComponent(box.max, axis)
                                                     : axisComponent(box.center(), axis);
        offsets.push_back(target - from);
    }
    return offsets;
}

std::vector<double> distributeOffsets(const std::vector<BoundingBox>& boxes, AlignAxis axis) {
    std::vector<double> offsets(boxes.size(), 0.0);
    // A single box has no gap, and the division by size - 1 below would be by zero.
    if (boxes.size() < 2) {
        return offsets;
    }
    const auto minOf = [axis](const BoundingBox& box) { return axisComponent(box.min, axis); };
    const auto extentOf = [axis](const BoundingBox& box) {
        return axisComponent(box.max, axis) - axisComponent(box.min, axis);
    };
    double extents = 0;
    for (const BoundingBox& box : boxes) {
        extents += extentOf(box);
    }
    const double span = axisComponent(boxes.back().max, axis) - minOf(boxes.front());
    // Boxes 0..2, 3..5 and 10..12 have span 12 and extents 6, so the gap is 3 and the offsets are
    // 0, 2 and 0. When the extents exceed the span the gap is negative and the boxes overlap
    // evenly.
    const double gap = (span - extents) / static_cast<double>(boxes.size() - 1);
    double cursor = minOf(boxes.front()) + extentOf(boxes.front()) + gap;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        offsets[i] = cursor - minOf(boxes[i]);
        cursor += extentOf(boxes[i]) + gap;
    }
    return offsets;
}

}  // namespace tevro
