// The side panel, its regions per mode and its resize handle.
#include "app/shell/SidePanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/LanguageTexts.h"
#include "app/panels/TimerSource.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/prefs/SidePanelWidthStore.h"
#include "core/model/AppModeStore.h"

namespace tevro {

namespace {

// While the side panel is resized no text is selected and tree rows show no hover.
constexpr const char* RESIZING_SIDE_PANEL = "resizingSidePanel";

// The text is set by a callback handed to texts, not here, and the callback keeps the key as a
// bare pointer, so pass string literals. Qt style sheets have no text-transform, hence toUpper in
// code.
QLabel* sideHeader(const char* key, LanguageTexts& texts, QWidget* parent) {
    auto* header = new QLabel(parent);
    texts.add([header, key] { header->setText(uiText(key).toUpper()); });
    header->setObjectName("sidePanelHeader");
    QFont font = uiFont(12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    header->setFont(font);
    header->setContentsMargins(uiPx(12), uiPx(8), uiPx(12), uiPx(8));
    // Fixed height keeps the header at its own height when its column has room to spare.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->setStyleSheet(QStringLiteral("QLabel#sidePanelHeader { border-top: 1px solid %1; color: %2; }")
                              .arg(uiColor("border").name(), uiColor("fg-heading").name()));
    return header;
}

// The region comes with an empty column without margins, so content added to its layout reaches
// the edges.
QWidget* sideRegion(const char* name, QWidget* parent) {
    auto* region = new QWidget(parent);
    region->setObjectName(name);
    auto* column = new QVBoxLayout(region);
    column->setContentsMargins(0, 0, 0, 0);
    return region;
}

// The property region is as tall as the property panel wants (the side panel
// caps it at half its height), and follows the panel whenever that changes:
// a plain scroll area keeps the height it had when it was first laid out.
class PropertiesScroll : public QScrollArea {
  public:
    explicit PropertiesScroll(QWidget* parent) : QScrollArea(parent) {}

    // QScrollArea's own hint is capped at a size derived from the font, which would cut a tall
    // panel short. The height is therefore taken from the content plus the frame above and below.
    // Without a content widget the base hint stands.
    QSize sizeHint() const override {
        QSize hint = QScrollArea::sizeHint();
        if (QWidget* content = widget()) {
            hint.setHeight(content->sizeHint().height() + frameWidth() * 2);
        }
        return hint;
    }

