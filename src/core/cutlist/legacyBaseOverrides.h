// The stock lengths a legacy design set on its cut-list pieces, as the cut
// list's own entries (stock key and piece ordinal), so that saving an imported
// design keeps them.
#pragma once

#include "core/project/ProjectFile.h"
#include "core/project/importLegacyProjectXml.h"

#include <vector>

namespace tevro {

// How far a legacy standard size may lie from a stock's, per axis, metres.
inline constexpr double LEGACY_STANDARD_SIZE_TOLERANCE_M = 0.0005;

// Each legacy length goes to the stock of the first object in the list that
// enters the cut list with the legacy stock's name and standard size, keeping
// its piece ordinal (the one the imported placements use). Lengths whose stock
// no object has are left out, as the cut list could not place them either.
std::vector<CutListBaseOverride> baseOverridesFromLegacy(
    const std::vector<ObjectRecord>& objects, const std::vector<LegacyBaseOverride>& legacy);

// The cut list's own lengths followed by the legacy ones it does not already
// have for the same piece.
std::vector<CutListBaseOverride> withLegacyBaseOverrides(
    std::vector<CutListBaseOverride> own, const std::vector<ObjectRecord>& objects,
    const std::vector<LegacyBaseOverride>& legacy);

}  // namespace tevro
