// The sample and community tabs of the welcome screen: category chips, pages
// of thirty tiles, a chosen tile, and opening it through the download cache.
// The two differ in their feeds, texts and the community's download counts.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/online/feedRecords.h"
#include "core/base/i18n/I18n.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace tevro {

class DownloadCache;
class HttpClient;
class LoadingButton;
class WrapRowLayout;

struct FeedTilesServices {
    HttpClient& client;
    DownloadCache& cache;
    // Opens a downloaded project unbound and without touching the recent list.
    std::function<void(const std::string& path)> handleOpenSample;
    // Closes the screen.
    std::function<void()> onActionStarted;
};

class FeedTilesPanel : public QWidget {
  public:
    enum class Kind { Samples, Community };
    static constexpr const char* ALL_CATEGORIES = "__all__";

    // For tests and the screen: what the panel shows now.
    QString stateText() const;
    QString pagerText() const;  // empty while no pager is shown
    std::vector<std::string> shownTileIds() const;
    QString badgeText(const std::string& id) const;  // empty without a badge
    QString progressText() const;
    bool hasWebLink() const;

    void chooseCategory(const std::string& categoryId);
    void turnPage(int step);
    void chooseTile(const std::string& id);
    void openChosen();
    void openWebLink();

  protected:
    FeedTilesPanel(Kind kind, FeedTilesServices services, QWidget* parent);

  private:
    struct Tile {
        std::string id;
        std::string countId;
        std::string categoryId;
        QString title;
        QString subtitle;
        QString tooltip;
        std::string thumbnailUrl;
        std::string webUrl;  // community: the entry's page
    };
    QString text(const char* suffix, const TextValues& values = {}) const;
    void feedArrived(std::vector<FeedCategory> categories, std::vector<Tile> tiles);
    void countsArrived(std::map<std::string, long long> counts);
    std::vector<const Tile*> filtered() const;
    const Tile* chosen() const;
    void rebuildChips();
    void rebuildTiles();
    void lookUpWebPage();
    void openFile(const Tile& tile, const std::string& fileUrl, const std::string& directFileUrl);
    void openFailed(const std::string& reason);

    Kind _kind;
    FeedTilesServices _services;
    QLabel* _state;
    QWidget* _chipRow;
    WrapRowLayout* _chips;
    QScrollArea* _scroll;
    QWidget* _tileArea;
    WrapRowLayout* _tileLayout;
    QWidget* _pager;
    QPushButton* _previous;
    QPushButton* _next;
    QLabel* _pageLabel;
    QPushButton* _webLink;
    LoadingButton* _open;
    QLabel* _progress;
    std::vector<FeedCategory> _categories;
    std::vector<Tile> _tiles;
    std::map<std::string, long long> _counts;
    std::string _category = ALL_CATEGORIES;
    int _page = 0;
    std::string _chosen;
    std::string _webPageUrl;  // samples: the chosen entry's page, once looked up
    bool _opening = false;
    QPointer<QObject> _lookup;  // the running web-page lookup, dropped on a new choice
};

class SamplesPanel : public FeedTilesPanel {
  public:
    SamplesPanel(FeedTilesServices services, QWidget* parent = nullptr)
        : FeedTilesPanel(Kind::Samples, std::move(services), parent) {}
};

class CommunityPostsPanel : public FeedTilesPanel {
  public:
    CommunityPostsPanel(FeedTilesServices services, QWidget* parent = nullptr)
        : FeedTilesPanel(Kind::Community, std::move(services), parent) {}
};

}  // namespace tevro
