/*
 * Turns the items of a cut-list diagram into rows, then fills pages with them in one greedy pass
 * in list order. Heights are compared in metres, so the page height is first converted with the
 * scale that the drawing width dictates. A row that overflows closes the page; titles left at its
 * end move on to the next page and the shortened page is measured again.
 */
#include "core/cutlist/planCutListPages.h"

#include "core/cutlist/CutListDiagram.h"
#include "core/cutlist/CutListTitle.h"

#include <algorithm>

namespace tevro {
namespace {

// Serves both to accept a row and to choose the page scale, so rounding alone does not shrink a
// page whose rows were accepted.
constexpr double FIT_TOLERANCE = 1e-9;

struct PageFill {
    std::vector<std::size_t> rows;
    double y = PDF_FIRST_ROW_TOP;
    double contentBottom = PDF_FIRST_ROW_TOP;
};

double rowTop(const PageFill& page, const std::vector<CutListPageRow>& rows, std::size_t i) {
    // The extra gap only parts a title from a piece above it; at the top of a page or below
    // another title it is 0.
    const bool afterPiece = !page.rows.empty() && !rows[page.rows.back()].title;
    return page.y + (rows[i].title && afterPiece ? CUT_LIST_BASE_GAP : 0);
}

void place(PageFill& page, const std::vector<CutListPageRow>& rows, std::size_t i) {
    const double top = rowTop(page, rows, i);
    page.rows.push_back(i);
    page.contentBottom = std::max(page.contentBottom, top + rows[i].contentHeight);
    page.y = top + rows[i].rowHeight;
}

// Where the page's rows end when placed again from the top (after dropping a title).
PageFill refill(const std::vector<CutListPageRow>& rows, std::size_t first, std::size_t end) {
    PageFill page;
    for (std::size_t i = first; i < end; ++i) {
        place(page, rows, i);
    }
    return page;
}

}  // namespace

std::vector<CutListPageRow> cutListPageRows(const CutListDiagram& diagram) {
    std::vector<CutListPageRow> rows;
    for (const auto& item : diagram.ItemList()) {
        if (const auto* base = dynamic_cast<const CutListBase*>(item.get())) {
            rows.push_back({false, base->BaseWidth(), base->BaseWidth() + CUT_LIST_BASE_GAP});
        } else if (dynamic_cast<const CutListTitle*>(item.get())) {
            rows.push_back(
                {true, CUT_LIST_TITLE_HEIGHT, CUT_LIST_TITLE_HEIGHT + CUT_LIST_TITLE_GAP});
        }
    }
    return rows;
}

double cutListModelWidth(double longestPieceM) {
    return std::clamp(longestPieceM, 1.0, 4.0) + PDF_ROW_LEFT_MARGIN + PDF_ROW_RIGHT_MARGIN;
}

CutListPagesPlan planCutListPages(const std::vector<CutListPageRow>& rows, double longestPieceM,
                                  double drawWidthMm, double drawHeightMm) {
    CutListPagesPlan plan;
    plan.modelWidth = cutListModelWidth(longestPieceM);
    plan.scale = drawWidthMm / plan.modelWidth;
    // For example, 270 mm across 3 m gives 90 mm per metre, so a height of 180 mm holds 2 m of
    // rows.
    const double pageHeight = drawHeightMm / plan.scale;
    std::size_t next = 0;
    while (next < rows.size()) {
        PageFill page;
        while (next < rows.size()) {
            const double top = rowTop(page, rows, next);
            // An empty page takes its first row however high it is; otherwise the outer loop would
            // never advance.
            if (!page.rows.empty() && top + rows[next].contentHeight > pageHeight + FIT_TOLERANCE) {
                break;
            }
            place(page, rows, next++);
        }
        if (next < rows.size()) {
            std::size_t keep = page.rows.size();
            while (keep > 0 && rows[page.rows[keep - 1]].title) {
                --keep;
            }
            // Dropping every title here would leave an empty page and the same rows to place again
            // without end.
            if (keep == 0) {
                // Only titles before a piece too wide for the page: they go with it.
                place(page, rows, next++);
            } else if (keep < page.rows.size()) {
                // The first dropped title opens the next page. The refill is needed because y and
                // contentBottom already count the dropped titles.
                next = page.rows[keep];
                page = refill(rows, page.rows.front(), next);
            }
        }
        CutListPagePlan out;
        out.firstRow = page.rows.front();
        out.endRow = page.rows.back() + 1;
        // Content 2.5 m deep on a height of 180 mm is drawn at 72 mm per metre.
        out.scale = page.contentBottom > pageHeight + FIT_TOLERANCE
                        ? drawHeightMm / page.contentBottom
                        : plan.scale;
        out.bottom = page.y;
        plan.pages.push_back(out);
    }
    return plan;
}

}  // namespace tevro
