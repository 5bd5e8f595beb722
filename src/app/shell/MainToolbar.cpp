// The main toolbar's frame, its design-mode sections and the enable rules; the
// cut-list sections are in MainToolbarCutList.cpp.
#include "app/shell/MainToolbar.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <memory>

#include "app/cutlist/CutListManager.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/SplitButton.h"
#include "app/panels/ToolbarGroup.h"
#include "app/panels/ToolbarSections.h"
#include "app/panels/keyText.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/shell/CaptureModeStore.h"
#include "app/shell/keymap.h"
#include "app/shell/menuController.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/model/layerList.h"

namespace tevro {
namespace {

// Builds the controls for the current app mode and keeps them in step with the stores. rebuild()
// makes the mode's sections, and the helpers that make the controls also add closures to
// _refreshers; refresh() then derives one MainToolbarFacts and hands it to each closure. Clicks go
// the other way, to the menu commands, the stores or the design commands, and the store change
// that follows leads back to refresh(). A change of mode, language or style needs a rebuild(),
// since texts and icons are fixed when a control is made. The closures hold raw pointers to
// controls, so the list is emptied before the sections are replaced.
constexpr double TOOLBAR_ICON_PX = 20;

// One row of the add menu. The label and tip are translation keys, resolved when the items are
// built, so the table stays the same in every language. The strings are held as plain pointers, so
// rows must be made from literals.
struct AddTool {
    const char* key;
    ToolMode tool;
    const char* icon;
    const char* labelKey;
    const char* tipKey;
    const char* actionId;  // empty: no key to show
};

// The order here is the order of the menu items, and addItems() matches its shortcut texts to the
// rows by index. The key also marks the active item, so it must be unique.
constexpr AddTool ADD_TOOLS[] = {
    {"addDimension", ToolMode::AddDimension, "ruler", "toolbar.add.dimension",
     "toolbar.add.dimensionTip", "add.dimension"},
    {"addOrdinateDimension", ToolMode::AddOrdinateDimension, "ruler-square",
     "toolbar.add.ordinateDimension", "toolbar.add.ordinateDimensionTip",
     "add.ordinateDimension"},
    {"addProtractor", ToolMode::AddProtractor, "angle-acute", "toolbar.add.protractor",
     "toolbar.add.protractorTip", "add.protractor"},
    {"addScrew", ToolMode::AddScrew, "screw-flat-top", "toolbar.add.screw",
     "toolbar.add.screwTip", "add.screw"},
    {"addComment", ToolMode::AddComment, "comment-text-outline", "toolbar.add.comment",
     "toolbar.add.commentTip", "add.comment"},
    {"addPicture", ToolMode::AddPicture, "image-outline", "toolbar.add.picture",
     "toolbar.add.pictureTip", ""},
    {"addTextBoard", ToolMode::AddTextBoard, "text-box-outline", "toolbar.add.textBoard",
     "toolbar.add.textBoardTip", "add.textBoard"},
};

// One section of controls in a row, with its group label when it has one.
ToolbarSection section(const char* key, double priority, std::vector<QWidget*> controls,
                       const char* labelKey = nullptr) {
    // The group is made without a parent; the caller passes it on inside the section it returns.
    auto* group = new ToolbarGroup(labelKey ? uiText(labelKey) : QString());
    // The object name is built from the key, so "save" gives "section.save".
    group->setObjectName(QString("section.") + key);
    for (QWidget* control : controls) {
        group->addWidget(control);
    }
    return {key, priority, group};
}

}  // namespace

// Walks the objects once and looks each one up in the selection. With three objects, two of them
// selected and the third hidden, selectedCount is 2 and anyHidden is true. selectedCount comes
// from the ids in the editor state, so it would also count an id that no longer has an object.
MainToolbarFacts mainToolbarFactsOf(const DesignStores& design) {
    MainToolbarFacts facts;
    const std::vector<std::string>& selected = design.editor.state().selectedObjectIds;
    facts.selectedCount = static_cast<int>(selected.size());
    for (const auto& model : design.objects.objects()) {
        const ObjectRecord& record = model->record();
        // This stands before the selection test because "show all" also concerns hidden objects
        // that are not selected.
        facts.anyHidden = facts.anyHidden || !record.visible;
        // The facts below this point are about selected objects only.
        if (std::find(selected.begin(), selected.end(), model->id()) == selected.end()) {
            continue;
        }
        // A groupId of 0 means that the object is in no group.
        facts.anySelectedGrouped = facts.anySelectedGrouped || record.groupId != 0;
        facts.anySelectedMerged = facts.anySelectedMerged || model->type() == ObjectType::Merged;
        facts.selectedWithLengthAxis += hasLengthAxis(model->type()) ? 1 : 0;
    }
    facts.folderColorsOn = anyFolderColorMode(design.layers.state().layers);
    facts.canUndo = design.history.canUndo();
    facts.canRedo = design.history.canRedo();
    return facts;
}

// The binding is looked up at each call, so a caller that runs again after a keymap change gets
// the new key. If the label of the binding comes out as "Ctrl+S", the text "Save" becomes "Save
// (Ctrl+S)".
QString tooltipWithKey(const QString& text, std::string_view actionId) {
    const std::optional<KeyBinding> binding = bindingForAction(actionId);
    if (!binding) {
        return text;
    }
    return text + " (" +
           QString::fromStdString(formatShortcutForPlatform(keyBindingLabel(*binding))) + ")";
}

MainToolbar::MainToolbar(MainToolbarServices services, QWidget* parent)
    : QWidget(parent), _s(std::move(services)) {
    setObjectName("mainToolbar");
    setProperty("tevroRole", "mainToolbar");
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(MAIN_TOOLBAR_HEIGHT);
    // With the Ignored policy the layout disregards the width the sections would like, so a long
    // row of buttons does not keep the window from getting narrower.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);

    // The panel toggle is made once and kept across rebuilds; only its refresher is added again
    // each time. Its icon starts empty and is set by that refresher.
    _panelToggle = new IconButton({}, IconButton::Size::Lg);
    _panelToggle->setObjectName("rightPanelToggle");
    _panelToggle->setIconCssPx(TOOLBAR_ICON_PX);
    _panelToggle->setCheckable(true);
    connect(_panelToggle, &QPushButton::clicked, this,
            [this] { _s.panels.toggleRightPanelOpen(); });
    _sections = new ToolbarSections({}, _panelToggle, MAIN_TOOLBAR_COMPACT_WIDTH, this);
    row->addWidget(_sections);

    DesignStores& d = _s.design;
    // The generic parameter lets one callback serve stores whose states have different types. The
    // state passed in is ignored, as refresh() reads the stores itself.
    const auto changed = [this](const auto&) { refresh(); };
    _subscriptions.push_back(d.objects.subscribe(changed));
    _subscriptions.push_back(d.editor.subscribe(changed));
    _subscriptions.push_back(d.history.subscribe(changed));
    _subscriptions.push_back(d.layers.subscribe(changed));
    _subscriptions.push_back(_s.panels.subscribe(changed));
    _subscriptions.push_back(_s.cutList.subscribe(changed));
    // The capture and settings stores are optional, so both are tested before subscribing.
    if (_s.capture) {
        _subscriptions.push_back(_s.capture->subscribe(changed));
    }
    if (_s.settings) {
        _subscriptions.push_back(_s.settings->subscribe(changed));
    }
    // A new key needs only a refresh, because the refreshers compose the shortcut texts anew.
    _subscriptions.push_back(subscribeKeymapChanged([this] { refresh(); }));
    // The mode decides which sections exist, and the language is baked into labels and captured
    // tips, so these two changes rebuild instead of refreshing.
    _subscriptions.push_back(d.appMode.subscribe([this](const AppModeState&) { rebuild(); }));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { rebuild(); }));
    // The first build comes last, since it uses _sections and _panelToggle.
    rebuild();
}

