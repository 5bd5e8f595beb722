// The arithmetic of aligning and distributing: how far each box moves along one
// axis. The selection commands move whole buckets by these offsets.
#pragma once

#include "core/geometry/BoundingBox.h"

#include <vector>

namespace tevro {

enum class AlignAxis { X, Y, Z };
enum class AlignMode { Min, Center, Max };

double axisComponent(const Vec3& v, AlignAxis axis);
// The vector of `amount` along the axis, nothing across it.
Vec3 alongAxis(AlignAxis axis, double amount);

// Per box, the offset that brings its low end, centre or high end to the lowest
// low end, the middle of the whole span or the highest high end. Empty boxes
// must be left out: they have no ends.
std::vector<double> alignOffsets(const std::vector<BoundingBox>& boxes, AlignAxis axis,
                                 AlignMode mode);

// Per box, the offset that leaves equal gaps between neighbours. The boxes come
// ordered by their low ends; the first one stays, and the span runs from its low
// end to the last one's high end.
std::vector<double> distributeOffsets(const std::vector<BoundingBox>& boxes, AlignAxis axis);

}  // namespace tevro
