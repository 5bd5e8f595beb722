// The folder tree's header, clicks, search, rename, delete and drops.
#include "app/panels/LayerPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/panels/IconButton.h"
#include "app/panels/LanguageTexts.h"
#include "app/panels/LayerTreeView.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Toggle.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/DesignStores.h"
#include "core/model/layerList.h"

namespace tevro {

namespace {

// Shows the folders and objects of the document as a tree and turns clicks, keys and drops into
// calls on the stores. A change in the layer or object store leads to rebuild(), which gives the
// model a new index and then recomputes the search matches and the header; an editor change takes
// the shorter refreshSelection(). Both lists share one model, so a row number means the same row
// in either. The open folders and the current match are held by the panel and not by a store, so
// code that changes them has to refresh the display itself.
constexpr int LAYER_HEADER_PX = 380;
constexpr int LAYER_SEARCH_MAX_PX = 220;
constexpr int LAYER_LIST_MIN_PX = 100;

// Copies what the tree needs out of the object records, in store order, so that the index built
// from it does not point into the store.
std::vector<TreeObject> treeObjectsOf(const ObjectStore& objects) {
    std::vector<TreeObject> out;
    out.reserve(objects.objects().size());
    for (const auto& model : objects.objects()) {
        const ObjectRecord& r = model->record();
        out.push_back({r.id, r.type(), treeDisplayName(r), r.layerId, r.locked});
    }
    return out;
}

// The tip text doubles as the accessible name. A caller that wants another name adds its own
// setter afterwards, as makeHeader does for the add button; the later setter wins, also after a
// language switch.
IconButton* headerButton(const char* name, std::string_view icon, const char* tipKey,
                         LanguageTexts& texts, QWidget* parent) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Lg, parent);
    button->setObjectName(name);
    texts.tooltip(button, tipKey);
    texts.accessibleName(button, tipKey);
    return button;
}

}  // namespace

// One function-local static, empty until the first object click without Shift. It holds an id and
// not a row, so rebuilding the rows does not shift it.
std::optional<std::string>& treeSelectionAnchor() {
    static std::optional<std::string> anchor;
    return anchor;
}

// Builds the model, then the lists, then the header, and subscribes last. The subscribed callbacks
// use the header's widgets and both lists without null checks, so the order must hold.
LayerPanel::LayerPanel(DesignStores& design, LayerPanelServices hooks, QWidget* parent)
    : QWidget(parent), _design(design), _hooks(std::move(hooks)) {
    setObjectName("layerPanel");
    _model = new LayerTreeModel(this);
    _model->onRename = [this](int folderId, const QString& text) {
        // After the editor has closed: the rename rebuilds the rows.
        QTimer::singleShot(0, this, [this, folderId, text] { commitRename(folderId, text); });
    };
    _rootView = makeList(TreeRows::RootOnly, "layerTreeRoot");
    _view = makeList(TreeRows::BelowRoot, "layerTree");
    _view->setMinimumHeight(uiPx(LAYER_LIST_MIN_PX));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(4));
    column->addWidget(makeHeader());
    // The two lists read as one.
    auto* lists = new QVBoxLayout;
    lists->setSpacing(0);
    lists->addWidget(_rootView);
    lists->addWidget(_view, 1);
    column->addLayout(lists, 1);

    _subscriptions.push_back(_design.layers.subscribe([this](const auto&) { rebuild(); }));
    _subscriptions.push_back(_design.objects.subscribe([this](const auto&) { rebuild(); }));
    // Editor changes need no new index, so they skip rebuild(); refreshSelection() also returns
    // early when nothing the tree shows has changed.
    _subscriptions.push_back(_design.editor.subscribe([this](const auto&) { refreshSelection(); }));
    _subscriptions.push_back(_design.appMode.subscribe([this](const auto&) { refreshHeader(); }));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { refreshHeader(); }));
    rebuild();
    refreshHeader();
}

LayerPanel::~LayerPanel() = default;

