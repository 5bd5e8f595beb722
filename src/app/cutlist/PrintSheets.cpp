#include "app/cutlist/PrintSheets.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

constexpr double LINK_EPSILON = 1e-6;
constexpr int HIGH_RES_DEFAULT_PX = 2048;

// Copies one axis of a moved target onto another view (x = 0, y = 1).
void copyAxis(PrintViewBox* to, const QVector3D& moved, int axis) {
    if (!to) {
        return;
    }
    QVector3D target = to->getTarget();
    if (std::abs(target[axis] - moved[axis]) > LINK_EPSILON) {
        target[axis] = moved[axis];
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

double paperAspect(PaperSize paper) {
    const PrintPageGeometry g = printPageGeometry(paper);
    return g.pageWidthMm / g.pageHeightMm;
}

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

void PrintSheet::resetAll() {
    for (PrintViewBox* box : _boxes) {
        box->reset();
    }
}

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
    const std::optional<QSize> paperPixels = printPaperPixelSize(
        layoutPrintPages(sources, PrintMode::Projection, PrintLayout::FourUp, "", paper));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const auto find = [&sources](const char* key) -> const PrintSource* {
        for (const PrintSource& s : sources) {
            if (s.viewKey == key) {
                return &s;
            }
        }
        return nullptr;
    };
    const struct {
        const char* key;
        int row, column;
    } cells[] = {{"projection:top", 0, 0},
                 {"projection:third", 0, 1},
                 {"projection:front", 1, 0},
                 {"projection:side", 1, 1}};
    for (const auto& cell : cells) {
        const PrintSource* source = find(cell.key);
        QWidget* widget = source ? addBox(access, *source, this, paperPixels, TEXT_SCALE)
                                 : whiteCell(this);
        grid->addWidget(widget, cell.row, cell.column);
    }
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    link();
}

int ProjectionSheet::heightForWidth(int width) const {
    return int(std::lround(width / _aspect));
}

QSize ProjectionSheet::sizeHint() const { return QSize(900, heightForWidth(900)); }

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
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(8, 8, 8, 8);
        grid->setSpacing(8);
        const int cells = layout == PrintLayout::OneUp ? 1 : 4;
        for (int i = 0; i < cells; ++i) {
            const int row = i / 2, col = i % 2;
            QWidget* widget = i < int(page.slots.size())
                                  ? addBox(access, *page.slots[i].source, frame, paperPixels, PRINT_TEXT_SCALE)
                                  : whiteCell(frame);
            grid->addWidget(widget, row, col);
        }
        for (int i = 0; i < (cells == 1 ? 1 : 2); ++i) {
            grid->setRowStretch(i, 1);
            grid->setColumnStretch(i, 1);
        }
        column->addWidget(frame, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

}  // namespace tevro
