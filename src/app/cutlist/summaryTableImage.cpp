/*
 * Paints the summary tables for materials, paint, screws and parts as images and cuts bands out of
 * them. One function per table turns its totals into a TableSpec, whose cells already hold their
 * text and their place in millimetres; drawSummaryTable then sizes a blank image from the number
 * of rows and paints the spec from top to bottom. The image is sized before anything is painted,
 * so blankTable and drawSummaryTable must add up the same heights from the same constants. The
 * offsets recorded between rows tell where a table may be cut.
 */
#include "app/cutlist/summaryTableImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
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
// Kept free at the end of a shortened cell so that its text does not touch the next column.
constexpr double ELLIPSIS_SLACK_MM = 1;
constexpr double SWATCH_MM = 4;
constexpr double SWATCH_LEFT_MM = 0.5;
// Centres the 4 mm swatch in a 5.5 mm row, with 0.75 mm left above and below.
constexpr double SWATCH_TOP_MM = 0.75;
constexpr double UNPAINTED_SQUARE_TOP_MM = 1;
constexpr double SWATCH_LINE_MM = 0.15;
constexpr double PAINT_FOOTER_GAP_MM = 8;
const QColor SWATCH_OUTLINE(0xaa, 0xaa, 0xaa);
const QColor UNPAINTED_FILL(0xf4, 0xf4, 0xf4);
const QColor UNPAINTED_INK(0x44, 0x44, 0x44);

double tablePx(double mm) {
    return mm * TABLE_PIXELS_PER_MM;
}

// Converts points to pixels at 300 per inch: 12 pt gives 50 pixels, 9 pt gives 37.5 and rounds to
// 38. TABLE_PIXELS_PER_MM has to stand for the same resolution, or text and columns would no
// longer fit each other.
QFont tableFont(double points, bool bold) {
    return cutListPageFont(std::round(points * 300 / 72), bold ? QFont::Bold : QFont::Normal);
}

// Measures in the row size, which the header and footer share. The weight passed must be the one
// the text is drawn in, as bold text is wider.
double textWidthMm(const QString& text, bool bold) {
    return QFontMetricsF(tableFont(ROW_FONT_PT, bold)).horizontalAdvance(text) / TABLE_PIXELS_PER_MM;
}

