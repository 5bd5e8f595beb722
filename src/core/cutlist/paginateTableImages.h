// The bill-of-materials tables cut into bands that fit the pages of the PDF:
// under the drawing on its last page, then on pages of their own, breaking only
// where a table allows it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace tevro {

inline constexpr double TABLE_PIXELS_PER_MM = 300 / 25.4;

struct TableExtent {
    double heightMm = 0;
    // Where a page may break, from the table's top: after every row but the last.
    std::vector<double> cutOffsetsMm;
};

struct TableSlice {
    std::size_t itemIndex = 0;
    double srcStartMm = 0;
    double srcEndMm = 0;
    int pageOffset = 0;  // 0: the last drawing page; 1: the first added page, ...
    double topMm = 0;
};

struct TablePagination {
    std::vector<TableSlice> slices;
    int extraPageCount = 0;
};

struct TablePageArea {
    std::optional<double> startBottomMm;  // none: the first page is empty
    double drawTopMm = 0;
    double drawBottomMm = 0;
    double gapMm = 0;
};

TablePagination paginateTableImages(const std::vector<TableExtent>& items,
                                    const TablePageArea& area);

// The pixel rows of a band of a table image; `whole` when the band is the entire table.
struct TableBandPixels {
    bool whole = false;
    int startPx = 0;
    int heightPx = 0;
};
TableBandPixels tableBandPixels(double tableHeightMm, double fromMm, double toMm);

}  // namespace tevro
