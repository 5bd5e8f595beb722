#include "app/cutlist/exportCutListPdf.h"

#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/renderCutListPages.h"
#include "core/cutlist/pdfFileNames.h"

namespace tevro {

void exportCutListPdf(CutListViewManager& manager, FileDialogService& files,
                      const std::string& drawingTitle, PdfOrientation orientation,
                      PaperSize paper, PdfSaveAnswer done) {
    CutListPagesResult pages = renderCutListPages(manager.Diagram(), manager.environment(),
                                                  orientation, paper, drawingTitle);
    if (!pages.error.empty()) {
        done({false, std::nullopt, pages.error});
        return;
    }
    if (!pages.pages) {
        done({});
        return;
    }
    const CutListSummary summary = manager.Summarize();
    CutListPdfInput input;
    input.pageImages = std::move(pages.pages->images);
    input.lastPageBottomMm = pages.pages->lastPageBottomMm;
    input.drawingTitle = drawingTitle;
    input.orientation = orientation;
    input.paper = paper;
    input.tables = cutListTables(&summary, cutListPageGeometry(orientation, paper).drawWidthMm);
    const PdfDocument document = composeCutListPdf(input);
    if (!document.error.empty()) {
        done({false, std::nullopt, document.error});
        return;
    }
    savePdfDocument(files, document, cutListPdfFileName(drawingTitle), std::move(done));
}

}  // namespace tevro