// Shortened from the end with "…"; nothing when not even one character fits.
QString fitText(const QFontMetricsF& metrics, const QString& text, double widthMm) {
    const QString out = metrics.elidedText(text, Qt::ElideRight, tablePx(widthMm));
    // Comparing with the original keeps a cell whose own text is just the ellipsis.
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
    double width() const { return _w; }

    // Must come first: it leaves the position at 10 mm, below the title's 8 mm and the 2 mm gap,
    // where the header row starts.
    void title(const QString& text) {
        _p.setFont(tableFont(TITLE_FONT_PT, true));
        left(text, PADDING_MM, 0, TITLE_HEIGHT_MM);
        rule(TITLE_HEIGHT_MM, 0.3);
        _y = TITLE_HEIGHT_MM + TITLE_GAP_MM;
    }
    // Fixes the top, height and font that cell, square and fillBand use until the next call, so
    // those may be called in between without moving the position.
    void beginRow(bool bold, double height) {
        _p.setFont(tableFont(ROW_FONT_PT, bold));
        _rowTop = _y;
        _rowHeight = height;
    }
    // Counts from the row's top, so the position advances by exactly one row height whatever was
    // painted in it.
    void endRow() { _y = _rowTop + _rowHeight; }
    double y() const { return _y; }
    double rowTop() const { return _rowTop; }
    // Takes a position from the table's top, not from the row's. The pen is saved and restored so
    // the line does not change the text's ink, and the line is at least one pixel wide.
    void rule(double yMm, double widthMm) {
        _p.save();
        _p.setPen(QPen(Qt::black, std::max(1.0, tablePx(widthMm))));
        _p.drawLine(QPointF(tablePx(PADDING_MM), tablePx(yMm)), QPointF(tablePx(_w - PADDING_MM), tablePx(yMm)));
        _p.restore();
    }
    void skip(double mm) { _y += mm; }
    void setInk(const QColor& ink) { _p.setPen(ink); }
    // For a right-aligned cell xMm is the right edge and the text is not shortened. For a
    // left-aligned one it is the left edge and endMm the limit: from 3 to 50 mm leaves 46 mm of
    // text after the slack. An endMm of 0 means no limit.
    void cell(const TableCell& c) {
        if (c.right) {
            const double w = _p.fontMetrics().horizontalAdvance(c.text);
            baseline(c.text, tablePx(c.xMm) - w, _rowTop, _rowHeight);
            return;
        }
        const QString text = c.endMm > 0 ? fitText(_p.fontMetrics(), c.text,
                                                   c.endMm - c.xMm - ELLIPSIS_SLACK_MM)
                                         : c.text;
        left(text, c.xMm, _rowTop, _rowHeight);
    }
    // Covers the row's full height, so it has to be painted before the square and the texts of
    // that row.
    void fillBand(const QColor& colour) {
        _p.fillRect(QRectF(tablePx(PADDING_MM), tablePx(_rowTop), tablePx(_w - 2 * PADDING_MM),
                           tablePx(_rowHeight)),
                    colour);
    }
    // A square `topMm` below the row top; no fill: an empty square.
    void square(double topMm, const std::optional<QColor>& fill, double lineMm) {
        _p.save();
        // A line width of 0 still gives an outline one pixel wide.
        _p.setPen(QPen(SWATCH_OUTLINE, std::max(1.0, tablePx(lineMm))));
        _p.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
        _p.drawRect(QRectF(tablePx(PADDING_MM + SWATCH_LEFT_MM), tablePx(_rowTop + topMm),
                           tablePx(SWATCH_MM), tablePx(SWATCH_MM)));
        _p.restore();
    }

  private:
    void left(const QString& text, double x, double top, double height) {
        baseline(text, tablePx(x), top, height);
    }
    void baseline(const QString& text, double xPx, double top, double height) {
        const QFontMetricsF m(_p.font());
        const double centre = tablePx(top + height / 2);
        // Centres the text's ascent and descent together on the row: with an ascent of 30 and a
        // descent of 8 pixels the baseline lies 11 below the middle, leaving 19 on either side.
        _p.drawText(QPointF(xPx, centre + (m.ascent() - m.descent()) / 2), text);
    }

    QPainter _p;
    double _w;
    // Where the next row starts, in millimetres from the table's top.
    double _y = 0;
    double _rowTop = 0;
    double _rowHeight = ROW_HEIGHT_MM;
};

TableImage blankTable(const TableSpec& spec, double widthMm) {
    const std::size_t rows = spec.rows.size();
    TableImage table;
    table.widthMm = widthMm;
    // Three rows without a footer make 8 + 2 + 6 + 16.5 + 2 = 34.5 mm; a footer adds its gap and
    // height, 8 mm more.
    table.heightMm = TITLE_HEIGHT_MM + TITLE_GAP_MM + HEADER_HEIGHT_MM +
                     double(rows) * ROW_HEIGHT_MM +
                     (spec.footer ? TABLE_BOTTOM_GAP_MM + FOOTER_HEIGHT_MM : 0) + BOTTOM_MARGIN_MM;
    table.label = spec.title;
    // Starts at 1 and stops before the last row's end, so the header stays with the first row and
    // the footer with the last. Three rows can be cut at 21.5 and 27 mm; one row or none gives no
    // cut.
    for (std::size_t k = 1; k < rows; ++k) {
        table.cutOffsetsMm.push_back(TITLE_HEIGHT_MM + TITLE_GAP_MM + HEADER_HEIGHT_MM +
                                     double(k) * ROW_HEIGHT_MM);
    }
    // Rounded up so that the last fraction of a millimetre still has a pixel.
    table.image = QImage(int(std::ceil(tablePx(widthMm))), int(std::ceil(tablePx(table.heightMm))),
                         QImage::Format_RGB32);
    table.image.fill(Qt::white);
    return table;
}

