// The check every standard of an imported set passes, and the order of the
// sizes of one material.
#pragma once

#include <optional>

#include "core/catalog/StandardSet.h"

namespace tevro {

// The checked copy of any value that claims to be a standard, or nothing when
// a required member is missing or out of bounds. Optional members that fail
// their check are dropped one by one; unknown members are dropped.
std::optional<Standard> validateStandard(const Json& value);

// A standard of a set file of the user's own folder: it passes the same check,
// and keeps what the program itself writes there and an import does not take
// (the printer shapes an import refuses, a freeform shape's path and label).
std::optional<Standard> validateStoredStandard(const Json& value);

// Negative, zero or positive: by volume (equal within a billionth), then by
// length z, width x and height y. Use with a stable sort.
int compareStandardSizes(const Standard& a, const Standard& b);

}  // namespace tevro