// Connects one list to the panel. Both lists get the same handlers, which works because the rows
// they report are rows of the shared model.
LayerTreeView* LayerPanel::makeList(TreeRows rows, const char* name) {
    auto* list = new LayerTreeView(_model, rows, this);
    list->setObjectName(name);
    list->onClick = [this](int row, TreeRowPart part, Qt::KeyboardModifiers modifiers) {
        // The part crosses as an int, as onRowClick declares it, and onFolderRowClick casts it
        // back to the enum.
        onRowClick(row, static_cast<int>(part), modifiers);
    };
    list->onNameDoubleClick = [this](int row) { startRename(_model->row(row).folderId); };
    list->payloadFor = [this](int row) { return payloadFor(row); };
    list->onDrop = [this](const TreeDragPayload& payload, const TreeDropTarget& target) {
        applyTreeDrop(_design.layers, _design.objects, _model->treeIndex(), payload, target);
    };
    return list;
}

// A row that the root's list does not claim is taken to be in the lower list, so the result is a
// list even for a row that is out of view.
LayerTreeView* LayerPanel::viewShowing(int row) const {
    return _rootView->showsRow(row) ? _rootView : _view;
}

// Creates the search field, counter, clear button, add button and colour switch that
// refreshHeader() reads and writes, so it has to run before the first refresh.
QWidget* LayerPanel::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName("layerPanelHeader");
    header->setFixedWidth(uiPx(LAYER_HEADER_PX));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(uiPx(4), uiPx(4), uiPx(4), uiPx(4));
    row->setSpacing(uiPx(2));

    auto* field = new QWidget(header);
    field->setObjectName("layerSearch");
    field->setMaximumWidth(uiPx(LAYER_SEARCH_MAX_PX));
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(uiPx(6), 0, uiPx(2), 0);
    fieldRow->setSpacing(uiPx(2));
    auto* glass = new MdiIcon(mdiIconPath("magnify"), 0.6, field);
    _search = new QLineEdit(field);
    _search->setObjectName("layerSearchField");
    _texts.add([this] { _search->setPlaceholderText(uiText("panel.layer.searchPlaceholder")); });
    _texts.accessibleName(_search, "panel.layer.searchAria");
    _search->setFont(uiFont(12));
    _search->setFrame(false);
    // The panel sees the field's keys first, for Enter and Escape in eventFilter().
    _search->installEventFilter(this);
    _counter = new QLabel(field);
    _counter->setObjectName("layerSearchCounter");
    _counter->setFont(uiFont(10));
    _counter->setTextFormat(Qt::PlainText);
    _clear = new QToolButton(field);
    _clear->setObjectName("layerSearchClear");
    _texts.accessibleName(_clear, "panel.layer.searchClearAria");
    _clear->setIcon(mdiButtonIcon("close", uiPx(12), {uiColor("fg-muted"), {}, {}}));
    _clear->setAutoRaise(true);
    fieldRow->addWidget(glass);
    fieldRow->addWidget(_search, 1);
    fieldRow->addWidget(_counter);
    fieldRow->addWidget(_clear);
    // textChanged also fires when code changes the text, so the clear button and Escape reach
    // setQuery() through this same connection.
    connect(_search, &QLineEdit::textChanged, this, &LayerPanel::setQuery);
    connect(_clear, &QToolButton::clicked, this, [this] { _search->clear(); });
    row->addWidget(field, 1);

    _add = headerButton("layerAddFolder", "folder-plus-outline", "panel.layer.addFolderTip", _texts,
                        header);
    // Replaces the name headerButton gave from the tip. It has to come after that call, since the
    // setters run in order at each language switch.
    _texts.accessibleName(_add, "panel.layer.addFolderAria");
    connect(_add, &QPushButton::clicked, this, &LayerPanel::addFolder);
    auto* expand = headerButton("layerExpandAll", "expand-all", "panel.layer.expandAll", _texts, header);
    connect(expand, &QPushButton::clicked, this, &LayerPanel::expandAll);
    auto* collapse =
        headerButton("layerCollapseAll", "collapse-all", "panel.layer.collapseAll", _texts, header);
    connect(collapse, &QPushButton::clicked, this, &LayerPanel::collapseAll);
    _colorSwitch = new Toggle({}, header);
    _colorSwitch->setObjectName("layerFolderColors");
    _colorSwitch->setThumbIcon(mdiIconPath("folder"));
    _texts.accessibleName(_colorSwitch, "panel.layer.folderColorAria");
    _colorSwitch->onChange = [this](bool on) { _design.layers.setFolderColorModeAll(on); };
    row->addWidget(_add);
    row->addWidget(expand);
    row->addWidget(collapse);
    row->addWidget(_colorSwitch);
    return header;
}

