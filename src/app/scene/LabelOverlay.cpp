// Painting the view's labels with their halo.
#include "app/scene/LabelOverlay.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tevro::scene {

namespace {

// Paints three layers of flat text over the view: halo labels, then boxed read-outs, then the
// statistics panel, so a later layer covers an earlier one. The setters keep a copy of what they
// are given and ask for a repaint only when it differs from the copy; paintEvent draws from those
// copies alone. Halo labels are sorted by depth when they are set, so painting just follows the
// stored order.
void paintBoxLabel(QPainter& painter, const BoxLabel& label) {
    QFont font;
    if (label.monospace) {
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({QStringLiteral("Noto Sans JP"), QStringLiteral("sans-serif")});
    }
    font.setPixelSize(std::max(1, label.fontPx));
    font.setWeight(label.bold ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Padding 2px 6px, line height 1.2.
    const double width = metrics.horizontalAdvance(label.text) + 12 + 2 * label.borderPx;
    const double height = label.fontPx * 1.2 + 4 + 2 * label.borderPx;
    const QRectF box(label.center.x() - width / 2, label.center.y() - height / 2, width, height);
    // A pen strokes half its width on either side of the outline. Drawing the outline half a
    // border further in keeps the whole stroke inside the box: a 1 px border gives an inset of
    // 0.5.
    const double inset = label.borderPx / 2.0;
    painter.setPen(QPen(label.border, label.borderPx));
    painter.setBrush(label.background);
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, label.text);
}

// In the bottom left corner, clear of the panels and buttons that float over the top.
void paintStats(QPainter& painter, const QString& text, double viewHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The large rectangle only gives the text room to be measured over several lines without being
    // cut; the box takes its size from the returned bounds. With bounds 40 high in a view 600
    // high, the box is 48 high and spans 544 to 592.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 4000, 4000), Qt::AlignLeft, text);
    const double height = bounds.height() + 8;
    const QRectF box(8, viewHeight - height - 8, bounds.width() + 12, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRect(box);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, text);
}

// Order counts, so both lists must be sorted alike. A shift under a quarter pixel (x and y added)
// counts as no move. Depth is not compared, since it shows only through the order.
bool sameLabels(const std::vector<ScreenLabel>& a, const std::vector<ScreenLabel>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ScreenLabel& x, const ScreenLabel& y) {
                          return x.text == y.text && (x.center - y.center).manhattanLength() < 0.25;
                      });
}

}  // namespace

LabelOverlay::LabelOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LabelOverlay::setLabels(std::vector<ScreenLabel> labels, double fontPx, double haloPx) {
    std::sort(labels.begin(), labels.end(),
              [](const ScreenLabel& a, const ScreenLabel& b) { return a.depth > b.depth; });
    // The comparison is with the labels last accepted, not those last passed in, so a slow drift
    // still adds up to a repaint once it reaches the quarter pixel.
    if (sameLabels(labels, _labels) && fontPx == _fontPx && haloPx == _haloPx) {
        return;
    }
    _labels = std::move(labels);
    _fontPx = fontPx;
    _haloPx = haloPx;
    update();
}

void LabelOverlay::setBoxLabels(std::vector<BoxLabel> labels) {
    if (labels == _boxLabels) {
        return;
    }
    _boxLabels = std::move(labels);
    update();
}

void LabelOverlay::setStatsText(const QString& text) {
    if (text == _statsText) {
        return;
    }
    _statsText = text;
    update();
}

void LabelOverlay::paintEvent(QPaintEvent*) {
    if (_labels.empty() && _boxLabels.empty() && _statsText.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans JP"), QStringLiteral("Meiryo UI"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(std::max(1, int(_fontPx + 0.5)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QColor halo(255, 255, 255, int(0.85 * 255));
    const double w = _haloPx;
    const QPointF offsets[8] = {{w, 0}, {-w, 0}, {0, w},  {0, -w},
                                {w, w}, {w, -w}, {-w, w}, {-w, -w}};
    for (const ScreenLabel& label : _labels) {
        // The 4 px of padding cancel out in the origin: with an advance of 50 the width is 54, and
        // the text starts 27 - 2 = 25 px left of the centre.
        const double width = metrics.horizontalAdvance(label.text) + 4;  // padding 0 2px
        const QPointF origin(label.center.x() - width / 2 + 2,
                             label.center.y() + (metrics.ascent() - metrics.descent()) / 2);
        painter.setPen(halo);
        // The halo is the same text drawn eight times around the origin, and the black text must
        // come after it. Finishing one label before the next lets a nearer halo cover the text of
        // a farther label.
        for (const QPointF& d : offsets) {
            painter.drawText(origin + d, label.text);
        }
        painter.setPen(Qt::black);
        painter.drawText(origin, label.text);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const BoxLabel& label : _boxLabels) {
        paintBoxLabel(painter, label);
    }
    if (!_statsText.isEmpty()) {
        paintStats(painter, _statsText, height());
    }
}

}  // namespace tevro::scene