QString qtText(const std::string& s) {
    return QString::fromStdString(s);
}

// A dash marks an unknown amount; a known zero is still written as money.
QString moneyOrDash(const std::optional<double>& amount) {
    return amount ? qtText(formatCurrency(*amount)) : QStringLiteral("-");
}

QString weightOrDash(const std::optional<double>& kg) {
    return kg ? qtText(formatWeight(*kg)) : QStringLiteral("-");
}

// Rounds to whole percents, so 0.856 becomes 86%.
QString percent(double ratio) {
    return QString::number(std::lround(ratio * 100)) + "%";
}

// The unit is left out here because the area column's heading carries it.
QString areaNumber(double m2) {
    AreaFormat plain;
    plain.withUnit = false;
    return qtText(formatArea(m2, plain));
}

QString finishText(const std::string& finish) {
    static const std::pair<const char*, const char*> keys[] = {
        {"flat", "cutlist.pdfBody.finishFlat"},
        {"smooth", "cutlist.pdfBody.finishSmooth"},
        {"rough", "cutlist.pdfBody.finishRough"},
        {"wood", "cutlist.pdfBody.finishWood"},
        {"transparent", "cutlist.pdfBody.finishTransparent"}};
    for (const auto& [name, key] : keys) {
        if (finish == name) {
            return uiText(key);
        }
    }
    // A finish without a translation is shown as it is stored.
    return qtText(finish);
}

// Components outside 0 to 1 are pulled to the nearest limit, so the swatch has an ordinary colour.
QColor colourOf(const ColorRgb& c) {
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)));
}

// The end is where the next column begins; cell shortens the text to stay before it.
TableCell leftCell(QString text, double x, double end) {
    return {std::move(text), x, false, end};
}

// Here x is the right edge the text ends at, which lines numbers up under their heading.
TableCell rightCell(QString text, double x) {
    return {std::move(text), x, true, 0};
}

TableRowSpec plainRow(std::vector<TableCell> cells) {
    TableRowSpec row;
    row.cells = std::move(cells);
    return row;
}

}  // namespace

// The width must be the one the spec was built for: the cells' positions were worked out from it
// and are not scaled here.
TableImage drawSummaryTable(const TableSpec& spec, double widthMm) {
    TableImage table = blankTable(spec, widthMm);
    TablePainter t(table.image, widthMm);
    t.title(spec.title);
    t.beginRow(true, HEADER_HEIGHT_MM);
    for (const TableCell& c : spec.header) {
        t.cell(c);
    }
    t.endRow();
    t.rule(t.y(), 0.2);
    for (const TableRowSpec& row : spec.rows) {
        t.beginRow(false, ROW_HEIGHT_MM);
        // The band goes first because it would cover the square and the texts, and the ink is
        // changed last, just before the cells are written.
        if (row.unpainted) {
            t.fillBand(UNPAINTED_FILL);
            t.square(UNPAINTED_SQUARE_TOP_MM, std::nullopt, 0);
            t.setInk(UNPAINTED_INK);
        }
        if (row.swatch) {
            t.square(SWATCH_TOP_MM, row.swatch, SWATCH_LINE_MM);
        }
        for (const TableCell& c : row.cells) {
            t.cell(c);
        }
        // Without this the grey ink of an unpainted row would carry over into the rows and the
        // footer after it.
        t.setInk(Qt::black);
        t.endRow();
    }
    if (spec.footer) {
        t.skip(TABLE_BOTTOM_GAP_MM);
        t.rule(t.y(), 0.3);
        // Needs no endRow, since nothing follows the footer and the bottom margin is already part
        // of the image's height.
        t.beginRow(true, FOOTER_HEIGHT_MM);
        for (const TableCell& c : *spec.footer) {
            t.cell(c);
        }
    }
    return table;
}

