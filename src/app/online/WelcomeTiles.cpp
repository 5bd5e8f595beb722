// Tiles and their grid.
#include "app/online/WelcomeTiles.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// Paints and drives square picture tiles and lays them out in a grid whose height follows its
// width. A tile keeps its texts, picture and placeholder; their setters store the value and ask
// for a repaint, and paintEvent draws from that state. Clicks, keys and the corner button end in
// two callbacks that the owner sets. The grid takes tiles over in setTiles, and the same column
// and side sums give both the height it reports and the places it sets, so the two agree.
constexpr int MIN_TILE_PX = 120;
constexpr int TILE_GAP_PX = 8;
constexpr int TILE_REMOVE_PX = 22;
constexpr int SHIMMER_STEP_MS = 60;
// One sweep is 24 steps of 60 ms, about 1.4 s.
constexpr int SHIMMER_STEPS = 24;

}  // namespace

// Text without the prefix or the marker gives a null image, and so do bytes that cannot be read as
// a picture, so isNull is the one test a caller needs.
QImage pictureFromDataUrl(const std::string& url) {
    const std::string marker = ";base64,";
    const std::size_t at = url.find(marker);
    if (url.rfind("data:image/", 0) != 0 || at == std::string::npos) {
        return {};
    }
    // fromRawData only borrows the characters of the address; fromBase64 decodes them into an
    // array of its own within this statement.
    const QByteArray bytes = QByteArray::fromBase64(
        QByteArray::fromRawData(url.data() + at + marker.size(), qsizetype(url.size() - at - marker.size())));
    QImage picture;
    picture.loadFromData(bytes);
    return picture;
}

WelcomeTile::WelcomeTile(QWidget* parent) : QWidget(parent), _remove(new QToolButton(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    _remove->setText(QStringLiteral("×"));
    _remove->setObjectName(QStringLiteral("tileRemove"));
    _remove->setFixedSize(TILE_REMOVE_PX, TILE_REMOVE_PX);
    _remove->setCursor(Qt::ArrowCursor);
    _remove->setStyleSheet(QStringLiteral("QToolButton { border-radius: 11px; border: none; color: white;"
                                          " background: rgba(0, 0, 0, 150); font-weight: 700; }"
                                          "QToolButton:hover { background: rgba(0, 0, 0, 210); }"));
    _remove->hide();
    // The callback is looked up at the click, so it can be set or replaced after construction.
    connect(_remove, &QToolButton::clicked, this, [this] {
        if (onRemove) {
            onRemove();
        }
    });
}

void WelcomeTile::setLines(const QString& first, const QString& second) {
    _first = first;
    _second = second;
    update();
}

void WelcomeTile::setTag(const QString& tag) {
    _tag = tag;
    update();
}

// A real picture ends the shimmer and its timer; a null one leaves a running shimmer as it is.
void WelcomeTile::setPicture(const QImage& picture) {
    _picture = picture;
    if (!_picture.isNull() && _shimmerTimer) {
        killTimer(_shimmerTimer);
        _shimmerTimer = 0;
    }
    update();
}

// The timer id doubles as the shimmer flag, with 0 for off, so repeated calls start no second
// timer. No timer starts once a picture is there.
void WelcomeTile::setPlaceholder(const QString& glyph, bool shimmering) {
    _glyph = glyph;
    if (shimmering && !_shimmerTimer && _picture.isNull()) {
        _shimmerTimer = startTimer(SHIMMER_STEP_MS);
    } else if (!shimmering && _shimmerTimer) {
        killTimer(_shimmerTimer);
        _shimmerTimer = 0;
    }
    update();
}

void WelcomeTile::setRemoveTooltip(const QString& tooltip) {
    _remove->setToolTip(tooltip);
    _remove->setAccessibleName(tooltip);
}

// Layers go from back to front: background, picture or placeholder, dark shade, tag, text lines,
// focus ring. Later layers rely on covering the earlier ones.
void WelcomeTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect().adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(area, 6, 6);
    painter.setClipPath(clip);
    painter.fillRect(area, uiColor("bg-hover"));
    if (!_picture.isNull()) {
        // Fills the square; the longer side is cut at both ends.
        const QImage cover = _picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(QPoint((width() - cover.width()) / 2, (height() - cover.height()) / 2), cover);
    } else if (_shimmerTimer) {
        // The band is half a tile wide. At phase 0 it lies just left of the tile, at 6 it starts
        // at the left edge, and from 18 on it is past the right edge, so the jump from 23 back to
        // 0 is not seen.
        const double x = area.left() + area.width() * (_shimmerPhase / double(SHIMMER_STEPS) * 2 - 0.5);
        QLinearGradient band(x, 0, x + area.width() / 2, 0);
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, QColor(255, 255, 255, 70));
        band.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(area, band);
    } else if (!_glyph.isEmpty()) {
        QColor faint = uiColor("fg-muted");
        faint.setAlphaF(0.5);
        painter.setPen(faint);
        painter.setFont(uiFont(40));
        // Taking a quarter off the bottom lifts the glyph's centre by an eighth of the height,
        // away from the text.
        painter.drawText(area.adjusted(0, 0, 0, -area.height() / 4), Qt::AlignCenter, _glyph);
    }
    const double bandTop = area.bottom() - area.height() * 0.45;
    QLinearGradient shade(0, bandTop, 0, area.bottom());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 180));
    painter.fillRect(QRectF(area.left(), bandTop, area.width(), area.bottom() - bandTop), shade);
    painter.setPen(Qt::white);
    if (!_tag.isEmpty()) {
        const QFont tagFont = uiFont(10, QFont::DemiBold);
        const QFontMetrics metrics(tagFont);
        const QRectF pill(area.left() + 6, area.top() + 6, metrics.horizontalAdvance(_tag) + 10, metrics.height() + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setPen(Qt::white);
        painter.setFont(tagFont);
        painter.drawText(pill, Qt::AlignCenter, _tag);
    }
    painter.setPen(Qt::white);
    const QRectF text = area.adjusted(6, 0, -6, -6);
    const QFont firstFont = uiFont(10.5, QFont::DemiBold);
    const QFont secondFont = uiFont(10);
    // Without a second line this is 0, and the first line moves down to the bottom edge.
    const int secondHeight = _second.isEmpty() ? 0 : QFontMetrics(secondFont).height();
    painter.setFont(firstFont);
    const QString first = QFontMetrics(firstFont).elidedText(_first, Qt::ElideRight, int(text.width()));
    painter.drawText(text.adjusted(0, 0, 0, -secondHeight), Qt::AlignLeft | Qt::AlignBottom, first);
    if (!_second.isEmpty()) {
        painter.setFont(secondFont);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                         QFontMetrics(secondFont).elidedText(_second, Qt::ElideRight, int(text.width())));
    }
    if (hasFocus()) {
        // The 2 px ring is centred on the clip's own edge, so clipping would cut off its outer
        // half.
        painter.setClipping(false);
        painter.setPen(QPen(uiColor("accent"), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area, 6, 6);
    }
}