MainToolbar::~MainToolbar() {
    // The subscriptions end first, so that no store change calls into the toolbar while the rest
    // is taken down.
    _subscriptions.clear();
    _cutListChanges.reset();
    // The dialog is made over the window and not over the toolbar, so it is deleted here
    // explicitly. The QPointer is null when the dialog has already gone, and deleting null does
    // nothing.
    delete _pdfDialog.data();
}

void MainToolbar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Icons drawn into pixmaps take the new theme's colours, once the style has settled.
    if (event->type() == QEvent::StyleChange && !_rebuildPending) {
        // One style switch can send several StyleChange events; the flag folds those that arrive
        // before the queued call into a single rebuild.
        _rebuildPending = true;
        // The call is queued with the toolbar as its context object, so Qt drops it if the toolbar
        // is destroyed before the event loop gets there.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flag is cleared before the rebuild, so a style change that arrives during it
                // queues another one and is not lost.
                _rebuildPending = false;
                rebuild();
            },
            Qt::QueuedConnection);
    }
}

// Replaces the sections with those of the current mode and makes the refreshers anew. The order
// matters: old refreshers go first, then the new controls are made, then followCutList() settles
// the cut-list counts, and refresh() comes last to give the new controls their state.
void MainToolbar::rebuild() {
    _refreshers.clear();
    // Only the design sections make the add button, so addButton() returns null in the other
    // modes.
    _add = nullptr;
    const AppMode mode = _s.design.appMode.state().appMode;
    std::vector<ToolbarSection> sections;
    if (mode == AppMode::Design) {
        sections = designSections();
    } else if (mode == AppMode::CutList) {
        // In a mode other than these two the list stays empty and only the panel toggle is left.
        sections = cutListSections();
    }
    _sections->setSections(std::move(sections));
    _panelToggle->setAccessibleName(uiText("view.rightPanel"));
    // Clearing the list above also dropped the refresher of the lasting panel toggle, so it is
    // added again here.
    _refreshers.push_back([this](const MainToolbarFacts&) {
        const bool open = _s.panels.state().rightPanelOpen;
        _panelToggle->setIconPath(
            mdiIconPath(open ? "page-layout-sidebar-right" : "page-layout-body"));
        // A checkable button flips itself when clicked. Setting the checked state from the store
        // keeps the two from drifting apart.
        _panelToggle->setChecked(open);
        _panelToggle->setActive(open);
        _panelToggle->setToolTip(uiText(open ? "view.rightPanelCloseTip" : "view.rightPanelOpenTip"));
    });
    followCutList();
    refresh();
}

