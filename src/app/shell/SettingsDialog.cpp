// Only the active tab's page exists; it is made afresh on every switch and
// opening, so an open add panel or a running timer never outlives its page.
#include "app/shell/SettingsDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/panels/Modal.h"
#include "app/panels/uiTheme.h"
#include "app/shell/LocalFontPicker.h"
#include "app/shell/settingsPages.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/project/AppDialogStore.h"

namespace tevro {

// Runs the preferences as a frame that is built once and a page that comes and goes. The dialog
// store's pending tab or a click on a tab button picks the tab, and buildPage() replaces the page
// and the syncers belonging to it. Store changes run those syncers to refresh the controls in
// place, while a change of zoom or language has the page made again through rebuildLater(). The
// dialog object itself has no size; what the user sees is the modal it owns.
std::string settingsTabFor(const std::optional<std::string>& pending) {
    const bool known =
        pending && std::any_of(SETTINGS_TABS.begin(), SETTINGS_TABS.end(),
                               [&](const SettingsTab& tab) { return *pending == tab.id; });
    return known ? *pending : std::string(SETTINGS_TABS.front().id);
}

SettingsDialog::SettingsDialog(SettingsDialogServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)), _window(window) {
    setFixedSize(0, 0);
    _zoom = _services.settings.state().uiZoom;
    // The frame comes before the subscriptions, because their callbacks use the modal and the tab
    // buttons.
    buildFrame();
    _fontPicker = std::make_unique<LocalFontPicker>(_services.settings, _services.fonts, window);
    _fontPicker->onClose = [this] { _fontPicker->setOpen(false); };
    auto again = [this](const auto&) { sync(); };
    _subscriptions.push_back(_services.settings.subscribe([this](const SettingsState& s) {
        // Sizes follow the zoom only when a page is made: make it again.
        if (s.uiZoom != _zoom) {
            _zoom = s.uiZoom;
            rebuildLater();
        }
        sync();
    }));
    _subscriptions.push_back(_services.themes.subscribe(again));
    _subscriptions.push_back(_services.lengthPresets.subscribe(again));
    _subscriptions.push_back(
        _services.dialogs.subscribe([this](const AppDialogState&) { followDialogStore(); }));
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged(
        [this](const std::string&) { retranslate(); }));
}

SettingsDialog::~SettingsDialog() {
    // The subscriptions end first, so that no store change calls into a dialog already coming
    // apart. If the window has deleted the modal by then, the QPointer is null and the delete does
    // nothing.
    _subscriptions.clear();
    _fontPicker.reset();
    delete _modal.data();
}

void SettingsDialog::buildFrame() {
    ModalOptions options;
    options.title = settingsText("settings.title");
    options.widthPx = 640;
    options.heightPx = 720;
    _modal = new Modal(_window, options);
    _modal->setObjectName("settingsDialog");
    // Closing only tells the dialog store, which decides whether the dialog is shown; the modal
    // itself is closed in setVisible().
    _modal->onClose = [this] { _services.dialogs.closeSettings(); };
    _modal->bodyLayout()->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(_modal->body());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* tabs = new QWidget(body);
    tabs->setProperty("settingsTabList", true);
    tabs->setAttribute(Qt::WA_StyledBackground);
    tabs->setFixedWidth(uiPx(140));
    auto* tabColumn = new QVBoxLayout(tabs);
    tabColumn->setContentsMargins(uiPx(6), uiPx(8), uiPx(6), uiPx(8));
    tabColumn->setSpacing(uiPx(2));
    for (const SettingsTab& tab : SETTINGS_TABS) {
        auto* button = new QPushButton(tabs);
        button->setObjectName(QString("settingsTab_") + tab.id);
        button->setProperty("settingsTab", true);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        const std::string id = tab.id;
        connect(button, &QPushButton::clicked, this, [this, id] { selectTab(id); });
        tabColumn->addWidget(button);
        // Added in the order of SETTINGS_TABS: tabButton(), buildPage() and retranslate() use one
        // index for both lists.
        _tabButtons.push_back(button);
    }
    tabColumn->addStretch();
    row->addWidget(tabs);
    _pageArea = new QScrollArea(body);
    _pageArea->setFrameShape(QFrame::NoFrame);
    _pageArea->setWidgetResizable(true);
    _pageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(_pageArea, 1);
    _modal->bodyLayout()->addWidget(body);
    // Gives the buttons their texts, as they were made without any. The dialog is not open yet, so
    // no page rebuild is queued.
    retranslate();
}

