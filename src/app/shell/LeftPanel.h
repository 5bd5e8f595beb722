// The panel over the left edge of the 3D view in design mode: a tab bar with
// the folder tree, the paint tools and the stock to add, folded to the tab
// bar or unfolded with the tab's content. Unfolded on the folder tree it
// covers the stage but takes the pointer only on the tab bar and the tree's
// own header and rows. The content fades and grows open under the tab bar,
// and fades and shrinks away when the panel folds.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "core/base/Subscription.h"
#include "core/base/prefs/LeftPanelStore.h"

class QGraphicsOpacityEffect;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace tevro {

class WidthProbe;

// Makes one tab's content; nothing leaves the tab empty.
struct LeftPanelContents {
    std::function<QWidget*(QWidget* parent)> scene, paint, standard;
};

inline constexpr int LEFT_PANEL_WIDTH_PX = 380;
// The content opens and closes over this time when it happens on screen.
inline constexpr int LEFT_PANEL_CONTENT_MS = 200;

class LeftPanelTabButton;

class LeftPanel : public QWidget {
    Q_OBJECT
  public:
    // Placed on `stage` (its parent) and following the stage's size.
    LeftPanel(LeftPanelStore& store, const LeftPanelContents& contents, QWidget* stage);
    ~LeftPanel() override;

    QPushButton* tab(LeftPanelTab tab) const;
    QWidget* content(LeftPanelTab tab) const;
    bool isContentShown() const;
    // How far the content is open: 1 open, 0 closed (hidden), between while it moves.
    double contentOpenness() const { return _openness; }
    // The area under the tab bar that the content grows in.
    QWidget* contentArea() const { return _clip; }
    // Labels of the folder and paint tabs are hidden while the stage is narrow.
    bool showsLabel(LeftPanelTab tab) const;
    // The part of the panel that takes the pointer, in its own coordinates.
    QRegion pointerRegion() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void onTabClicked(LeftPanelTab tab);
    void follow();
    void place();
    void updatePointerRegion();
    void schedulePointerRegion();
    void moveContentTowards(bool open);
    void setOpenness(double openness);
    // The tab bar, and the content area where it is drawn on the panel colour.
    QRegion solidRegion() const;
    QRegion treeRegion() const;

    LeftPanelStore& _store;
    QWidget* _tabBar = nullptr;
    std::array<LeftPanelTabButton*, 3> _tabs{};
    QWidget* _clip = nullptr;
    QStackedWidget* _pages = nullptr;
    QGraphicsOpacityEffect* _fade = nullptr;
    QVariantAnimation* _motion = nullptr;
    double _openness = 1;
    double _opennessTarget = 1;
    bool _regionPending = false;
    std::array<QWidget*, 3> _contents{};
    WidthProbe* _narrow = nullptr;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
