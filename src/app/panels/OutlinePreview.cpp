// Drawing the outline preview.
#include "app/panels/OutlinePreview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

constexpr double PREVIEW_MARGIN = 0.05;
constexpr double PREVIEW_STROKE_PX = 1.5;
constexpr double PREVIEW_FILL_ALPHA = 0.25;

// Fewer than three points enclose no area and add nothing to the path.
void addLoop(QPainterPath& path, const Loop2& loop) {
    if (loop.size() < 3) {
        return;
    }
    path.moveTo(loop[0].x, loop[0].y);
    for (std::size_t i = 1; i < loop.size(); ++i) {
        path.lineTo(loop[i].x, loop[i].y);
    }
    path.closeSubpath();
}

}  // namespace

OutlinePreview::OutlinePreview(QWidget* parent) : QWidget(parent) {}

void OutlinePreview::setOutlines(std::vector<Outline> outlines) {
    _outlines = std::move(outlines);
    update();
}

void OutlinePreview::paintEvent(QPaintEvent*) {
    if (_outlines.empty()) {
        return;
    }
    const ShapesBounds b = computeShapesBounds(_outlines);
    // The margin is 5 % of the longer side on each edge: bounds of 4 by 2 give m = 0.2 and a
    // drawing of 4.4 by 2.4.
    const double m = std::max(b.width, b.height) * PREVIEW_MARGIN;
    const double w = b.width + 2 * m;
    const double h = b.height + 2 * m;
    // The negated test turns away NaN as well as zero before w and h are divided by.
    if (!(w > 0) || !(h > 0)) {
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const Outline& outline : _outlines) {
        addLoop(path, outline.outer);
        for (const Loop2& hole : outline.holes) {
            addLoop(path, hole);
        }
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = std::min(width() / w, height() / h);
    // As y is flipped next, the origin goes to the bottom left of the centred drawing, hence plus
    // h * scale; the last translate brings the lower-left corner there.
    p.translate((width() - w * scale) / 2, (height() + h * scale) / 2);
    p.scale(scale, -scale);
    p.translate(-(b.minX - m), -(b.minY - m));
    QColor fill = uiColor("accent");
    fill.setAlphaF(PREVIEW_FILL_ALPHA);
    QPen pen(uiColor("accent"), PREVIEW_STROKE_PX);
    // Without this the scale would multiply the stroke width.
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(fill);
    p.drawPath(path);
}

}  // namespace tevro
