// The legacy mesh elements as records: catalogue polygons and processed solids.
#pragma once

#include "core/project/legacyObjectConversion.h"

#include <optional>

namespace tevro::legacy {

class Members;

// Nothing when position or size is missing; without a resolvable model the
// polygon is kept empty (and reported as missing).
std::optional<ObjectRecord> convertPolygon(const Members& m, const ConversionContext& context);
// Left out and counted as "Boolean" when position or size is missing, or for a
// processed solid when the mesh or original type is unusable.
LegacyConversion convertBoolean(const Members& m, const ConversionContext& context);

}  // namespace tevro::legacy
