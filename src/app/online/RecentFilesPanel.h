// The welcome screen's recent tab: a tile per recent project, newest first,
// each opening its file; the "×" takes an entry off the list after asking,
// never touching the file; below, the New and Open commands.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "core/base/Subscription.h"

class QLabel;

namespace tevro {

class RecentFilesStore;
class TileGrid;
class WelcomeTile;

struct RecentFilesActions {
    std::function<void(const std::string& path)> openProjectFromPath;
    std::function<void()> newProject;  // "menu_new"
    std::function<void()> openFile;    // "menu_open"
};

class RecentFilesPanel : public QWidget {
    Q_OBJECT
  public:
    // `onActionStarted` closes the screen; it runs before each action.
    RecentFilesPanel(RecentFilesStore& recent, RecentFilesActions actions, std::function<void()> onActionStarted,
                     QWidget* parent = nullptr);

    // For tests and the screen: what the panel shows now.
    QString stateText() const;
    int tileCount() const;
    WelcomeTile* tile(int index) const;
    void removeEntry(const std::string& path);

  private:
    void rebuild();
    void startAction(const std::function<void()>& action);

    RecentFilesStore& _recent;
    RecentFilesActions _actions;
    std::function<void()> _onActionStarted;
    QLabel* _empty;
    TileGrid* _grid;
    QWidget* _tilesArea;
    Subscription _listChanged;
};

}  // namespace tevro