// The selected cut-list parts are read while the mode is the cut list only.
void MainToolbar::followCutList() {
    const bool cutList = _s.design.appMode.state().appMode == AppMode::CutList;
    // rebuild() also runs for a new language or style. The mode is then unchanged, and the running
    // subscription and its counts are kept.
    if (cutList == _cutListMode) {
        return;
    }
    _cutListMode = cutList;
    // The old subscription ends and the counts go back to zero before anything else, so that
    // nothing of the cut list lingers in the facts of another mode.
    _cutListChanges.reset();
    _cutListParts = 0;
    _cutListPartFromBoard = false;
    if (!cutList) {
        return;
    }
    const auto read = [this] {
        const std::vector<SelectedCutListPart> parts = _s.cutListManager.GetSelectedParts();
        _cutListParts = static_cast<int>(parts.size());
        // One board part among the selected is enough: three selected parts with a single board
        // give a count of 3 and true here.
        _cutListPartFromBoard =
            std::any_of(parts.begin(), parts.end(), [](const SelectedCutListPart& part) {
                return part.objectType == ObjectType::Board;
            });
    };
    // Reading once now gives the refresh() at the end of rebuild() correct counts without waiting
    // for a change.
    read();
    // The callback holds its own copy of the reader, because the local one ends with this
    // function. The counts are read before the refresh that uses them.
    _cutListChanges = _s.cutListManager.subscribeChange([this, read] {
        read();
        refresh();
    });
}

// The cut-list values are added from the cached members, as mainToolbarFactsOf() sees only the
// design stores. A refresher must not call rebuild(), which would clear the list being walked
// here.
void MainToolbar::refresh() {
    MainToolbarFacts facts = mainToolbarFactsOf(_s.design);
    facts.selectedCutListParts = _cutListParts;
    facts.cutListPartFromBoard = _cutListPartFromBoard;
    for (const auto& apply : _refreshers) {
        apply(facts);
    }
}

// Makes a button and adds a refresher for its tooltip and enabled state. The tip text is resolved
// now, while the key is appended at each refresh, so a changed keymap shows without a rebuild. An
// empty actionId gives the tip alone.
IconButton* MainToolbar::commandButton(const char* name, const char* icon, const char* labelKey,
                                       const char* tipKey, const char* actionId,
                                       std::function<void()> run,
                                       std::function<bool(const MainToolbarFacts&)> disabled) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Lg);
    button->setObjectName(name);
    button->setIconCssPx(TOOLBAR_ICON_PX);
    button->setAccessibleName(uiText(labelKey));
    connect(button, &QPushButton::clicked, this, std::move(run));
    const QString tip = uiText(tipKey);
    const std::string action = actionId;
    _refreshers.push_back([button, tip, action, disabled](const MainToolbarFacts& facts) {
        button->setToolTip(action.empty() ? tip : tooltipWithKey(tip, action));
        // An empty rule means that the button stays enabled. With a rule for "nothing selected"
        // and a selectedCount of 0, the rule returns true and the button is disabled.
        button->setEnabled(!disabled || !disabled(facts));
    });
    return button;
}

