// The drawing pages of the cut-list PDF: the cut-list drawing rendered row by
// row onto paper through an orthographic camera from straight above, each page
// framed, titled and numbered on a transparent background.
#pragma once

#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cutlist/cutListPageGeometry.h"

namespace tevro {

class CutListDiagram;

namespace render {
class Environment;
}  // namespace render

struct CutListPdfPages {
    std::vector<QImage> images;  // whole pages, one per drawing page
    double lastPageBottomMm = 0;
};

struct CutListPagesResult {
    std::optional<CutListPdfPages> pages;  // none: the list has no stock piece
    std::string error;                     // why rendering failed, empty when it did not
};

// The font the pages' texts are drawn in (the interface's, which covers Japanese).
QFont cutListPageFont(double pixelSize, int weight);

// The diagram is only read.
CutListPagesResult renderCutListPages(const CutListDiagram& diagram,
                                      std::shared_ptr<render::Environment> environment,
                                      PdfOrientation orientation, PaperSize paper,
                                      const std::string& drawingTitle);

}  // namespace tevro
