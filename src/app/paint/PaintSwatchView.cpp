/*
 * Lays paints out as wrapping grids of small swatches and passes the paint under a left click to a
 * callback. The view's constructor builds one grid for the standard palette and one for each
 * category run of the catalogue, and forwards their choices to its own callback. Within a grid the
 * column count follows from the current width, and painting, tooltips and clicks share one swatch
 * rectangle, so they agree on where a swatch lies. The catalogue is picked and copied at
 * construction, so a later change of language or shelf state does not reach a built view.
 */
#include "app/paint/PaintSwatchView.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/paint/paintIcons.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/paint/paintCatalogs.h"
#include "core/paint/paintDraft.h"

namespace tevro {
namespace {

constexpr int PAINT_SWATCH_PX = 20;
constexpr int PAINT_SWATCH_GAP_PX = 3;

QLabel* swatchHeading(const QString& text, double px) {
    auto* label = new QLabel;
    setPlainText(label, text);
    label->setFont(uiFont(px, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    return label;
}

}  // namespace

std::string paintSwatchLabel(const Paint& paint) {
    std::string label = paint.category ? "[" + *paint.category + "] " + paint.name : paint.name;
    if (paint.maker && !paint.maker->empty()) {
        label += " / " + *paint.maker;
    }
    return label;
}

std::string paintCategoryHeading(const std::string& category) {
    if (const auto id = paintCategoryId(category)) {
        const std::string key = "paint.categoryLabel." + std::string(*id);
        const std::string text = t(key);
        // A result equal to the key is taken to mean that there is no text for it, and the
        // category is then shown as it is.
        return text == key ? category : text;
    }
    return category;
}

// Labels pair with paints by index, so there must be a label for each paint: the tooltip looks up
// _labels with the swatch's index.
PaintSwatchGrid::PaintSwatchGrid(std::vector<Paint> paints, std::vector<std::string> labels,
                                 QWidget* parent)
    : QWidget(parent), _paints(std::move(paints)), _labels(std::move(labels)) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PaintSwatchGrid::columns(int width) const {
    const int step = uiPx(PAINT_SWATCH_PX) + uiPx(PAINT_SWATCH_GAP_PX);
    // The last swatch of a row needs no gap after it, so one gap is added to the width before
    // dividing. Unscaled, 227 px gives 230 / 23 = 10 columns and 226 px gives 9. The minimum of 1
    // keeps heightForWidth and swatchRect from dividing by zero in a very narrow widget.
    return std::max(1, (width + uiPx(PAINT_SWATCH_GAP_PX)) / step);
}

int PaintSwatchGrid::heightForWidth(int width) const {
    const int perRow = columns(width);
    // Rounds up so that a part-filled row counts: 25 paints at 10 per row give (25 + 9) / 10 = 3
    // rows, unscaled 3 * 20 + 2 * 3 = 66 px high.
    const int rows = (int(_paints.size()) + perRow - 1) / perRow;
    return rows * uiPx(PAINT_SWATCH_PX) + std::max(0, rows - 1) * uiPx(PAINT_SWATCH_GAP_PX);
}

QSize PaintSwatchGrid::sizeHint() const {
    const int width = 10 * (uiPx(PAINT_SWATCH_PX) + uiPx(PAINT_SWATCH_GAP_PX));
    return {width, heightForWidth(width)};
}

QRect PaintSwatchGrid::swatchRect(int index) const {
    const int perRow = columns(width());
    const int step = uiPx(PAINT_SWATCH_PX) + uiPx(PAINT_SWATCH_GAP_PX);
    return {(index % perRow) * step, (index / perRow) * step, uiPx(PAINT_SWATCH_PX), uiPx(PAINT_SWATCH_PX)};
}

int PaintSwatchGrid::swatchAt(QPoint point) const {
    for (int i = 0; i < int(_paints.size()); ++i) {
        if (swatchRect(i).contains(point)) {
            return i;
        }
    }
    // A point in a gap or past the last swatch belongs to no paint.
    return -1;
}

bool PaintSwatchGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = swatchAt(help->pos());
        if (index >= 0) {
            // The rectangle makes Qt hide the tip once the pointer leaves this swatch, though it
            // is still inside the same widget.
            QToolTip::showText(help->globalPos(), QString::fromStdString(_labels[std::size_t(index)]),
                               this, swatchRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void PaintSwatchGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    for (int i = 0; i < int(_paints.size()); ++i) {
        const ColorRgb& c = _paints[std::size_t(i)].color;
        p.setBrush(paintQColor(c.r, c.g, c.b));
        // The half-pixel inset keeps the 1 px outline inside the swatch's own square.
        p.drawRoundedRect(QRectF(swatchRect(i)).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

void PaintSwatchGrid::mouseReleaseEvent(QMouseEvent* event) {
    const int index = swatchAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && onChoose) {
        onChoose(_paints[std::size_t(index)]);
    }
}

PaintSwatchView::PaintSwatchView(PaintShelfStore& shelf, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paintSwatchView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(uiPx(8), uiPx(6), uiPx(8), uiPx(6));
    column->setSpacing(uiPx(6));
    // The callback is read at click time, so the owner may set onChoose after construction.
    const auto choose = [this](const Paint& p) {
        if (onChoose) onChoose(p);
    };

    std::vector<Paint> palette = standardPalettePaints();
    std::vector<std::string> names;
    for (const Paint& p : palette) {
        names.push_back(p.name);
    }
    column->addWidget(swatchHeading(uiText("paint.swatchStandardPalette"), 12));
    _palette = new PaintSwatchGrid(std::move(palette), std::move(names));
    _palette->onChoose = choose;
    column->addWidget(_palette);

    column->addWidget(swatchHeading(uiText("paint.swatchDiyCatalog"), 12));
    const PaintShelf& catalogue = localeForLanguage() == "en-US"
                                      ? US_MAKER_PAINTS
                                      : shelf.state().presetDiy;
    const std::string fallback(UNCATEGORIZED_PAINT_CATEGORY);
    std::size_t i = 0;
    while (i < catalogue.paints.size()) {
        const std::string category = catalogue.paints[i].category.value_or(fallback);
        std::vector<Paint> run;
        std::vector<std::string> labels;
        // Only neighbours are grouped: categories A, A, B, A give three runs, with A headed twice.
        // A paint without a category counts as the fallback one. The first pass always matches,
        // since the category came from this same paint, so i moves on and the outer loop ends.
        while (i < catalogue.paints.size() &&
               catalogue.paints[i].category.value_or(fallback) == category) {
            run.push_back(catalogue.paints[i]);
            labels.push_back(paintSwatchLabel(catalogue.paints[i]));
            ++i;
        }
        _headings.push_back(paintCategoryHeading(category));
        column->addWidget(swatchHeading(QString::fromStdString(_headings.back()), 11));
        auto* grid = new PaintSwatchGrid(std::move(run), std::move(labels));
        grid->onChoose = choose;
        column->addWidget(grid);
        _runs.push_back(grid);
    }
    column->addStretch(1);
}

}  // namespace tevro
