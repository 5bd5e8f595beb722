// The left panel's tabs, folding, layout states and pointer region.
#include "app/shell/LeftPanel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/MdiIcon.h"
#include "app/panels/accessibleRoles.h"
#include "app/panels/easeTowards.h"
#include "app/panels/layoutProbes.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/shell/followParentSize.h"

namespace tevro {

// Builds the tab bar over the stage, one content page per tab, and the mask deciding which parts
// take the pointer. A click goes to the store, not to the widgets; the store's notification runs
// follow(), which restyles the tabs, picks the page, starts the opening or closing motion and lays
// the panel out. Each animation step passes through setOpenness() into place(), which sizes
// everything from the store's state and the openness, then renews the mask. Changes inside a page
// reach the mask by a queued update instead, once layouts have settled. This table row type holds
// what is fixed per tab.
struct LeftPanelTabInfo {
    LeftPanelTab tab;
    const char* name;
    const char* labelKey;
    const char* tipKey;
    const char* icon;
    bool emphasized;
};

// The order here is the order on the bar. Buttons and pages are looked up by tabSlot(), so rows
// can be reordered without touching the lookups; a fourth tab also needs the fixed arrays of three
// enlarged.
constexpr std::array<LeftPanelTabInfo, 3> LEFT_TABS{{
    {LeftPanelTab::Scene, "leftTabScene", "panel.left.tabFolder", "panel.left.tabFolderTip",
     "folder-open-outline", false},
    {LeftPanelTab::Paint, "leftTabPaint", "panel.left.tabPaint", "panel.left.tabPaintTip",
     "palette", false},
    {LeftPanelTab::Standard, "leftTabStandard", "panel.left.tabAdd", "panel.left.tabAddTip",
     "view-grid-plus-outline", true},
}};

namespace {

constexpr int LEFT_TAB_ICON_PX = 20;
constexpr int LEFT_TAB_CHEVRON_PX = 16;
// Buttons take 4 less than this in sizeHint(); the row's margins of 2 above and 2 below bring the
// bar back to 36.
constexpr int LEFT_TAB_BAR_PX = 36;

// The enum value is the array index, so the values must be 0 to 2, with Scene, Paint and Standard
// in that order: the constructor lists its page factories that way.
std::size_t tabSlot(LeftPanelTab tab) {
    return static_cast<std::size_t>(tab);
}

// At 8 % opacity the 3D view stays visible through the panel. Painting the same spot twice would
// darken it.
QColor translucentPanel() {
    QColor panel = uiColor("bg-panel");
    panel.setAlphaF(0.08f);
    return panel;
}

}  // namespace

// A tab: icon, label and (not on the emphasized tab) a chevron, painted after its state.
class LeftPanelTabButton : public QPushButton {
  public:
    LeftPanelTabButton(const LeftPanelTabInfo& info, QWidget* parent) : QPushButton(parent), _info(info) {
        setObjectName(info.name);
        setCheckable(false);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleRole(this, QAccessible::PageTab);
    }

    // Called by follow() for each tab on every change. The label's weight depends on the fold
    // state and so does its width, which is why the layout is told through updateGeometry() as
    // well as the button being repainted.
    void setLook(bool active, bool expanded, bool showLabel) {
        _active = active;
        _expanded = expanded;
        _showLabel = showLabel;
        // The active tab of an unfolded panel folds it when clicked, as onTabClicked() decides, so
        // the tip announces folding instead of the tab's own purpose.
        const bool fold = active && expanded;
        const QString tip = uiText(fold ? "panel.left.foldTip" : _info.tipKey);
        setToolTip(tip);
        setAccessibleName(tip);
        setAccessiblePressed(this, active);
        setDown(false);
        updateGeometry();
        update();
    }
    bool showsLabel() const { return _showLabel; }
    bool isActiveTab() const { return _active; }

