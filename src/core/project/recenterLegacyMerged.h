// Older files stored a merged solid's mesh off its own centre; reading moves
// the mesh onto its centre and the object by as much, so nothing moves on screen.
#pragma once

#include "core/records/ObjectRecord.h"

namespace tevro {

// Below this the mesh counts as centred.
inline constexpr double MERGED_CENTRE_TOLERANCE = 1e-7;

// A merged record re-centred when needed; any other record, and a merged one
// whose positions are missing or not all numbers, comes back unchanged.
ObjectRecord recenterLegacyMerged(ObjectRecord record);

}  // namespace tevro
