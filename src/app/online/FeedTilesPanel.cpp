// The tile tabs of the welcome screen.
#include "app/online/FeedTilesPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/online/HttpClient.h"
#include "app/online/downloadCache.h"
#include "app/online/onlineFeeds.h"
#include "app/online/openExternal.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/WrapRowLayout.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"
#include "core/project/runAutoSave.h"

namespace tevro {
namespace {

// Runs one tile tab for either samples or community posts; _kind picks the texts, the feed and the
// way an entry is opened. The constructor requests the index, and its answer is turned into one
// common list of Tile records. From then on a change of category, page, choice or download counts
// ends in rebuildTiles, which draws afresh from _category, _page, _chosen and _counts. Opening
// takes a second request for the category's file list, then the cache, then the handlers; _opening
// allows one such run at a time, so the ways out of a run have to clear it.
constexpr int TILE_SIDE_PX = 120;
constexpr int OPEN_FAILED_TOAST_MS = 6000;

}  // namespace

FeedTilesPanel::FeedTilesPanel(Kind kind, FeedTilesServices services, QWidget* parent)
    : QWidget(parent), _kind(kind), _services(std::move(services)) {
    auto* layout = new QVBoxLayout(this);
    _state = new QLabel(text("Loading"), this);
    _state->setWordWrap(true);
    layout->addWidget(_state);
    _chipRow = new QWidget(this);
    _chips = new WrapRowLayout(_chipRow, 6);
    layout->addWidget(_chipRow);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _tileArea = new QWidget(_scroll);
    _tileLayout = new WrapRowLayout(_tileArea, 8);
    _scroll->setWidget(_tileArea);
    layout->addWidget(_scroll, 1);

    _pager = new QWidget(this);
    auto* pager = new QHBoxLayout(_pager);
    _previous = new QPushButton(QStringLiteral("◀"), _pager);
    _pageLabel = new QLabel(_pager);
    _next = new QPushButton(QStringLiteral("▶"), _pager);
    pager->addStretch(1);
    pager->addWidget(_previous);
    pager->addWidget(_pageLabel);
    pager->addWidget(_next);
    pager->addStretch(1);
    connect(_previous, &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(_next, &QPushButton::clicked, this, [this] { turnPage(1); });
    _pager->hide();
    layout->addWidget(_pager);

    auto* bottom = new QHBoxLayout;
    _webLink = new QPushButton(
        uiText(_kind == Kind::Samples ? "welcome.samplesWebPage" : "welcome.communityOfficialSite") +
            QStringLiteral(" →"),
        this);
    _webLink->setFlat(true);
    // The community link has a target even with nothing chosen, the community page. The samples
    // link stays hidden until lookUpWebPage has found an address.
    _webLink->setVisible(_kind == Kind::Community);
    connect(_webLink, &QPushButton::clicked, this, [this] { openWebLink(); });
    bottom->addWidget(_webLink);
    bottom->addStretch(1);
    _progress = new QLabel(this);
    bottom->addWidget(_progress);
    _open = new LoadingButton(text("OpenButton"), Button::Variant::Primary, Button::Size::Md, this);
    _open->setLoadingLabel(text("Opening"));
    // Nothing is chosen yet; chooseTile enables the button.
    _open->setDisabledByCaller(true);
    connect(_open, &QPushButton::clicked, this, [this] { openChosen(); });
    bottom->addWidget(_open);
    layout->addLayout(bottom);

    HttpClient& client = _services.client;
    const std::string index = _kind == Kind::Samples ? client.endpoints().samplesIndex()
                                                     : client.endpoints().communityIndex();
    client.fetchJson(index, this, [this](JsonReply reply) {
        std::vector<FeedCategory> categories;
        std::vector<Tile> tiles;
        // Stays false for a failed request as well as for an answer that cannot be read, so both
        // show the load error. A readable feed without entries counts as read and gets the "Empty"
        // text instead.
        bool read = false;
        if (!reply.error && _kind == Kind::Samples) {
            if (std::optional<SampleFeed> feed = readSampleFeed(reply.value)) {
                read = true;
                categories = std::move(feed->categories);
                const std::string language = currentLanguage();
                for (const SampleEntry& e : feed->items) {
                    const QString name = QString::fromStdString(localizedText(e.name, language));
                    // The braces fill Tile by position. A sample uses its id for counting as well,
                    // has no subtitle and no web address, and shows its name as the tooltip when
                    // the feed gives none.
                    tiles.push_back({e.id, e.id, e.categoryId, name, {},
                                     e.tooltip ? QString::fromStdString(localizedText(*e.tooltip, language))
                                               : name,
                                     e.thumbnailUrl, {}});
                }
            }
        } else if (!reply.error) {
            if (std::optional<CommunityFeed> feed = readCommunityFeed(reply.value)) {
                read = true;
                categories = std::move(feed->categories);
                // Puts the newest posts first; the stable sort keeps the feed's order among posts
                // with equal times.
                std::stable_sort(feed->items.begin(), feed->items.end(),
                                 [](const CommunityEntry& a, const CommunityEntry& b) {
                                     return a.publishedAt > b.publishedAt;
                                 });
                for (const CommunityEntry& e : feed->items) {
                    const QString title = QString::fromStdString(e.title);
                    const QString author = QString::fromStdString(e.authorName);
                    // A post has two ids: the first serves for choosing and opening it, the second
                    // for finding its download count.
                    tiles.push_back({e.id, e.countId, e.categoryId, title, author,
                                     title + QStringLiteral(" / ") + author, e.thumbnailUrl,
                                     e.webUrl});
                }
            }
        }
        if (!read) {
            _state->setText(text("LoadError") + QLatin1Char('\n') + text("LoadErrorHint"));
            return;
        }
        feedArrived(std::move(categories), std::move(tiles));
    });
}

QString FeedTilesPanel::text(const char* suffix, const TextValues& values) const {
    // The suffix completes the key: "Empty" becomes welcome.samplesEmpty or
    // welcome.communityEmpty. A suffix used for both kinds therefore needs a text under both
    // prefixes.
    const std::string prefix = _kind == Kind::Samples ? "welcome.samples" : "welcome.community";
    return uiText(prefix + suffix, values);
}

void FeedTilesPanel::feedArrived(std::vector<FeedCategory> categories, std::vector<Tile> tiles) {
    _categories = std::move(categories);
    _tiles = std::move(tiles);
    // Removes the loading text before the rebuild; done afterwards, it would wipe the "Empty" text
    // that rebuildTiles may set.
    _state->clear();
    rebuildChips();
    rebuildTiles();
    // The tiles are already on screen when the counts are asked for, and the badges appear with
    // the second rebuild in countsArrived. Samples make no such request, so their _counts stays
    // empty.
    if (_kind == Kind::Community) {
        std::vector<std::string> ids;
        for (const Tile& tile : _tiles) {
            ids.push_back(tile.countId);
        }
        fetchDownloadCounts(_services.client, ids, this,
                            [this](std::map<std::string, long long> counts) {
                                countsArrived(std::move(counts));
                            });
    }
}

void FeedTilesPanel::countsArrived(std::map<std::string, long long> counts) {
    _counts = std::move(counts);
    rebuildTiles();
}

std::vector<const FeedTilesPanel::Tile*> FeedTilesPanel::filtered() const {
    std::vector<const Tile*> shown;
    for (const Tile& tile : _tiles) {
        if (_category == ALL_CATEGORIES || tile.categoryId == _category) {
            // The pointers lead into _tiles and hold only until that vector is replaced, so the
            // result is for use at once, not for keeping.
            shown.push_back(&tile);
        }
    }
    return shown;
}

const FeedTilesPanel::Tile* FeedTilesPanel::chosen() const {
    // Searches the whole feed, not just the page or category on screen. An empty or unknown id
    // gives null, which callers have to test.
    const auto it = std::find_if(_tiles.begin(), _tiles.end(),
                                 [this](const Tile& tile) { return tile.id == _chosen; });
    return _chosen.empty() || it == _tiles.end() ? nullptr : &*it;
}

void FeedTilesPanel::rebuildChips() {
    // takeAt hands over the layout item but leaves its widget alive, so both are deleted. The
    // remaining items move up, which is why the index stays 0 until null comes back.
    while (QLayoutItem* item = _chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    std::vector<std::pair<std::string, QString>> chips = {{ALL_CATEGORIES, text("CategoryAll")}};
    for (const FeedCategory& category : _categories) {
        chips.emplace_back(category.id,
                           QString::fromStdString(localizedText(category.name, currentLanguage())));
    }
    for (const auto& [id, label] : chips) {
        auto* chip = new QPushButton(label, _chipRow);
        chip->setCheckable(true);
        chip->setChecked(id == _category);
        // The id is copied into the handler, because the `chips` list ends with this method while
        // the button lives on.
        connect(chip, &QPushButton::clicked, this, [this, id = id] { chooseCategory(id); });
        _chips->addWidget(chip);
    }
}

void FeedTilesPanel::rebuildTiles() {
    while (QLayoutItem* item = _tileLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<const Tile*> shown = filtered();
    const TilePage page = tilePage(int(shown.size()), _page);
    // Brings a page beyond the end back to the last one: with 3 pages a _page of 5 becomes 2.
    // std::clamp needs an upper bound not below the lower, so pageCount must be at least 1 even
    // for an empty list.
    _page = std::clamp(_page, 0, page.pageCount - 1);
    // Covers a feed without entries as well as a category without any; moving on to a category
    // that has some clears the text again.
    if (shown.empty()) {
        _state->setText(text("Empty"));
    } else if (!_tiles.empty()) {
        _state->clear();
    }
    _pager->setVisible(int(shown.size()) > TILES_PER_PAGE);
    _pageLabel->setText(text("PageOf", {{"from", page.from}, {"to", page.to}, {"total", int(shown.size())}}));
    // These two lines keep turnPage in range, as it adds its step unchecked. With 3 pages, back is
    // off at _page 0 and forward is off at 2.
    _previous->setEnabled(_page > 0);
    _next->setEnabled(_page < page.pageCount - 1);
    for (int i = page.first; i < page.first + page.count; ++i) {
        const Tile& tile = *shown[std::size_t(i)];
        auto* button = new QToolButton(_tileArea);
        // The name carries the id for later lookups: badgeText searches by it, and shownTileIds
        // cuts off the 5 characters of "tile:". The prefix and that number have to change
        // together.
        button->setObjectName(QString::fromStdString("tile:" + tile.id));
        button->setFixedSize(TILE_SIDE_PX, TILE_SIDE_PX);
        button->setCheckable(true);
        button->setChecked(tile.id == _chosen);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(TILE_SIDE_PX - 8, TILE_SIDE_PX - 44));
        button->setText(tile.subtitle.isEmpty() ? tile.title
                                                : tile.title + QLatin1Char('\n') + tile.subtitle);
        button->setToolTip(plainToolTip(tile.tooltip));
        connect(button, &QToolButton::clicked, this, [this, id = tile.id] { chooseTile(id); });
        // Looked up with find, since operator[] would add an entry for each unknown id. A missing
        // count and a count of 0 both leave the tile without a badge.
        const auto count = _counts.find(tile.countId);
        if (count != _counts.end() && count->second > 0) {
            // As a child of the button, the badge is deleted along with it at the next rebuild.
            auto* badge = new QLabel(QStringLiteral("DL ") + QLocale().toString(count->second), button);
            badge->setObjectName(QStringLiteral("downloadBadge"));
            badge->move(4, 4);
        }
        if (isWebAddress(tile.thumbnailUrl)) {
            // The button and not the panel goes along with the request, because the callback uses
            // that bare pointer and a rebuild deletes the button. After an error the tile simply
            // keeps its text without a picture.
            _services.client.fetchPicture(tile.thumbnailUrl, button,
                                          [button](QImage picture, std::optional<FetchError> error) {
                                              if (!error) {
                                                  button->setIcon(QPixmap::fromImage(picture));
                                              }
                                          });
        }
        _tileLayout->addWidget(button);
    }
}

QString FeedTilesPanel::stateText() const {
    return _state->text();
}

QString FeedTilesPanel::pagerText() const {
    return _pager->isVisibleTo(this) ? _pageLabel->text() : QString();
}

std::vector<std::string> FeedTilesPanel::shownTileIds() const {
    std::vector<std::string> ids;
    for (int i = 0; i < _tileLayout->count(); ++i) {
        ids.push_back(_tileLayout->itemAt(i)->widget()->objectName().mid(5).toStdString());
    }
    return ids;
}

QString FeedTilesPanel::badgeText(const std::string& id) const {
    // Only the current page has buttons, so a tile on another page gives an empty text even when
    // its count is known.
    const auto* tile = _tileArea->findChild<QToolButton*>(QString::fromStdString("tile:" + id));
    const auto* badge = tile ? tile->findChild<QLabel*>(QStringLiteral("downloadBadge")) : nullptr;
    return badge ? badge->text() : QString();
}

QString FeedTilesPanel::progressText() const {
    return _progress->text();
}

bool FeedTilesPanel::hasWebLink() const {
    return _webLink->isVisibleTo(this);
}

void FeedTilesPanel::chooseCategory(const std::string& categoryId) {
    _category = categoryId;
    // Page and choice are reset before the rebuild, which reads both. With the choice gone the
    // open button is disabled too, so it cannot act on a tile that is no longer shown.
    _page = 0;
    _chosen.clear();
    _open->setDisabledByCaller(true);
    rebuildChips();
    rebuildTiles();
    // The scroll area outlives its tiles and could otherwise stay scrolled down over the new ones.
    _scroll->verticalScrollBar()->setValue(0);
}

void FeedTilesPanel::turnPage(int step) {
    _page += step;
    _chosen.clear();
    _open->setDisabledByCaller(true);
    rebuildTiles();
    _scroll->verticalScrollBar()->setValue(0);
}

void FeedTilesPanel::chooseTile(const std::string& id) {
    _chosen = id;
    // Asks chosen() instead of trusting the id, so an id that is not in the feed leaves the button
    // disabled.
    _open->setDisabledByCaller(chosen() == nullptr);
    rebuildTiles();
    // Community tiles already carry their web address from the index; a sample's has to be fetched
    // from its category's file.
    if (_kind == Kind::Samples) {
        lookUpWebPage();
    }
}

void FeedTilesPanel::lookUpWebPage() {
    // Ends the previous lookup before a new one begins; on the first choice there is none, and
    // deleting null does nothing. The address and the link go as well, so the former tile's page
    // cannot be opened under the new choice.
    delete _lookup.data();
    _webPageUrl.clear();
    _webLink->hide();
    const Tile* tile = chosen();
    if (!tile) {
        return;
    }
    _lookup = new QObject(this);
    _services.client.fetchJson(
        _services.client.endpoints().samplesByCategory(tile->categoryId), _lookup,
        [this, id = tile->id](JsonReply reply) {
            const auto files = reply.error ? std::nullopt : readSampleFiles(reply.value);
            // A failed lookup is only logged: the link stays hidden, and the sample itself can
            // still be opened.
            if (!files) {
                consoleWarn("[SamplesPanel] webPageUrl resolve failed: " +
                            (reply.error ? reply.error->message : std::string("unexpected answer")));
                return;
            }
            for (const SampleFileEntry& entry : *files) {
                // The last comparison rejects an answer that arrives after another tile was
                // chosen. An entry without a web page leaves the link hidden.
                if (entry.id == id && !entry.webPageUrl.empty() && id == _chosen) {
                    _webPageUrl = entry.webPageUrl;
                    _webLink->show();
                }
            }
        });
}

void FeedTilesPanel::openWebLink() {
    const Tile* tile = chosen();
    std::string address;
    if (_kind == Kind::Samples) {
        address = _webPageUrl;
    } else {
        address = tile && !tile->webUrl.empty() ? tile->webUrl
                                                : _services.client.endpoints().community();
    }
    // An empty address does nothing, without a log line; a warning is written only when opening a
    // real address fails.
    if (!address.empty() && !openExternal(address)) {
        consoleWarn(std::string(_kind == Kind::Samples ? "[SamplesPanel]" : "[CommunityPostsPanel]") +
                    " open external failed: " + address);
    }
}

void FeedTilesPanel::openChosen() {
    const Tile* tile = chosen();
    // While a run is under way a further click is ignored, so two downloads cannot share the one
    // progress text and loading state.
    if (!tile || _opening) {
        return;
    }
    _opening = true;
    _open->setLoading(true);
    HttpClient& client = _services.client;
    const std::string file = _kind == Kind::Samples
                                 ? client.endpoints().samplesByCategory(tile->categoryId)
                                 : client.endpoints().communityByCategory(tile->categoryId);
    client.fetchJson(file, this, [this, id = tile->id](JsonReply reply) {
        const Tile* tile = chosen();
        // Changing the page or the category during the request clears the choice, and the run then
        // ends here as a failure.
        if (reply.error || !tile) {
            openFailed(reply.error ? reply.error->message : "no entry chosen");
            return;
        }
        std::optional<std::pair<std::string, std::string>> addresses;
        if (_kind == Kind::Samples) {
            // An unreadable answer becomes an empty list and so ends in the "not found" message
            // below. value_or returns the vector by value, so the loop keeps it alive after the
            // optional is gone.
            for (const SampleFileEntry& e : readSampleFiles(reply.value).value_or(std::vector<SampleFileEntry>{})) {
                if (e.id == id) addresses = {{e.fileUrl, ""}};
            }
        } else {
            for (const CommunityFileEntry& e :
                 readCommunityFiles(reply.value).value_or(std::vector<CommunityFileEntry>{})) {
                if (e.id == id) addresses = {{e.fileUrl, e.directFileUrl}};
            }
        }
        // This way out shows its own message and does not pass through openFailed, so it has to
        // reset _opening and the button itself.
        if (!addresses) {
            notify(text("DetailNotFound").toStdString(), {ToastSeverity::Error, {}, {}});
            _opening = false;
            _open->setLoading(false);
            return;
        }
        openFile(*tile, addresses->first, addresses->second);
    });
}

void FeedTilesPanel::openFile(const Tile& tile, const std::string& fileUrl,
                              const std::string& directFileUrl) {
    auto progress = [this](qint64 received, qint64 total) {
        // Without a known total there is nothing to compare with, so the text is emptied rather
        // than showing the received bytes alone.
        _progress->setText(total > 0 ? QString::fromStdString(formatFileSize(double(received)) + " / " +
                                                               formatFileSize(double(total)))
                                     : QString());
    };
    auto done = [this](CachedPath cached) {
        if (cached.error) {
            openFailed(cached.error->message);
            return;
        }
        // The panel's own state is put back before the handlers run, so nothing in it is left to
        // change after them. The file is handed over first, then onActionStarted is told.
        _opening = false;
        _open->setLoading(false);
        _progress->clear();
        if (_services.handleOpenSample) {
            _services.handleOpenSample(cached.path.toStdString());
        }
        if (_services.onActionStarted) {
            _services.onActionStarted();
        }
    };
    // A sample comes with one address, a post with a direct one as well, hence the two cache
    // calls; progress and completion are handled alike.
    if (_kind == Kind::Samples) {
        _services.cache.ensureSampleCached(tile.id, fileUrl, this, progress, done);
    } else {
        _services.cache.ensurePostCached(tile.id, fileUrl, directFileUrl, this, progress, done);
    }
}

void FeedTilesPanel::openFailed(const std::string& reason) {
    // The reason passes through safeText once, and both the log and the message use that result;
    // the raw text should not be used below.
    const std::string shown = _services.client.safeText(reason);
    consoleWarn(std::string(_kind == Kind::Samples ? "[SamplesPanel]" : "[CommunityPostsPanel]") +
                " open failed: " + shown);
    notify(text("OpenFailedTpl", {{"reason", shown}}).toStdString(),
           {ToastSeverity::Error, OPEN_FAILED_TOAST_MS, {}});
    // Has to undo what openChosen set: with _opening left true, later clicks would return at its
    // first test and no entry could be opened again.
    _opening = false;
    _open->setLoading(false);
    _progress->clear();
}

}  // namespace tevro