// Unlike commandButton(), the pressed state comes from the callback `on` and not from the facts,
// and the tip shows no key. The tip for the pressed state describes what the next click does, such
// as closing the panel.
IconButton* MainToolbar::toggleButton(const char* name, const char* icon, const char* labelKey,
                                      const char* onTipKey, const char* offTipKey,
                                      std::function<void()> run, std::function<bool()> on) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Lg);
    button->setObjectName(name);
    button->setIconCssPx(TOOLBAR_ICON_PX);
    button->setCheckable(true);
    button->setAccessibleName(uiText(labelKey));
    connect(button, &QPushButton::clicked, this, std::move(run));
    const QString onTip = uiText(onTipKey), offTip = uiText(offTipKey);
    _refreshers.push_back([button, onTip, offTip, on](const MainToolbarFacts&) {
        const bool pressed = on();
        button->setChecked(pressed);
        button->setActive(pressed);
        button->setToolTip(pressed ? onTip : offTip);
    });
    return button;
}

// The store is set before the callback runs, so that code reading the tool mode there finds the
// new one.
void MainToolbar::setTool(ToolMode tool) {
    _s.design.editor.setToolMode(tool);
    if (_s.updateTransformMode) {
        _s.updateTransformMode();
    }
}

// Makes the design sections in the order they are pushed. The priority is separate from that
// order: "add" has 80 but comes after "boolean" with 50. The closures refer to the services
// themselves and not to locals, so they stay valid after the return, as long as the services
// outlive the toolbar.
std::vector<ToolbarSection> MainToolbar::designSections() {
    MenuController& menu = _s.menu;
    DesignStores& d = _s.design;
    // A menu command runs only once its target is there, as in the menus.
    const auto command = [this, &menu](const char* name, const char* icon, const char* labelKey,
                                       const char* tipKey, const char* actionId,
                                       MenuAction action,
                                       std::function<bool(const MainToolbarFacts&)> disabled) {
        return commandButton(
            name, icon, labelKey, tipKey, actionId, [&menu, action] { menu.handleMenuAction(action); },
            [&menu, action, disabled](const MainToolbarFacts& facts) {
                // Either reason disables the button: the menu says the action is unavailable, or
                // the button's own rule says so. An empty own rule leaves the decision to the menu
                // alone.
                return !menu.isAvailable(action) || (disabled && disabled(facts));
            });
    };
    using F = const MainToolbarFacts&;
    const auto noSelection = [](F f) { return f.selectedCount == 0; };
    // Counts only objects with a length axis, so three selected objects of which one has such an
    // axis still leave the boolean buttons disabled.
    const auto fewerThanTwoLengthAxes = [](F f) { return f.selectedWithLengthAxis < 2; };

    std::vector<ToolbarSection> sections;
    sections.push_back(section(
        "save", 100,
        {command("save", "content-save-outline", "toolbar.save", "toolbar.saveTip", "file.save",
                 MenuAction::Save, {})}));
    sections.push_back(section(
        "history", 95,
        {command("undo", "undo", "toolbar.undo", "toolbar.undoTip", "edit.undo", MenuAction::Undo,
                 [](F f) { return !f.canUndo; }),
         command("redo", "redo", "toolbar.redo", "toolbar.redoTip", "edit.redo", MenuAction::Redo,
                 [](F f) { return !f.canRedo; })}));
    // Paste does not depend on the selection, so it has no rule of its own and follows the menu's
    // availability.
    sections.push_back(section(
        "clipboard", 90,
        {command("cut", "content-cut", "toolbar.cut", "toolbar.cutTip", "edit.cut",
                 MenuAction::Cut, noSelection),
         command("copy", "content-copy", "toolbar.copy", "toolbar.copyTip", "edit.copy",
                 MenuAction::Copy, noSelection),
         command("paste", "content-paste", "toolbar.paste", "toolbar.pasteTip", "edit.paste",
                 MenuAction::Paste, {})}));
    // Grouping needs at least two selected objects, while one grouped object in the selection is
    // enough to ungroup.
    sections.push_back(section(
        "group", 60,
        {command("group", "group", "toolbar.group_", "toolbar.groupTip", "edit.group",
                 MenuAction::Group, [](F f) { return f.selectedCount < 2; }),
         command("ungroup", "ungroup", "toolbar.ungroup", "toolbar.ungroupTip", "edit.ungroup",
                 MenuAction::Ungroup, [](F f) { return !f.anySelectedGrouped; })}));
    sections.push_back(section(
        "visibility", 55,
        {command("hide", "eye-off-outline", "toolbar.hide", "toolbar.hideTip",
                 "view.hideSelected", MenuAction::HideSelected, noSelection),
         command("showAll", "eye-outline", "toolbar.showAll", "toolbar.showAllTip",
                 "view.showAll", MenuAction::ShowAll, [](F f) { return !f.anyHidden; }),
         command("focusSelection", "image-filter-center-focus", "toolbar.focusSelection",
                 "toolbar.focusSelectionTip", "view.focusSelection", MenuAction::FocusSelection,
                 noSelection),
         command("resetRotation", "rotate-left", "toolbar.resetRotation",
                 "toolbar.resetRotationTip", "edit.resetRotation", MenuAction::ResetRotation,
                 noSelection)}));
    sections.push_back(section(
        "boolean", 50,
        {command("union", "set-all", "toolbar.boolean.union", "toolbar.boolean.unionTip",
                 "boolean.union", MenuAction::MergeUnion, fewerThanTwoLengthAxes),
         command("difference", "set-left", "toolbar.boolean.difference",
                 "toolbar.boolean.differenceTip", "boolean.difference",
                 MenuAction::MergeDifference, fewerThanTwoLengthAxes),
         command("intersection", "set-center", "toolbar.boolean.intersection",
                 "toolbar.boolean.intersectionTip", "boolean.intersection",
                 MenuAction::MergeIntersection, fewerThanTwoLengthAxes),
         command("unmerge", "call-split", "toolbar.boolean.unmerge",
                 "toolbar.boolean.unmergeTip", "boolean.unmerge", MenuAction::Unmerge,
                 [](F f) { return !f.anySelectedMerged; })}));
    sections.push_back(section("add", 80, {makeAddButton()}, "toolbar.group.add"));
    // These two call the design commands directly, so the menu's availability test does not apply
    // and the selection rule is the only one.
    sections.push_back(section(
        "specialMove", 30,
        {commandButton("placeOnFloor", "format-vertical-align-bottom", "view.placeOnFloor",
                       "view.placeOnFloorTip", "edit.placeOnFloor",
                       [&d] { d.commands.placeOnFloor(); }, noSelection),
         commandButton("dropOnFloor", "arrow-down-bold-outline", "view.dropOnFloor",
                       "view.dropOnFloorTip", "view.dropOnFloor",
                       [&d] { d.commands.dropOnFloor(); }, noSelection)},
        "view.specialMove"));
    PanelOpenStore& panels = _s.panels;
    auto* viewToggle = toggleButton(
        "viewToolbarToggle", "dock-top", "view.viewToolbar", "view.viewToolbarCloseTip",
        "view.viewToolbarOpenTip", [&panels] { panels.toggleViewToolbarOpen(); },
        [&panels] { return panels.state().viewToolbarOpen; });
    auto* alignToggle = toggleButton(
        "alignToggle", "align-horizontal-left", "view.align", "view.alignCloseTip",
        "view.alignOpenTip", [&panels] { panels.toggleAlignOpen(); },
        [&panels] { return panels.state().alignOpen; });
    alignToggle->setProperty("controls", "view-toolbar-align-section");
    // A section carries a single widget, so both toggles are put in one row widget, each inside a
    // group of its own.
    auto* toggles = new QWidget;
    auto* togglesRow = new QHBoxLayout(toggles);
    togglesRow->setContentsMargins(0, 0, 0, 0);
    togglesRow->setSpacing(0);
    for (IconButton* toggle : {viewToggle, alignToggle}) {
        auto* own = new ToolbarGroup;
        own->addWidget(toggle);
        togglesRow->addWidget(own);
    }
    sections.push_back({"viewToggles", 20, toggles});

    CaptureModeStore* capture = _s.capture;
    IconButton* captureButton = commandButton(
        "capture", "camera-outline", "toolbar.capture", "toolbar.captureTip", "view.capture",
        [capture] {
            // The button is disabled without a capture store, and the click handler tests the
            // pointer as well before using it.
            if (capture) {
                capture->state().active ? capture->end() : capture->begin();
            }
        },
        [capture](F) { return !capture; });
    // This is a second refresher for the same button: the one from commandButton() sets the tip
    // and enabled state, this one the active look.
    _refreshers.push_back([captureButton, capture](F) {
        captureButton->setActive(capture && capture->state().active);
    });
    sections.push_back(section("capture", 15, {captureButton}));
    IconButton* measure = commandButton("measure", "tape-measure", "toolbar.measure",
                                        "toolbar.measureTip", "tool.measure",
                                        [this] { setTool(ToolMode::MeasureDistance); }, {});
    _refreshers.push_back([measure, &d](F) {
        measure->setActive(d.editor.state().toolMode == ToolMode::MeasureDistance);
    });
    sections.push_back(section("measure", 10, {measure}));
    return sections;
}