// Columns are fractions of the width inside the padding. At 180 mm that is 176, so names run from
// 3 to 90 mm and counts end at 107.6 mm.
TableSpec materialTableSpec(const CutListSummary& summary, double widthMm) {
    const double p = PADDING_MM;
    const double w = widthMm - 2 * p;
    const double edge = widthMm - p;
    TableSpec spec;
    spec.title = uiText("cutlist.pdfBody.materialSummaryTitle");
    spec.header = {leftCell(uiText("cutlist.pdfBody.colName"), p + 1, p + 0.5 * w),
                   rightCell(uiText("cutlist.pdfBody.colCount"), p + 0.6 * w),
                   rightCell(uiText("cutlist.pdfBody.colUtilization"), p + 0.7 * w),
                   rightCell(uiText("cutlist.pdfBody.colSubtotal"), p + 0.84 * w),
                   rightCell(uiText("cutlist.pdfBody.colWeight"), edge)};
    for (const CutListSummaryGroup& g : summary.groups) {
        // One-dimensional stock is counted in pieces, other stock in sheets.
        const char* unit = g.isOneDimensional ? "cutlist.pdfBody.unitPiece" : "cutlist.pdfBody.unitSheet";
        spec.rows.push_back(plainRow(
            {leftCell(qtText(g.name + " (" + g.sizeText + ")"), p + 1, p + 0.5 * w),
              rightCell(QString::number(g.baseCount) + uiText(unit), p + 0.6 * w),
              rightCell(percent(g.utilization), p + 0.7 * w),
              rightCell(moneyOrDash(g.subtotalYen), p + 0.84 * w),
              rightCell(weightOrDash(g.weightKg), edge)}));
    }
    // Without groups the table keeps its title and header but has no footer, and blankTable then
    // reserves no height for one.
    if (summary.groups.empty()) {
        return spec;
    }
    std::vector<TableCell> footer{
        leftCell(uiText("cutlist.pdfBody.cutsTpl", {{"n", summary.totalCutCount}}), p, p + 0.5 * w)};
    // The label and the amount go in together, so an unknown total leaves no label standing alone;
    // the number of cuts is shown either way.
    if (summary.totalPriceYen) {
        footer.push_back(rightCell(uiText("cutlist.pdfBody.totalLabel"), p + 0.7 * w));
        footer.push_back(rightCell(moneyOrDash(summary.totalPriceYen), p + 0.84 * w));
    }
    if (summary.totalWeightKg) {
        footer.push_back(rightCell(weightOrDash(summary.totalWeightKg), edge));
    }
    spec.footer = std::move(footer);
    return spec;
}

