// The About dialog, opened from the Help menu: the version with the change
// notes and the maker's site, the system report, the licence agreement and the
// open-source licences, on four tabs. It opens on the version tab every time.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/online/SystemInfoPanel.h"
#include "app/online/hostInfo.h"
#include "core/base/Subscription.h"

class QLabel;
class QStackedWidget;

namespace tevro {

class AppDialogStore;
class Button;
class ChangeNotes;
class HttpClient;
class LocalStorage;
class Modal;
class SettingsStore;
class SystemClipboard;
class ThemeStore;

struct AboutServices {
    AppDialogStore& dialogs;
    SettingsStore& settings;
    ThemeStore& themes;
    LocalStorage& storage;
    HttpClient& client;
    SystemClipboard& clipboard;
    SystemInfoSource collect;  // empty: the program's own facts
    AskVersion askVersion;     // empty: the host's app-version command (desktop shell only)
};

class AboutDialog : public QWidget {
    Q_OBJECT
  public:
    enum class Tab { Version, System, Agreement, Licenses };

    AboutDialog(AboutServices services, QWidget* window);
    ~AboutDialog() override;

    void setVisible(bool visible) override;
    void showTab(Tab tab);
    Tab currentTab() const { return _tab; }

    Modal* modal() const;
    QString shownVersion() const;
    ChangeNotes* changeNotes() const { return _changeNotes; }
    SystemInfoPanel* systemPanel() const { return _system; }
    Button* tabButton(Tab tab) const { return _tabButtons[static_cast<std::size_t>(tab)]; }
    Button* homepageButton() const { return _homepage; }
    // The name buttons of the licences tab, in the list's order.
    const std::vector<Button*>& licenseLinks() const { return _licenseLinks; }

  private:
    QWidget* buildVersionTab();
    QWidget* buildAgreementTab();
    QWidget* buildLicensesTab();
    void showVersion(const std::string& version);
    void refreshLogo();

    AboutServices _services;
    QPointer<Modal> _modal;
    Tab _tab = Tab::Version;
    std::string _version;
    int _opening = 0;  // a version answer of an earlier opening is dropped
    std::vector<Button*> _tabButtons;
    QStackedWidget* _pages = nullptr;
    QLabel* _logo = nullptr;
    QLabel* _versionText = nullptr;
    Button* _homepage = nullptr;
    ChangeNotes* _changeNotes = nullptr;
    SystemInfoPanel* _system = nullptr;
    std::vector<Button*> _licenseLinks;
    Subscription _themeChanged;
};

}  // namespace tevro
