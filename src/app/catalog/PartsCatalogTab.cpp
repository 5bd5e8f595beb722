// The catalogue tab of the import panel and its tiles.
#include "app/catalog/PartsCatalogTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/catalog/importPreviewNode.h"
#include "app/online/HttpClient.h"
#include "app/panels/Button.h"
#include "app/panels/FolderSelect.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/Spinner.h"
#include "app/panels/WrapRowLayout.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/catalog/UserPartStore.h"

namespace tevro {

namespace catalogtab {

constexpr int GRID_GAP = 6;

// One entry for each stored part, so a folder holding several parts appears several times in the
// list handed to the folder selector.
QStringList userPartFolders(const UserPartStore& parts) {
    QStringList folders;
    for (const UserPart& p : parts.state().parts) {
        folders << QString::fromStdString(p.category);
    }
    return folders;
}

// A name in the catalogue language: English when the interface's begins with
// "en", falling back to the Japanese.
QString catalogName(const LocalizedText& name) {
    return QString::fromStdString(localizedText(name, currentLanguage()));
}

// A duration of zero or less keeps the default of NotifyOptions; a positive one replaces it.
void failToast(const std::string& reason, int duration) {
    NotifyOptions options{ToastSeverity::Error};
    if (duration > 0) {
        options.duration = duration;
    }
    notify(t("import.catalogImportFailedTpl", {{"reason", reason}}), options);
}

}  // namespace catalogtab

CatalogTile::CatalogTile(OnlinePartSummary summary, QWidget* parent)
    : QPushButton(parent), _summary(std::move(summary)) {
    setObjectName("catalogTile");
    setToolTip(plainToolTip(catalogtab::catalogName(_summary.name)));
    setAccessibleName(catalogtab::catalogName(_summary.name));
    setCursor(Qt::PointingHandCursor);
    // The tile can be reached with the Tab key, but a mouse click doesn't move the keyboard focus
    // to it.
    setFocusPolicy(Qt::TabFocus);
}

void CatalogTile::setPicture(QImage picture) {
    _picture = std::move(picture);
    update();
}

void CatalogTile::setSelectedTile(bool selected) {
    _selected = selected;
    update();
}

// Either change drops the last share, so a new load starts with the arc and not with the
// percentage of an earlier one.
void CatalogTile::setLoading(bool loading) {
    _loading = loading;
    _share.reset();
    update();
}

// No value means the length of the download isn't known, and the tile then paints the arc in place
// of a percentage.
void CatalogTile::setProgress(std::optional<double> share) {
    _share = share;
    update();
}

// Dimming also disables the button, so a dimmed tile takes no clicks.
void CatalogTile::setDimmed(bool dimmed) {
    _dimmed = dimmed;
    setEnabled(!dimmed);
    update();
}

// Only a variant entry with more than one file gets a badge; a variant with a single file looks
// like a plain part.
QString CatalogTile::badgeText() const {
    if (_summary.kind != "variant" || _summary.fileCount <= 1) {
        return {};
    }
    return uiText("import.catalogVariantBadgeTpl", {{"count", std::to_string(_summary.fileCount)}});
}

// Rounded down, so 100 % appears only once everything has arrived: a share of 0.996 reads "99 %".
// The clamp covers a server that sends more than it announced.
QString CatalogTile::progressText() const {
    if (!_loading || !_share) {
        return {};
    }
    return QString::number(static_cast<int>(std::floor(std::clamp(*_share, 0.0, 1.0) * 100))) + " %";
}

// Painted from back to front: picture, name bar, badge, loading veil, selection frame. The rounded
// clip cuts the first four to the tile's shape and is lifted for the frame, which is also drawn at
// full opacity.
void CatalogTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_dimmed ? 0.4 : 1.0);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, 6, 6);
    p.setClipPath(clip);
    p.fillRect(box, QColor(0xee, 0xee, 0xf0));
    if (!_picture.isNull()) {
        // Scaled to cover the whole tile, then centred with equal overhang on both sides: a 200 by
        // 100 picture on a 100 px tile stays 200 wide and is drawn from x = -50.
        const QImage scaled = _picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPointF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0), scaled);
    }
    const int bar = fontMetrics().height() + 6;
    const QRect nameBar(0, height() - bar, width(), bar);
    p.fillRect(nameBar, QColor(0, 0, 0, 140));
    p.setPen(Qt::white);
    p.drawText(nameBar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(catalogtab::catalogName(_summary.name), Qt::ElideRight, width() - 8));
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        // The box is 10 px wider than its text and ends 4 px from the right edge: a 20 px text on
        // a 100 px tile starts at 66 and ends at 96.
        const QRect badgeBox(width() - fontMetrics().horizontalAdvance(badge) - 14, 4,
                             fontMetrics().horizontalAdvance(badge) + 10, fontMetrics().height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(uiColor("accent"));
        p.drawRoundedRect(badgeBox, 4, 4);
        p.setPen(Qt::white);
        p.drawText(badgeBox, Qt::AlignCenter, badge);
    }
    if (_loading) {
        p.fillRect(rect(), QColor(255, 255, 255, 150));
        p.setPen(QColor(0x33, 0x33, 0x33));
        const QString share = progressText();
        if (!share.isEmpty()) {
            p.drawText(rect().adjusted(0, 0, 0, -bar), Qt::AlignCenter, share);
        } else {
            // A turning arc when no length is announced.
            const int r = 9;
            const QRectF ring(width() / 2.0 - r, (height() - bar) / 2.0 - r, 2 * r, 2 * r);
            p.setPen(QPen(uiColor("accent"), 2.5));
            // Qt counts arcs in sixteenths of a degree, from three o'clock and counter-clockwise.
            // This one starts at the top and runs 270 degrees clockwise, leaving a quarter open.
            p.drawArc(ring, 90 * 16, -270 * 16);
        }
    }
    p.setClipping(false);
    if (_selected) {
        p.setOpacity(1);
        p.setPen(QPen(uiColor("accent"), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }
}

// Builds the three pages in a fixed order, loading at 0, error at 1 and success at 2, since
// fetchIndex and showIndex switch between them by these numbers. The parts store and the hooks are
// held by reference and must outlive the tab.
PartsCatalogTab::PartsCatalogTab(UserPartStore& parts, ImportPanelServices& hooks, QWidget* parent)
    : QWidget(parent),
      _parts(parts),
      _hooks(hooks),
      _pages(new QStackedLayout(this)),
      _errorText(new QLabel(uiText("import.catalogLoadError"))),
      _chipRow(new QWidget()),
      _folder(new FolderSelect()),
      _autoFolder(new QLabel(QStringLiteral("● ") + uiText("import.folderAutoForSet"))),
      _selectedName(new QLabel(uiText("import.previewPlaceholder"))),
      _commit(new LoadingButton(uiText("import.previewCommit"), Button::Variant::Primary, Button::Size::Sm)),
      _scroll(new QScrollArea()),
      _grid(new QWidget()),
      _gridLayout(new QGridLayout(_grid)),
      _empty(new QLabel(uiText("import.catalogEmpty"))) {
    auto* loading = new QWidget(this);
    auto* loadingRow = new QHBoxLayout(loading);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new Spinner(20, {}, loading));
    loadingRow->addWidget(new QLabel(uiText("import.catalogLoading"), loading));
    loadingRow->addStretch(1);
    _pages->addWidget(loading);

    auto* error = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(error);
    errorColumn->addStretch(1);
    _errorText->setParent(error);
    _errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(_errorText);
    auto* hint = new QLabel(uiText("import.catalogLoadErrorHint"), error);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    errorColumn->addWidget(hint);
    auto* retryButton = new Button(uiText("import.catalogRetry"), Button::Variant::Default, Button::Size::Sm, error);
    errorColumn->addWidget(retryButton, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    connect(retryButton, &QPushButton::clicked, this, [this] { retry(); });
    _pages->addWidget(error);

    auto* success = new QWidget(this);
    auto* column = new QVBoxLayout(success);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);
    _chipRow->setParent(success);
    new WrapRowLayout(_chipRow, 6);
    column->addWidget(_chipRow);
    _folder->setParent(success);
    column->addWidget(_folder);
    _autoFolder->setParent(success);
    _autoFolder->setWordWrap(true);
    column->addWidget(_autoFolder);
    auto* commitRow = new QHBoxLayout();
    _selectedName->setParent(success);
    commitRow->addWidget(_selectedName, 1);
    _commit->setParent(success);
    commitRow->addWidget(_commit);
    column->addLayout(commitRow);
    _empty->setParent(success);
    _empty->setAlignment(Qt::AlignCenter);
    column->addWidget(_empty);
    _scroll->setParent(success);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _gridLayout->setContentsMargins(0, 0, 0, 0);
    _gridLayout->setSpacing(catalogtab::GRID_GAP);
    _gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _scroll->setWidget(_grid);
    column->addWidget(_scroll, 1);
    _pages->addWidget(success);

    // The selector doesn't hold the choice for the tab: _folderValue does, and commit reads it
    // from there. Each change is therefore stored first and then handed back together with the
    // folder list.
    _folder->onChange = [this](const QString& folder) {
        _folderValue = folder;
        _folder->setFolders(_folderValue, catalogtab::userPartFolders(_parts), _extraFolders);
    };
    // A folder typed in by the user belongs to no part yet, so it is kept in _extraFolders;
    // otherwise the next setFolders call would leave it out of the list.
    _folder->onAddExtraFolder = [this](const QString& folder) {
        _extraFolders << folder;
        _folderValue = folder;
        _folder->setFolders(_folderValue, catalogtab::userPartFolders(_parts), _extraFolders);
    };
    _folder->setFolders(_folderValue, catalogtab::userPartFolders(_parts), _extraFolders);
    connect(_commit, &QPushButton::clicked, this, [this] { commit(); });
    // Comes last because it switches pages at once, and without a network client goes straight on
    // to the error page and its label.
    fetchIndex();
}