// Brings the tree fully up to date from the stores: open folders first, then the model's content,
// then the matches found in that content, then the header that counts them.
void LayerPanel::rebuild() {
    const LayerState& layers = _design.layers.state();
    if (layers.requestExpandLayerId) {
        const int folder = *layers.requestExpandLayerId;
        // Uses an index made from the store's folders, because the model's own index may not yet
        // know the folder to be opened. The chain needs no objects, hence the empty list.
        for (int id : folderChain(LayerTreeIndex(layers.layers, {}), folder)) {
            _expanded.insert(id);
        }
        // Without this the next rebuild would open the folder again, even after the user had
        // folded it.
        _design.layers.clearExpandRequest();
    }
    // Remembered so that refreshSelection() can tell whether a later editor change alters what is
    // shown.
    _shownSelection = selectionState();
    _model->setContent(LayerTreeIndex(layers.layers, treeObjectsOf(_design.objects)), _expanded,
                       _shownSelection);
    recomputeMatches();
    refreshHeader();
}

TreeSelectionState LayerPanel::selectionState() const {
    return {_design.editor.state().selectedObjectIds, _design.editor.state().selectedFolderId,
            _design.layers.state().activeLayerId};
}

// Compares the three values the looks depend on with those last shown. Equal values leave the
// model alone, which avoids a reset that would also close an open name editor.
void LayerPanel::refreshSelection() {
    const TreeSelectionState now = selectionState();
    if (now.selectedObjectIds == _shownSelection.selectedObjectIds &&
        now.selectedFolderId == _shownSelection.selectedFolderId &&
        now.activeLayerId == _shownSelection.activeLayerId) {
        return;
    }
    _shownSelection = now;
    // Folders and objects are unchanged, so the model gets a copy of its own index back and only
    // derives rows and looks again.
    LayerTreeIndex index = _model->treeIndex();
    _model->setContent(std::move(index), _expanded, _shownSelection);
}

// Sets what depends on the mode, the folder colours and the search together. It reads _matches, so
// recomputeMatches() must run first when the tree or the query has changed.
void LayerPanel::refreshHeader() {
    const bool movable = _design.appMode.isMovableMode();
    _add->setVisible(!movable);
    _rootView->setMovable(movable);
    _view->setMovable(movable);
    // One coloured folder is enough to show the switch as on, and the tip then offers to turn the
    // colours off.
    const bool on = anyFolderColorMode(_design.layers.state().layers);
    _colorSwitch->setChecked(on);
    _colorSwitch->setToolTip(uiText(on ? "panel.layer.folderColorOffTip"
                                       : "panel.layer.folderColorOnTip"));
    const QString counter = searchCounterText();
    _counter->setText(counter);
    _counter->setVisible(!counter.isEmpty());
    _clear->setVisible(!_search->text().isEmpty());
}

// An empty query gives an empty text, which hides the counter. The index counts from 0 and the
// display from 1: index 0 of three matches gives current 1 and total 3.
QString LayerPanel::searchCounterText() const {
    if (_search->text().isEmpty()) {
        return {};
    }
    if (_matches.empty()) {
        return uiText("panel.layer.searchNoMatch");
    }
    return uiText("panel.layer.searchMatchPositionTpl",
                  {{"current", _matchIndex + 1}, {"total", static_cast<int>(_matches.size())}});
}

// Keeps the current position when it still exists and goes back to the first match otherwise. With
// three matches, index 2 stays and index 4 becomes 0; with none it is 0 as well.
void LayerPanel::recomputeMatches() {
    _matches = searchLayerTree(_model->treeIndex(), _search->text().toStdString());
    if (_matchIndex >= static_cast<int>(_matches.size())) {
        _matchIndex = 0;
    }
}

// The argument is unused because recomputeMatches() reads the field. Each edit jumps to the
// current match at once, without waiting for Enter.
void LayerPanel::setQuery(const QString&) {
    recomputeMatches();
    if (!_matches.empty()) {
        reveal(_matches[static_cast<std::size_t>(_matchIndex)]);
    }
    refreshHeader();
}

void LayerPanel::stepMatch(int step) {
    if (_matches.empty()) {
        return;
    }
    const int count = static_cast<int>(_matches.size());
    // Wraps at both ends. The remainder of a negative number is negative in C++, so count is added
    // before the second remainder: with three matches, index 0 and step -1 give -1, then 2; index
    // 2 and step 1 give 0.
    _matchIndex = ((_matchIndex + step) % count + count) % count;
    reveal(_matches[static_cast<std::size_t>(_matchIndex)]);
    refreshHeader();
}

