// The import panel's catalogue tab: the online index as category chips and a
// grid of tiles; a tile's entry downloads and stands in the 3D view, and
// "use" saves it as user parts. Made anew each time the tab is shown, so
// closing the tab cancels whatever is loading and saves nothing.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <map>
#include <optional>
#include <string>

#include "app/catalog/importPanelServices.h"
#include "app/catalog/onlinePartsCatalog.h"

class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace tevro {

class FolderSelect;
class LoadingButton;
class UserPartStore;

inline constexpr const char* CATALOG_ALL_CATEGORY = "__all__";
inline constexpr int CATALOG_TILE_MIN_PX = 90;

// One entry of the grid: its picture filling the square, its name along the
// bottom, the set badge, and the share received while it loads.
class CatalogTile : public QPushButton {
    Q_OBJECT
  public:
    CatalogTile(OnlinePartSummary summary, QWidget* parent = nullptr);
    const OnlinePartSummary& summary() const { return _summary; }
    void setPicture(QImage picture);
    void setSelectedTile(bool selected);
    void setLoading(bool loading);
    // The share received, 0..1, or nothing when no length is announced.
    void setProgress(std::optional<double> share);
    void setDimmed(bool dimmed);
    QString badgeText() const;
    QString progressText() const;
    bool isLoading() const { return _loading; }
    bool hasPicture() const { return !_picture.isNull(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OnlinePartSummary _summary;
    QImage _picture;
    bool _selected = false;
    bool _loading = false;
    bool _dimmed = false;
    std::optional<double> _share;
};

class PartsCatalogTab : public QWidget {
    Q_OBJECT
  public:
    enum class FeedState { Loading, Success, Error };

    PartsCatalogTab(UserPartStore& parts, ImportPanelServices& hooks, QWidget* parent = nullptr);
    ~PartsCatalogTab() override;

    FeedState feedState() const { return _state; }
    // The index as fetched: chips, folder field and grid.
    void showIndex(PartsIndexFeed feed);
    void retry();
    void chooseCategory(const std::string& categoryId);
    void clickTile(const std::string& entryId);
    void commit();

    CatalogTile* tile(const std::string& entryId) const;
    int columnCount() const { return _columns; }
    const std::optional<OnlinePartLoad>& currentLoad() const { return _load; }
    const std::optional<std::string>& loadingId() const { return _loadingId; }
    bool isCommitting() const { return _committing; }
    LoadingButton* commitButton() const { return _commit; }
    QLabel* errorLabel() const { return _errorText; }
    QLabel* autoFolderLine() const { return _autoFolder; }
    FolderSelect* folderSelect() const { return _folder; }
    QWidget* chip(const std::string& categoryId) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fetchIndex();
    void rebuildChips();
    void rebuildGrid();
    void layOutTiles();
    void refreshTiles();
    void refreshPreview();
    void select(std::optional<OnlinePartSummary> summary, std::optional<OnlinePartLoad> load);
    std::vector<const OnlinePartSummary*> listed() const;

    UserPartStore& _parts;
    ImportPanelServices& _hooks;
    FeedState _state = FeedState::Loading;
    PartsIndexFeed _feed;
    std::string _category = CATALOG_ALL_CATEGORY;
    QString _folderValue;
    QStringList _extraFolders;
    std::optional<OnlinePartSummary> _selected;
    std::optional<OnlinePartLoad> _load;
    std::optional<std::string> _loadingId;
    QObject* _loadContext = nullptr;  // the running entry load; gone with it
    bool _committing = false;
    int _columns = 1;
    std::map<std::string, CatalogTile*> _tiles;
    std::map<std::string, QWidget*> _chips;

    QStackedLayout* _pages;
    QLabel* _errorText;
    QWidget* _chipRow;
    FolderSelect* _folder;
    QLabel* _autoFolder;
    QLabel* _selectedName;
    LoadingButton* _commit;
    QScrollArea* _scroll;
    QWidget* _grid;
    QGridLayout* _gridLayout;
    QLabel* _empty;
};

}  // namespace tevro
