// The status bar at the foot of the window: the tool in use, the selection,
// the guide and paint texts, the backup indicator, the navigation hint and
// five quick buttons that open the settings on their tab. It is rebuilt on
// every change of what it shows.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Subscription.h"
#include "core/base/prefs/SettingsStore.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tevro {

class AppDialogStore;
class AppModeStore;
class EditorStore;

// One quick button as the settings make it now.
struct QuickButtonSpec {
    std::string labelKey;
    std::string value;
    bool dimmed = false;
    std::string tooltipKey;
    std::string tab;  // the settings tab it opens
    std::string icon;
};
std::vector<QuickButtonSpec> quickButtons(const SettingsState& settings);
// "Auto", or the manual pixel ratio with two decimals (1 for a step out of range).
std::string graphicsQualityText(const SettingsState& settings);

// The controls the navigation hint names: the trackpad's until the user chose the mouse.
struct NavHintRow {
    std::string keyText;
    std::string actionText;
};
struct NavHint {
    std::vector<NavHintRow> rows;
    std::string tooltip;
    std::string accessibleLabel;
    std::string icon;
};
NavHint navHint(std::optional<ViewNavStyle> style);

struct StatusBarSources {
    EditorStore& editor;
    AppModeStore& appMode;
    SettingsStore& settings;
    AppDialogStore& dialogs;
    // The 3D view's frame rate and pixel ratio now; nothing before it has them.
    std::function<std::optional<int>()> currentFps;
    std::function<std::optional<float>()> currentPixelRatio;
};

class StatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBar(StatusBarSources sources, QWidget* parent = nullptr);

    // The texts shown now, left to right (tests read them).
    QStringList itemTexts() const;
    QToolButton* navHintButton() const { return _navHint; }
    const std::vector<QToolButton*>& quickButtonWidgets() const { return _quick; }

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The hint's rows give way to the texts at the left when the bar is short:
    // it keeps its icon, its tooltip and its accessible label.
    void fitNavHint();
    int navHintWidth(bool withRows) const;
    void rebuild();
    void clearItems();
    QLabel* addItem(const QString& text, const char* kind, bool leadBorder);
    void buildNavHint();
    void buildQuickButtons();
    QString graphicsTooltip() const;

    StatusBarSources _s;
    QHBoxLayout* _row = nullptr;
    std::vector<QWidget*> _items;
    QToolButton* _navHint = nullptr;
    bool _navHintRows = true;
    std::vector<QToolButton*> _quick;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