  protected:
    // QScrollArea::setWidget already installs this object as a filter on the content, so nothing
    // else has to. A LayoutRequest means the content's layout has changed, and updateGeometry
    // makes the surrounding column ask sizeHint again. The base filter must still run, since it
    // resizes the content.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

// The handle keeps references to both the width store and the timers, and its destructor may still
// call the timers, so they must outlive it.
SidePanelHandle::SidePanelHandle(SidePanelWidthStore& width, TimerSource& timers, QWidget* parent)
    : QWidget(parent), _width(width), _timers(timers) {
    setObjectName("sidePanelHandle");
    setCursor(Qt::SplitHCursor);
    _texts.tooltip(this, "panel.side.resizeTip");
    setFixedWidth(uiPx(SIDE_HANDLE_PX));
    // The drag follows the pointer anywhere in the window.
    qApp->installEventFilter(this);
}

// A pending hover timer's callback holds this handle, so it is cancelled first. The application
// property outlives the handle and would stay true if the handle went away in mid-drag.
SidePanelHandle::~SidePanelHandle() {
    cancelHover();
    if (isDragging()) {
        qApp->setProperty(RESIZING_SIDE_PANEL, false);
    }
}

// Only a change of state starts a fade. The animation is made on first use and reused, each time
// starting from the opacity now drawn, so a reversal halfway does not jump.
void SidePanelHandle::setHighlighted(bool on) {
    if (_highlighted == on) {
        return;
    }
    _highlighted = on;
    if (!_fade) {
        _fade = new QVariantAnimation(this);
        _fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _opacity = v.toDouble();
            update();
        });
    }
    _fade->stop();
    const double target = on ? SIDE_HANDLE_HIGHLIGHT_OPACITY : 0;
    // Nobody sees a fade on a hidden handle, so the opacity goes straight to its target.
    if (!isVisible()) {
        _opacity = target;
        update();
        return;
    }
    // The time is scaled by the distance left, which keeps the fade's pace alike from any start.
    // From 0.2 to 0.5 the part is 0.3 / 0.5 = 0.6, so the fade takes 90 of the 150 ms. The floor
    // of 1 ms covers an opacity already at its target.
    const double part = std::abs(target - _opacity) / SIDE_HANDLE_HIGHLIGHT_OPACITY;
    _fade->setDuration(std::max(1, static_cast<int>(SIDE_HANDLE_FADE_MS * part)));
    _fade->setStartValue(_opacity);
    _fade->setEndValue(target);
    _fade->start();
}

// An id of 0 stands for no pending timer, so calling this twice does no harm.
void SidePanelHandle::cancelHover() {
    if (_hoverTimer != 0) {
        _timers.cancelTimer(_hoverTimer);
        _hoverTimer = 0;
    }
}

// Each entry starts the wait afresh. The callback clears the id before anything else, so that a
// later cancelHover does not cancel a timer that has already fired.
void SidePanelHandle::enterEvent(QEnterEvent*) {
    if (isDragging()) {
        return;
    }
    cancelHover();
    _hoverTimer = _timers.startTimer(SIDE_HANDLE_HOVER_MS, [this] {
        _hoverTimer = 0;
        setHighlighted(true);
    });
}

// During a drag the pointer may leave the handle, and the highlight then stays until endDrag.
void SidePanelHandle::leaveEvent(QEvent*) {
    cancelHover();
    if (!isDragging()) {
        setHighlighted(false);
    }
}

void SidePanelHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    event->accept();
    // Setting this value is what makes isDragging true. Global coordinates are needed because the
    // handle itself moves as the panel's width changes.
    _dragStartX = qRound(event->globalPosition().x());
    _dragStartWidth = _width.state().widthPx;
    cancelHover();
    setHighlighted(true);
    qApp->setProperty(RESIZING_SIDE_PANEL, true);
}

// As a filter on the application this sees the events of all objects, so it leaves at once when no
// drag is on. It returns false throughout, and other widgets still get their events.
bool SidePanelHandle::eventFilter(QObject*, QEvent* event) {
    if (!isDragging()) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Leftwards widens: the panel stands at the right edge.
        const int dx = *_dragStartX - qRound(move->globalPosition().x());
        // The width is worked out from the start of the drag and not added up move by move, so
        // seeing a move twice changes nothing. Dividing by the zoom turns screen pixels into the
        // store's unit: from 300, with 30 pixels to the left at zoom 1.5, it becomes 300 + 20 =
        // 320.
        _width.setWidthPx(_dragStartWidth + static_cast<int>(dx / uiZoom()));
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        endDrag();
    }
    return false;
}

// The highlight goes even if the pointer still rests on the handle, and returns after the next
// entry and wait.
void SidePanelHandle::endDrag() {
    _dragStartX.reset();
    setHighlighted(false);
    qApp->setProperty(RESIZING_SIDE_PANEL, false);
}

void SidePanelHandle::paintEvent(QPaintEvent*) {
    if (_opacity <= 0) {
        return;
    }
    QPainter p(this);
    QColor accent = uiColor("accent");
    accent.setAlphaF(static_cast<float>(_opacity));
    p.fillRect(rect(), accent);
}

// resizeEvent uses both the handle and the properties scroll area without a check, so they are
// made before the first width is set. The closing calls to followWidth and followMode apply the
// stores' present state.
SidePanel::SidePanel(SidePanelWidthStore& width, AppModeStore& appMode, TimerSource& timers,
                     QWidget* parent)
    : QFrame(parent), _width(width), _appMode(appMode) {
    setObjectName("sidePanel");
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    _pages = new QStackedWidget(this);
    // followMode picks pages by index, so the design page must stay at 0 and the cut-list page at
    // 1.
    _pages->addWidget(makeDesignPage());
    _pages->addWidget(makeCutListPage());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0);  // the left border
    column->setSpacing(0);
    column->addWidget(_pages);
    // Above the content, along the whole left edge.
    _handle = new SidePanelHandle(width, timers, this);
    _handle->raise();

    const auto followWidth = [this] { setFixedWidth(uiPx(_width.state().widthPx)); };
    _subscriptions.push_back(_width.subscribe([followWidth](const auto&) { followWidth(); }));
    _subscriptions.push_back(_appMode.subscribe([this](const auto&) { followMode(); }));
    followWidth();
    followMode();
}

