/*
 * Computes the page layout in millimetres and the matching raster size from orientation and paper,
 * and picks an orientation from the stock lengths. pdfDrawArea is derived from
 * cutListPageGeometry, so the two cannot drift apart.
 */
#include "core/cutlist/cutListPageGeometry.h"

#include "core/cutlist/CutListDiagram.h"

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

constexpr double FRAME_INSET_MM = 8;
constexpr double RASTER_LONG_SIDE_PX = 2920;
constexpr double LANDSCAPE_ABOVE_M = 2;

}  // namespace

PaperSizeMm paperSizeMm(PaperSize paper) {
    return paper == PaperSize::Letter ? PaperSizeMm{215.9, 279.4} : PaperSizeMm{210, 297};
}

CutListPageGeometry cutListPageGeometry(PdfOrientation orientation, PaperSize paper) {
    const PaperSizeMm size = paperSizeMm(paper);
    CutListPageGeometry g;
    const bool portrait = orientation == PdfOrientation::Portrait;
    g.widthMm = portrait ? size.shortSide : size.longSide;
    g.heightMm = portrait ? size.longSide : size.shortSide;
    g.edgeWidthMm = g.widthMm - 2 * FRAME_INSET_MM;
    g.edgeHeightMm = g.heightMm - 2 * FRAME_INSET_MM;
    g.drawLeftMm = FRAME_INSET_MM + 2;
    g.drawTopMm = FRAME_INSET_MM + 8;
    g.drawWidthMm = g.edgeWidthMm - 4;
    // The 8 mm above the drawing matches drawTopMm; the 6 and 2 keep room below it for the footer.
    // A4 portrait gives a frame of 194 x 281 and a drawing area of 190 x 265.
    g.drawHeightMm = g.edgeHeightMm - 8 - 6 - 2;
    g.footerBaselineY = FRAME_INSET_MM + g.edgeHeightMm - 2;
    // The shorter side follows the drawing area's ratio, so the image is not stretched: A4
    // portrait gives 2094 x 2920 px, landscape 2920 x 1876.
    if (g.drawWidthMm >= g.drawHeightMm) {
        g.rtWidth = int(RASTER_LONG_SIDE_PX);
        g.rtHeight = int(std::lround(RASTER_LONG_SIDE_PX * g.drawHeightMm / g.drawWidthMm));
    } else {
        g.rtHeight = int(RASTER_LONG_SIDE_PX);
        g.rtWidth = int(std::lround(RASTER_LONG_SIDE_PX * g.drawWidthMm / g.drawHeightMm));
    }
    return g;
}

PdfDrawArea pdfDrawArea(PdfOrientation orientation, PaperSize paper) {
    const CutListPageGeometry g = cutListPageGeometry(orientation, paper);
    return {g.drawTopMm, g.drawTopMm + g.drawHeightMm, g.drawLeftMm, g.drawWidthMm};
}

PdfOrientation suggestPdfOrientation(const CutListDiagram& diagram) {
    const std::vector<CutListBase*> bases = diagram.Bases();
    const bool anyLong = std::any_of(bases.begin(), bases.end(), [](const CutListBase* base) {
        // Exactly 2 m stays portrait, as does an empty list.
        return base->BaseLength() > LANDSCAPE_ABOVE_M;
    });
    return anyLong ? PdfOrientation::Landscape : PdfOrientation::Portrait;
}

}  // namespace tevro
