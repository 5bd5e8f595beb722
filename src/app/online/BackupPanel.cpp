// The backup tab.
#include "app/online/BackupPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QProgressBar>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include "app/online/WelcomeTiles.h"
#include "app/online/backupUsage.h"
#include "app/panels/Spinner.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Fills the backup tab in stages: startListing shows the spinner and queues the folder read,
// showList turns the entries into tiles and the usage bar, and fillNextThumbnail then has the
// pictures read on a worker thread. The counter _listing ties the stages together: a new listing
// raises it, and a queued read or picture that carries an older number is dropped. Widgets and
// _backups are touched on the interface thread only; the worker gets copies and a borrowed
// FileSystem pointer. Removing a backup starts the whole path again.
constexpr int BACKUP_SPINNER_PX = 24;
constexpr int USAGE_WARNING_PERCENT = 90;

// An untitled design's backup is named so; the others are told apart by their time.
QString backupTileTitle(const BackupEntry& backup) {
    return backup.key == AUTOSAVE_UNSAVED_KEY ? uiText("welcome.backupUnsavedLabel")
                                              : QString::fromStdString(formatBackupTime(backup.timestamp));
}

// The time goes here only for the untitled design, whose title is a fixed label. For the others it
// is already the title, so this line stays empty.
QString backupTileDetail(const BackupEntry& backup) {
    return backup.key == AUTOSAVE_UNSAVED_KEY ? QString::fromStdString(formatBackupTime(backup.timestamp))
                                              : QString();
}

}  // namespace

BackupPanel::BackupPanel(BackupServices services, std::function<void()> onActionStarted, QWidget* parent)
    : QWidget(parent), _services(std::move(services)), _onActionStarted(std::move(onActionStarted)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _loading = new QWidget(this);
    auto* loadingRow = new QHBoxLayout(_loading);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new Spinner(BACKUP_SPINNER_PX, {}, _loading));
    auto* loadingText = new QLabel(uiText("welcome.backupLoading"), _loading);
    loadingText->setTextFormat(Qt::PlainText);
    loadingRow->addWidget(loadingText);
    loadingRow->addStretch(1);
    layout->addWidget(_loading);
    _state = new QLabel(this);
    _state->setTextFormat(Qt::PlainText);
    _state->setWordWrap(true);
    _state->setAlignment(Qt::AlignCenter);
    layout->addWidget(_state, 1);
    _grid = new TileGrid;
    _tilesArea = tileScrollArea(_grid, this);
    layout->addWidget(_tilesArea, 1);

    _usage = new QWidget(this);
    auto* usage = new QVBoxLayout(_usage);
    usage->setContentsMargins(0, 4, 0, 0);
    auto* usageRow = new QHBoxLayout;
    auto* usageLabel = new QLabel(uiText("welcome.backupUsageLabel"), _usage);
    usageLabel->setTextFormat(Qt::PlainText);
    usageRow->addWidget(usageLabel);
    usageRow->addStretch(1);
    _usageValue = new QLabel(_usage);
    _usageValue->setTextFormat(Qt::PlainText);
    usageRow->addWidget(_usageValue);
    usage->addLayout(usageRow);
    _bar = new QProgressBar(_usage);
    _bar->setRange(0, 100);
    _bar->setTextVisible(false);
    _bar->setFixedHeight(uiPx(6));
    usage->addWidget(_bar);
    layout->addWidget(_usage);
    // Comes last because it shows and hides the widgets built above.
    startListing();
}

// The spinner shows for one turn of the event loop before the folder is read.
void BackupPanel::startListing() {
    // Raised before the list is emptied, so that a picture still on its way from the previous
    // listing no longer matches; its index would otherwise point into the new list.
    ++_listing;
    _backups.clear();
    _nextThumbnail = 0;
    _loading->show();
    _state->hide();
    _tilesArea->hide();
    _usage->hide();
    // Two calls before the event loop turns queue two reads, say with numbers 4 and 5. Both find
    // _listing at 5, so the first returns and the folder is read once.
    QTimer::singleShot(0, this, [this, listing = _listing] {
        if (listing != _listing) {
            return;
        }
        std::string problem;
        std::optional<std::vector<BackupEntry>> backups =
            listBackups(AutoSaveFolder(_services.files, _services.appDataFolder), &problem);
        // A failed read is logged and then goes on as an empty list, so the spinner still gives
        // way to the state text.
        if (!backups) {
            consoleWarn("[BackupPanel] listAutoSaves に失敗: " + problem);
        }
        showList(backups.value_or(std::vector<BackupEntry>{}));
    });
}

void BackupPanel::showList(std::vector<BackupEntry> backups) {
    _backups = std::move(backups);
    _loading->hide();
    _state->setText(uiText("welcome.backupEmpty") + QStringLiteral("\n") + uiText("welcome.backupEmptyHint"));
    _state->setVisible(_backups.empty());
    _tilesArea->setVisible(!_backups.empty());
    std::vector<QWidget*> tiles;
    // Tiles are made in the order of _backups, so position i means the same backup in both.
    // fillNextThumbnail relies on this when it puts a picture on tile(index).
    for (const BackupEntry& backup : _backups) {
        auto* tile = new WelcomeTile;
        tile->setLines(backupTileTitle(backup), backupTileDetail(backup));
        tile->setTag(QString::fromStdString(formatFileSize(double(backup.size))));
        tile->setAccessibleName(uiText("welcome.backupOpenAria"));
        tile->setToolTip(plainToolTip(QString::fromStdString(backup.path.filename().string())));
        // The flag stays true until the answer for this picture arrives, which sets either the
        // picture or the placeholder again with false.
        tile->setPlaceholder({}, true);
        tile->setRemoveTooltip(uiText("welcome.backupRemoveTooltip"));
        // Both handlers hold their own copy of the path, because startListing clears _backups and
        // a reference into it would dangle.
        const std::string path = backup.path.string();
        tile->onActivated = [this, path] { open(path); };
        tile->onRemove = [this, at = backup.path] { removeBackup(at); };
        tiles.push_back(tile);
    }
    _grid->setTiles(std::move(tiles));
    showUsage();
    fillNextThumbnail();
}

