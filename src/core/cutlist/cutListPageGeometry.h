// The paper of the cut-list PDF: page sizes, the frame, the drawing area and
// the raster the drawing pages are rendered at, plus the orientation the list
// suggests for itself.
#pragma once

#include "core/base/prefs/SettingsStore.h"

namespace tevro {

class CutListDiagram;

enum class PdfOrientation { Portrait, Landscape };

struct PaperSizeMm {
    double shortSide = 0;
    double longSide = 0;
};
PaperSizeMm paperSizeMm(PaperSize paper);

struct CutListPageGeometry {
    double widthMm = 0;
    double heightMm = 0;
    double edgeWidthMm = 0;   // the frame, 8 mm inside the page edge
    double edgeHeightMm = 0;
    double drawLeftMm = 0;
    double drawTopMm = 0;
    double drawWidthMm = 0;
    double drawHeightMm = 0;
    double footerBaselineY = 0;
    int rtWidth = 0;  // raster of the drawing area, the long side 2920 px
    int rtHeight = 0;
};
CutListPageGeometry cutListPageGeometry(PdfOrientation orientation, PaperSize paper = PaperSize::A4);

struct PdfDrawArea {
    double drawTopMm = 0;
    double drawBottomMm = 0;
    double drawLeftMm = 0;
    double drawWidthMm = 0;
};
PdfDrawArea pdfDrawArea(PdfOrientation orientation, PaperSize paper = PaperSize::A4);

// Landscape when any stock piece is longer than 2 m.
PdfOrientation suggestPdfOrientation(const CutListDiagram& diagram);

}  // namespace tevro
