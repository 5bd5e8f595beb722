// Icons drawn from their path data through the SVG renderer.
#include "app/panels/MdiIcon.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <map>
#include <string>

#include "app/panels/uiTheme.h"
#include "config/EmbeddedAssetTable.h"

namespace tevro {

// Returns the path data of a named icon, or an empty string if there is no such asset or no path
// in it. Misses are cached too, so each name is looked up and parsed once.
QString mdiIconPath(std::string_view name) {
    static std::map<std::string, QString, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    static const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
    QString path;
    if (auto bytes = assets.get("/icons/mdi/" + std::string(name) + ".svg")) {
        const QString svg = QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<qsizetype>(bytes->size()));
        // The word boundary keeps the pattern from matching inside id="...". Only the first match
        // is taken, so an icon with several paths yields just its first.
        static const QRegularExpression D(QStringLiteral("\\bd=\"([^\"]*)\""));
        path = D.match(svg).captured(1);
    }
    cache.emplace(std::string(name), path);
    return path;
}

void paintMdiPath(QPainter& painter, const QRectF& box, const QString& pathData,
                  const QColor& color, double rotateDeg) {
    if (pathData.isEmpty()) {
        return;
    }
    // HexRgb drops the alpha, so it travels separately as fill-opacity: a colour with alpha 128
    // gives about 0.5.
    const QString svg =
        QStringLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path d='%1' fill='%2' "
            "fill-opacity='%3'/></svg>")
            .arg(pathData.toHtmlEscaped(), color.name(QColor::HexRgb))
            .arg(color.alphaF());
    QSvgRenderer renderer(svg.toUtf8());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (rotateDeg != 0) {
        // Turns the icon about the middle of its box; without the two shifts it would swing around
        // the painter's origin.
        painter.translate(box.center());
        painter.rotate(rotateDeg);
        painter.translate(-box.center());
    }
    renderer.render(&painter, box);
    painter.restore();
}

namespace {

QPixmap mdiPixmap(const QString& path, int px, const QColor& color) {
    // Drawn at twice the size so that it stays sharp on high-density screens.
    constexpr double SCALE = 2;
    QPixmap pixmap(int(px * SCALE), int(px * SCALE));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintMdiPath(painter, QRectF(0, 0, px * SCALE, px * SCALE), path, color);
    }
    // Set only after painting, which works in raw pixels: for px 16 the pixmap is 32 by 32 and
    // then counts as 16 wide. Set earlier, the painter would scale the box again and draw past the
    // edges.
    pixmap.setDevicePixelRatio(SCALE);
    return pixmap;
}

}  // namespace

// An unknown name gives a null icon. Without an onColor, the checked state looks like the
// unchecked one.
QIcon mdiButtonIcon(std::string_view name, int px, const MdiButtonColors& colors) {
    const QString path = mdiIconPath(name);
    if (path.isEmpty()) {
        return {};
    }
    QIcon icon;
    const QPixmap normal = mdiPixmap(path, px, colors.color);
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(colors.onColor ? mdiPixmap(path, px, *colors.onColor) : normal, QIcon::Normal,
                   QIcon::On);
    // The active pixmap serves both states, so under the pointer it also replaces onColor.
    if (colors.activeColor) {
        const QPixmap active = mdiPixmap(path, px, *colors.activeColor);
        icon.addPixmap(active, QIcon::Active, QIcon::Off);
        icon.addPixmap(active, QIcon::Active, QIcon::On);
    }
    return icon;
}

// The size is a multiple of the 24-unit icon grid: 0.75 gives 18. setPixelSize() replaces the
// result directly.
MdiIcon::MdiIcon(QString pathData, double size, QWidget* parent)
    : QWidget(parent), _path(std::move(pathData)), _cssPx(size * 24) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MdiIcon::setPath(QString pathData) {
    _path = std::move(pathData);
    update();
}

void MdiIcon::setPixelSize(double px) {
    _cssPx = px;
    updateGeometry();
    update();
}

void MdiIcon::setColor(std::optional<QColor> color) {
    _color = color;
    update();
}

void MdiIcon::setRotate(double degrees) {
    _rotate = degrees;
    update();
}

void MdiIcon::setAccessibleLabel(const QString& label) {
    setAccessibleName(label);
}

QSize MdiIcon::sizeHint() const {
    const int side = uiPx(_cssPx);
    return {side, side};
}

void MdiIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int side = std::min(width(), height());
    // The icon stays square and centred: in a 30 by 20 widget it is 20 wide and starts at x = 5.
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintMdiPath(painter, box, _path, _color.value_or(palette().color(QPalette::WindowText)),
                 _rotate);
}

void MdiIcon::changeEvent(QEvent* event) {
    // sizeHint() goes through uiPx() on each call, so the layout has to be told to ask again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace tevro
