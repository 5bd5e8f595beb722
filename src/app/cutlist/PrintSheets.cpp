/*
 * Builds the print sheets as grids of view boxes and carries the views' framings and pictures in
 * and out by view key. Both kinds of sheet derive one paper pixel size from the page layout and
 * hand it to each box. Cells are placed by hand on every resize, while a page's height follows
 * from its width and the paper's aspect. On the projection sheet, callbacks between the boxes keep
 * zoom and the shared axes equal.
 */
#include "app/cutlist/PrintSheets.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

// Differences up to this size count as equal, so rounding does not cause a redraw of the linked
// view.
constexpr double LINK_EPSILON = 1e-6;
constexpr int HIGH_RES_DEFAULT_PX = 2048;

// Copies one axis of a moved target onto another view (x = 0, y = 1).
void copyAxis(PrintViewBox* to, const QVector3D& moved, int axis) {
    // A view without a source is a plain white cell and has no box.
    if (!to) {
        return;
    }
    QVector3D target = to->getTarget();
    if (std::abs(target[axis] - moved[axis]) > LINK_EPSILON) {
        target[axis] = moved[axis];
        // setTarget does not call onTargetChange, so the change ends here and does not travel back
        // to the view that was moved.
        to->setTarget(target);
    }
}

QWidget* whiteCell(QWidget* parent) {
    auto* cell = new QWidget(parent);
    cell->setObjectName("printEmptyCell");
    cell->setAutoFillBackground(true);
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, Qt::white);
    cell->setPalette(palette);
    return cell;
}

}  // namespace

// Width over height: a page of 297 x 210 mm gives about 1.414, and a sheet 900 px wide is then 636
// px high.
double paperAspect(PaperSize paper) {
    const PrintPageGeometry g = printPageGeometry(paper);
    return g.pageWidthMm / g.pageHeightMm;
}

// Just the first page is measured, and its size serves for all pages. A slot at x = 150 mm that is
// 137 mm wide ends at 287 mm, which makes 3444 px at 12 px/mm.
std::optional<QSize> printPaperPixelSize(const std::vector<PrintPage>& pages) {
    if (pages.empty()) {
        return std::nullopt;
    }
    double right = 0, bottom = 0;
    for (const PrintSlot& slot : pages.front().slots) {
        right = std::max(right, slot.imageX + slot.imageW);
        bottom = std::max(bottom, slot.imageY + slot.imageH);
    }
    return QSize(std::max(1, int(std::lround(right * PRINT_PIXELS_PER_MM))),
                 std::max(1, int(std::lround(bottom * PRINT_PIXELS_PER_MM))));
}

void CellGrid::place(QSize area) const {
    // A column count below 1 would divide by zero further down.
    if (cells.empty() || columns < 1) {
        return;
    }
    // Rounds up, so that five cells in two columns get three rows.
    const int rows = (int(cells.size()) + columns - 1) / columns;
    const double w = (area.width() - 2.0 * padding - (columns - 1) * gap) / columns;
    const double h = (area.height() - 2.0 * padding - (rows - 1) * gap) / rows;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = int(i) / columns, column = int(i) % columns;
        const int x = int(std::lround(padding + column * (w + gap)));
        const int y = int(std::lround(padding + row * (h + gap)));
        // The far edge is rounded by itself instead of adding a rounded width, so rounding errors
        // do not add up across the grid. With a width of 805, padding and gap 8 and two columns, w
        // is 390.5: the cells run from 8 to 399 and from 407 to 797.
        const int right = int(std::lround(padding + column * (w + gap) + w));
        const int bottom = int(std::lround(padding + row * (h + gap) + h));
        // An area smaller than its padding and gaps gives negative sizes, so each cell keeps at
        // least one pixel.
        cells[i]->setGeometry(x, y, std::max(1, right - x), std::max(1, bottom - y));
    }
}

PaperFrame::PaperFrame(double aspect, QWidget* parent) : QWidget(parent), _aspect(aspect) {
    setObjectName("printPaper");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#printPaper { background: white; border: 1px solid #d0d0d0; }");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(900);
}

int PaperFrame::heightForWidth(int width) const { return int(std::lround(width / _aspect)); }

QSize PaperFrame::sizeHint() const { return QSize(900, heightForWidth(900)); }

void PaperFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cells are in no layout, so nothing else would move them when the page changes size.
    grid.place(size());
}

void PrintSheet::resetAll() {
    for (PrintViewBox* box : _boxes) {
        box->reset();
    }
}

// The box is owned by its Qt parent and the list holds a plain pointer, so a box must not be
// deleted while the sheet lives on. White cells never enter the list, which is why pictures and
// framings pass over them.
PrintViewBox* PrintSheet::addBox(const PrintSceneAccess& access, const PrintSource& source,
                                 QWidget* parent, std::optional<QSize> paperPixels,
                                 double textScale) {
    auto* box = new PrintViewBox(access, source, parent);
    box->setCaption(QString::fromStdString(source.caption));
    box->setPaperPixelSize(paperPixels);
    box->setDimensionTextScale(textScale);
    _boxes.push_back(box);
    return box;
}

// View keys need to be unique within a sheet: with two equal keys this returns the first box,
// while pictures() and framings() keep the last.
PrintViewBox* PrintSheet::box(const std::string& viewKey) const {
    for (PrintViewBox* b : _boxes) {
        if (b->source().viewKey == viewKey) {
            return b;
        }
    }
    return nullptr;
}

