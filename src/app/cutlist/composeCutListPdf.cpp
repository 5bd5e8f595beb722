/*
 * Turns page pictures and table pictures into finished sheets, then writes the sheets as a PDF
 * with one full-page picture each. The paginator decides which slice of which table lands on which
 * sheet; slices first go under the last drawing page and then onto blank sheets added as needed.
 * Sheets are composed in pixels at the density of the first page picture, while the PDF painter is
 * scaled so that page code works in millimetres. An added sheet carries a caption, which is what
 * makes the PDF step draw the frame and footer text over it. Saving is a separate step that
 * answers through a callback.
 */
#include "app/cutlist/composeCutListPdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

#include "app/cutlist/pdfPaperUnits.h"
#include "app/project/FileDialogService.h"
#include "config/EmbeddedAssetTable.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/paginateTableImages.h"
#include "core/cutlist/pdfFileNames.h"

namespace tevro {
namespace {

constexpr double TABLE_GAP_MM = 4;
constexpr double CAPTION_PT = 9;
constexpr double FRAME_LINE_MM = 0.3;
constexpr const char* CAPTION_FONT_PATH = "/fonts/MPLUS1/Mplus1-Regular.otf";

QPageSize pageSizeOf(PaperSize paper) {
    return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

// Transparent, so that only the table bands mark the page. The pixel size is rounded from
// millimetres: a 210 mm wide page at 12 px/mm becomes 2520 pixels.
QImage blankSheet(const CutListPageGeometry& g, double pxPerMm) {
    QImage image(int(std::lround(g.widthMm * pxPerMm)), int(std::lround(g.heightMm * pxPerMm)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The band is stretched over the full width of the drawing area and its height in millimetres, so
// its own pixel density need not match the sheet's. The painter ends on return, which leaves the
// sheet free for the next band.
void drawBand(QImage& sheet, const TableBand& band, double topMm, const CutListPageGeometry& g,
              double pxPerMm) {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(g.drawLeftMm * pxPerMm, topMm * pxPerMm, g.drawWidthMm * pxPerMm,
                       band.heightMm * pxPerMm),
                band.image);
}

}  // namespace

std::vector<CutListSheet> composeCutListSheets(const CutListPdfInput& input) {
    if (input.pageImages.empty()) {
        return {};
    }
    const CutListPageGeometry g = cutListPageGeometry(input.orientation, input.paper);
    // The first picture sets the density for blank sheets and bands alike: 2520 pixels over 210 mm
    // give 12 px/mm. Pages of another pixel width would get their bands in the wrong place.
    const double pxPerMm = input.pageImages.front().width() / g.widthMm;
    std::vector<CutListSheet> sheets;
    for (const QImage& page : input.pageImages) {
        // The same format as the blank sheets. Painting on the sheet later leaves the caller's
        // picture alone, because a QImage detaches when it is written to.
        sheets.push_back({page.convertToFormat(QImage::Format_ARGB32_Premultiplied), {}});
    }
    // One extent per table in the same order, since a slice names its table by index into this
    // list.
    std::vector<TableExtent> extents;
    for (const TableImage& table : input.tables) {
        extents.push_back({table.heightMm, table.cutOffsetsMm});
    }
    const TablePagination pagination = paginateTableImages(
        extents, {input.lastPageBottomMm.value_or(g.drawTopMm), g.drawTopMm,
                  g.drawTopMm + g.drawHeightMm, TABLE_GAP_MM});
    // Taken before the loop, because sheets grows inside it and page offsets count from the last
    // drawing page. With 3 drawing pages, offset 0 is index 2 and offset 1 is index 3, the first
    // added sheet.
    const std::size_t drawingPages = sheets.size();
    for (const TableSlice& slice : pagination.slices) {
        const TableImage& table = input.tables[slice.itemIndex];
        const std::size_t index = drawingPages - 1 + std::size_t(slice.pageOffset);
        while (sheets.size() <= index) {
            // The table whose slice first needs the sheet gives it its caption; later slices on
            // the same sheet leave that caption as it is.
            sheets.push_back({blankSheet(g, pxPerMm), table.label});
        }
        drawBand(sheets[index].image, sliceTableImage(table, slice.srcStartMm, slice.srcEndMm),
                 slice.topMm, g, pxPerMm);
    }
    return sheets;
}

namespace {

// Expects the painter in millimetres for the frame, and gives it back with that transform, since
// only the text part works in dots.
void drawCaptionFrame(QPainter& p, const CutListPageGeometry& g, const QString& caption) {
    p.setPen(QPen(Qt::black, FRAME_LINE_MM));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(PAGE_FRAME_INSET_MM, PAGE_FRAME_INSET_MM, g.edgeWidthMm, g.edgeHeightMm));
    // Text in device dots: a pixel size in millimetres would round to whole millimetres.
    p.save();
    p.resetTransform();
    const double dotsPerMm = PDF_PAINTER_DPI / 25.4;
    QFont scaled(pdfCaptionFontFamily());
    // 9 pt is 3.175 mm, which at about 47.24 dots per mm comes to 150 dots, so rounding to a whole
    // pixel size costs nothing visible.
    scaled.setPixelSize(int(std::lround(CAPTION_PT * 25.4 / 72 * dotsPerMm)));
    p.setFont(scaled);
    // Measured after the font is set, as the width is in that font's dots; half of it shifts the
    // text left so that it is centred on the page.
    const double w = p.fontMetrics().horizontalAdvance(caption);
    p.drawText(QPointF(g.widthMm / 2 * dotsPerMm - w / 2, g.footerBaselineY * dotsPerMm), caption);
    p.restore();
}

}  // namespace

QString pdfCaptionFontFamily() {
    // The lambda runs on the first call alone, so the font is registered once per process. The
    // fallback is remembered in the same way: when the font is missing or refused, later calls do
    // not try again.
    static const QString family = [] {
        const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
        if (auto bytes = assets.get(CAPTION_FONT_PATH)) {
            const int id = QFontDatabase::addApplicationFontFromData(
                QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                return families.front();
            }
        }
        return QStringLiteral("sans-serif");
    }();
    return family;
}

// The order of the blocks is the print order. A null figure or one without rows adds nothing,
// which keeps the promise in CutListPdfInput that no table is empty.
std::vector<TableImage> cutListTables(const CutListTableFigures& figures, double widthMm) {
    std::vector<TableImage> tables;
    if (figures.summary && hasTableRows(*figures.summary)) {
        tables.push_back(renderCutListSummaryImage(*figures.summary, widthMm));
    }
    if (figures.paint && hasTableRows(*figures.paint)) {
        tables.push_back(renderPaintSummaryImage(*figures.paint, widthMm));
    }
    if (figures.screws && hasTableRows(*figures.screws)) {
        tables.push_back(renderScrewSummaryImage(*figures.screws, widthMm));
    }
    if (figures.parts && hasTableRows(*figures.parts)) {
        tables.push_back(renderPartsSummaryImage(*figures.parts, widthMm));
    }
    return tables;
}

PdfDocument composeCutListPdf(const CutListPdfInput& input) {
    if (input.pageImages.empty()) {
        return {{}, "composeCutListPdf: there are no page images"};
    }
    const CutListPageGeometry g = cutListPageGeometry(input.orientation, input.paper);
    const std::vector<CutListSheet> sheets = composeCutListSheets(input);
    const QByteArray bytes = writePdfPages(
        input.paper, input.orientation,
        QString::fromStdString(cutListDrawingTitle(input.drawingTitle)), sheets.size(),
        [&](QPainter& p, std::size_t i) {
            // The picture is fitted to the page in millimetres, so its pixel count affects
            // sharpness but not size.
            p.drawImage(QRectF(0, 0, g.widthMm, g.heightMm), sheets[i].image);
            if (sheets[i].caption) {
                drawCaptionFrame(p, g, *sheets[i].caption);
            }
        });
    return {bytes, {}};
}

QByteArray writePdfPages(PaperSize paper, PdfOrientation orientation, const QString& title,
                         std::size_t pageCount,
                         const std::function<void(QPainter&, std::size_t page)>& drawPage) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Size, orientation and margins are set before the painter begins, because that is when the
    // first page is started. The zero margins put the painter's origin at the paper's corner
    // instead of inside a border.
    QPdfWriter writer(&buffer);
    writer.setResolution(PDF_PAINTER_DPI);
    writer.setPageSize(pageSizeOf(paper));
    writer.setPageOrientation(orientation == PdfOrientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setTitle(title);
    QPainter p(&writer);
    // Pictures as Flate, never JPEG: the drawings are lines and text.
    p.setRenderHint(QPainter::LosslessImageRendering);
    // One unit becomes one millimetre: 1200 / 25.4 is about 47.24 dots.
    p.scale(PDF_PAINTER_DPI / 25.4, PDF_PAINTER_DPI / 25.4);
    for (std::size_t i = 0; i < pageCount; ++i) {
        // Beginning the painter already opened the first page, so a new one is asked for only
        // between pages; doing it for page 0 would put a blank page in front.
        if (i > 0) {
            writer.newPage();
        }
        drawPage(p, i);
    }
    // The closing parts of the PDF are written when painting ends, so this has to come before the
    // bytes are returned.
    p.end();
    return bytes;
}

void savePdfDocument(FileDialogService& files, const PdfDocument& document,
                     const std::string& fileBaseName, PdfSaveAnswer done) {
    files.savePdfFile(document.bytes, fileBaseName,
                      [done = std::move(done)](std::optional<std::string> path, std::string error) {
                          PdfSaveOutcome outcome;
                          // Worked out before path and error are moved from. Neither a path nor an
                          // error means the user closed the dialog; an error alone is a failure
                          // and not a cancel.
                          outcome.canceled = !path && error.empty();
                          outcome.savedPath = std::move(path);
                          outcome.error = std::move(error);
                          done(std::move(outcome));
                      });
}

}  // namespace tevro