TableSpec paintTableSpec(const PaintAggregate& paint, double widthMm) {
    const double p = PADDING_MM;
    const double w = widthMm - 2 * p;
    const double edge = widthMm - p;
    // Leaves room for the swatch, which reaches from 2.5 to 6.5 mm, so names start at 7 mm.
    const double nameX = p + 5;
    TableSpec spec;
    spec.title = uiText("cutlist.pdfBody.paintSummaryTitle");
    spec.header = {
        leftCell(uiText("cutlist.pdfBody.colPaintName"), nameX, p + 0.32 * w),
        leftCell(uiText("cutlist.pdfBody.colMakerFinish"), p + 0.32 * w + 1, p + 0.57 * w),
        rightCell(uiText("cutlist.pdfBody.colArea") + " (" + qtText(areaUnitLabel()) + ")",
                  p + 0.67 * w),
        rightCell(uiText("cutlist.pdfBody.colCans"), p + 0.74 * w),
        rightCell(uiText("cutlist.pdfBody.colUtilRate"), p + 0.82 * w),
        rightCell(uiText("cutlist.pdfBody.colUnitPrice"), p + 0.9 * w),
        rightCell(uiText("cutlist.pdfBody.colTotal"), edge)};
    for (const PaintRow& row : paint.rows) {
        const QString finish = finishText(row.paint.finish);
        // An absent maker and an empty one are treated alike: the finish then stands alone,
        // without the slash.
        const bool maker = row.paint.maker && !row.paint.maker->empty();
        // Without a can size there is nothing to count or price.
        const bool priced = row.bestSpec.has_value();
        const QString dash = QStringLiteral("-");
        TableRowSpec line;
        line.swatch = colourOf(row.paint.color);
        line.cells = {
            leftCell(qtText(row.paint.name), nameX, p + 0.32 * w),
            leftCell(maker ? qtText(*row.paint.maker) + " / " + finish : finish, p + 0.32 * w + 1,
                     p + 0.57 * w),
            rightCell(areaNumber(row.totalArea), p + 0.67 * w),
            rightCell(priced ? QString::number(row.numCans) : dash, p + 0.74 * w),
            rightCell(priced ? percent(row.utilizationRatio) : dash, p + 0.82 * w),
            rightCell(priced ? qtText(formatCurrency(row.unitPrice)) : dash, p + 0.9 * w),
            rightCell(priced ? qtText(formatCurrency(row.totalCost)) : dash, edge)};
        spec.rows.push_back(std::move(line));
    }
    // The unpainted area comes after the paints and has no cans or prices. It is added even when
    // there are no paints, in which case the table ends without a footer.
    if (paint.unpaintedArea > 0) {
        TableRowSpec line;
        line.unpainted = true;
        line.cells = {leftCell(uiText("cutlist.pdfBody.unpainted"), nameX, p + 0.32 * w),
                      rightCell(areaNumber(paint.unpaintedArea), p + 0.67 * w)};
        spec.rows.push_back(std::move(line));
    }
    if (paint.rows.empty()) {
        return spec;
    }
    const QString area =
        uiText("cutlist.pdfBody.paintAreaTpl", {{"value", formatArea(paint.grandTotalArea)}});
    std::vector<TableCell> footer;
    if (paint.grandTotalCost > 0) {
        const QString cost = uiText("cutlist.pdfBody.paintCostTpl",
                                    {{"value", formatCurrency(paint.grandTotalCost)}});
        footer.push_back(rightCell(cost, edge));
        // The area ends to the left of the cost, by the cost's width and a gap: with the edge at
        // 178 mm and a cost 30 mm wide it ends at 140. The cost is measured in bold because the
        // footer is drawn in bold.
        footer.push_back(rightCell(area, edge - textWidthMm(cost, true) - PAINT_FOOTER_GAP_MM));
    } else {
        // With no cost to show, the area takes the right edge itself.
        footer.push_back(rightCell(area, edge));
    }
    spec.footer = std::move(footer);
    return spec;
}

TableSpec screwTableSpec(const ScrewAggregate& screws, double widthMm) {
    const double p = PADDING_MM;
    const double w = widthMm - 2 * p;
    const double edge = widthMm - p;
    // The size column leaves the last fifth to the count.
    const double specEnd = p + 0.8 * w;
    TableSpec spec;
    spec.title = uiText("cutlist.pdfBody.screwSummaryTitle");
    spec.header = {leftCell(uiText("cutlist.pdfBody.colScrewType"), p, p + 0.12 * w),
                   leftCell(uiText("cutlist.pdfBody.colScrewSpec"), p + 0.12 * w, specEnd),
                   rightCell(uiText("cutlist.pdfBody.colScrewCount"), edge)};
    for (const ScrewRow& row : screws.rows) {
        // Any type other than "nail" is labelled as a screw.
        const char* type = row.screwType == "nail" ? "cutlist.pdfBody.typeNail" : "cutlist.pdfBody.typeScrew";
        spec.rows.push_back(plainRow(
            {leftCell(uiText(type), p, p + 0.12 * w),
              leftCell(uiText("cutlist.pdfBody.screwSpecTpl",
                              {{"label", std::string(row.standard.label)}, {"length", row.lengthMm}}),
                       p + 0.12 * w, specEnd),
              rightCell(uiText("cutlist.pdfBody.countCellTpl", {{"n", row.count}}), edge)}));
    }
    // The grand count appears only when there are rows to add up.
    if (!screws.rows.empty()) {
        spec.footer = std::vector<TableCell>{rightCell(
            uiText("cutlist.pdfBody.grandCountTpl", {{"n", screws.grandTotalCount}}), edge)};
    }
    return spec;
}

