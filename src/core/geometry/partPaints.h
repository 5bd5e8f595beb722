// The paint a part's face shows, read through a lookup installed at start-up
// over the paint shelf (as the texture cache is), so the builders need nothing
// of the paint layer. Until one is installed every part is unpainted.
#pragma once

#include <functional>
#include <optional>

#include "core/geometry/paintedMaterial.h"
#include "core/records/ObjectRecord.h"

namespace tevro {

// The face is a box part's material index 0..5, none for the whole part. None
// back: the face draws unpainted (no paint, or one that does not resolve).
using PartPaintLookup =
    std::function<std::optional<PaintLook>(const ObjectRecord& record, std::optional<int> face)>;

// Returns the lookup it replaces; an empty one means unpainted parts again.
PartPaintLookup setPartPaintLookup(PartPaintLookup lookup);
std::optional<PaintLook> partPaintLook(const ObjectRecord& record,
                                       std::optional<int> face = std::nullopt);

}  // namespace tevro