// The preview is shown through a hook and not by this widget, so it would stay behind when the tab
// goes unless it is cleared here.
PartsCatalogTab::~PartsCatalogTab() {
    if (_hooks.clearPreview) {
        _hooks.clearPreview();
    }
}

void PartsCatalogTab::fetchIndex() {
    _state = FeedState::Loading;
    _pages->setCurrentIndex(0);
    // Captured by value in the request's callback below, because that may run after this function
    // has returned. The message goes to the log and the label's tooltip, while the visible text
    // stays general.
    const auto failed = [this](const std::string& message) {
        consoleWarn("[PartsCatalogTab] fetchPartsIndex failed: " + message);
        _state = FeedState::Error;
        _errorText->setToolTip(plainToolTip(QString::fromStdString(message)));
        _pages->setCurrentIndex(1);
    };
    if (!_hooks.client) {
        return failed("no network client");
    }
    fetchPartsIndex(*_hooks.client, this, [this, failed](std::optional<PartsIndexFeed> feed, std::string error) {
        if (!feed) {
            return failed(error);
        }
        showIndex(std::move(*feed));
    });
}

// The feed is stored before chips and grid are built, as both read from it. The chosen category is
// left as it is, so the chip with that id is marked active again.
void PartsCatalogTab::showIndex(PartsIndexFeed feed) {
    _feed = std::move(feed);
    _state = FeedState::Success;
    _pages->setCurrentIndex(2);
    rebuildChips();
    rebuildGrid();
}

