// The preferences dialog: a vertical list of seven tabs and the page of the
// active one. Every control writes its store at once; there is no Apply. Shown
// while the dialog store says so, on the tab it asks for.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Subscription.h"

class QPushButton;
class QScrollArea;

namespace tevro {

class AppDialogStore;
class LengthPresetStore;
class LocalFontPicker;
class LocalFontSource;
class Modal;
class SettingsStore;
class ThemeStore;

struct SettingsTab {
    const char* id;
    const char* labelKey;
};
inline constexpr std::array<SettingsTab, 7> SETTINGS_TABS = {{
    {"theme", "settings.tab.theme"},
    {"display", "settings.tab.display"},
    {"grid", "settings.tab.grid"},
    {"edit", "settings.tab.edit"},
    {"save", "settings.tab.save"},
    {"cutlist", "settings.tab.cutlist"},
    {"language", "settings.tab.language"},
}};

// The tab a pending tab id opens: itself when it is one of the seven, else "theme".
std::string settingsTabFor(const std::optional<std::string>& pending);

struct SettingsDialogServices {
    SettingsStore& settings;
    ThemeStore& themes;
    AppDialogStore& dialogs;
    LengthPresetStore& lengthPresets;
    // Plays an interface sound ("zushin" for the volume preview).
    std::function<void(const std::string& name)> playSfx{};
    // The 3D view's present pixel ratio; none without a view.
    std::function<std::optional<double>()> currentPixelRatio{};
    // The folder dialog (not remembered as the import folder); none: cancelled.
    std::function<void(std::function<void(std::optional<std::string> folder)>)> pickFolder{};
    // A yes/no question answered at once; empty: the program's question dialog.
    std::function<bool(const QString& question)> confirm{};
    // The computer's fonts; null: no local fonts can be picked.
    LocalFontSource* fonts = nullptr;
};

class SettingsDialog : public QWidget {
    Q_OBJECT
  public:
    // `window` is the window the dialog covers.
    SettingsDialog(SettingsDialogServices services, QWidget* window);
    ~SettingsDialog() override;

    void setVisible(bool visible) override;

    const std::string& activeTab() const { return _activeTab; }
    // As a click on the tab does.
    void selectTab(const std::string& id);
    QPushButton* tabButton(const std::string& id) const;
    // The active tab's page; its controls carry object names.
    QWidget* page() const { return _page; }
    Modal* modal() const;
    LocalFontPicker* fontPicker() const { return _fontPicker.get(); }

  private:
    void buildFrame();
    void buildPage();
    void retranslate();
    void sync();
    void rebuildLater();
    void followDialogStore();

    SettingsDialogServices _services;
    QWidget* _window;
    // The window may delete the modal first (its children go in stacking order).
    QPointer<Modal> _modal;
    std::vector<QPushButton*> _tabButtons;
    QScrollArea* _pageArea = nullptr;
    QPointer<QWidget> _page;
    std::string _activeTab = "theme";
    bool _open = false;
    double _zoom = 1;
    std::optional<std::string> _lastPending;
    // Each puts the store's present value into one control of the page.
    std::vector<std::function<void()>> _syncers;
    std::unique_ptr<LocalFontPicker> _fontPicker;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