QWidget* MainToolbar::makeAddButton() {
    // The key given here is that of the first row in ADD_TOOLS, so the two must be changed
    // together.
    _add = new SplitButton({}, "addDimension");
    _add->setObjectName("add");
    SplitButton* add = _add;
    EditorStore& editor = _s.design.editor;
    // The items are made again only when a key shown in them changed.
    auto shownKeys = std::make_shared<std::optional<std::vector<std::string>>>();
    // The last shown keys live behind a shared pointer, since the closure must remember them
    // between calls and copies of it must share them. They start as no value, which differs from
    // any list, so the first refresh always fills the menu.
    _refreshers.push_back([this, add, &editor, shownKeys](const MainToolbarFacts&) {
        std::vector<std::string> keys;
        for (const AddTool& tool : ADD_TOOLS) {
            keys.push_back(shortcutTextFor(tool.actionId));
        }
        if (*shownKeys != keys) {
            *shownKeys = keys;
            add->setItems(addItems(keys));
        }
        // Stays without a value when the current tool is not in the table, for example while
        // measuring, and then no item is marked.
        std::optional<QString> active;
        for (const AddTool& tool : ADD_TOOLS) {
            if (editor.state().toolMode == tool.tool) {
                active = tool.key;
            }
        }
        add->setActiveKey(active);
    });
    return _add;
}

