/*
 * Turns clicks and form edits into writes to the standard set store, then redraws the window from
 * what the store holds. An action changes the selection or the store; a store change comes back
 * through the subscription to followStore, which rebuilds tabs, list and pane. Loops that write
 * several sizes of one group set _quiet, so followStore stays out until they finish and the method
 * refreshes the widgets itself. File writes go through saveNow, directly or from a timer that
 * field edits restart. The selection and tab must be set before a rebuild, because groups() and
 * the rebuild methods read them.
 */
#include "app/catalog/StandardEditorModal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "app/catalog/standardEditorForms.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/TimerSource.h"
#include "app/panels/notify.h"
#include "app/panels/rowLists.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/cutlist/currencyFormat.h"
#include "core/records/units.h"

namespace tevro {

namespace {

// Keeps the group's own order. followStore compares two such lists directly, so a reordering
// counts as a change just as an added or removed size does.
std::vector<std::string> idsOf(const StandardGroup& group) {
    std::vector<std::string> ids;
    for (const Standard& s : group.standards) {
        ids.push_back(s.id);
    }
    return ids;
}


}  // namespace

// Builds only the lasting frame; rows, forms and titles appear when open() calls rebuildAll. The
// store and the timer source are held by reference, so both must outlive the editor. Without a
// timer source the system one is used.
StandardEditorModal::StandardEditorModal(QWidget* window, StandardSetStore& sets,
                                         StandardSetFileServices hooks, PriceSearchHosts hosts,
                                         TimerSource* timers)
    : QObject(window),
      _sets(sets),
      _hooks(std::move(hooks)),
      _hosts(std::move(hosts)),
      _timers(timers ? *timers : TimerSource::system()) {
    ModalOptions options;
    options.title = uiText("catalog.editorWindowTitle");
    options.size = ModalOptions::Size::Wide;
    // Four fifths of the window's height in whole pixels: a window 900 high gives 720. Without a
    // window the height is 600.
    options.heightPx = window ? window->height() * 8 / 10 : 600;
    _modal = new Modal(window, options);
    _modal->setObjectName("standardEditor");
    // Reads the outer handler at the moment of closing, so the owner may set or replace it after
    // construction, or leave it empty.
    _modal->onClose = [this] {
        if (onClose) {
            onClose();
        }
    };
    QVBoxLayout* body = _modal->bodyLayout();
    _notice = new QLabel;
    _notice->setWordWrap(true);
    _notice->setObjectName("editorReadOnlyNotice");
    body->addWidget(_notice);
    _tabRow = new QWidget;
    auto* tabs = new QHBoxLayout(_tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(uiPx(4));
    _tabRow->setAccessibleName("tablist");
    // Needs an entry for each id in STANDARD_EDITOR_TABS, since the lookup with at() below throws
    // for a missing one.
    static const std::map<std::string_view, std::string_view> ICONS = {
        {"lumber", "ruler"}, {"board", "layers-outline"}, {"cylinder", "circle-outline"}, {"diyMaterial", "toolbox-outline"}};
    for (std::string_view id : STANDARD_EDITOR_TABS) {
        auto* tab = new QPushButton(uiText(std::string("catalog.category.") + std::string(id)), _tabRow);
        // The length is passed along because a string_view need not end in a null. rebuildTabs
        // compares this object name with the current tab to decide which button is checked.
        tab->setObjectName(QString::fromUtf8("editorTab:") + QString::fromUtf8(id.data(), int(id.size())));
        tab->setCheckable(true);
        tab->setFlat(true);
        tab->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 2px solid transparent; padding: 4px 8px; }"
                                          "QPushButton:checked { border-bottom-color: %1; }")
                               .arg(uiColor("accent").name()));
        tab->setIcon(mdiButtonIcon(ICONS.at(id), uiPx(16), {uiColor("fg-secondary"), {}, {}}));
        // A click has already toggled the button when this runs. chooseTab ends in rebuildTabs,
        // which sets the checked states again, so clicking the current tab leaves it checked.
        connect(tab, &QPushButton::clicked, this, [this, id] { chooseTab(std::string(id)); });
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    body->addWidget(_tabRow);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* listScroll = new QScrollArea;
    listScroll->setWidgetResizable(true);
    listScroll->setFixedWidth(uiPx(288));
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list = new QWidget;
    _listColumn = new QVBoxLayout(_list);
    _listColumn->setContentsMargins(0, 0, 0, 0);
    _listColumn->setSpacing(0);
    listScroll->setWidget(_list);
    left->addWidget(listScroll, 1);
    _footer = new QWidget;
    auto* footer = new QVBoxLayout(_footer);
    footer->setContentsMargins(0, uiPx(4), 0, 0);
    auto* countRow = new QHBoxLayout;
    _groupCount = new QLabel;
    _groupCount->setFont(uiFont(11));
    countRow->addWidget(_groupCount, 1);
    _duplicate = new IconButton(mdiIconPath("content-copy"), IconButton::Size::Md);
    _duplicate->setObjectName("editorDuplicate");
    _duplicate->setToolTip(uiText("catalog.editorDuplicateSelectedTip"));
    connect(_duplicate, &QPushButton::clicked, this, &StandardEditorModal::duplicateSelected);
    countRow->addWidget(_duplicate);
    footer->addLayout(countRow);
    _addButtons = new QWidget;
    new QVBoxLayout(_addButtons);
    _addButtons->layout()->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(_addButtons);
    left->addWidget(_footer);
    columns->addLayout(left);

