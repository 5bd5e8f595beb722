#include "app/cutlist/summaryTableImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/cutlist/renderCutListPages.h"
#include "app/panels/uiText.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/currencyFormat.h"
#include "core/cutlist/paginateTableImages.h"
#include "core/records/units.h"

namespace tevro {
namespace {

constexpr double TITLE_FONT_PT = 12;
constexpr double ROW_FONT_PT = 9;
constexpr double TITLE_HEIGHT_MM = 8;
constexpr double TITLE_GAP_MM = 2;
constexpr double HEADER_HEIGHT_MM = 6;
constexpr double ROW_HEIGHT_MM = 5.5;
constexpr double TABLE_BOTTOM_GAP_MM = 2;
constexpr double FOOTER_HEIGHT_MM = 6;
constexpr double BOTTOM_MARGIN_MM = 2;
constexpr double PADDING_MM = 2;
constexpr double ELLIPSIS_SLACK_MM = 1;

double tablePx(double mm) {
    return mm * TABLE_PIXELS_PER_MM;
}

QFont tableFont(double points, bool bold) {
    return cutListPageFont(std::round(points * 300 / 72), bold ? QFont::Bold : QFont::Normal);
}

// Shortened from the end with "…"; nothing when not even one character fits.
QString fitText(const QFontMetricsF& metrics, const QString& text, double widthMm) {
    const QString out = metrics.elidedText(text, Qt::ElideRight, tablePx(widthMm));
    return out == QString(QChar(0x2026)) && text != out ? QString() : out;
}

// Draws one table from top to bottom in millimetres of its own.
class TablePainter {
  public:
    TablePainter(QImage& image, double widthMm) : _p(&image), _w(widthMm) {
        _p.setRenderHint(QPainter::Antialiasing);
        _p.setRenderHint(QPainter::TextAntialiasing);
        _p.setPen(Qt::black);
    }
    double inner() const { return _w - 2 * PADDING_MM; }
    double width() const { return _w; }

    void title(const QString& text) {
        _p.setFont(tableFont(TITLE_FONT_PT, true));
        left(text, PADDING_MM, 0, TITLE_HEIGHT_MM);
        rule(TITLE_HEIGHT_MM, 0.3);
        _y = TITLE_HEIGHT_MM + TITLE_GAP_MM;
    }
    void beginRow(bool bold) {
        _p.setFont(tableFont(ROW_FONT_PT, bold));
        _rowTop = _y;
    }
    void endRow(double height) { _y = _rowTop + height; }
    double y() const { return _y; }
    void rule(double yMm, double widthMm) {
        _p.save();
        _p.setPen(QPen(Qt::black, std::max(1.0, tablePx(widthMm))));
        _p.drawLine(QPointF(tablePx(PADDING_MM), tablePx(yMm)), QPointF(tablePx(_w - PADDING_MM), tablePx(yMm)));
        _p.restore();
    }
    void skip(double mm) { _y += mm; }
    // Left from x, cut to end at `columnEnd` less the slack.
    void cell(const QString& text, double x, double columnEnd) {
        left(fitText(_p.fontMetrics(), text, columnEnd - x - ELLIPSIS_SLACK_MM), x, _rowTop,
             rowHeight());
    }
    void right(const QString& text, double rightEdge) {
        const double w = _p.fontMetrics().horizontalAdvance(text);
        baseline(text, tablePx(rightEdge) - w, _rowTop, rowHeight());
    }
    void setRowHeight(double mm) { _rowHeight = mm; }

  private:
    double rowHeight() const { return _rowHeight; }
    void left(const QString& text, double x, double top, double height) {
        baseline(text, tablePx(x), top, height);
    }
    void baseline(const QString& text, double xPx, double top, double height) {
        const QFontMetricsF m(_p.font());
        const double centre = tablePx(top + height / 2);
        _p.drawText(QPointF(xPx, centre + (m.ascent() - m.descent()) / 2), text);
    }

