// Row by row filling of sheets, longest parts first.
#include "core/cutlist/packShelf.h"

#include <cmath>

namespace tevro {
namespace {

struct ShelfState {
    int sheet = 0;
    double rowStart = 0;  // z of the current row
    double rowDepth = 0;  // length of its longest part
    double rowFill = 0;   // x where the row's last part ends

    bool sheetHoldsAnything() const { return rowDepth > 0 || rowFill > 0 || rowStart > 0; }
    void openSheet() {
        ++sheet;
        rowStart = rowDepth = rowFill = 0;
    }
    void closeRow(double k) {
        // An empty row adds neither depth nor kerf, so the next row does not start lower for
        // nothing.
        if (rowDepth > 0) {
            rowStart += rowDepth + k;
        }
        rowDepth = rowFill = 0;
    }
    // Checks no limits; the caller decides beforehand that the part may go here. The kerf is added
    // only between parts: two parts 0.3 wide with kerf 0.003 lie at x 0 and 0.303.
    PackPlacement place(const PackPart& part, double k) {
        const double x = rowFill > 0 ? rowFill + k : 0;
        rowFill = x + part.width;
        rowDepth = std::max(rowDepth, part.length);
        return {part.id, sheet, x, rowStart, PartPose::None};
    }
};

bool longerThenWider(const PackPart& a, const PackPart& b) {
    if (std::abs(a.length - b.length) > PACK_TOLERANCE) {
        return a.length > b.length;
    }
    return a.width > b.width;
}

}  // namespace

PackResult packShelf(const std::vector<PackPart>& parts, double W, double L, double k) {
    W = packingSize(W);
    L = packingSize(L);
    k = packingKerf(k);
    PackResult result;
    ShelfState state;
    for (const PackPart& part : stableSorted(packingParts(parts), longerThenWider)) {
        if (part.width > W + PACK_TOLERANCE || part.length > L + PACK_TOLERANCE) {
            // A sheet that is still empty is used for the oversize part itself instead of being
            // skipped.
            if (state.sheetHoldsAnything()) {
                state.openSheet();
            }
            result.placements.push_back(state.place(part, k));
            state.openSheet();
            continue;
        }
        const bool rowEmpty = state.rowDepth == 0;
        // Only the width is tested: longer parts come first, so the row's first part already
        // settled the length.
        if (!rowEmpty && state.rowFill + k + part.width <= W + PACK_TOLERANCE) {
            result.placements.push_back(state.place(part, k));
            continue;
        }
        if (!rowEmpty) {
            state.closeRow(k);
        }
        // With L 2 and kerf 0.003, a row 1.2 deep puts the next at 1.203; a part 0.9 long would
        // end at 2.103, so it starts a new sheet at z 0.
        if (state.rowStart + part.length > L + PACK_TOLERANCE) {
            state.openSheet();
        }
        result.placements.push_back(state.place(part, k));
    }
    result.baseCount = result.placements.empty() ? 0 : state.sheet + 1;
    return result;
}

}  // namespace tevro