Modal* SettingsDialog::modal() const {
    return _modal;
}

QPushButton* SettingsDialog::tabButton(const std::string& id) const {
    for (std::size_t i = 0; i < SETTINGS_TABS.size(); ++i) {
        if (id == SETTINGS_TABS[i].id) {
            return _tabButtons[i];
        }
    }
    return nullptr;
}

void SettingsDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    // A repeated call stops here, so showing an open dialog again does not throw away its page or
    // tab.
    if (visible == _open) {
        return;
    }
    _open = visible;
    if (visible) {
        // Remembered so that followDialogStore() reacts only to a new request. Opened on "grid"
        // and then clicked over to "edit", the dialog stays on "edit" when the store reports some
        // other change with "grid" still pending.
        _lastPending = _services.dialogs.state().pendingSettingsTab;
        _activeTab = settingsTabFor(_lastPending);
        buildPage();
        _modal->setOpen(true);
    } else if (_modal) {
        _fontPicker->setOpen(false);
        _modal->setOpen(false);
        _syncers.clear();
        // The QPointer turns null with the delete, so page() gives null while the dialog is
        // closed.
        delete _page;
    }
}

void SettingsDialog::followDialogStore() {
    const std::optional<std::string>& pending = _services.dialogs.state().pendingSettingsTab;
    if (_open && pending != _lastPending) {
        _lastPending = pending;
        selectTab(settingsTabFor(pending));
    }
}

void SettingsDialog::selectTab(const std::string& id) {
    // An unknown id falls back to the first tab. While the dialog is closed only the name is kept,
    // and the next opening sets it again from the pending tab.
    _activeTab = settingsTabFor(id);
    if (_open) {
        buildPage();
    }
}

void SettingsDialog::buildPage() {
    // The syncers reach into the controls of the old page, so they have to go before it does.
    _syncers.clear();
    delete _page;
    SettingsPageServices context{_services, _syncers, _modal,
                                [this] { _fontPicker->setOpen(true); }};
    using Builder = QWidget* (*)(SettingsPageServices&);
    // Each id in SETTINGS_TABS needs an entry here. settingsTabFor() lets only those ids through,
    // and _page is used unchecked right after the loop, so a tab without a builder would leave it
    // null.
    const std::pair<const char*, Builder> builders[] = {
        {"theme", buildThemePage},      {"display", buildDisplayPage},
        {"grid", buildGridPage},        {"edit", buildEditPage},
        {"save", buildSavePage},        {"cutlist", buildCutListPage},
        {"language", buildLanguagePage}};
    for (const auto& [id, build] : builders) {
        if (_activeTab == id) {
            _page = build(context);
        }
    }
    _page->setObjectName(QString::fromStdString("settingsPage_" + _activeTab));
    _pageArea->setWidget(_page);
    for (std::size_t i = 0; i < SETTINGS_TABS.size(); ++i) {
        // A click toggles a checkable button, so a click on the active tab would uncheck it;
        // setting all of them again leaves just the active one checked.
        _tabButtons[i]->setChecked(_activeTab == SETTINGS_TABS[i].id);
    }
    sync();
}

// Later: the change may have come from a button of the page itself.
void SettingsDialog::rebuildLater() {
    if (_open) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The dialog may have been closed between queuing and running, and a closed dialog
                // has no page.
                if (_open) {
                    buildPage();
                }
            },
            Qt::QueuedConnection);
    }
}

void SettingsDialog::sync() {
    for (const auto& syncer : _syncers) {
        syncer();
    }
}

void SettingsDialog::retranslate() {
    _modal->setTitle(settingsText("settings.title"));
    for (std::size_t i = 0; i < SETTINGS_TABS.size(); ++i) {
        _tabButtons[i]->setText(settingsText(SETTINGS_TABS[i].labelKey));
    }
    // Only the title and the tabs are renamed in place; the page gets its new texts by being made
    // again.
    rebuildLater();
}

}  // namespace tevro
