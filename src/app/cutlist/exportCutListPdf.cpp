/*
 * Takes a cut list from its diagram to a saved PDF: the drawing pages are rendered, the figures
 * gathered and turned into tables, the sheets composed and the result handed to the save dialog. A
 * failure before saving ends the run and is reported through the callback, as is the outcome of
 * the dialog.
 */
#include "app/cutlist/exportCutListPdf.h"

#include "app/cutlist/CutListSummaryPanel.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/renderCutListPages.h"
#include "core/cutlist/pdfFileNames.h"
#include "core/paint/PaintSource.h"

namespace tevro {

// Leaves summary untouched, so the caller has to fill it separately. One name order serves both
// paints and parts.
void CutListFigures::takeAggregates(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                    const PaintSource& paints) {
    const TextOrder order = summaryNameOrder();
    paint = aggregatePaint(objects, paints, order);
    screws = aggregateScrews(objects);
    parts = aggregatePurchasedParts(objects, order);
}

// The result points into this object, so these figures must outlive it and stay in place while the
// tables are rendered.
CutListTableFigures CutListFigures::all() const {
    return {&summary, &paint, &screws, &parts};
}

CutListTableFigures CutListFigures::included(const PdfSummaryToggles& toggles) const {
    return {toggles.cutList ? &summary : nullptr, toggles.paint ? &paint : nullptr,
            toggles.screw ? &screws : nullptr, toggles.parts ? &parts : nullptr};
}

CutListFigures cutListFigures(CutListViewManager& manager, const PaintSource& paints) {
    CutListFigures figures;
    figures.summary = manager.Summarize();
    figures.takeAggregates(manager.design().objects.objects(), paints);
    return figures;
}

void exportCutListPdf(CutListViewManager& manager, FileDialogService& files,
                      const std::string& drawingTitle, PdfOrientation orientation,
                      PaperSize paper, PdfSaveAnswer done) {
    CutListPagesResult pages = renderCutListPages(manager.Diagram(), manager.environment(),
                                                  orientation, paper, drawingTitle);
    if (!pages.error.empty()) {
        done({false, std::nullopt, pages.error});
        return;
    }
    // No pages and no error means there was nothing to draw; the default outcome has no path, no
    // error and is not cancelled.
    if (!pages.pages) {
        done({});
        return;
    }
    const CutListFigures figures = cutListFigures(manager, paintSource());
    CutListPdfInput input;
    input.pageImages = std::move(pages.pages->images);
    input.lastPageBottomMm = pages.pages->lastPageBottomMm;
    input.drawingTitle = drawingTitle;
    input.orientation = orientation;
    input.paper = paper;
    // Tables are rendered at the width that composeCutListSheets later draws them at, so text
    // keeps its intended size.
    input.tables = cutListTables(figures.all(), cutListPageGeometry(orientation, paper).drawWidthMm);
    const PdfDocument document = composeCutListPdf(input);
    if (!document.error.empty()) {
        done({false, std::nullopt, document.error});
        return;
    }
    savePdfDocument(files, document, cutListPdfFileName(drawingTitle), std::move(done));
}

}  // namespace tevro