    auto* paneScroll = new QScrollArea;
    paneScroll->setWidgetResizable(true);
    paneScroll->setFrameShape(QFrame::NoFrame);
    _pane = new QWidget;
    _paneColumn = new QVBoxLayout(_pane);
    paneScroll->setWidget(_pane);
    columns->addWidget(paneScroll, 1);
    body->addLayout(columns, 1);

    // Subscribed last, because followStore touches the widgets made above. The notification's
    // argument is ignored and the set is looked up afresh.
    _subscriptions.push_back(_sets.subscribe([this](const auto&) { followStore(); }));
}

// The order matters: the subscriptions go first so that store changes no longer reach a
// half-destroyed editor, then the flag disarms the timer callback, then a waiting write is made
// while the store reference and hooks still exist. The windows go last.
StandardEditorModal::~StandardEditorModal() {
    _subscriptions.clear();
    *_alive = false;
    if (_saveTimer != 0) {
        // The store holds the change already: write it now rather than lose it.
        _timers.cancelTimer(_saveTimer);
        _saveTimer = 0;
        saveNow(true);
    }
    // Both are QPointers, which turn null if the widget was already destroyed, for instance along
    // with its parent window. Deleting null does nothing.
    delete _deleteModal.data();
    delete _modal.data();
}

// ---- state

StandardSetPtr StandardEditorModal::set() const { return _sets.getSet(_setId); }

// A set that can't be found counts as read only. Methods that have passed this check may therefore
// dereference set() without testing it again.
bool StandardEditorModal::isReadOnly() const {
    const StandardSetPtr s = set();
    return !s || !s->editable;
}

// Computed anew on each call from the stored standards whose category equals the current tab. The
// result holds copies, so a caller can change the store while looping over it.
std::vector<StandardGroup> StandardEditorModal::groups() const {
    std::vector<Standard> inTab;
    if (const StandardSetPtr s = set()) {
        for (const Standard& standard : s->standards) {
            if (standard.category == _tab) {
                inTab.push_back(standard);
            }
        }
    }
    return groupStandards(inTab);
}

// Searches the current tab only. The result is empty when a size or nothing is selected, and also
// when no group has the selected key any more, as after a rename made outside the form.
std::optional<StandardGroup> StandardEditorModal::selectedGroup() const {
    if (_selection.kind != StandardEditorSelection::Kind::Group) {
        return std::nullopt;
    }
    for (StandardGroup& g : groups()) {
        if (g.key == _selection.key) {
            return g;
        }
    }
    return std::nullopt;
}

// Finds the group through target type and name rather than through the id, so a draft works as
// well as a stored standard. A standard belonging to another tab finds no group.
std::optional<StandardGroup> StandardEditorModal::groupOfStandard(const Standard& standard) const {
    const std::string key = standardGroupKey(standard.targetType, standard.name);
    for (StandardGroup& g : groups()) {
        if (g.key == key) {
            return g;
        }
    }
    return std::nullopt;
}