// Only marks the folders as open. The rows follow at the next rebuild(), which reveal() and
// addFolder() call afterwards.
void LayerPanel::openChain(int folderId) {
    for (int id : folderChain(_model->treeIndex(), folderId)) {
        _expanded.insert(id);
    }
}

// Opens the way to the match, then makes a folder the active one or selects an object in the
// editor.
void LayerPanel::reveal(const TreeMatch& match) {
    openChain(match.folderId);
    if (match.kind == TreeRowKind::Folder) {
        _design.layers.setActiveLayer(match.folderId);
    } else {
        _design.editor.selectObject(match.objectId);
    }
    // The newly opened folders are known only to the panel, so no store change can be relied on to
    // show them.
    rebuild();
}

// Returning true keeps the key from the search field; other keys and other events take the normal
// way.
bool LayerPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            stepMatch(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Reset before clearing, because clear() runs setQuery() at once and that reads the
            // index.
            _matchIndex = 0;
            _search->clear();
            _search->clearFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LayerPanel::expandAll() {
    for (const LayerRecord& layer : _design.layers.state().layers) {
        _expanded.insert(layer.id);
    }
    rebuild();
}

void LayerPanel::collapseAll() {
    // The root stays open, so the folders and objects directly in it remain listed.
    _expanded = {ROOT_LAYER_ID};
    rebuild();
}

// The steps depend on each other: the parents are opened, rebuild() turns that into rows, and only
// then can startRename() find the row of the new folder.
void LayerPanel::addFolder() {
    const LayerRecord added = _design.layers.addLayer();
    if (added.parentId) {
        openChain(*added.parentId);
    }
    rebuild();
    startRename(added.id);
}

void LayerPanel::startRename(int folderId) {
    const int row = _model->rowOfFolder(folderId);
    // A folder inside a closed one has no row, so there is nowhere to put the editor.
    if (row < 0) {
        return;
    }
    const QModelIndex index = _model->index(row);
    LayerTreeView* list = viewShowing(row);
    list->edit(index);
    // For an index being edited indexWidget() returns its editor. Selecting the text lets the
    // first key typed replace the old name.
    if (auto* field = qobject_cast<QLineEdit*>(list->indexWidget(index))) {
        field->selectAll();
    }
}

// Outer spaces are dropped, and a name with nothing left keeps the old one. The patch sets the
// name alone.
void LayerPanel::commitRename(int folderId, const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        return;
    }
    LayerPatch patch;
    patch.name = name.toStdString();
    _design.layers.updateLayer(folderId, patch);
}

// An unknown folder and the root are refused. An empty folder gets a yes or no question; one with
// contents gets a choice between deleting the contents too and deleting the folder alone.
void LayerPanel::requestDeleteFolder(int folderId) {
    const LayerTreeIndex& index = _model->treeIndex();
    const LayerRecord* folder = index.folder(folderId);
    if (folder == nullptr || folderId == ROOT_LAYER_ID) {
        return;
    }
    const std::string name = folder->name;
    // The stores tolerate a folder removed while the question is open.
    LayerStore& layers = _design.layers;
    if (!index.holdsAnything(folderId)) {
        ConfirmOptions options;
        options.title = t("panel.layer.deleteFolderTitle");
        options.message = t("panel.layer.deleteFolderEmptyMsg", {{"name", name}});
        options.confirmLabel = t("panel.layer.delete");
        // Captures the store and the id but not the panel, so the answer can be carried out
        // without the panel; the store must still exist.
        confirmDialog(options, [&layers, folderId](bool yes) {
            if (yes) {
                layers.removeLayer(folderId);
            }
        });
        return;
    }
    FolderDeleteQuestion question;
    question.title = t("panel.layer.deleteFolderTitle");
    question.message =
        t("panel.layer.deleteFolderWithChildrenMsg",
          {{"name", name}, {"count", folderContentsText(countFolderContents(index, folderId))}}) +
        "\n\n" + t("panel.layer.deleteWithChildrenDescLabel") +
        t("panel.layer.deleteWithChildrenDesc") + "\n" + t("panel.layer.deleteOnlyFolderDescLabel") +
        t("panel.layer.deleteOnlyFolderDesc");
    question.withChildrenLabel = t("panel.layer.deleteWithChildrenBtn");
    question.onlyFolderLabel = t("panel.layer.deleteOnlyFolderBtn");
    question.cancelLabel = t("common.cancel");
    // Only the two known answers change anything, so cancelling leaves the folder as it is.
    confirmFolderDeleteDialog(question, [&layers, folderId](const std::string& answer) {
        if (answer == "withChildren") {
            layers.removeLayerWithDescendants(folderId);
        } else if (answer == "onlyFolder") {
            layers.removeLayer(folderId);
        }
    });
}