// `keys` needs one entry for each row of ADD_TOOLS in the same order, because the index is not
// checked.
std::vector<SplitButtonItem> MainToolbar::addItems(const std::vector<std::string>& keys) {
    // The pressed split button keeps its light background: one colour for both states.
    const MdiButtonColors colors{uiColor("fg-primary"), {}, {}};
    std::vector<SplitButtonItem> items;
    for (std::size_t i = 0; i < std::size(ADD_TOOLS); ++i) {
        const AddTool& tool = ADD_TOOLS[i];
        SplitButtonItem item;
        item.key = tool.key;
        item.label = uiText(tool.labelKey);
        item.icon = mdiButtonIcon(tool.icon, uiPx(TOOLBAR_ICON_PX), colors);
        item.tooltip = uiText(tool.tipKey);
        item.shortcut = QString::fromStdString(keys[i]);
        const ToolMode mode = tool.tool;
        // A picture needs its file before it can be placed, so this item opens the picker and does
        // not set the tool mode itself.
        if (mode == ToolMode::AddPicture) {
            item.onSelect = [this] { pickPicture(); };
        } else {
            item.onSelect = [this, mode] { setTool(mode); };
        }
        items.push_back(std::move(item));
    }
    return items;
}

// A picture that cannot be read changes nothing and says why; a cancelled dialog says nothing.
void MainToolbar::pickPicture() {
    if (!_s.pickImage) {
        return;
    }
    // The answer may come later, so the closure holds the editor store and not the toolbar, which
    // could be gone by then.
    EditorStore* editor = &_s.design.editor;
    _s.pickImage([editor](std::optional<PictureData> picture, std::string error) {
        if (picture) {
            editor->beginPicturePlacement(*picture);
            return;
        }
        // No picture and no error text is how a cancelled dialog is told from a failed load.
        if (error.empty()) {
            return;
        }
        consoleError("Picture load failed: " + error);
        NotifyOptions options;
        options.severity = ToastSeverity::Error;
        options.duration = 6000;
        notify(t("toolbar.pictureLoadError", {{"reason", error}}), options);
    });
}

}  // namespace tevro