TableSpec partsTableSpec(const PartsAggregate& parts, double widthMm) {
    const double p = PADDING_MM;
    const double w = widthMm - 2 * p;
    const double edge = widthMm - p;
    TableSpec spec;
    spec.title = uiText("cutlist.pdfBody.partsSummaryTitle");
    spec.header = {leftCell(uiText("cutlist.pdfBody.colName"), p + 1, p + 0.56 * w),
                   rightCell(uiText("cutlist.pdfBody.colCount"), p + 0.68 * w),
                   rightCell(uiText("cutlist.pdfBody.colSubtotal"), p + 0.84 * w),
                   rightCell(uiText("cutlist.pdfBody.colWeight"), edge)};
    for (const PartsRow& row : parts.rows) {
        spec.rows.push_back(plainRow(
            {leftCell(qtText(row.name + " (" + row.sizeText + ")"), p + 1, p + 0.56 * w),
              rightCell(uiText("cutlist.pdfBody.partsCountCellTpl", {{"n", row.count}}), p + 0.68 * w),
              rightCell(moneyOrDash(row.totalPrice), p + 0.84 * w),
              rightCell(weightOrDash(row.totalWeightKg), edge)}));
    }
    if (parts.rows.empty()) {
        return spec;
    }
    std::vector<TableCell> footer{leftCell(
        uiText("cutlist.pdfBody.partsTotalCountTpl", {{"n", parts.grandTotalCount}}), p, p + 0.56 * w)};
    // Each known total is placed under its own column, so leaving out the price does not move the
    // weight.
    if (parts.grandTotalPrice) {
        footer.push_back(rightCell(moneyOrDash(parts.grandTotalPrice), p + 0.84 * w));
    }
    if (parts.grandTotalWeightKg) {
        footer.push_back(rightCell(weightOrDash(parts.grandTotalWeightKg), edge));
    }
    spec.footer = std::move(footer);
    return spec;
}

// The same width goes to the spec and to the drawing, as drawSummaryTable requires; the three
// functions below do likewise.
TableImage renderCutListSummaryImage(const CutListSummary& summary, double widthMm) {
    return drawSummaryTable(materialTableSpec(summary, widthMm), widthMm);
}

TableImage renderPaintSummaryImage(const PaintAggregate& paint, double widthMm) {
    return drawSummaryTable(paintTableSpec(paint, widthMm), widthMm);
}

TableImage renderScrewSummaryImage(const ScrewAggregate& screws, double widthMm) {
    return drawSummaryTable(screwTableSpec(screws, widthMm), widthMm);
}

TableImage renderPartsSummaryImage(const PartsAggregate& parts, double widthMm) {
    return drawSummaryTable(partsTableSpec(parts, widthMm), widthMm);
}

bool hasTableRows(const CutListSummary& summary) {
    return !summary.groups.empty();
}

// An unpainted area alone is enough, matching the row paintTableSpec adds for it.
bool hasTableRows(const PaintAggregate& paint) {
    return !paint.rows.empty() || paint.unpaintedArea > 0;
}

bool hasTableRows(const ScrewAggregate& screws) {
    return !screws.rows.empty();
}

bool hasTableRows(const PartsAggregate& parts) {
    return !parts.rows.empty();
}

// The limits should be the table's ends or its cut offsets; others could cut through a row's text.
// The band keeps the full width, and its height in millimetres is the exact difference rather than
// one worked back from whole pixels.
TableBand sliceTableImage(const TableImage& table, double fromMm, double toMm) {
    const TableBandPixels band = tableBandPixels(table.heightMm, fromMm, toMm);
    if (band.whole) {
        // QImage shares its pixels between copies, so handing back the whole table does not
        // duplicate them.
        return {table.image, table.heightMm};
    }
    return {table.image.copy(0, band.startPx, table.image.width(), band.heightPx), toMm - fromMm};
}

}  // namespace tevro