void LayerPanel::onRowClick(int row, int part, Qt::KeyboardModifiers modifiers) {
    // A copy, not a reference: the handlers change the stores, and the rebuild that follows
    // replaces the model's rows while the ids are still in use.
    const TreeRow r = _model->row(row);
    if (r.kind == TreeRowKind::Folder) {
        onFolderRowClick(r.folderId, part);
    } else {
        onObjectRowClick(r.objectId, modifiers);
    }
}

void LayerPanel::onFolderRowClick(int folderId, int part) {
    LayerStore& layers = _design.layers;
    switch (static_cast<TreeRowPart>(part)) {
        case TreeRowPart::Visibility:
            if (folderId == ROOT_LAYER_ID) {
                const int row = _model->rowOfFolder(ROOT_LAYER_ID);
                // The root's box is checked when at least one folder directly below it is visible,
                // and a click sets the opposite for all. With one of two folders visible the box
                // is checked, so the click hides both.
                return layers.setAllLayersVisible(!_model->look(row).shownBox);
            }
            return layers.toggleLayerVisible(folderId);
        case TreeRowPart::Lock:
            return layers.toggleLayerLocked(folderId);
        case TreeRowPart::Chevron:
            // An empty folder has nothing to open, so a click on its chevron does not even make it
            // active.
            if (!_model->treeIndex().holdsAnything(folderId)) {
                return;
            }
            // erase() returns how many ids it removed: 1 means the folder was open and is now
            // closed, 0 means it was closed and is to be opened.
            if (!_expanded.erase(folderId)) {
                _expanded.insert(folderId);
            }
            layers.setActiveLayer(folderId);
            return rebuild();
        case TreeRowPart::Remove:
            return requestDeleteFolder(folderId);
        case TreeRowPart::Row:
        case TreeRowPart::DragHandle:
            layers.setActiveLayer(folderId);
            // In movable mode a click makes the folder active but leaves the editor's selection
            // alone.
            if (!_design.appMode.isMovableMode()) {
                _design.editor.selectFolder(folderId);
            }
            return;
    }
}

// Shift selects a range from the anchor, Ctrl or Meta toggles one object, and a plain click
// selects it. Shift never moves the anchor, so repeated Shift clicks all measure from the same
// object.
void LayerPanel::onObjectRowClick(const std::string& id, Qt::KeyboardModifiers modifiers) {
    std::optional<std::string>& anchor = treeSelectionAnchor();
    if (modifiers & Qt::ShiftModifier) {
        // When no range comes back, the click falls through and selects the object as a plain
        // click would, still without moving the anchor.
        if (auto range = shiftRangeInFolder(_model->treeIndex(), anchor, id)) {
            return _design.editor.selectObjects(*range);
        }
    } else if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        anchor = id;
        return _design.editor.toggleSelectObject(id);
    }
    if (!(modifiers & Qt::ShiftModifier)) {
        anchor = id;
    }
    if (_hooks.selectObject) {
        _hooks.selectObject(id);
    } else {
        _design.editor.selectObject(id);
    }
}

// Also called by the view on a press, to learn whether several objects would move together.
TreeDragPayload LayerPanel::payloadFor(int row) const {
    const TreeRow& r = _model->row(row);
    TreeDragPayload payload;
    if (r.kind == TreeRowKind::Folder) {
        payload.folderId = r.folderId;
        return payload;
    }
    payload.kind = TreeRowKind::Object;
    payload.objectId = r.objectId;
    const std::vector<std::string>& selected = _design.editor.state().selectedObjectIds;
    // The whole selection goes along only when the dragged object belongs to it. With A and B
    // selected, dragging A carries both ids, while dragging C carries C alone and leaves ids
    // empty.
    if (selected.size() >= 2 &&
        std::find(selected.begin(), selected.end(), r.objectId) != selected.end()) {
        payload.ids = selected;
    }
    return payload;
}

}  // namespace tevro
