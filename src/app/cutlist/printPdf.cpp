/*
 * Paints laid-out print pages into opaque pictures and puts such pictures into a landscape PDF.
 * Layout positions arrive in millimetres and are multiplied by PRINT_PIXELS_PER_MM here, text
 * sizes included. The PDF step only places the finished pictures, so titles and captions are part
 * of the picture and not PDF text.
 */
#include "app/cutlist/printPdf.h"

#include <QPainter>

#include <cmath>

#include "app/cutlist/pdfPaperUnits.h"
#include "app/cutlist/renderCutListPages.h"
#include "core/cutlist/pdfFileNames.h"

namespace tevro {
namespace {

const QColor PRINT_FRAME_COLOR(0xbb, 0xbb, 0xbb);
const QColor TITLE_COLOR(0x22, 0x22, 0x22);
const QColor CAPTION_COLOR(0x44, 0x44, 0x44);
const QColor EMPTY_SLOT_COLOR(0xdd, 0xdd, 0xdd);

QRectF mmRect(double x, double y, double w, double h) {
    const double k = PRINT_PIXELS_PER_MM;
    return QRectF(x * k, y * k, w * k, h * k);
}

// Sets its own pen, brush and font before using them, as the painter is shared by all slots of a
// page and keeps what the previous one left.
void drawSlot(QPainter& p, const PrintSlot& slot, const PrintPictures& pictures) {
    const QRectF box = mmRect(slot.imageX, slot.imageY, slot.imageW, slot.imageH);
    auto it = pictures.find(slot.source->viewKey);
    // A picture that failed to draw is stored as null or not at all; both get the empty frame, so
    // the page layout stays the same.
    if (it != pictures.end() && !it->second.isNull()) {
        p.drawImage(box, it->second);
    } else {
        p.setPen(QPen(EMPTY_SLOT_COLOR, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    }
    if (slot.drawCaption) {
        p.setPen(CAPTION_COLOR);
        // 8 pt is about 2.82 mm, or about 34 pixels at 12 px/mm.
        p.setFont(cutListPageFont(8 * MM_PER_POINT * PRINT_PIXELS_PER_MM, QFont::Medium));
        const QString caption = QString::fromStdString(slot.source->caption);
        const double w = p.fontMetrics().horizontalAdvance(caption);
        p.drawText(QPointF(slot.captionCenterX * PRINT_PIXELS_PER_MM - w / 2,
                           slot.captionBaselineY * PRINT_PIXELS_PER_MM),
                   caption);
    }
}

}  // namespace

std::vector<QImage> renderPrintPages(const std::vector<PrintPage>& pages,
                                     const PrintPictures& pictures) {
    const double k = PRINT_PIXELS_PER_MM;
    std::vector<QImage> out;
    for (const PrintPage& page : pages) {
        // A landscape A4 page of 297 by 210 mm becomes 3564 by 2520 pixels. The format has no
        // alpha, so the white fill is the paper.
        QImage image(int(std::lround(page.pageWidthMm * k)), int(std::lround(page.pageHeightMm * k)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(QPen(PRINT_FRAME_COLOR, 1));
        // The inset is taken off twice in each direction, once per edge: 297 mm leaves a frame 281
        // mm wide.
        p.drawRect(mmRect(PAGE_FRAME_INSET_MM, PAGE_FRAME_INSET_MM, page.pageWidthMm - 2 * PAGE_FRAME_INSET_MM,
                          page.pageHeightMm - 2 * PAGE_FRAME_INSET_MM));
        p.setPen(TITLE_COLOR);
        p.setFont(cutListPageFont(10 * MM_PER_POINT * k, QFont::Medium));
        const QString right = QString::fromStdString(page.titleRight);
        p.drawText(QPointF(page.titleLeftX * k, page.titleBaselineY * k),
                   QString::fromStdString(page.titleLeft));
        // The right title ends at titleRightX, so its measured width is subtracted; the title font
        // must already be set for that measure to fit.
        p.drawText(QPointF(page.titleRightX * k - p.fontMetrics().horizontalAdvance(right),
                           page.titleBaselineY * k),
                   right);
        for (const PrintSlot& slot : page.slots) {
            drawSlot(p, slot, pictures);
        }
        // The painter has to let go of the image before it is moved into the result.
        p.end();
        out.push_back(std::move(image));
    }
    return out;
}

PdfDocument composePrintPdf(const std::vector<QImage>& pageImages, const std::string& title,
                            PaperSize paper) {
    if (pageImages.empty()) {
        return {{}, "composePrintPdf: no page images were given"};
    }
    // The paper should be the one the pages were laid out for, since each picture is stretched to
    // this page size and other proportions would distort it.
    const PrintPageGeometry g = printPageGeometry(paper);
    const QByteArray bytes = writePdfPages(
        paper, PdfOrientation::Landscape, QString::fromStdString(printDrawingTitle(title)),
        pageImages.size(), [&](QPainter& p, std::size_t i) {
            p.drawImage(QRectF(0, 0, g.pageWidthMm, g.pageHeightMm), pageImages[i]);
        });
    return {bytes, {}};
}

}  // namespace tevro
