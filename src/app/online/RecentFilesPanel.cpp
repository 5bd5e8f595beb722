// The recent tab.
#include "app/online/RecentFilesPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/online/WelcomeTiles.h"
#include "app/panels/Button.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "core/project/RecentFilesStore.h"
#include "core/project/runAutoSave.h"

namespace tevro {
namespace {

// Shows the store's recent list as tiles, or a centred text when the list is empty, above two
// command buttons. The store alone holds the list: a removal is sent to the store, and the panel
// redraws when the store reports a change. Opening a tile and pressing either button go through
// startAction, which closes the screen before it runs the action. Since closing may destroy the
// panel, callbacks that run afterwards hold copies and not the panel.
constexpr int LARGE_BUTTON_PX = 40;

}  // namespace

RecentFilesPanel::RecentFilesPanel(RecentFilesStore& recent, RecentFilesActions actions,
                                   std::function<void()> onActionStarted, QWidget* parent)
    : QWidget(parent), _recent(recent), _actions(std::move(actions)), _onActionStarted(std::move(onActionStarted)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("recentEmpty"));
    _empty->setTextFormat(Qt::PlainText);
    _empty->setWordWrap(true);
    _empty->setAlignment(Qt::AlignCenter);
    // The text and the tile area both stretch, but rebuild() shows just one of them, so that one
    // fills the space above the buttons.
    layout->addWidget(_empty, 1);
    _grid = new TileGrid;
    _tilesArea = tileScrollArea(_grid, this);
    layout->addWidget(_tilesArea, 1);

    auto* buttons = new QHBoxLayout;
    auto* newProject = new Button(uiText("welcome.newProject"), Button::Variant::Primary, Button::Size::Md, this);
    newProject->setObjectName(QStringLiteral("welcomeNewProject"));
    auto* openFile = new Button(uiText("welcome.openFile"), Button::Variant::Default, Button::Size::Md, this);
    openFile->setObjectName(QStringLiteral("welcomeOpenFile"));
    for (Button* button : {newProject, openFile}) {
        button->setMinimumHeight(LARGE_BUTTON_PX);
        buttons->addWidget(button, 1);
    }
    connect(newProject, &QPushButton::clicked, this, [this] { startAction(_actions.newProject); });
    connect(openFile, &QPushButton::clicked, this, [this] { startAction(_actions.openFile); });
    layout->addLayout(buttons);

    // The subscription covers later changes; the direct call fills the panel with the list as it
    // stands now.
    _listChanged = _recent.subscribe([this](const RecentFilesState&) { rebuild(); });
    rebuild();
}

// Makes a whole new set of tiles from the list on every change, so no old tile has to be matched
// to its entry.
void RecentFilesPanel::rebuild() {
    const std::vector<RecentFileEntry>& list = _recent.state().list;
    _empty->setText(uiText("welcome.recentEmpty") + QStringLiteral("\n") + uiText("welcome.recentEmptyHint"));
    _empty->setVisible(list.empty());
    _tilesArea->setVisible(!list.empty());
    std::vector<QWidget*> tiles;
    for (const RecentFileEntry& entry : list) {
        auto* tile = new WelcomeTile;
        tile->setLines(QString::fromStdString(entry.name), QString::fromStdString(formatBackupTime(entry.openedAt)));
        tile->setToolTip(plainToolTip(QString::fromStdString(entry.path)));
        tile->setAccessibleName(QString::fromStdString(entry.name));
        // A missing thumbnail and one that cannot be decoded both end as a null image, and so as
        // the placeholder.
        const QImage picture = entry.thumbnail ? pictureFromDataUrl(*entry.thumbnail) : QImage();
        if (picture.isNull()) {
            tile->setPlaceholder(QStringLiteral("▢"), false);
        } else {
            tile->setPicture(picture);
        }
        tile->setRemoveTooltip(uiText("welcome.recentRemoveTooltip"));
        // Copied because `entry` refers into the store's list, which may have changed by the time
        // of a click.
        const std::string path = entry.path;
        tile->onActivated = [this, path] {
            // Taken out of _actions before the screen closes; the inner function must not reach
            // for the panel, which may be gone when it runs.
            const auto open = _actions.openProjectFromPath;
            startAction([open, path] {
                if (open) {
                    open(path);
                }
            });
        };
        tile->onRemove = [this, path] { removeEntry(path); };
        tiles.push_back(tile);
    }
    _grid->setTiles(std::move(tiles));
}

void RecentFilesPanel::removeEntry(const std::string& path) {
    // The question names the path itself when the list no longer holds the entry.
    std::string name = path;
    for (const RecentFileEntry& entry : _recent.state().list) {
        if (entry.path == path) {
            name = entry.name;
        }
    }
    ConfirmOptions question;
    question.title = t("welcome.recentRemoveTitle");
    question.message = t("welcome.recentRemoveMessage", {{"name", name}});
    question.confirmLabel = t("welcome.recentRemoveConfirm");
    // The store outlives the screen; the answer may come after the panel went.
    RecentFilesStore* recent = &_recent;
    confirmDialog(question, [recent, path](bool confirmed) {
        if (confirmed) {
            recent->removeRecentFile(path);
        }
    });
}

// The screen closes first; the action runs from copies, as closing may take the panel.
void RecentFilesPanel::startAction(const std::function<void()>& action) {
    // The buttons pass members of _actions by reference, so without this copy `action` could
    // dangle after close().
    const std::function<void()> run = action;
    const std::function<void()> close = _onActionStarted;
    if (close) {
        close();
    }
    if (run) {
        run();
    }
}

QString RecentFilesPanel::stateText() const {
    // isVisibleTo() asks whether the text would show if the panel did, so the answer is right even
    // while the screen is hidden.
    return _empty->isVisibleTo(this) ? _empty->text() : QString();
}

int RecentFilesPanel::tileCount() const {
    return int(_grid->tiles().size());
}

// An index outside the list gives null. The cast holds because rebuild() puts nothing but
// WelcomeTile objects into the grid.
WelcomeTile* RecentFilesPanel::tile(int index) const {
    return index >= 0 && index < tileCount() ? static_cast<WelcomeTile*>(_grid->tiles()[std::size_t(index)])
                                             : nullptr;
}

}  // namespace tevro