    // Must agree with the offsets in paintEvent(). With uiPx leaving numbers unchanged, a plain
    // tab with a 50 wide label asks for 8+20+8+50+6+16 = 108; painting starts the label at 34 and
    // keeps 16+4 free at the right, leaving 54, so the label is not elided at its wished width.
    QSize sizeHint() const override {
        int width = uiPx(8) + uiPx(LEFT_TAB_ICON_PX) + uiPx(8);
        if (_showLabel) {
            width += QFontMetrics(labelFont()).horizontalAdvance(uiText(_info.labelKey)) + uiPx(6);
        }
        if (!_info.emphasized) {
            width += uiPx(LEFT_TAB_CHEVRON_PX);
        }
        return {width, uiPx(LEFT_TAB_BAR_PX) - uiPx(4)};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool fold = _active && _expanded;
        // The emphasized tab is a filled button while the panel is folded or shows the folder
        // tree. With the paint tab unfolded it is drawn as plain coloured text, and when it is
        // itself unfolded it takes the panel colour like the others.
        const bool filled =
            _info.emphasized && !fold && (!_expanded || _activeTabIsScene());
        QColor text = uiColor("fg-primary");
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(uiColor("accent2"));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), uiPx(6), uiPx(6));
            text = uiColor("accent2-fg");
        } else if (fold) {
            p.fillRect(rect(), uiColor("bg-panel"));
            text = _info.emphasized ? uiColor("accent2") : uiColor("accent");
        } else {
            if (underMouse()) {
                p.fillRect(rect(), uiColor("bg-button-hover"));
            }
            if (_info.emphasized) {
                text = uiColor("accent2");
            }
        }
        int x = uiPx(8);
        const int iconPx = uiPx(LEFT_TAB_ICON_PX);
        paintMdiPath(p, QRectF(x, (height() - iconPx) / 2.0, iconPx, iconPx),
                     mdiIconPath(_info.icon), text);
        x += iconPx + uiPx(6);
        if (_showLabel) {
            p.setPen(text);
            p.setFont(labelFont());
            const int chevronRoom = _info.emphasized ? 0 : uiPx(LEFT_TAB_CHEVRON_PX);
            const QRect box(x, 0, width() - x - chevronRoom - uiPx(4), height());
            p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(labelFont()).elidedText(uiText(_info.labelKey), Qt::ElideRight,
                                                            box.width()));
        }
        if (!_info.emphasized) {
            // The chevron shows on the unfolded active tab, turned by 180 degrees, and on a
            // hovered tab of a folded panel. Its room is reserved in either case, so hovering does
            // not shift the label.
            const double opacity = fold ? 0.7 : (!_expanded && underMouse() ? 0.7 : 0);
            if (opacity > 0) {
                QColor c = text;
                c.setAlphaF(static_cast<float>(opacity));
                const int px = uiPx(LEFT_TAB_CHEVRON_PX);
                paintMdiPath(p, QRectF(width() - px - uiPx(4), (height() - px) / 2.0, px, px),
                             mdiIconPath("chevron-down"), c, fold ? 180 : 0);
            }
        }
    }

  private:
    QFont labelFont() const {
        const bool fold = _active && _expanded;
        return uiFont(13, _info.emphasized ? QFont::Bold : (fold ? QFont::DemiBold : QFont::Normal));
    }
    bool _activeTabIsScene() const { return _sceneActive; }

  public:
    // Written directly by follow() before setLook(), so the repaint requested there already sees
    // the new active tab.
    bool _sceneActive = false;

  private:
    LeftPanelTabInfo _info;
    bool _active = false;
    bool _expanded = false;
    bool _showLabel = true;
};

