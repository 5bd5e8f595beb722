// The cut-list PDF put together: every page one lossless picture over the
// whole page (a drawing page with the tables under it, or a page of tables),
// the pages of tables framed and captioned in vector text in the embedded
// M PLUS 1p font; and the file saved through the save dialog.
#pragma once

#include <QByteArray>
#include <QImage>

class QPainter;

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cutlist/summaryTableImage.h"
#include "core/cutlist/cutListPageGeometry.h"

namespace tevro {

class FileDialogService;
struct CutListSummary;

struct CutListPdfInput {
    std::vector<QImage> pageImages;
    std::string drawingTitle;
    PdfOrientation orientation = PdfOrientation::Portrait;
    PaperSize paper = PaperSize::A4;
    std::vector<TableImage> tables;  // in print order, none empty
    std::optional<double> lastPageBottomMm;
};

struct PdfDocument {
    QByteArray bytes;
    std::string error;  // empty when composed
};

// One sheet of the document: the drawing page with the tables under it, or a
// page of tables, which carries the caption of the table it begins with.
struct CutListSheet {
    QImage image;
    std::optional<QString> caption;
};
// The sheets the PDF will hold (also what the preview shows); none without page images.
std::vector<CutListSheet> composeCutListSheets(const CutListPdfInput& input);

PdfDocument composeCutListPdf(const CutListPdfInput& input);

// A document of `pageCount` pages of one paper and orientation, each drawn by
// `drawPage` with the painter in millimetres from the page's top-left corner.
QByteArray writePdfPages(PaperSize paper, PdfOrientation orientation, const QString& title,
                         std::size_t pageCount,
                         const std::function<void(QPainter&, std::size_t page)>& drawPage);

// The figures a PDF may print; a table left out (null) is not printed.
struct CutListTableFigures {
    const CutListSummary* summary = nullptr;
    const PaintAggregate* paint = nullptr;
    const ScrewAggregate* screws = nullptr;
    const PartsAggregate* parts = nullptr;
};
// The tables of the figures given, in print order, each only when it has rows.
std::vector<TableImage> cutListTables(const CutListTableFigures& figures, double widthMm);

// The font family of the PDF's own text, registered from the embedded file once.
QString pdfCaptionFontFamily();

struct PdfSaveOutcome {
    bool canceled = false;
    std::optional<std::string> savedPath;
    std::string error;
};
using PdfSaveAnswer = std::function<void(PdfSaveOutcome)>;

void savePdfDocument(FileDialogService& files, const PdfDocument& document,
                     const std::string& fileBaseName, PdfSaveAnswer done);

}  // namespace tevro
