// Painting the radial menu.
#include "app/scene/RadialMenuHost.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "app/scene/radialMenuGeometry.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tevro::scene {

namespace {

constexpr int POP_MS = 150;
constexpr int FADE_MS = 120;
// The ring grows from 0.72 to 1.04 of its final size over the first 70 percent of the opening,
// then settles back to 1.
constexpr double POP_FROM = 0.72;
constexpr double POP_OVERSHOOT = 1.04;
constexpr double POP_PEAK_AT = 0.7;
constexpr double LINE_HEIGHT = 1.15;

struct RadialColors {
    QColor face, hover, hoverFg, hub, label;
};

// The alpha is passed apart from the colour: 0x0a7d8c with 0xf0 gives red 10, green 125, blue 140
// and alpha 240.
QColor rgba(unsigned rgb, int alpha) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), alpha);
}

const RadialColors& colorsFor(bool dark) {
    static const RadialColors light{rgba(0xffffff, 0xb8), rgba(0x0a7d8c, 0xf0),
                                    rgba(0xffffff, 0xff), rgba(0xf8fafc, 0xd1),
                                    rgba(0x1e2a36, 0xff)};
    static const RadialColors darkColors{rgba(0x1c242e, 0xb8), rgba(0x2ad3c4, 0xf0),
                                         rgba(0x06231f, 0xff), rgba(0x141a22, 0xd1),
                                         rgba(0xdbe6f0, 0xff)};
    return dark ? darkColors : light;
}

// Qt's arcs run counter-clockwise from three o'clock; ours clockwise from up.
double qtDegrees(double angleFromUp) {
    // Up (0) becomes 90, a quarter turn clockwise (pi/2) becomes 0, which is three o'clock, and
    // straight down (pi) becomes -90.
    return 90 - angleFromUp * 180 / std::numbers::pi;
}

QPainterPath sectorPath(QPointF c, double inner, double outer, double start, double end) {
    QPainterPath path;
    const RadialPoint innerStart = radialPoint(c.x(), c.y(), inner, start);
    path.moveTo(innerStart.x, innerStart.y);
    const RadialPoint outerStart = radialPoint(c.x(), c.y(), outer, start);
    path.lineTo(outerStart.x, outerStart.y);
    // Negative because Qt counts a positive sweep counter-clockwise: one of eight sectors spans
    // pi/4, so the outer arc sweeps -45 degrees and the inner arc comes back with +45.
    const double sweep = -(end - start) * 180 / std::numbers::pi;
    path.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), qtDegrees(start), sweep);
    const RadialPoint innerEnd = radialPoint(c.x(), c.y(), inner, end);
    path.lineTo(innerEnd.x, innerEnd.y);
    path.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), qtDegrees(end), -sweep);
    path.closeSubpath();
    return path;
}

// Lines centred on x, the block centred on y, each outlined under its fill.
void drawLabel(QPainter& p, const std::vector<std::string>& lines, QPointF at, double fontPx,
               bool bold, const QColor& fill, const QColor& outline, double outlineWidth) {
    QFont font = p.font();
    // Qt wants a pixel size above zero, so a tiny scale still gets 1. The line spacing below goes
    // by the unrounded size.
    font.setPixelSize(std::max(1, int(std::lround(fontPx))));
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF metrics(font);
    // The 0.35 drops the baseline so that the letters, not their feet, sit on the centre. Two
    // lines of 10 px around y = 100 get baselines at 100 - 5.75 + 3.5 = 97.75 and at 109.25.
    double baseline = at.y() - double(lines.size() - 1) * LINE_HEIGHT * fontPx / 2 + 0.35 * fontPx;
    for (const std::string& line : lines) {
        const QString text = QString::fromStdString(line);
        QPainterPath path;
        path.addText(at.x() - metrics.horizontalAdvance(text) / 2, baseline, font, text);
        // The stroke straddles the letter's edge; filling afterwards covers its inner half, so the
        // outline does not eat into thin letters.
        p.strokePath(path, QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, fill);
        baseline += LINE_HEIGHT * fontPx;
    }
}

}  // namespace

bool platformPrefersReducedMotion() {
#ifdef _WIN32
    // Starts as TRUE and counts only when the call succeeds; if it fails, the function ends with
    // false and the full animation is used.
    BOOL animations = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) {
        return !animations;
    }
#endif
    return false;
}

RadialMenuHost::RadialMenuHost(QWidget* parent) : QWidget(parent) {
    // The host only paints. Mouse events pass through to the view below, so the pointer can go on
    // choosing a sector while the ring covers it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    _opening.setStartValue(0.0);
    _opening.setEndValue(1.0);
    QObject::connect(&_opening, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { applyProgress(v.toDouble()); });
    hide();
}

