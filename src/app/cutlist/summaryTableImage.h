// The bill-of-materials tables of the cut-list PDF (materials, paint, screws
// and nails, purchased parts), drawn black on white at 300 dpi, with the
// places where a page may break; and bands cut from them. Each table is first
// described as texts at their places, then drawn by one painter.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "core/cutlist/cutListAggregates.h"

namespace tevro {

struct CutListSummary;

struct TableImage {
    QImage image;
    double widthMm = 0;
    double heightMm = 0;
    std::vector<double> cutOffsetsMm;  // after every row but the last
    QString label;                     // the table's title
};

// One text of a table row, in millimetres from the table's left edge.
struct TableCell {
    QString text;
    double xMm = 0;      // where a left cell starts, or a right cell's right edge
    bool right = false;
    double endMm = 0;    // a left cell's column end: the text is shortened to fit before it
};

struct TableRowSpec {
    std::vector<TableCell> cells;
    std::optional<QColor> swatch;  // a paint's colour square
    bool unpainted = false;        // the grey row with the empty square
};

struct TableSpec {
    QString title;
    std::vector<TableCell> header;
    std::vector<TableRowSpec> rows;
    std::optional<std::vector<TableCell>> footer;  // none: no footer block at all
};

TableSpec materialTableSpec(const CutListSummary& summary, double widthMm);
TableSpec paintTableSpec(const PaintAggregate& paint, double widthMm);
TableSpec screwTableSpec(const ScrewAggregate& screws, double widthMm);
TableSpec partsTableSpec(const PartsAggregate& parts, double widthMm);

TableImage drawSummaryTable(const TableSpec& spec, double widthMm);

TableImage renderCutListSummaryImage(const CutListSummary& summary, double widthMm);
TableImage renderPaintSummaryImage(const PaintAggregate& paint, double widthMm);
TableImage renderScrewSummaryImage(const ScrewAggregate& screws, double widthMm);
TableImage renderPartsSummaryImage(const PartsAggregate& parts, double widthMm);

// Whether the table has anything to print (an empty one is left out).
bool hasTableRows(const CutListSummary& summary);
bool hasTableRows(const PaintAggregate& paint);
bool hasTableRows(const ScrewAggregate& screws);
bool hasTableRows(const PartsAggregate& parts);

struct TableBand {
    QImage image;
    double heightMm = 0;
};
TableBand sliceTableImage(const TableImage& table, double fromMm, double toMm);

}  // namespace tevro