    QPainter _p;
    double _w;
    double _y = 0;
    double _rowTop = 0;
    double _rowHeight = ROW_HEIGHT_MM;
};

double tableHeightMm(std::size_t rows) {
    return TITLE_HEIGHT_MM + TITLE_GAP_MM + HEADER_HEIGHT_MM + double(rows) * ROW_HEIGHT_MM +
           (rows > 0 ? TABLE_BOTTOM_GAP_MM + FOOTER_HEIGHT_MM : 0) + BOTTOM_MARGIN_MM;
}

TableImage blankTable(std::size_t rows, double widthMm, const QString& label) {
    TableImage table;
    table.widthMm = widthMm;
    table.heightMm = tableHeightMm(rows);
    table.label = label;
    for (std::size_t k = 1; k < rows; ++k) {
        table.cutOffsetsMm.push_back(TITLE_HEIGHT_MM + TITLE_GAP_MM + HEADER_HEIGHT_MM +
                                     double(k) * ROW_HEIGHT_MM);
    }
    table.image = QImage(int(std::ceil(tablePx(widthMm))), int(std::ceil(tablePx(table.heightMm))),
                         QImage::Format_RGB32);
    table.image.fill(Qt::white);
    return table;
}

QString moneyOrDash(const std::optional<double>& amount) {
    return amount ? QString::fromStdString(formatCurrency(*amount)) : QStringLiteral("-");
}

QString weightOrDash(const std::optional<double>& kg) {
    return kg ? QString::fromStdString(formatWeight(*kg)) : QStringLiteral("-");
}

}  // namespace

TableImage renderCutListSummaryImage(const CutListSummary& summary, double widthMm) {
    TableImage table = blankTable(summary.groups.size(), widthMm,
                                  uiText("cutlist.pdfBody.materialSummaryTitle"));
    TablePainter t(table.image, widthMm);
    const double p = PADDING_MM;
    const double w = t.inner();
    t.title(table.label);
    t.setRowHeight(HEADER_HEIGHT_MM);
    t.beginRow(true);
    t.cell(uiText("cutlist.pdfBody.colName"), p + 1, p + 0.5 * w);
    t.right(uiText("cutlist.pdfBody.colCount"), p + 0.6 * w);
    t.right(uiText("cutlist.pdfBody.colUtilization"), p + 0.7 * w);
    t.right(uiText("cutlist.pdfBody.colSubtotal"), p + 0.84 * w);
    t.right(uiText("cutlist.pdfBody.colWeight"), t.width() - p);
    t.endRow(HEADER_HEIGHT_MM);
    t.rule(t.y(), 0.2);
    t.setRowHeight(ROW_HEIGHT_MM);
    for (const CutListSummaryGroup& g : summary.groups) {
        t.beginRow(false);
        t.cell(QString::fromStdString(g.name + " (" + g.sizeText + ")"), p + 1, p + 0.5 * w);
        t.right(QString::number(g.baseCount) +
                    uiText(g.isOneDimensional ? "cutlist.pdfBody.unitPiece"
                                              : "cutlist.pdfBody.unitSheet"),
                p + 0.6 * w);
        t.right(QString::number(std::lround(g.utilization * 100)) + "%", p + 0.7 * w);
        t.right(moneyOrDash(g.subtotalYen), p + 0.84 * w);
        t.right(weightOrDash(g.weightKg), t.width() - p);
        t.endRow(ROW_HEIGHT_MM);
    }
    if (summary.groups.empty()) {
        return table;
    }
    t.skip(TABLE_BOTTOM_GAP_MM);
    t.rule(t.y(), 0.3);
    t.setRowHeight(FOOTER_HEIGHT_MM);
    t.beginRow(true);
    t.cell(uiText("cutlist.pdfBody.cutsTpl", {{"n", summary.totalCutCount}}), p, p + 0.5 * w);
    if (summary.totalPriceYen) {
        t.right(uiText("cutlist.pdfBody.totalLabel"), p + 0.7 * w);
        t.right(moneyOrDash(summary.totalPriceYen), p + 0.84 * w);
    }
    if (summary.totalWeightKg) {
        t.right(weightOrDash(summary.totalWeightKg), t.width() - p);
    }
    return table;
}

TableBand sliceTableImage(const TableImage& table, double fromMm, double toMm) {
    const TableBandPixels band = tableBandPixels(table.heightMm, fromMm, toMm);
    if (band.whole) {
        return {table.image, table.heightMm};
    }
    return {table.image.copy(0, band.startPx, table.image.width(), band.heightPx), toMm - fromMm};
}

}  // namespace tevro