// Does nothing outside the error state. The first click moves the state to Loading, so a quick
// second one can't start another request while the first is running.
void PartsCatalogTab::retry() {
    if (_state == FeedState::Error) {
        fetchIndex();
    }
}

QWidget* PartsCatalogTab::chip(const std::string& categoryId) const {
    const auto it = _chips.find(categoryId);
    return it == _chips.end() ? nullptr : it->second;
}

// The chip for all categories comes first and is made here, not taken from the feed. Deleting a
// button also takes it out of the row's layout, so only the map needs clearing.
void PartsCatalogTab::rebuildChips() {
    for (auto& [id, chipWidget] : _chips) {
        delete chipWidget;
    }
    _chips.clear();
    std::vector<std::pair<std::string, QString>> chips{{CATALOG_ALL_CATEGORY, uiText("import.catalogCategoryAll")}};
    for (const FeedCategory& c : _feed.categories) {  // sorted by order
        chips.emplace_back(c.id, catalogtab::catalogName(c.name));
    }
    for (const auto& [id, label] : chips) {
        auto* button = new Button(label, Button::Variant::Default, Button::Size::Sm, _chipRow);
        button->setActive(id == _category);
        _chipRow->layout()->addWidget(button);
        // The id is copied into the handler, because the list it comes from ends with this method.
        connect(button, &QPushButton::clicked, this, [this, id = id] { chooseCategory(id); });
        _chips[id] = button;
    }
}