// Covers the whole set and not just the current tab, because editSize validates a draft against
// all ids in the set.
std::vector<std::string> StandardEditorModal::setIds() const {
    std::vector<std::string> ids;
    if (const StandardSetPtr s = set()) {
        for (const Standard& standard : s->standards) {
            ids.push_back(standard.id);
        }
    }
    return ids;
}

// Starts from a fixed state: first tab, no group expanded, nothing selected. Only the id is
// remembered, so later calls see the newest version of the set; an unknown id shows as an empty,
// read-only set.
void StandardEditorModal::open(const std::optional<std::string>& setId) {
    _setId = setId.value_or(_sets.state().activeSetId);
    _tab = "lumber";
    _expanded.reset();
    clearSelection();
    _modal->setOpen(true);
    rebuildAll();
}

void StandardEditorModal::close() { _modal->setOpen(false); }  // a pending save still runs

bool StandardEditorModal::isOpen() const { return _modal && _modal->isOpen(); }

// Resets the state without redrawing; the caller has to rebuild. _expanded is left alone, so the
// group that was open in the list stays open.
void StandardEditorModal::clearSelection() {
    _selection = {};
    _groupDraft.reset();
    _sizeDraft.reset();
    _groupMessages.clear();
    _sizeMessages.clear();
}

// The selection has to go with the old tab, since selectedGroup searches only the current one. A
// draft that was refused and never stored is dropped here too.
void StandardEditorModal::chooseTab(const std::string& tab) {
    _tab = tab;
    clearSelection();
    rebuildAll();
}

// The selection is set first because selectedGroup reads it. If the key isn't in this tab, the
// draft stays empty and rebuildPane shows the hint lines. Selecting a group that is already
// expanded reloads its draft and leaves it expanded.
void StandardEditorModal::selectGroup(const std::string& key) {
    _selection = {StandardEditorSelection::Kind::Group, key};
    const std::optional<StandardGroup> group = selectedGroup();
    _groupDraft = group ? std::optional(commonGroupFields(*group)) : std::nullopt;
    _draftGroupIds = group ? idsOf(*group) : std::vector<std::string>{};
    _sizeDraft.reset();
    _groupMessages.clear();
    _expanded = key;
    rebuildList();
    rebuildPane();
}

// An unknown id changes nothing, so the earlier selection stays.
void StandardEditorModal::selectSize(const std::string& id) {
    const std::optional<Standard> stored = _sets.getStandard(_setId, id);
    if (!stored) {
        return;
    }
    _selection = {StandardEditorSelection::Kind::Size, id};
    _sizeDraft = *stored;
    _groupDraft.reset();
    _sizeMessages.clear();
    _expanded = standardGroupKey(stored->targetType, stored->name);
    // Moves to the size's own tab so that its row can be listed: picking a "board" size while
    // "lumber" is shown switches to "board". An empty category keeps the current tab, as no tab
    // would match it.
    if (stored->category != _tab && !stored->category.empty()) {
        _tab = stored->category;
    }
    rebuildAll();
}

// ---- saving

void StandardEditorModal::restartSaveTimer() {
    // Each edit pushes the write back, so a run of typing gives a single one: edits at 0, 300 and
    // 600 ms lead to one write at 1100 ms.
    if (_saveTimer != 0) {
        _timers.cancelTimer(_saveTimer);
    }
    // The callback may fire after the editor is gone. Then the lock fails, or during destruction
    // the flag is already false, and the captured this is not touched.
    std::weak_ptr<bool> alive = _alive;
    _saveTimer = _timers.startTimer(STANDARD_EDITOR_SAVE_DELAY_MS, [this, alive] {
        if (auto a = alive.lock(); a && *a) {
            // Cleared before saving, so hasPendingSave is false from here on and the next edit
            // doesn't cancel a timer that has already fired.
            _saveTimer = 0;
            saveNow(true);
        }
    });
}

// The argument only decides how a failure is reported: both kinds are logged, and a timed one also
// raises a toast. A missing or read-only set, or an absent save hook, writes nothing. A running
// timer isn't cancelled, so it still writes later.
void StandardEditorModal::saveNow(bool timed) {
    const StandardSetPtr current = set();  // looked up now: the newest state is written
    if (!current || !current->editable || !_hooks.saveUserSet) {
        return;
    }
    // The reply may arrive after the editor has been destroyed, so the lambda captures the flag
    // alone and not this.
    _hooks.saveUserSet(*current, [timed](const std::string& error) {
        if (error.empty()) {
            return;
        }
        consoleWarn("[StandardEditorModal] saveUserSet failed: " + error);
        if (timed) {
            notify(t("dialog.saveFailed"), {ToastSeverity::Error, std::nullopt, std::nullopt});
        }
    });
}

