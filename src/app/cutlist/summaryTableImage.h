// The bill-of-materials tables of the cut-list PDF, drawn black on white at
// 300 dpi, with the places where a page may break; and bands cut from them.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace tevro {

struct CutListSummary;

struct TableImage {
    QImage image;
    double widthMm = 0;
    double heightMm = 0;
    std::vector<double> cutOffsetsMm;  // after every row but the last
    QString label;                     // the table's title
};

TableImage renderCutListSummaryImage(const CutListSummary& summary, double widthMm);

struct TableBand {
    QImage image;
    double heightMm = 0;
};
TableBand sliceTableImage(const TableImage& table, double fromMm, double toMm);

}  // namespace tevro