// Only switches the active mark on the existing chips. Rebuilding them here would delete the very
// button whose click is still being handled.
void PartsCatalogTab::chooseCategory(const std::string& categoryId) {
    _category = categoryId;
    for (auto& [id, chipWidget] : _chips) {
        static_cast<Button*>(chipWidget)->setActive(id == _category);
    }
    rebuildGrid();
}

// The pointers lead into _feed.items and hold only until the feed is replaced, so callers use them
// at once and don't store them. The feed's order is kept and decides the order of the tiles.
std::vector<const OnlinePartSummary*> PartsCatalogTab::listed() const {
    std::vector<const OnlinePartSummary*> items;
    for (const OnlinePartSummary& item : _feed.items) {
        if (_category == CATALOG_ALL_CATEGORY || item.categoryId == _category) {
            items.push_back(&item);
        }
    }
    return items;
}

// Null when the entry has no tile now, for example because another category is shown.
CatalogTile* PartsCatalogTab::tile(const std::string& entryId) const {
    const auto it = _tiles.find(entryId);
    return it == _tiles.end() ? nullptr : it->second;
}

// Makes new tiles for the chosen category; selection, loaded part and running download live in the
// tab and not in the tiles, so they survive this. refreshTiles at the end puts those marks on the
// new tiles.
void PartsCatalogTab::rebuildGrid() {
    for (auto& [id, t] : _tiles) {
        delete t;
    }
    _tiles.clear();
    const auto items = listed();
    _empty->setVisible(items.empty());
    _scroll->setVisible(!items.empty());
    // The note about automatic folders concerns sets, so it shows only when at least one listed
    // entry is a variant.
    _autoFolder->setVisible(std::any_of(items.begin(), items.end(),
                                        [](const OnlinePartSummary* s) { return s->kind == "variant"; }));
    for (const OnlinePartSummary* item : items) {
        auto* t = new CatalogTile(*item, _grid);
        _tiles[item->id] = t;
        connect(t, &QPushButton::clicked, this, [this, id = item->id] { clickTile(id); });
        if (_hooks.client && !item->thumbnailUrl.empty()) {
            // The picture may arrive after a category change has deleted the tile; the guarded
            // pointer is then null and the picture is dropped. A failed fetch is silent and leaves
            // the tile grey.
            QPointer<CatalogTile> target(t);
            _hooks.client->fetchPicture(item->thumbnailUrl, t, [target](QImage picture, std::optional<FetchError>) {
                if (target && !picture.isNull()) {
                    target->setPicture(std::move(picture));
                }
            });
        }
    }
    layOutTiles();
    refreshTiles();
}

