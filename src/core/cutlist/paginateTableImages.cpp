/*
 * Walks through the tables in order, keeping the current page and the bottom of what was last laid
 * on it. The rest of a table goes down whole if it fits; otherwise it is cut at the last allowed
 * offset that does, and the remainder moves to the next page. Without such an offset, a page
 * already in use is left as it is, while a fresh one gets a forced cut.
 */
#include "core/cutlist/paginateTableImages.h"

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

constexpr double TOLERANCE_MM = 0.01;
// A forced band takes at least this much, so the loop advances even when the page area has no
// height.
constexpr double MIN_FORCED_BAND_MM = 1;

struct PageState {
    int page = 0;
    bool fresh = true;
    double bottom = 0;
};

std::optional<double> lastCutWithin(const TableExtent& table, double consumed, double limit) {
    std::optional<double> best;
    for (double cut : table.cutOffsetsMm) {
        if (cut > consumed + TOLERANCE_MM && cut <= limit + TOLERANCE_MM) {
            best = std::max(best.value_or(cut), cut);
        }
    }
    return best;
}

}  // namespace

TablePagination paginateTableImages(const std::vector<TableExtent>& items,
                                    const TablePageArea& area) {
    TablePagination out;
    PageState state;
    state.fresh = !area.startBottomMm;
    state.bottom = area.startBottomMm.value_or(area.drawTopMm);
    for (std::size_t index = 0; index < items.size(); ++index) {
        const TableExtent& table = items[index];
        if (table.heightMm <= TOLERANCE_MM) {
            continue;
        }
        double consumed = 0;
        while (consumed < table.heightMm - TOLERANCE_MM) {
            // The gap separates a table from what lies above it, so a fresh page has none. With
            // the page area from 20 to 280, a bottom at 250 and a gap of 5, 25 mm are free from
            // 255 on; a 100 mm table with cuts at 10, 20 and 30 leaves its first 20 mm here and
            // the other 80 on the next page.
            const double freeTop = state.fresh ? area.drawTopMm : state.bottom + area.gapMm;
            const double free = area.drawBottomMm - freeTop;
            const double rest = table.heightMm - consumed;
            if (rest <= free + TOLERANCE_MM) {
                out.slices.push_back({index, consumed, table.heightMm, state.page, freeTop});
                state.bottom = freeTop + rest;
                state.fresh = false;
                break;
            }
            if (const std::optional<double> cut = lastCutWithin(table, consumed, consumed + free)) {
                out.slices.push_back({index, consumed, *cut, state.page, freeTop});
                consumed = *cut;
            } else if (state.fresh) {
                const double end =
                    std::min(table.heightMm, consumed + std::max(free, MIN_FORCED_BAND_MM));
                out.slices.push_back({index, consumed, end, state.page, freeTop});
                consumed = end;
            }
            ++state.page;
            state.fresh = true;
        }
    }
    out.extraPageCount = state.page;
    return out;
}

TableBandPixels tableBandPixels(double tableHeightMm, double fromMm, double toMm) {
    if (fromMm <= TOLERANCE_MM && toMm >= tableHeightMm - TOLERANCE_MM) {
        return {true, 0, int(std::ceil(tableHeightMm * TABLE_PIXELS_PER_MM))};
    }
    // Start and height are rounded separately, and a band keeps at least one pixel row. From 25.4
    // to 50.8 mm gives start 300 and height 300.
    return {false, int(std::lround(fromMm * TABLE_PIXELS_PER_MM)),
            std::max(1, int(std::lround((toMm - fromMm) * TABLE_PIXELS_PER_MM)))};
}

}  // namespace tevro
