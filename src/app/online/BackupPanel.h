// The welcome screen's backup tab: the autosave generations newest first,
// listed before any of them is read whole; their pictures are then read one
// file at a time off the interface thread. Below, how much of the autosave
// limit the backups take.
#pragma once

#include <QColor>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/project/runAutoSave.h"

class QLabel;
class QProgressBar;

namespace tevro {

class FileSystem;
class Spinner;
class TileGrid;
class WelcomeTile;

struct BackupServices {
    // Read from a worker thread as well: it must keep no state.
    FileSystem& files;
    std::filesystem::path appDataFolder;  // holds the "autosave" folder
    // Opens a backup unbound and without touching the recent list.
    std::function<void(const std::string& path)> handleOpenBackup;
    std::function<int()> limitMb;  // the autosave size limit
};

class BackupPanel : public QWidget {
    Q_OBJECT
  public:
    // `onActionStarted` closes the screen; it runs before a backup opens.
    BackupPanel(BackupServices services, std::function<void()> onActionStarted, QWidget* parent = nullptr);

    // For tests and the screen: what the panel shows now.
    QString stateText() const;
    int tileCount() const;
    WelcomeTile* tile(int index) const;
    int thumbnailsFilled() const { return _filled; }
    QString usageText() const;
    int usagePercent() const;
    QColor usageBarColor() const { return _barColor; }
    void removeBackup(const std::filesystem::path& path);

  private:
    void startListing();
    void showList(std::vector<BackupEntry> backups);
    void showUsage();
    void fillNextThumbnail();
    void open(const std::string& path);

    BackupServices _services;
    std::function<void()> _onActionStarted;
    QWidget* _loading;
    QLabel* _state;
    TileGrid* _grid;
    QWidget* _tilesArea;
    QWidget* _usage;
    QLabel* _usageValue;
    QProgressBar* _bar;
    QColor _barColor;
    std::vector<BackupEntry> _backups;
    std::size_t _nextThumbnail = 0;
    int _filled = 0;
    int _listing = 0;  // a thumbnail read of an earlier listing is dropped
    // Last, so it is destroyed first: its destructor waits for a picture still
    // being read, which borrows `_services.files`.
    QThreadPool _pictureReads;
};

}  // namespace tevro