// Fits as many columns as the minimum tile width allows, then widens the tiles to fill the row.
// Adding one gap to the width counts the last column, which has no gap after it. With a minimum of
// 90 px and 300 px of room, (300 + 6) / (90 + 6) gives 3 columns, and (300 - 12) / 3 makes each
// tile 96 px.
void PartsCatalogTab::layOutTiles() {
    const int available = std::max(CATALOG_TILE_MIN_PX, _scroll->viewport()->width());
    _columns = std::max(1, (available + catalogtab::GRID_GAP) / (CATALOG_TILE_MIN_PX + catalogtab::GRID_GAP));
    const int side = (available - catalogtab::GRID_GAP * (_columns - 1)) / _columns;
    int at = 0;
    for (const OnlinePartSummary* item : listed()) {
        CatalogTile* t = tile(item->id);
        // Each tile leaves its old cell first, since a new column count moves it to another row
        // and column.
        _gridLayout->removeWidget(t);
        t->setFixedSize(side, side);
        _gridLayout->addWidget(t, at / _columns, at % _columns);
        ++at;
    }
}

void PartsCatalogTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutTiles();
}

// Brings tiles, name, button and folder selector in line with the tab's state; it has to run after
// each change to _selected, _load, _loadingId or _committing. While a load or a save runs, the
// other tiles are dimmed, but the selected and the loading one stay bright.
void PartsCatalogTab::refreshTiles() {
    const bool busy = _loadingId.has_value() || _committing;
    for (auto& [id, t] : _tiles) {
        const bool selected = _selected && _selected->id == id;
        t->setSelectedTile(selected);
        // setLoading is called only on a real change, because it also resets the share and would
        // wipe the progress of a running download.
        if (t->isLoading() != (_loadingId == id)) {
            t->setLoading(_loadingId == id);
        }
        t->setDimmed(busy && !selected && _loadingId != id);
    }
    _selectedName->setText(_selected ? catalogtab::catalogName(_selected->name)
                                     : uiText("import.previewPlaceholder"));
    _commit->setLoading(_committing);
    // Saving needs a fully loaded part, and it waits while another one is being fetched, so the
    // part saved is the one shown as selected.
    _commit->setEnabled(_load.has_value() && !_committing && !_loadingId);
    _folder->setSelectDisabled(_committing);
}

// Shows the mesh of the loaded part, or clears the preview when there is none. Both hooks are
// optional. A mesh without its own colour gets the same values as PART_THUMBNAIL_COLOR.
void PartsCatalogTab::refreshPreview() {
    if (!_load) {
        if (_hooks.clearPreview) {
            _hooks.clearPreview();
        }
        return;
    }
    if (_hooks.setPreview) {
        const DmeshData& mesh = _load->previewMesh;
        _hooks.setPreview(buildImportPreviewNode(CATALOG_PREVIEW_NAME, mesh,
                                                 mesh.color.value_or(ColorRgb{0.7, 0.7, 0.75}), false));
    }
}

void PartsCatalogTab::select(std::optional<OnlinePartSummary> summary, std::optional<OnlinePartLoad> load) {
    _selected = std::move(summary);
    _load = std::move(load);
    refreshTiles();
    refreshPreview();
}