void BackupPanel::showUsage() {
    _usage->setVisible(!_backups.empty());
    std::vector<std::int64_t> sizes;
    for (const BackupEntry& backup : _backups) {
        sizes.push_back(backup.size);
    }
    // Without a limitMb callback the limit handed to backupUsage is 0.
    const int limitMb = _services.limitMb ? _services.limitMb() : 0;
    const BackupUsage usage = backupUsage(sizes, limitMb);
    _usageValue->setText(uiText("welcome.backupUsageValue",
                                {{"used", usage.used}, {"limit", usage.limit}, {"count", int(_backups.size())}}));
    // QProgressBar ignores a value outside its range of 0 to 100 and keeps the former one, so the
    // percentage has to lie within it.
    _bar->setValue(usage.percent);
    // The warning colour begins at exactly 90 percent; 89 still gets the accent colour.
    _barColor = uiColor(usage.percent >= USAGE_WARNING_PERCENT ? "severity-warning-bg" : "accent");
    _bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                       "QProgressBar::chunk { border-radius: 3px; background: %2; }")
                            .arg(uiColor("border-subtle").name(), _barColor.name()));
}

// One file at a time: the next read starts when the last picture is in.
void BackupPanel::fillNextThumbnail() {
    // Ends the chain: with three backups the calls start reads 0, 1 and 2, and the fourth finds
    // _nextThumbnail at 3 and returns.
    if (_nextThumbnail >= _backups.size()) {
        return;
    }
    const std::size_t index = _nextThumbnail++;
    const std::filesystem::path path = _backups[index].path;
    FileSystem* files = &_services.files;
    QPointer<BackupPanel> self = this;
    const int listing = _listing;
    _pictureReads.start([files, path, self, listing, index] {
        const std::string thumbnail = readBackupThumbnail(*files, path);
        // The answer is queued to the application object and not to the panel, which may be gone
        // by then. The worker only carries `self` along and does not look into it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, listing, index, thumbnail] {
                // `self` has to be tested before the members are read. A dropped answer does not
                // continue the chain, since the newer listing runs its own.
                if (!self || listing != self->_listing || index >= self->_backups.size()) {
                    return;
                }
                self->_backups[index].thumbnail = thumbnail;
                const QImage picture = pictureFromDataUrl(thumbnail);
                WelcomeTile* tile = self->tile(int(index));
                if (tile && !picture.isNull()) {
                    tile->setPicture(picture);
                } else if (tile) {
                    tile->setPlaceholder({}, false);
                }
                // Counts finished reads, with or without a usable picture.
                ++self->_filled;
                self->fillNextThumbnail();
            },
            Qt::QueuedConnection);
    });
}

void BackupPanel::open(const std::string& path) {
    // Both callables are copied first, so that no member is read after close() has run.
    const auto openBackup = _services.handleOpenBackup;
    const auto close = _onActionStarted;
    if (close) {
        close();
    }
    if (openBackup) {
        openBackup(path);
    }
}

void BackupPanel::removeBackup(const std::filesystem::path& path) {
    ConfirmOptions question;
    question.title = t("welcome.backupRemoveTitle");
    question.message = t("welcome.backupRemoveMessage");
    question.confirmLabel = t("welcome.backupRemoveConfirm");
    // The answer may come after the panel is gone. The file is then still deleted, which needs
    // only `files` and the copied path; just the new listing needs the panel.
    QPointer<BackupPanel> self = this;
    FileSystem* files = &_services.files;
    confirmDialog(question, [self, files, path](bool confirmed) {
        if (!confirmed) {
            return;
        }
        if (!deleteBackup(*files, path)) {
            consoleWarn("[BackupPanel] deleteBackup に失敗: " + path.string());
            notify(t("welcome.backupRemoveFailed"), {.severity = ToastSeverity::Error});
        }
        // The folder is listed again after a failed deletion too, so the tiles show what it really
        // holds.
        if (self) {
            self->startListing();
        }
    });
}

// isVisibleTo asks whether the label would show if the panel did, so the answer also holds while
// the tab itself is hidden.
QString BackupPanel::stateText() const {
    return _state->isVisibleTo(this) ? _state->text() : QString();
}

int BackupPanel::tileCount() const {
    return int(_grid->tiles().size());
}

// The cast holds because showList puts only WelcomeTile objects into the grid. An index out of
// range gives null.
WelcomeTile* BackupPanel::tile(int index) const {
    return index >= 0 && index < tileCount() ? static_cast<WelcomeTile*>(_grid->tiles()[std::size_t(index)])
                                             : nullptr;
}

QString BackupPanel::usageText() const {
    return _usage->isVisibleTo(this) ? _usageValue->text() : QString();
}

int BackupPanel::usagePercent() const {
    return _bar->value();
}

}  // namespace tevro