PrintPictures PrintSheet::pictures(const PrintPictureSizes& sizes) {
    PrintPictures out;
    for (PrintViewBox* box : _boxes) {
        const std::string& key = box->source().viewKey;
        auto it = sizes.find(key);
        const PrintPixelSize size =
            it != sizes.end() ? it->second : PrintPixelSize{HIGH_RES_DEFAULT_PX, HIGH_RES_DEFAULT_PX};
        out[key] = box->getHighResImage(size.width, size.height);
    }
    return out;
}

std::map<std::string, PrintFraming> PrintSheet::framings() const {
    std::map<std::string, PrintFraming> out;
    for (PrintViewBox* box : _boxes) {
        out[box->source().viewKey] = {box->getZoom(), box->getTarget()};
    }
    return out;
}

// Saved framings whose view is gone are ignored, and a box without a saved one keeps its fresh
// camera. The setters do not fire the change callbacks, so linked views do not overwrite each
// other's values here.
void PrintSheet::applyFramings(const std::map<std::string, PrintFraming>& framings) {
    for (PrintViewBox* box : _boxes) {
        auto it = framings.find(box->source().viewKey);
        if (it != framings.end()) {
            box->setZoom(it->second.zoom);
            box->setTarget(it->second.target);
        }
    }
}

ProjectionSheet::ProjectionSheet(const PrintSceneAccess& access,
                                 const std::vector<PrintSource>& sources, PaperSize paper,
                                 QWidget* parent)
    : PrintSheet(parent), _aspect(paperAspect(paper)) {
    setObjectName("projectionSheet");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#projectionSheet { background: white; border: 1px solid #d0d0d0; }");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(900);
    // This layout is used for its pixel size alone; the cells on screen follow the fixed key order
    // below.
    const std::optional<QSize> paperPixels = printPaperPixelSize(
        layoutPrintPages(sources, PrintMode::Projection, PrintLayout::FourUp, "", paper));
    const auto find = [&sources](const char* key) -> const PrintSource* {
        for (const PrintSource& s : sources) {
            if (s.viewKey == key) {
                return &s;
            }
        }
        return nullptr;
    };
    // Row by row: top | fourth view, front | side.
    for (const char* key : {"projection:top", "projection:third", "projection:front",
                            "projection:side"}) {
        const PrintSource* source = find(key);
        // A missing view still takes up a cell, otherwise the views after it would slide out of
        // their places.
        _grid.cells.push_back(source ? addBox(access, *source, this, paperPixels, TEXT_SCALE)
                                     : whiteCell(this));
    }
    // Looks the boxes up by key, so it has to come after they are added.
    link();
}

int ProjectionSheet::heightForWidth(int width) const {
    return int(std::lround(width / _aspect));
}

QSize ProjectionSheet::sizeHint() const { return QSize(900, heightForWidth(900)); }

void ProjectionSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _grid.place(size());
}

// Top and front share x, front and side share y. Moving front by (5, 3, 0) brings top to the same
// x and side to the same y, while moving top sideways reaches front and stops there.
void ProjectionSheet::link() {
    PrintViewBox* top = box("projection:top");
    PrintViewBox* front = box("projection:front");
    PrintViewBox* side = box("projection:side");
    const std::vector<PrintViewBox*> linked = {top, front, side};
    for (PrintViewBox* from : linked) {
        if (!from) {
            continue;
        }
        from->onZoomChange = [linked, from](double zoom) {
            for (PrintViewBox* other : linked) {
                if (other && other != from && std::abs(other->getZoom() - zoom) > LINK_EPSILON) {
                    other->setZoom(zoom);
                }
            }
        };
    }
    if (top) {
        top->onTargetChange = [front](const QVector3D& t) { copyAxis(front, t, 0); };
    }
    if (front) {
        front->onTargetChange = [top, side](const QVector3D& t) {
            copyAxis(top, t, 0);
            copyAxis(side, t, 1);
        };
    }
    if (side) {
        side->onTargetChange = [front](const QVector3D& t) { copyAxis(front, t, 1); };
    }
}

SelectiveSheets::SelectiveSheets(const PrintSceneAccess& access,
                                 const std::vector<PrintSource>& sources, PrintLayout layout,
                                 PaperSize paper, const std::string& title, QWidget* parent)
    : PrintSheet(parent) {
    setObjectName("selectiveSheets");
    setMaximumWidth(900);
    const std::vector<PrintPage> pages =
        layoutPrintPages(sources, PrintMode::Selective, layout, title, paper);
    const std::optional<QSize> paperPixels = printPaperPixelSize(pages);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (const PrintPage& page : pages) {
        auto* frame = new PaperFrame(paperAspect(paper), this);
        const int cells = layout == PrintLayout::OneUp ? 1 : 4;
        // Starts with no cells, in one column or two, with padding and gap of 8 px.
        frame->grid = {{}, cells == 1 ? 1 : 2, 8, 8};
        for (int i = 0; i < cells; ++i) {
            frame->grid.cells.push_back(
                i < int(page.slots.size())
                    ? addBox(access, *page.slots[i].source, frame, paperPixels, PRINT_TEXT_SCALE)
                    : whiteCell(frame));
        }
        column->addWidget(frame);
    }
    column->addStretch(1);
}

}  // namespace tevro