void RadialMenuHost::present(const std::optional<RadialMenuSession>& session,
                             std::vector<RadialItem> items, double scale, bool reducedMotion) {
    // True only on the step from no session to one, so the calls made for each hover change
    // repaint without starting the animation again.
    const bool opening = session && !_session;
    _session = session;
    _items = std::move(items);
    _scale = scale;
    _reducedMotion = reducedMotion;
    if (!_session) {
        _opening.stop();
        hide();
        return;
    }
    if (parentWidget()) {
        // The session's centre is used directly as a widget position when painting, so the host
        // has to cover its parent exactly, also after a resize.
        setGeometry(parentWidget()->rect());
    }
    if (opening) {
        // The control points stay within 0 to 1, so the curve itself does not overshoot; the swing
        // past full size comes from applyProgress.
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.3, 1), QPointF(1, 1));
        _opening.setEasingCurve(reducedMotion ? QEasingCurve(QEasingCurve::OutQuad) : curve);
        _opening.setDuration(reducedMotion ? FADE_MS : POP_MS);
        // The last opening left the ring at full size and opacity; without this reset it could
        // flash up complete before the first animation step. It relies on _reducedMotion being set
        // above.
        applyProgress(0);
        _opening.start();
    }
    QWidget::show();
    raise();
    update();
}

void RadialMenuHost::finishAnimation() {
    _opening.stop();
    applyProgress(1);
}

// Halfway to the peak (0.35) the scale is 0.72 + 0.32 * 0.5 = 0.88 at opacity 0.5; at 0.85 it is
// back to 1.02 and fully opaque. With reduced motion the size stays 1 and just the opacity
// changes.
void RadialMenuHost::applyProgress(double progress) {
    if (_reducedMotion) {
        _ringScale = 1;
        _ringOpacity = progress;
    } else if (progress < POP_PEAK_AT) {
        const double k = progress / POP_PEAK_AT;
        _ringScale = POP_FROM + (POP_OVERSHOOT - POP_FROM) * k;
        _ringOpacity = k;
    } else {
        const double k = (progress - POP_PEAK_AT) / (1 - POP_PEAK_AT);
        _ringScale = POP_OVERSHOOT + (1 - POP_OVERSHOOT) * k;
        _ringOpacity = 1;
    }
    update();
}

bool RadialMenuHost::isDark() const {
    return palette().color(QPalette::Window).lightness() < 128;
}

void RadialMenuHost::paintEvent(QPaintEvent*) {
    if (!_session || _items.empty()) {
        return;
    }
    const RadialColors& colors = colorsFor(isDark());
    const double s = _scale;
    const QPointF c(_session->centerX, _session->centerY);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(_ringOpacity);
    // Moves the centre to the origin, scales and moves it back, so the ring grows about its own
    // centre and not out of the widget's corner.
    p.translate(c);
    p.scale(_ringScale, _ringScale);
    p.translate(-c);

    const int n = int(_items.size());
    const std::optional<int> active = _session->activeIndex;
    const int limit = radialLabelMaxChars(n);
    const double fontPx = RADIAL_LABEL_FONT_PX * s;
    const RadialMenuGeometry& g = RADIAL_MENU_GEOMETRY;
    for (const RadialSector& sector : computeRadialSectors(n, c.x(), c.y(), s)) {
        const RadialItem& item = _items[std::size_t(sector.index)];
        // A disabled sector under the pointer does not light up, though its label still shows in
        // the hub, dimmed.
        const bool lit = active == sector.index && item.enabled;
        const QPainterPath path = sectorPath(c, g.innerRadius * s, g.outerRadius * s,
                                             sector.startAngle, sector.endAngle);
        const double ownOpacity = item.enabled ? 1 : 0.4;
        // setOpacity replaces the earlier value rather than multiplying it, so the ring's own fade
        // has to be included each time.
        p.setOpacity(_ringOpacity * ownOpacity);
        if (lit) {
            // The glow: the sector blurred under itself, drawn as widening halos.
            for (int ring = 3; ring >= 1; --ring) {
                QColor halo = colors.hover;
                halo.setAlpha(40);
                p.strokePath(path, QPen(halo, 2.5 * s * ring, Qt::SolidLine, Qt::RoundCap,
                                        Qt::RoundJoin));
            }
        }
        p.fillPath(path, lit ? colors.hover : colors.face);
        p.setOpacity(_ringOpacity * (item.enabled ? 1 : 0.5));
        drawLabel(p, wrapRadialLabel(item.label, limit), QPointF(sector.labelX, sector.labelY),
                  fontPx, lit, lit ? colors.hoverFg : colors.label, lit ? colors.hover : colors.face,
                  2.5 * s);
    }
    // The last sector may have left a dimmed opacity behind.
    p.setOpacity(_ringOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.hub);
    p.drawEllipse(c, g.hubRadius * s, g.hubRadius * s);
    // The stored index is not tied to the number of items, so it is checked before it is used to
    // look one up.
    if (active && *active >= 0 && *active < n) {
        const RadialItem& item = _items[std::size_t(*active)];
        p.setOpacity(_ringOpacity * (item.enabled ? 1 : 0.5));
        drawLabel(p, wrapRadialLabel(item.label, limit), c, fontPx, true,
                  item.enabled ? colors.hover : colors.label, colors.hub, 3 * s);
    }
}

}  // namespace tevro::scene