void WelcomeTile::resizeEvent(QResizeEvent*) {
    _remove->move(width() - TILE_REMOVE_PX - 4, 4);
}

// A release outside the tile does not activate it, so a press can be called off by dragging away.
void WelcomeTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onActivated) {
        onActivated();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void WelcomeTile::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        onActivated) {
        onActivated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomeTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    refreshRemoveButton();
}

void WelcomeTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    refreshRemoveButton();
}

void WelcomeTile::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    refreshRemoveButton();
    update();
}

void WelcomeTile::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    refreshRemoveButton();
    update();
}

void WelcomeTile::timerEvent(QTimerEvent* event) {
    if (event->timerId() == _shimmerTimer) {
        _shimmerPhase = (_shimmerPhase + 1) % SHIMMER_STEPS;
        update();
    }
}

// The button needs a handler, and the pointer over the tile or focus on either widget. Testing the
// button's own focus keeps it from vanishing when Tab moves from the tile onto it.
void WelcomeTile::refreshRemoveButton() {
    const bool shown = onRemove && (underMouse() || hasFocus() || _remove->hasFocus());
    _remove->setVisible(shown);
}

TileGrid::TileGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The old tiles go through deleteLater, so a tile's own callback may lead to its replacement. The
// new list must not repeat a tile of the old one, as that tile would be deleted too.
void TileGrid::setTiles(std::vector<QWidget*> tiles) {
    for (QWidget* tile : _tiles) {
        tile->deleteLater();
    }
    _tiles = std::move(tiles);
    for (QWidget* tile : _tiles) {
        // setParent hides a widget, hence the show after it.
        tile->setParent(this);
        tile->show();
    }
    place();
    // A new number of tiles can change the number of rows, so the layout has to ask for the height
    // again.
    updateGeometry();
}

// n tiles need n sides and n - 1 gaps; adding one gap to the width turns that into a plain
// division. With a scaled minimum of 120, a width of 400 gives 408 / 128, so 3 columns. The lower
// bound of 1 keeps the divisions by this number valid.
int TileGrid::columns(int width) const {
    return std::max(1, (width + TILE_GAP_PX) / (uiPx(MIN_TILE_PX) + TILE_GAP_PX));
}

// Spare width is shared among the columns: 400 with 3 columns gives (400 - 16) / 3 = 128. The
// minimum takes effect only when the grid is narrower than one tile.
int TileGrid::side(int width) const {
    const int n = columns(width);
    return std::max(uiPx(MIN_TILE_PX), (width - TILE_GAP_PX * (n - 1)) / n);
}

int TileGrid::heightForWidth(int width) const {
    if (_tiles.empty()) {
        return 0;
    }
    const int n = columns(width);
    // Rounds up, so a part-filled row counts: 7 tiles in 3 columns make 9 / 3 = 3 rows.
    const int rows = (int(_tiles.size()) + n - 1) / n;
    return rows * side(width) + (rows - 1) * TILE_GAP_PX;
}

QSize TileGrid::sizeHint() const {
    const int w = std::max(width(), uiPx(MIN_TILE_PX));
    return {w, heightForWidth(w)};
}

void TileGrid::resizeEvent(QResizeEvent*) {
    place();
}

// Fills row by row in list order; with 3 columns, index 4 lands in row 1, column 1.
void TileGrid::place() {
    const int n = columns(width());
    const int s = side(width());
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        const int row = int(i) / n;
        const int column = int(i) % n;
        _tiles[i]->setGeometry(column * (s + TILE_GAP_PX), row * (s + TILE_GAP_PX), s, s);
    }
}

// The stretch takes up spare height, so a few tiles stay at the top. The scroll area owns the
// holder, and adding the grid to the layout makes it the holder's child.
QScrollArea* tileScrollArea(TileGrid* grid, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid);
    column->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

}  // namespace tevro