// ---- edits

void StandardEditorModal::editGroup(const StandardGroupFields& draft) {
    // Kept even if the checks below refuse it, so a later rebuild of the pane shows what was typed
    // and not the stored values.
    _groupDraft = draft;
    const std::optional<StandardGroup> group = selectedGroup();
    if (isReadOnly() || !group) {
        return;
    }
    // Checks and storage use the trimmed name, while the draft keeps the spaces: typing "Pine "
    // stores "Pine" and leaves the field alone.
    const std::string name = QString::fromStdString(draft.name).trimmed().toStdString();
    _groupMessages.clear();
    if (name.empty()) {
        _groupMessages.push_back(t("catalog.stdValidation.nameRequired"));
    } else if (name != group->name) {
        // Looks through the whole set, since groups are told apart by target type and name. "Oak"
        // can't become "Pine" while a "Pine" of the same type exists, but one of another type is
        // no obstacle. An unchanged name skips this, because the group's own sizes would match it.
        for (const Standard& s : set()->standards) {
            if (s.targetType == group->targetType && s.name == name) {
                _groupMessages.push_back(t("catalog.stdValidation.groupNameDuplicate"));
                break;
            }
        }
    }
    // Messages are handed to the existing form instead of rebuilding the pane, so the field being
    // typed in survives.
    if (_groupForm) {
        _groupForm->setMessages(_groupMessages);
    }
    if (!_groupMessages.empty()) {
        return;
    }
    StandardGroupFields trimmed = draft;
    trimmed.name = name;
    const std::string newKey = standardGroupKey(group->targetType, name);
    {
        // The form stays as it is while its own edit lands.
        _selection.key = newKey;
        _expanded = newKey;
        // Sizes are written one by one, so renaming a group of three passes through a state with
        // one size under the new name and two under the old. Reacting to that, followStore would
        // find ids differing from _draftGroupIds and replace the form in mid-edit.
        _quiet = true;
        for (const Standard& s : applyGroupFields(*group, trimmed)) {
            _sets.updateStandard(_setId, s);
        }
        _quiet = false;
    }
    // followStore ignored the writes above, so the list is refreshed here. The pane is
    // deliberately not rebuilt.
    rebuildList();
    restartSaveTimer();
}

void StandardEditorModal::editSize(const Standard& draft) {
    _sizeDraft = draft;
    if (isReadOnly()) {
        return;
    }
    // A draft with messages never reaches the store. It stays in _sizeDraft, and the rebuild at
    // the end shows it together with its messages.
    _sizeMessages = validateStandardDraft(draft, setIds(), draft.id);
    if (_sizeMessages.empty()) {
        _sets.updateStandard(_setId, draft);  // the store follows: list and pane are rebuilt
        restartSaveTimer();
        return;
    }
    rebuildPane();
}

// Converts the typed weight to a specific gravity using the draft's data, then gives that gravity
// to all sizes of the group. An empty result is stored as it is, leaving the group without a
// gravity.
void StandardEditorModal::editWeight(double typed) {
    if (!_sizeDraft || isReadOnly()) {
        return;
    }
    const std::optional<double> gravity =
        specificGravityFromWeight(weightInputToGrams(typed), *_sizeDraft);
    const std::optional<StandardGroup> group = groupOfStandard(*_sizeDraft);
    if (!group) {
        return;
    }
    {
        _quiet = true;
        // Works on copies of the stored sizes, so other draft fields that were refused don't slip
        // into the store with the gravity.
        for (Standard s : group->standards) {
            s.specificGravity = gravity;
            _sets.updateStandard(_setId, s);
        }
        _quiet = false;
    }
    restartSaveTimer();
    // Called by hand now that _quiet is off: a group of four sizes causes one rebuild instead of
    // four.
    followStore();
}

