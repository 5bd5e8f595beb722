// Equality of plain values as the undo history sees it: members that are
// discarded (the patch form of "no value") count as absent, two not-a-numbers
// are equal, and +0 and -0 differ.
#pragma once

#include "core/records/ObjectRecord.h"

namespace tevro {

bool deepEqualIgnoringUndefined(const Json& a, const Json& b);

}  // namespace tevro
