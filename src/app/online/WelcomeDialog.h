// The start page: the user's own work on the left (recent projects, samples,
// community examples, backups), the maker's news and how-to videos on the
// right, over a dimmed window. Every opening starts afresh: the left side on
// the recent tab, the right on the news, each panel built (and its feed read)
// when its tab is chosen, and everything dropped again when the screen closes.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "app/online/hostInfo.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace tevro {

class AppDialogStore;
class Button;
class DownloadCache;
class FileSystem;
class HttpClient;
class Modal;
class RecentFilesStore;
class SettingsStore;

struct WelcomeServices {
    AppDialogStore& dialogs;
    SettingsStore& settings;
    RecentFilesStore& recentFiles;
    HttpClient& client;
    DownloadCache& cache;
    FileSystem& files;                    // the backups; it must keep no state
    std::filesystem::path appDataFolder;  // holds the "autosave" folder
    // The program's open flows.
    std::function<void(const std::string& path)> openProjectFromPath;
    std::function<void(const std::string& path)> handleOpenSample;
    std::function<void(const std::string& path)> handleOpenBackup;
    std::function<void()> newProject;  // "menu_new"
    std::function<void()> openFile;    // "menu_open"
    // Empty: the system clock, a season line chosen at random, the host's version.
    std::function<QDateTime()> now;
    std::function<std::size_t(std::size_t)> pickSeasonLine;
    AskVersion askVersion;
};

class WelcomeDialog : public QWidget {
    Q_OBJECT
  public:
    enum class LeftTab { Recent, Samples, UserPosts, Backup };
    enum class RightTab { News, HowTo };

    WelcomeDialog(WelcomeServices services, QWidget* window);
    ~WelcomeDialog() override;

    void setVisible(bool visible) override;

    // Builds the tab's panel anew (its feed is read again).
    void showLeftTab(LeftTab tab);
    void showRightTab(RightTab tab);
    LeftTab leftTab() const { return _left; }
    RightTab rightTab() const { return _right; }
    QWidget* leftPanel() const { return _leftPanel.data(); }
    QWidget* rightPanel() const { return _rightPanel.data(); }

    Modal* modal() const;
    QString subtitleText() const;
    QString versionText() const;
    QCheckBox* showOnStartup() const { return _showOnStartup; }
    Button* leftTabButton(LeftTab tab) const { return _leftButtons[std::size_t(tab)]; }
    Button* rightTabButton(RightTab tab) const { return _rightButtons[std::size_t(tab)]; }

  private:
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    void opened();
    void closed();
    void fadeIn();
    void close();
    QWidget* makeLeftPanel(LeftTab tab, QWidget* parent);
    QWidget* makeRightPanel(RightTab tab, QWidget* parent);

    WelcomeServices _services;
    QPointer<Modal> _modal;
    LeftTab _left = LeftTab::Recent;
    RightTab _right = RightTab::News;
    QPointer<QWidget> _leftPanel;
    QPointer<QWidget> _rightPanel;
    QVBoxLayout* _leftColumn = nullptr;
    QVBoxLayout* _rightColumn = nullptr;
    std::array<Button*, 4> _leftButtons{};
    std::array<Button*, 2> _rightButtons{};
    QLabel* _subtitle = nullptr;
    QLabel* _version = nullptr;
    QCheckBox* _showOnStartup = nullptr;
    int _opening = 0;  // answers of an earlier opening are dropped
};

}  // namespace tevro