// A group has no record of its own; it exists as soon as one standard carries its name. Adding a
// group therefore means adding one standard under a name not yet used for that target type.
void StandardEditorModal::addGroup(const std::string& targetType) {
    if (isReadOnly()) {
        notify(t("dialog.presetNoAdd"), {ToastSeverity::Warning, std::nullopt, std::nullopt});
        return;
    }
    const std::string base = t("catalog.untitledGroup");
    std::string name = base;
    auto taken = [&](const std::string& candidate) {
        const auto& all = set()->standards;
        return std::any_of(all.begin(), all.end(), [&](const Standard& s) {
            return s.targetType == targetType && s.name == candidate;
        });
    };
    // Counts up from 2 until the name is free: if the base name and "base 2" are taken, the result
    // is "base 3".
    for (int n = 2; taken(name); ++n) {
        name = base + " " + std::to_string(n);
    }
    Standard fresh = newStandardForType(targetType);
    fresh.name = name;
    _sets.addStandard(_setId, fresh);
    saveNow(false);
    // The tab must change before selectGroup, which finds the new group only in the current tab.
    // As selectGroup redraws just list and pane, rebuildAll follows to update the tab buttons.
    if (!fresh.category.empty()) {
        _tab = fresh.category;
    }
    selectGroup(standardGroupKey(targetType, name));
    rebuildAll();
}

// The new size starts as a copy of the group's last one, so it shares the name and type that put
// it in this group. A key not found in the current tab does nothing.
void StandardEditorModal::addSize(const std::string& groupKey) {
    if (isReadOnly()) {
        return;
    }
    for (const StandardGroup& g : groups()) {
        if (g.key != groupKey || g.standards.empty()) {
            continue;
        }
        Standard copy = g.standards.back();
        // A second standard is created just to take its fresh id; the rest of it is thrown away.
        // Keeping the copied id would make two sizes share one.
        copy.id = newStandardForType(g.targetType).id;
        _sets.addStandard(_setId, copy);
        saveNow(false);
        return selectSize(copy.id);
    }
}

void StandardEditorModal::duplicateSelected() {
    if (_selection.kind != StandardEditorSelection::Kind::Size || isReadOnly()) {
        return;
    }
    const std::optional<std::string> copy = _sets.duplicateStandard(_setId, _selection.key);
    if (!copy) {
        notify(t("dialog.duplicateFailed"), {ToastSeverity::Error, std::nullopt, std::nullopt});
        return;
    }
    saveNow(false);
    selectSize(*copy);
    notify(t("dialog.sizeDuplicated"), {ToastSeverity::Success, std::nullopt, std::nullopt});
}

void StandardEditorModal::askDeleteGroup(const std::string& key) {
    _pendingDelete = PendingDelete{true, key, false};
    confirmDelete();
}

void StandardEditorModal::askDeleteSize(const std::string& id, bool fromPane) {
    _pendingDelete = PendingDelete{false, id, fromPane};
    confirmDelete();
}

