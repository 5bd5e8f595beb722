// What the Transform section shows per object type: how each size axis is
// labelled, and the read-only tilt and per-axis angles of a rotation.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/records/ObjectType.h"
#include "core/records/ValueRecords.h"

namespace tevro {

// A size axis: a key of "panel.property.axisLabel.", or a literal label.
struct SizeAxisEntry {
    std::string_view text;
    bool literal = false;
};

std::array<SizeAxisEntry, 3> sizeAxisEntries(ObjectType type);
// The row label of axis 0 (x), 1 (y) or 2 (z).
std::string sizeAxisLabel(ObjectType type, int axis);

// The angle in degrees by which the local z axis is raised from the horizontal.
double tiltAngleDeg(const Quat& q);
// The rotation's Euler angles in XYZ order, in degrees.
Vec3 eulerAnglesDeg(const Quat& q);

}  // namespace tevro