LeftPanel::LeftPanel(LeftPanelStore& store, const LeftPanelContents& contents, QWidget* stage)
    : QWidget(stage), _store(store) {
    setObjectName("leftPanel");
    _tabBar = new QWidget(this);
    _tabBar->setObjectName("leftPanelTabs");
    _tabBar->setAccessibleName(uiText("panel.left.tabAria"));
    setAccessibleRole(_tabBar, QAccessible::PageTabList);
    _tabBar->setAutoFillBackground(false);
    auto* tabRow = new QHBoxLayout(_tabBar);
    tabRow->setContentsMargins(uiPx(2), uiPx(2), uiPx(2), uiPx(2));
    tabRow->setSpacing(uiPx(2));
    _clip = new QWidget(this);
    _clip->setObjectName("leftPanelContentArea");
    // The effect starts disabled because the openness starts at 1; setOpenness() switches it on
    // when the content is less than fully open.
    _fade = new QGraphicsOpacityEffect(_clip);
    _fade->setEnabled(false);
    _clip->setGraphicsEffect(_fade);
    _pages = new QStackedWidget(_clip);
    _pages->setObjectName("leftPanelContent");
    // Indexed by tabSlot(), not by the row in LEFT_TABS.
    const std::array<const std::function<QWidget*(QWidget*)>*, 3> factories{
        &contents.scene, &contents.paint, &contents.standard};
    for (const LeftPanelTabInfo& info : LEFT_TABS) {
        auto* button = new LeftPanelTabButton(info, _tabBar);
        const LeftPanelTab tab = info.tab;
        connect(button, &QPushButton::clicked, this, [this, tab] { onTabClicked(tab); });
        tabRow->addWidget(button);
        _tabs[tabSlot(tab)] = button;
        const auto& make = *factories[tabSlot(tab)];
        // Both an unset factory and one returning null end in a blank page, so every entry of
        // _contents can be used without a null check.
        QWidget* page = make ? make(_pages) : nullptr;
        if (page == nullptr) {
            page = new QWidget(_pages);
        }
        _contents[tabSlot(tab)] = page;
        _pages->addWidget(page);
        // The pointer region follows the content's layout, its rows as they come and
        // go with the document, and the scrolling.
        page->installEventFilter(this);
        // Watching the direct children is enough because treeRegion() builds its area from exactly
        // these.
        for (QWidget* part : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            part->installEventFilter(this);
        }
        for (auto* list : page->findChildren<QAbstractItemView*>()) {
            // The factory has to set a view's model before it returns: a model set later gets no
            // reset connection here.
            if (QAbstractItemModel* model = list->model()) {
                connect(model, &QAbstractItemModel::modelReset, this,
                        [this] { schedulePointerRegion(); });
            }
            // Scrolling moves rows without a layout pass, so the mask can be renewed at once
            // instead of being queued.
            connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    [this] { updatePointerRegion(); });
        }
    }
    tabRow->addStretch(1);

    // The probe must exist before the first follow(), which reads its value to decide on the
    // labels.
    _narrow = narrowPanelProbe(stage, this);
    _narrow->onChange = [this](bool) { follow(); };
    _subscriptions.push_back(_store.subscribe([this](const auto&) { follow(); }));
    // The tabs' tooltips and label widths are set in follow().
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        _tabBar->setAccessibleName(uiText("panel.left.tabAria"));
        follow();
    }));
    followParentSize(this, [this] { place(); });
    follow();
}

LeftPanel::~LeftPanel() = default;

QPushButton* LeftPanel::tab(LeftPanelTab tab) const {
    return _tabs[tabSlot(tab)];
}

QWidget* LeftPanel::content(LeftPanelTab tab) const {
    return _contents[tabSlot(tab)];
}

bool LeftPanel::isContentShown() const {
    return _store.state().mode == LeftPanelMode::Expanded;
}

bool LeftPanel::showsLabel(LeftPanelTab tab) const {
    return _tabs[tabSlot(tab)]->showsLabel();
}

// Clicking the active tab of an unfolded panel folds it; any other click activates the tab. No
// widget is touched here, so changes made elsewhere in the store take the same path through
// follow().
void LeftPanel::onTabClicked(LeftPanelTab tab) {
    const LeftPanelState& s = _store.state();
    if (s.activeTab == tab && s.mode == LeftPanelMode::Expanded) {
        _store.setMode(LeftPanelMode::Compact);
    } else {
        _store.activateTab(tab);
    }
}