void StandardEditorModal::confirmDelete() {
    if (!_pendingDelete || isReadOnly()) {
        return;
    }
    const PendingDelete doomed = *_pendingDelete;
    // The first call opens the confirmation; its Delete button calls again.
    if (!_deleteModal || !_deleteModal->isOpen()) {
        // Created at the first request and reused afterwards; only the title and text change with
        // each one.
        if (!_deleteModal) {
            ModalOptions options;
            options.title = QString();
            options.size = ModalOptions::Size::Sm;
            options.withFooter = true;
            _deleteModal = new Modal(qobject_cast<QWidget*>(parent()), options);
            _deleteModal->setObjectName("editorDeleteConfirm");
            // Cancelling and a completed delete both end here. Emptying the request makes a
            // further confirmDelete call return at once.
            _deleteModal->onClose = [this] {
                _pendingDelete.reset();
                _deleteModal->setOpen(false);
            };
            auto* text = new QLabel;
            text->setObjectName("editorDeleteText");
            text->setWordWrap(true);
            _deleteModal->bodyLayout()->addWidget(text);
            auto* cancel = new Button(uiText("catalog.editorDeleteCancel"), Button::Variant::Ghost);
            connect(cancel, &QPushButton::clicked, this, [this] { _deleteModal->onClose(); });
            auto* ok = new Button(uiText("catalog.editorDeleteConfirm"), Button::Variant::Primary);
            ok->setObjectName("editorDeleteOk");
            connect(ok, &QPushButton::clicked, this, &StandardEditorModal::confirmDelete);
            _deleteModal->footerLayout()->addWidget(cancel);
            _deleteModal->footerLayout()->addWidget(ok);
        }
        std::string label, message;
        if (doomed.group) {
            for (const StandardGroup& g : groups()) {
                if (g.key == doomed.key) {
                    label = t("catalog.editorGroupDeleteLabelTpl",
                              {{"name", editorGroupLabel(g.name)}, {"count", g.standards.size()}});
                }
            }
            message = t("catalog.editorDeleteMessageTpl", {{"label", label}}) + "\n\n" +
                      t("catalog.editorDeleteGroupNote");
        } else if (const std::optional<Standard> s = _sets.getStandard(_setId, doomed.key)) {
            label = t("catalog.editorSizeDeleteLabelTpl",
                      {{"name", editorGroupLabel(s->name)},
                       {"size", doomed.fromPane ? standardSizeMmLabel(s->size) : standardSizeLabel(s->size, s->targetType)}});
            message = t("catalog.editorDeleteMessageTpl", {{"label", label}});
        }
        _deleteModal->setTitle(uiText(doomed.group ? "catalog.editorDeleteGroupTitle" : "catalog.editorDeleteSizeTitle"));
        _deleteModal->findChild<QLabel*>("editorDeleteText")->setText(QString::fromStdString(message));
        _deleteModal->setOpen(true);
        return;
    }
    bool selectionGone = false;
    if (doomed.group) {
        // groups() returned a snapshot, so deleting from the store inside the loop doesn't disturb
        // the iteration.
        for (const StandardGroup& g : groups()) {
            if (g.key != doomed.key) {
                continue;
            }
            for (const Standard& s : g.standards) {
                // Compared before the delete, because the store's notification lets followStore
                // clear the selection as soon as the selected size is gone.
                selectionGone |= _selection.key == s.id;
                _sets.deleteStandard(_setId, s.id);
            }
            selectionGone |= _selection.key == g.key;
        }
    } else {
        selectionGone = _selection.key == doomed.key;
        _sets.deleteStandard(_setId, doomed.key);
    }
    saveNow(false);  // once, after every size is gone
    if (selectionGone) {
        clearSelection();
        rebuildPane();
    }
    _deleteModal->onClose();
}

// A site or query that yields no address is ignored silently. A missing open hook counts as a
// failed opening and gives the same warning and toast.
void StandardEditorModal::searchPrice(const std::string& siteId, const std::string& query) {
    const std::optional<std::string> url = priceSearchUrl(siteId, query, _hosts);
    if (!url) {
        return;
    }
    const bool opened = _hooks.openExternal && _hooks.openExternal(*url);
    if (!opened) {
        consoleWarn("[StandardEditorModal] openExternal failed: " + *url);
        notify(t("dialog.browserOpenFailed"), {ToastSeverity::Error, std::nullopt, std::nullopt});
    }
}

// ---- following the store

void StandardEditorModal::followStore() {
    if (_quiet) {
        return;
    }
    rebuildTabs();
    rebuildList();
    if (_selection.kind == StandardEditorSelection::Kind::Size) {
        const std::optional<Standard> stored = _sets.getStandard(_setId, _selection.key);
        // The selected size was deleted, here or elsewhere, so the pane falls back to the hint
        // lines.
        if (!stored) {
            clearSelection();
            return rebuildPane();
        }
        // A refused draft gives way to the stored values.
        _sizeDraft = *stored;
        _sizeMessages.clear();
        return rebuildPane();
    }
    if (_selection.kind == StandardEditorSelection::Kind::Group) {
        const std::optional<StandardGroup> group = selectedGroup();
        if (!group) {
            clearSelection();
            return rebuildPane();
        }
        // Sizes added or deleted through the list reload the draft; the form's own edits stay as typed.
        if (_groupDraft && idsOf(*group) == _draftGroupIds) {
            return;
        }
        // The draft and the ids it came from are replaced together. With a draft loaded from sizes
        // a and b, adding c gives a, b, c and reloads the form; the next notification finds equal
        // lists and leaves it alone.
        _groupDraft = commonGroupFields(*group);
        _draftGroupIds = idsOf(*group);
        rebuildPane();
    }
}

}  // namespace tevro
