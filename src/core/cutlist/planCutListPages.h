// How the rows of the cut list fall onto the drawing pages of its PDF: the
// model width every page shows, which rows stand on which page, and the scale
// each page is drawn at.
#pragma once

#include <cstddef>
#include <vector>

namespace tevro {

class CutListDiagram;

inline constexpr double PDF_ROW_LEFT_MARGIN = 0.1;
inline constexpr double PDF_ROW_RIGHT_MARGIN = 0.3;
inline constexpr double PDF_FIRST_ROW_TOP = 0.05;

// One item of the list as a row: a title or a stock piece.
struct CutListPageRow {
    bool title = false;
    double contentHeight = 0;  // the title's height or the piece's width, metres
    double rowHeight = 0;      // with the gap below it
};

struct CutListPagePlan {
    std::size_t firstRow = 0;
    std::size_t endRow = 0;   // one past the last row
    double scale = 0;         // millimetres per metre
    double bottom = 0;        // where the last row with its gap ends, metres from the page top
};

struct CutListPagesPlan {
    double modelWidth = 0;  // metres across every page at the common scale
    double scale = 0;
    std::vector<CutListPagePlan> pages;
};

// The rows of the list in item order.
std::vector<CutListPageRow> cutListPageRows(const CutListDiagram& diagram);
// Width shown across a page: the longest piece between 1 and 4 m, plus the margins.
double cutListModelWidth(double longestPieceM);

// A page takes rows while their content ends above its foot; a title is never
// the last row of a page. A page whose rows cannot fit (a piece wider than the
// page is high, alone or after its title) is drawn at a smaller scale of its
// own, so that every piece of the list is printed whole.
CutListPagesPlan planCutListPages(const std::vector<CutListPageRow>& rows, double longestPieceM,
                                  double drawWidthMm, double drawHeightMm);

}  // namespace tevro
