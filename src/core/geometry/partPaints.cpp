#include "core/geometry/partPaints.h"

namespace tevro {
namespace {

PartPaintLookup& installedLookup() {
    static PartPaintLookup lookup;
    return lookup;
}

}  // namespace

PartPaintLookup setPartPaintLookup(PartPaintLookup lookup) {
    PartPaintLookup previous = std::move(installedLookup());
    installedLookup() = std::move(lookup);
    return previous;
}

std::optional<PaintLook> partPaintLook(const ObjectRecord& record, std::optional<int> face) {
    // Parts with no paint at all skip the lookup: most parts of a design.
    if (!record.defaultPaintId && !record.faceOverrides) {
        return std::nullopt;
    }
    const PartPaintLookup& lookup = installedLookup();
    return lookup ? lookup(record, face) : std::nullopt;
}

}  // namespace tevro