SidePanel::~SidePanel() = default;

// The properties area takes the height its hint asks for, up to the maximum set in resizeEvent,
// and the slide album's stretch of 1 gives it the rest.
QWidget* SidePanel::makeDesignPage() {
    auto* page = new QWidget(_pages);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sideHeader("panel.side.headerProperties", _texts, page));
    _propertiesScroll = new PropertiesScroll(page);
    _propertiesScroll->setObjectName("sidePanelProperties");
    _propertiesScroll->setWidgetResizable(true);
    _propertiesScroll->setFrameShape(QFrame::NoFrame);
    _propertiesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _properties = sideRegion("propertiesRegion", _propertiesScroll);
    _propertiesScroll->setWidget(_properties);
    column->addWidget(_propertiesScroll);
    column->addWidget(sideHeader("panel.side.headerSlideAlbum", _texts, page));
    _slideAlbum = sideRegion("slideAlbumRegion", page);
    column->addWidget(_slideAlbum, 1);
    return page;
}

// Both total labels must exist, inside a row that has a layout, before setGrandTotal runs at the
// end. It hides them until a total arrives.
QWidget* SidePanel::makeCutListPage() {
    auto* page = new QWidget(_pages);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* headerRow = new QWidget(page);
    auto* row = new QHBoxLayout(headerRow);
    row->setContentsMargins(0, 0, uiPx(12), 0);
    row->addWidget(sideHeader("panel.side.headerSummary", _texts, headerRow), 1);
    _totalLabel = _texts.text(new QLabel(headerRow), "cutlist.summary.grandTotal");
    _totalLabel->setFont(uiFont(11));
    _totalAmount = new QLabel(headerRow);
    _totalAmount->setObjectName("sidePanelGrandTotal");
    QFont amount = uiFont(15, QFont::Bold);
    _totalAmount->setFont(amount);
    _totalAmount->setTextFormat(Qt::PlainText);
    row->addWidget(_totalLabel, 0, Qt::AlignBaseline);
    row->addWidget(_totalAmount, 0, Qt::AlignBaseline);
    column->addWidget(headerRow);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _summary = sideRegion("summaryRegion", scroll);
    scroll->setWidget(_summary);
    column->addWidget(scroll, 1);
    setGrandTotal(std::nullopt);
    return page;
}

// The returned widget stays owned by the panel. Null comes back only for a value outside the enum.
QWidget* SidePanel::region(SidePanelRegion region) const {
    switch (region) {
        case SidePanelRegion::Properties:
            return _properties;
        case SidePanelRegion::SlideAlbum:
            return _slideAlbum;
        case SidePanelRegion::Summary:
            return _summary;
    }
    return nullptr;
}

// No value hides both labels, while an empty string counts as a total and leaves them shown.
void SidePanel::setGrandTotal(const std::optional<QString>& amount) {
    _totalAmount->setText(amount.value_or(QString()));
    _totalLabel->setVisible(amount.has_value());
    _totalAmount->setVisible(amount.has_value());
    // Set while the page is hidden, the new width must still reach the header's
    // row, or the amount keeps the width of an older, shorter text.
    _totalAmount->parentWidget()->layout()->invalidate();
}

// Every mode other than CutList shows the design page.
void SidePanel::followMode() {
    _pages->setCurrentIndex(_appMode.state().appMode == AppMode::CutList ? 1 : 0);
}

void SidePanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The handle is in no layout, so it is placed by hand at each resize.
    _handle->setGeometry(0, 0, uiPx(SIDE_HANDLE_PX), height());
    // The property panel takes at most half the height.
    _propertiesScroll->setMaximumHeight(height() / 2);
}

}  // namespace tevro
