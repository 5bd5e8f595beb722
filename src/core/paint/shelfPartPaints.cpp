/*
 * Links the shelf store to the part builders by a lookup from record and material index to colour
 * and finish, and compares two shelves for changes in those looks.
 */
#include "core/paint/shelfPartPaints.h"

#include <algorithm>

#include "core/paint/paintIdForFace.h"

namespace tevro {

PartPaintLookup shelfPartPaints(const PaintShelfStore& store) {
    // The store is asked at each call, so no paint is held between calls.
    return [&store](const ObjectRecord& record, std::optional<int> face) -> std::optional<PaintLook> {
        if (!isPaintableType(record.type())) {
            return std::nullopt;
        }
        const std::optional<std::string> id = paintIdForFace(record, paintFaceKey(face));
        const Paint* paint = id ? store.findPaint(*id) : nullptr;
        if (!paint) {
            return std::nullopt;
        }
        return PaintLook{paint->color, paint->finish};
    };
}

bool shelfLooksDiffer(const PaintShelf& before, const PaintShelf& after) {
    if (before.paints.size() != after.paints.size()) {
        return true;
    }
    // Paints are compared by position, so a new order counts as a difference; names and specs do
    // not.
    return !std::equal(before.paints.begin(), before.paints.end(), after.paints.begin(),
                       [](const Paint& a, const Paint& b) {
                           return a.id == b.id && a.color == b.color && a.finish == b.finish;
                       });
}

}  // namespace tevro