// Loads an entry in two steps: the entries of its category are fetched, then the one with the same
// id is loaded. One load runs at a time, and none starts during a save. A click on the selected
// tile unselects it. After a failure the earlier selection and its preview remain, as they are
// replaced only on success.
void PartsCatalogTab::clickTile(const std::string& entryId) {
    CatalogTile* clicked = tile(entryId);
    if (!clicked || _loadingId || _committing || !_hooks.client) {
        return;
    }
    if (_selected && _selected->id == entryId) {
        return select(std::nullopt, std::nullopt);
    }
    // A copy, because the tile may be deleted by a category change while the requests are running.
    const OnlinePartSummary summary = clicked->summary();
    _loadingId = entryId;
    refreshTiles();
    delete _loadContext;
    _loadContext = new QObject(this);
    QPointer<QObject> context(_loadContext);
    // Each way out of the load passes through here; without it _loadingId would stay set and block
    // further clicks. The context is deleted later and not at once, because this runs inside
    // callbacks tied to it.
    const auto endLoading = [this, context] {
        _loadingId.reset();
        if (context) {
            context->deleteLater();
        }
        _loadContext = nullptr;
        refreshTiles();
    };
    HttpClient& client = *_hooks.client;
    fetchPartsByCategory(client, summary.categoryId, _loadContext,
                         [this, summary, endLoading, context, &client](auto entries, std::string error) {
        if (!entries) {
            consoleWarn("[PartsCatalogTab] preview load failed: " + error);
            catalogtab::failToast(error, 6000);
            return endLoading();
        }
        const auto found = std::find_if(entries->begin(), entries->end(),
                                        [&summary](const OnlinePartEntry& e) { return e.id == summary.id; });
        if (found == entries->end()) {
            catalogtab::failToast(summary.id, 0);
            return endLoading();
        }
        OnlinePartLoadOptions options;
        options.timeoutMs = _hooks.fetchTimeoutMs;
        options.progress = [this, id = summary.id](qint64 received, qint64 total) {
            // The tile is looked up by id for each report, since it may have been rebuilt or be
            // gone by now. 512 of 2048 bytes give 0.25, shown as "25 %"; a total of zero or less
            // gives no share.
            if (CatalogTile* t = tile(id)) {
                t->setProgress(total > 0 ? std::optional(double(received) / double(total)) : std::nullopt);
            }
        };
        loadOnlinePart(client, *found, context, options,
                       [this, summary, endLoading](std::optional<OnlinePartLoad> load, std::string error) {
            if (!load) {
                consoleWarn("[PartsCatalogTab] preview load failed: " + error);
                catalogtab::failToast(error, 6000);
                return endLoading();
            }
            // Both are set before endLoading, whose refreshTiles reads them to mark the tile and
            // enable the save button.
            _selected = summary;
            _load = std::move(load);
            endLoading();
            refreshPreview();
        });
    });
}

// Saves the loaded part under the chosen folder. _committing is set first, so a second click
// returns early and the tiles refuse new loads until the result arrives. On success the selection
// is dropped, which also clears the preview.
void PartsCatalogTab::commit() {
    if (!_load || _committing) {
        return;
    }
    _committing = true;
    refreshTiles();
    OnlinePartSaving saving;
    saving.client = _hooks.client;
    saving.store = &_parts;
    saving.renderThumbnail = _hooks.renderThumbnail;
    saving.saveUserPart = _hooks.saveUserPart;
    saving.now = _hooks.now;
    saving.timeoutMs = _hooks.fetchTimeoutMs;
    try {
        saveOnlinePart(*_load, _folderValue.toStdString(), saving, this, [this](OnlinePartSaveResult result) {
            // Save errors add a warning but don't replace the success message below, so both can
            // appear for one import.
            if (!result.saveErrors.empty()) {
                notify(t("dialog.partImportSaveFailed"), {ToastSeverity::Warning, 6000});
            }
            if (result.kind == OnlinePartKind::Variant) {
                notify(t("import.catalogImportedSetTpl",
                         {{"name", result.name}, {"count", std::to_string(result.parts.size())}}),
                       {ToastSeverity::Success});
            } else {
                notify(t("import.catalogImportedTpl", {{"name", result.name}}), {ToastSeverity::Success});
            }
            _committing = false;
            select(std::nullopt, std::nullopt);
        });
    } catch (const std::exception& e) {
        // When saveOnlinePart throws, the flag is taken back so the button works again; selection
        // and loaded part are kept for another try.
        consoleWarn(std::string("[PartsCatalogTab] commit failed: ") + e.what());
        catalogtab::failToast(e.what(), 6000);
        _committing = false;
        refreshTiles();
    }
}

}  // namespace tevro