// Brings the whole panel in line with the store and may be called at any time, also when nothing
// changed. It serves store changes, language changes and the narrow-stage probe alike.
void LeftPanel::follow() {
    const LeftPanelState& s = _store.state();
    const bool expanded = s.mode == LeftPanelMode::Expanded;
    for (const LeftPanelTabInfo& info : LEFT_TABS) {
        LeftPanelTabButton* button = _tabs[tabSlot(info.tab)];
        button->_sceneActive = s.activeTab == LeftPanelTab::Scene;
        button->setLook(s.activeTab == info.tab, expanded, info.emphasized || !_narrow->value());
    }
    _pages->setCurrentWidget(_contents[tabSlot(s.activeTab)]);
    moveContentTowards(expanded);
    // Still needed after moveContentTowards(), which returns early if the openness stays as it is:
    // switching from the folder tree to the paint tab keeps the panel open but changes its width.
    place();
}

void LeftPanel::moveContentTowards(bool open) {
    const double target = open ? 1 : 0;
    const bool moving = _motion && _motion->state() == QAbstractAnimation::Running;
    // Repeated calls for the same target must not restart the motion. If the target is the same
    // but the value has not arrived and nothing is running, the motion is started again.
    if (target == _opennessTarget && (moving || _openness == target)) {
        return;
    }
    // Set before the motion starts, because setOpenness() reads it to decide on visibility.
    _opennessTarget = target;
    easeTowards(_motion, *this, _openness, target, LEFT_PANEL_CONTENT_MS, QEasingCurve::OutCubic,
                [this](double openness) { setOpenness(openness); });
    // The clip follows the new target at once, even before the first step.
    setOpenness(_openness);
}

void LeftPanel::setOpenness(double openness) {
    _openness = openness;
    // Closed, it takes no pointer and assistive tools do not see it.
    _clip->setVisible(openness > 0 || _opennessTarget > 0);
    _fade->setOpacity(openness);
    // Fully open content is painted directly, without going through the effect.
    _fade->setEnabled(openness < 1);
    place();
}

// Computes all geometry afresh, so it can run after any change of stage size, tab, mode or
// openness. For example, on a 1200 by 800 stage with the paint tab, a bar 36 high and openness
// 0.5, the content is 380 by 764, the shown area 190 by 382 and the panel 380 by 418.
void LeftPanel::place() {
    QWidget* stage = parentWidget();
    if (stage == nullptr) {
        return;
    }
    const LeftPanelState& s = _store.state();
    const int barHeight = _tabBar->sizeHint().height();
    const int openWidth = s.activeTab == LeftPanelTab::Scene
                              ? stage->width()
                              : std::min(stage->width(), uiPx(LEFT_PANEL_WIDTH_PX));
    // Folding shrinks the bar to its tabs at once while the content is still closing; the panel
    // takes the larger of the two widths so that neither is cut off.
    const int barWidth = s.mode == LeftPanelMode::Compact
                             ? _tabBar->sizeHint().width()
                             : std::min(openWidth, uiPx(LEFT_PANEL_WIDTH_PX));
    // The content keeps its full size and is revealed by the growing area.
    const QSize content(openWidth, std::max(0, stage->height() - barHeight));
    const QSize shown(static_cast<int>(std::lround(content.width() * _openness)),
                      static_cast<int>(std::lround(content.height() * _openness)));
    setGeometry(0, 0, std::max(barWidth, shown.width()), barHeight + shown.height());
    _tabBar->setGeometry(0, 0, barWidth, barHeight);
    _clip->setGeometry(0, barHeight, shown.width(), shown.height());
    _pages->setGeometry(0, 0, content.width(), content.height());
    // Keeps the panel above its siblings on the stage. The mask comes last since it is built from
    // the geometries just set.
    raise();
    updatePointerRegion();
}

