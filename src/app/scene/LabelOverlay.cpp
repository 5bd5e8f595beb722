// Painting the view's labels with their halo.
#include "app/scene/LabelOverlay.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tevro::scene {

namespace {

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
    if (sameLabels(labels, _labels) && fontPx == _fontPx && haloPx == _haloPx) {
        return;
    }
    _labels = std::move(labels);
    _fontPx = fontPx;
    _haloPx = haloPx;
    update();
}

void LabelOverlay::paintEvent(QPaintEvent*) {
    if (_labels.empty()) {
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
        const double width = metrics.horizontalAdvance(label.text) + 4;  // padding 0 2px
        const QPointF origin(label.center.x() - width / 2 + 2,
                             label.center.y() + (metrics.ascent() - metrics.descent()) / 2);
        painter.setPen(halo);
        for (const QPointF& d : offsets) {
            painter.drawText(origin + d, label.text);
        }
        painter.setPen(Qt::black);
        painter.drawText(origin, label.text);
    }
}

}  // namespace tevro::scene
