// The panel at the right of the main row, of the width the user dragged it
// to, with a 6 px handle along its left edge. In design mode it holds the
// property panel above the slide album, in cut-list mode the summary; those
// are filled into its regions by their own work.
#pragma once

#include <QFrame>

#include <optional>
#include <vector>

#include "app/panels/LanguageTexts.h"
#include "core/base/Subscription.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;

namespace tevro {

class AppModeStore;
class SidePanelWidthStore;
class TimerSource;

enum class SidePanelRegion { Properties, SlideAlbum, Summary };

inline constexpr int SIDE_HANDLE_PX = 6;
inline constexpr int SIDE_HANDLE_HOVER_MS = 500;
inline constexpr int SIDE_HANDLE_FADE_MS = 150;
inline constexpr double SIDE_HANDLE_HIGHLIGHT_OPACITY = 0.5;

// The drag handle: highlighted after the pointer rests on it, and while dragged.
class SidePanelHandle : public QWidget {
    Q_OBJECT
  public:
    SidePanelHandle(SidePanelWidthStore& width, TimerSource& timers, QWidget* parent);
    ~SidePanelHandle() override;

    bool isHighlighted() const { return _highlighted; }
    // The accent's opacity as drawn: it fades towards 0.5 or 0 after the highlight.
    double highlightOpacity() const { return _opacity; }
    bool isDragging() const { return _dragStartX.has_value(); }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setHighlighted(bool on);
    void cancelHover();
    void endDrag();

    SidePanelWidthStore& _width;
    TimerSource& _timers;
    bool _highlighted = false;
    double _opacity = 0;
    QVariantAnimation* _fade = nullptr;
    int _hoverTimer = 0;
    std::optional<int> _dragStartX;
    int _dragStartWidth = 0;
    LanguageTexts _texts;
};

class SidePanel : public QFrame {
    Q_OBJECT
  public:
    SidePanel(SidePanelWidthStore& width, AppModeStore& appMode, TimerSource& timers,
              QWidget* parent = nullptr);
    ~SidePanel() override;

    SidePanelHandle* handle() const { return _handle; }
    // Where the property panel, the slide album and the summary go.
    QWidget* region(SidePanelRegion region) const;
    // Shown beside the summary's header while the summary has a total.
    void setGrandTotal(const std::optional<QString>& amount);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* makeDesignPage();
    QWidget* makeCutListPage();
    void followMode();

    SidePanelWidthStore& _width;
    AppModeStore& _appMode;
    SidePanelHandle* _handle = nullptr;
    QStackedWidget* _pages = nullptr;
    QScrollArea* _propertiesScroll = nullptr;
    QWidget* _properties = nullptr;
    QWidget* _slideAlbum = nullptr;
    QWidget* _summary = nullptr;
    QLabel* _totalLabel = nullptr;
    QLabel* _totalAmount = nullptr;
    LanguageTexts _texts;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