QRegion LeftPanel::solidRegion() const {
    QRegion region(_tabBar->geometry());
    // Visibility is asked relative to the panel, so the answer is right even before the panel
    // itself is on screen. The folder tree's area is left out because it is not backed by the
    // panel colour.
    if (_clip->isVisibleTo(this) && _store.state().activeTab != LeftPanelTab::Scene) {
        region += _clip->geometry();
    }
    return region;
}

// The result becomes the widget's mask, which limits painting as well as the pointer: whatever is
// left out is neither drawn nor clickable.
QRegion LeftPanel::pointerRegion() const {
    if (_store.state().activeTab != LeftPanelTab::Scene || !_clip->isVisibleTo(this)) {
        return solidRegion();
    }
    // Only the tab bar and the tree's own parts: the rest belongs to the 3D view.
    return solidRegion() + (treeRegion() & _clip->geometry());
}

// The tree's header and its rows (with the lists' scroll-bar gutters), not the
// empty lists below them.
QRegion LeftPanel::treeRegion() const {
    QRegion region;
    QWidget* page = _contents[tabSlot(LeftPanelTab::Scene)];
    // Child geometries are relative to the page; this offset turns them into panel coordinates, as
    // the mask needs.
    const QPoint pageAt = page->mapTo(this, QPoint(0, 0));
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(page)) {
            continue;
        }
        QRect area = child->geometry();
        if (auto* list = qobject_cast<QAbstractItemView*>(child)) {
            const QWidget* viewport = list->viewport();
            int bottom = 0, right = 0;
            const auto* tree = qobject_cast<const QTreeView*>(list);
            // In a tree, indexBelow() also steps into unfolded children and back out to the next
            // parent, whereas the sibling step covers flat lists.
            const auto next = [tree](const QModelIndex& i) {
                return tree ? tree->indexBelow(i) : i.sibling(i.row() + 1, 0);
            };
            // Starts at the topmost visible row and stops below the viewport, so the cost depends
            // on the rows in view and not on the size of the model. An empty list gives an invalid
            // index and skips the loop.
            for (QModelIndex i = list->indexAt(QPoint(0, 0)); i.isValid(); i = next(i)) {
                const QRect row = list->visualRect(i);
                if (row.top() >= viewport->height()) {
                    break;
                }
                // QRect's bottom() is the last pixel inside, hence the 1: three rows of 24 from
                // the top end at 71 and give 72. The width is that of the widest visible row
                // including its indent.
                bottom = std::max(bottom, row.bottom() + 1);
                right = std::max(right, row.left() + list->sizeHintForIndex(i).width());
            }
            if (bottom == 0) {
                continue;
            }
            const QPoint offset = viewport->geometry().topLeft();
            area.setHeight(std::min(area.height(), offset.y() + bottom));
            area.setWidth(std::min(area.width(), offset.x() + right + uiPx(16)));
        }
        region += area.translated(pageAt);
    }
    return region;
}

// After the layouts have run: they move the parts the region is made of.
void LeftPanel::schedulePointerRegion() {
    // One layout pass can send many events; the flag folds them into a single update.
    if (_regionPending) {
        return;
    }
    _regionPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so that an event raised during it can queue another one.
            _regionPending = false;
            updatePointerRegion();
        },
        Qt::QueuedConnection);
}

void LeftPanel::updatePointerRegion() {
    // Points outside the mask go to the widget underneath, which is how the 3D view stays usable
    // beside the tree.
    setMask(pointerRegion());
}

void LeftPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The rectangles of a region do not overlap, so the translucent colour is laid down once per
    // pixel.
    for (const QRect& part : solidRegion()) {
        p.fillRect(part, translucentPanel());
    }
}

// Watches the pages and their direct children. The events are passed on, so the widgets still
// handle them as usual.
bool LeftPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            schedulePointerRegion();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tevro
