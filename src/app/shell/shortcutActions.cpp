// The command table, its stamp labels and guards.
#include "app/shell/shortcutActions.h"

#include <algorithm>
#include <unordered_map>

#include "core/model/ObjectStore.h"

namespace tevro {
namespace {

// Builds one table of commands with their default keys, selection guards and run descriptions,
// then answers questions about it and carries a command out. The table is a function-local static
// that stays constant once built, and the id index points into it. Judging a command and running
// it are separate steps: selectionFacts takes a snapshot, canRunAction or passesGuard judges it,
// and runShortcutAction calls the matching callback without looking at the selection. The radial
// slot functions return changed copies and leave the caller's list alone.
KeyBinding key(std::string code, bool ctrl = false, bool shift = false) {
    // The fourth field is false for every binding in the table, since neither this builder nor
    // ctrl offers a way to set it.
    return KeyBinding{std::move(code), ctrl, shift, false};
}
KeyBinding ctrl(std::string code) {
    return key(std::move(code), true);
}

// Sets the kind alone. The builders below add the values that belong to their kind, and
// runShortcutAction reads only those, so the remaining fields keep their defaults and carry no
// meaning.
ActionRun runOf(RunKind kind) {
    ActionRun run;
    run.kind = kind;
    return run;
}
ActionRun menu(MenuAction action) {
    ActionRun run = runOf(RunKind::Menu);
    run.menu = action;
    return run;
}
ActionRun tool(ToolMode mode) {
    ActionRun run = runOf(RunKind::Tool);
    run.tool = mode;
    return run;
}
ActionRun face(std::string_view side) {
    ActionRun run = runOf(RunKind::Face);
    run.face = side;
    return run;
}
ActionRun align(AlignAxis axis, AlignMode edge) {
    ActionRun run = runOf(RunKind::Align);
    run.axis = axis;
    run.edge = edge;
    return run;
}
ActionRun distribute(AlignAxis axis) {
    ActionRun run = runOf(RunKind::Distribute);
    run.axis = axis;
    return run;
}
// For kinds whose callback takes no argument, where the kind alone is enough to pick the callback
// in runShortcutAction.
ActionRun direct(RunKind kind) {
    return runOf(kind);
}

// These two are scope values; the constants after them are text keys that become an entry's
// groupKey.
constexpr std::string_view GLOBAL = "global";
constexpr std::string_view DESIGN = "design";
// The trailing underscore keeps this name apart from the C library's FILE.
constexpr std::string_view FILE_ = "shortcuts.category.file";
constexpr std::string_view EDIT = "shortcuts.category.edit";
constexpr std::string_view TOOL = "shortcuts.category.tool";
constexpr std::string_view ANNOTATION = "shortcuts.category.annotation";
constexpr std::string_view BOOLEAN = "shortcuts.category.boolean";
constexpr std::string_view ALIGN = "shortcuts.category.align";
constexpr std::string_view VIEW = "shortcuts.category.view";
constexpr std::string_view HELP = "shortcuts.category.help";

// Fills what every command has and leaves the guard, the messages and the fixed flag at their
// defaults. The wrappers guarded and fixed take the result and add those, so an entry without a
// wrapper has no minimum selection of its own.
ShortcutAction entry(std::string_view id, std::string_view labelKey, std::string_view scope,
                     std::string_view group, std::optional<KeyBinding> defaultKey, ActionRun run) {
    ShortcutAction action;
    action.id = id;
    action.labelKey = labelKey;
    action.scope = scope;
    action.groupKey = group;
    action.defaultKey = std::move(defaultKey);
    action.run = run;
    return action;
}

// Setting minSelected also changes which rule canRunAction uses: the entry's own number then
// decides, and the NEED_ONE and NEED_TWO lists are not consulted for it.
ShortcutAction guarded(ShortcutAction action, int minSelected, std::string_view blocked,
                       std::string_view done = {}) {
    action.minSelected = minSelected;
    action.blockedMessageKey = blocked;
    action.runMessageKey = done;
    return action;
}

ShortcutAction fixed(ShortcutAction action) {
    action.fixed = true;
    return action;
}

// Serves both aligning and distributing, with the run kind choosing the threshold and the matching
// message. For example, align.fbMax needs 2 selected objects and reports notify.alignNeedTwo,
// while align.fbDistrib needs 3 and reports notify.distribNeedThree. Entries made here start
// without a default key.
ShortcutAction alignEntry(std::string_view id, std::string_view labelKey, ActionRun run,
                          std::string_view done) {
    const bool spreads = run.kind == RunKind::Distribute;
    return guarded(entry(id, labelKey, DESIGN, ALIGN, std::nullopt, run), spreads ? 3 : 2,
                   spreads ? "notify.distribNeedThree" : "notify.alignNeedTwo", done);
}

// The commands in the order the shortcuts list shows them.
std::vector<ShortcutAction> buildTable() {
    // Stands for "no default key" in the rows below; it converts to an empty optional when passed
    // to entry.
    const std::nullopt_t none = std::nullopt;
    // No two rows share a default key combination: KeyS alone is tool.scale, with Ctrl it is
    // file.save, and with Ctrl and Shift file.saveAs. A new row has to keep that, and needs an id
    // of its own, because the id index keeps only the first of two equal ids.
    return {
        entry("file.new", "shortcuts.desc.newFile", GLOBAL, FILE_, ctrl("KeyN"),
              menu(MenuAction::New)),
        entry("file.open", "shortcuts.desc.openFile", GLOBAL, FILE_, ctrl("KeyO"),
              menu(MenuAction::Open)),
        entry("file.save", "shortcuts.desc.saveFile", GLOBAL, FILE_, ctrl("KeyS"),
              menu(MenuAction::Save)),
        entry("file.saveAs", "shortcuts.desc.saveAsFile", GLOBAL, FILE_,
              key("KeyS", true, true), menu(MenuAction::SaveAs)),
        entry("file.quit", "shortcuts.desc.quitApp", GLOBAL, FILE_, ctrl("KeyQ"),
              menu(MenuAction::Quit)),
        entry("file.welcome", "menu.fileMenu.welcome", GLOBAL, FILE_, none,
              menu(MenuAction::OpenWelcome)),
        entry("file.exportStl", "menu.fileMenu.exportStl", GLOBAL, FILE_, none,
              menu(MenuAction::ExportStl)),
        entry("file.exportMp4", "menu.fileMenu.exportMp4", GLOBAL, FILE_, none,
              menu(MenuAction::ExportMp4)),
        entry("file.exportLaser", "menu.fileMenu.exportLaser", GLOBAL, FILE_, none,
              menu(MenuAction::ExportLaser)),
        entry("edit.undo", "shortcuts.desc.undo", GLOBAL, EDIT, ctrl("KeyZ"),
              direct(RunKind::Undo)),
        entry("edit.redo", "shortcuts.desc.redo", GLOBAL, EDIT, ctrl("KeyY"),
              direct(RunKind::Redo)),
        entry("edit.settings", "menu.editMenu.settings", GLOBAL, EDIT, none,
              menu(MenuAction::OpenSettings)),
        entry("help.shortcuts", "menu.helpMenu.shortcuts", GLOBAL, HELP, none,
              menu(MenuAction::OpenShortcuts)),
        entry("help.deflection", "menu.helpMenu.deflection", GLOBAL, HELP, none,
              menu(MenuAction::OpenDeflection)),
        entry("help.guide", "menu.helpMenu.guide", GLOBAL, HELP, none,
              menu(MenuAction::OpenGuide)),
        entry("help.quickstart", "menu.helpMenu.quickstart", GLOBAL, HELP, none,
              menu(MenuAction::OpenQuickstart)),
        entry("help.manual", "menu.helpMenu.manual", GLOBAL, HELP, none,
              menu(MenuAction::OpenManual)),
        entry("help.homepage", "menu.helpMenu.homepage", GLOBAL, HELP, none,
              menu(MenuAction::OpenHomepage)),
        entry("help.about", "menu.helpMenu.about", GLOBAL, HELP, none,
              menu(MenuAction::About)),
        entry("edit.selectAll", "shortcuts.desc.selectAll", DESIGN, EDIT, ctrl("KeyA"),
              direct(RunKind::SelectAll)),
        entry("edit.copy", "shortcuts.desc.copy", DESIGN, EDIT, ctrl("KeyC"),
              direct(RunKind::Copy)),
        entry("edit.cut", "shortcuts.desc.cut", DESIGN, EDIT, ctrl("KeyX"),
              direct(RunKind::Cut)),
        entry("edit.paste", "shortcuts.desc.paste", DESIGN, EDIT, ctrl("KeyV"),
              direct(RunKind::Paste)),
        entry("edit.group", "shortcuts.desc.group", DESIGN, EDIT, ctrl("KeyG"),
              direct(RunKind::Group)),
        entry("edit.ungroup", "shortcuts.desc.ungroup", DESIGN, EDIT, ctrl("KeyU"),
              direct(RunKind::Ungroup)),
        guarded(entry("edit.placeOnFloor", "shortcuts.desc.placeOnFloor", DESIGN, EDIT,
                      key("KeyL"), direct(RunKind::PlaceOnFloor)),
                1, "notify.needSelection", "notify.placedOnFloor"),
        entry("edit.checkOverlap", "shortcuts.desc.checkOverlap", DESIGN, EDIT,
              key("KeyO"), menu(MenuAction::CheckOverlap)),
        entry("edit.copyForPartsFigure", "menu.selectMenu.copyForPartsFigure", DESIGN,
              EDIT, none, menu(MenuAction::CopyForPartsFigure)),
        entry("edit.resetRotation", "menu.selectMenu.resetRotation", DESIGN, EDIT, none,
              menu(MenuAction::ResetRotation)),
        fixed(entry("edit.delete", "shortcuts.desc.delete", DESIGN, EDIT, key("Delete"),
                    direct(RunKind::Delete))),
        entry("boolean.union", "menu.selectMenu.mergeUnion", DESIGN, BOOLEAN, none,
              menu(MenuAction::MergeUnion)),
        entry("boolean.difference", "menu.selectMenu.mergeDifference", DESIGN, BOOLEAN,
              none, menu(MenuAction::MergeDifference)),
        entry("boolean.intersection", "menu.selectMenu.mergeIntersection", DESIGN,
              BOOLEAN, none, menu(MenuAction::MergeIntersection)),
        entry("boolean.unmerge", "menu.selectMenu.unmerge", DESIGN, BOOLEAN, none,
              menu(MenuAction::Unmerge)),
        entry("tool.move", "shortcuts.desc.toolMove", DESIGN, TOOL, key("KeyV"),
              tool(ToolMode::Move)),
        entry("tool.rotate", "shortcuts.desc.toolRotate", DESIGN, TOOL, key("KeyR"),
              tool(ToolMode::Rotate)),
        entry("tool.scale", "shortcuts.desc.toolScale", DESIGN, TOOL, key("KeyS"),
              tool(ToolMode::Scale)),
        entry("tool.edge", "shortcuts.desc.toolEdge", DESIGN, TOOL, key("KeyE"),
              tool(ToolMode::Edge)),
        entry("tool.measure", "shortcuts.desc.toolMeasure", DESIGN, TOOL, key("KeyM"),
              tool(ToolMode::MeasureDistance)),
        entry("add.dimension", "shortcuts.desc.addDimension", DESIGN, ANNOTATION,
              key("KeyD"), tool(ToolMode::AddDimension)),
        entry("add.ordinateDimension", "shortcuts.desc.addOrdinateDimension", DESIGN,
              ANNOTATION, key("KeyK"), tool(ToolMode::AddOrdinateDimension)),
        entry("add.protractor", "shortcuts.desc.addProtractor", DESIGN, ANNOTATION,
              key("KeyP"), tool(ToolMode::AddProtractor)),
        entry("add.screw", "shortcuts.desc.addScrew", DESIGN, ANNOTATION, key("KeyW"),
              tool(ToolMode::AddScrew)),
        entry("add.comment", "shortcuts.desc.addComment", DESIGN, ANNOTATION,
              key("KeyC"), tool(ToolMode::AddComment)),
        entry("add.textBoard", "shortcuts.desc.addTextBoard", DESIGN, ANNOTATION,
              key("KeyT"), tool(ToolMode::AddTextBoard)),
        alignEntry("align.fbMax", "shortcuts.desc.alignFbMax",
                   align(AlignAxis::Z, AlignMode::Max), "notify.alignedFbMax"),
        alignEntry("align.fbCenter", "shortcuts.desc.alignFbCenter",
                   align(AlignAxis::Z, AlignMode::Center), "notify.alignedFbCenter"),
        alignEntry("align.fbDistrib", "shortcuts.desc.alignFbDistrib",
                   distribute(AlignAxis::Z), "notify.distributedFb"),
        alignEntry("align.fbMin", "shortcuts.desc.alignFbMin",
                   align(AlignAxis::Z, AlignMode::Min), "notify.alignedFbMin"),
        alignEntry("align.lrMax", "shortcuts.desc.alignLrMax",
                   align(AlignAxis::X, AlignMode::Max), "notify.alignedLrMax"),
        alignEntry("align.lrCenter", "shortcuts.desc.alignLrCenter",
                   align(AlignAxis::X, AlignMode::Center), "notify.alignedLrCenter"),
        alignEntry("align.lrDistrib", "shortcuts.desc.alignLrDistrib",
                   distribute(AlignAxis::X), "notify.distributedLr"),
        alignEntry("align.lrMin", "shortcuts.desc.alignLrMin",
                   align(AlignAxis::X, AlignMode::Min), "notify.alignedLrMin"),
        alignEntry("align.tbMin", "shortcuts.desc.alignTbMin",
                   align(AlignAxis::Y, AlignMode::Min), "notify.alignedTbMin"),
        alignEntry("align.tbCenter", "shortcuts.desc.alignTbCenter",
                   align(AlignAxis::Y, AlignMode::Center), "notify.alignedTbCenter"),
        alignEntry("align.tbDistrib", "shortcuts.desc.alignTbDistrib",
                   distribute(AlignAxis::Y), "notify.distributedTb"),
        alignEntry("align.tbMax", "shortcuts.desc.alignTbMax",
                   align(AlignAxis::Y, AlignMode::Max), "notify.alignedTbMax"),
        entry("view.hideSelected", "shortcuts.desc.hideSelected", DESIGN, VIEW,
              ctrl("KeyH"), menu(MenuAction::HideSelected)),
        entry("view.showAll", "shortcuts.desc.showAll", DESIGN, VIEW,
              key("KeyH", true, true), menu(MenuAction::ShowAll)),
        entry("view.focusSelection", "shortcuts.desc.focusSelection", DESIGN, VIEW,
              key("F9"), menu(MenuAction::FocusSelection)),
        entry("view.top", "shortcuts.desc.viewTop", DESIGN, VIEW, key("F2"), face("top")),
        entry("view.left", "shortcuts.desc.viewLeft", DESIGN, VIEW, key("F3"), face("left")),
        entry("view.front", "shortcuts.desc.viewFront", DESIGN, VIEW, key("F4"), face("front")),
        entry("view.bottom", "shortcuts.desc.viewBottom", DESIGN, VIEW, key("F5"),
              face("bottom")),
        entry("view.right", "shortcuts.desc.viewRight", DESIGN, VIEW, key("F6"), face("right")),
        entry("view.back", "shortcuts.desc.viewBack", DESIGN, VIEW, key("F7"), face("back")),
        guarded(entry("view.dropOnFloor", "view.dropOnFloor", DESIGN, VIEW, none,
                      direct(RunKind::DropOnFloor)),
                1, "notify.needSelection"),
        entry("view.capture", "toolbar.capture", DESIGN, VIEW, none,
              direct(RunKind::Capture)),
    };
}

// Actions that need something selected on the stamp menu, without a guard of their own.
constexpr std::array<std::string_view, 10> NEED_ONE = {
    "edit.delete",         "edit.copy",           "edit.cut",          "edit.group",
    "edit.copyForPartsFigure", "edit.resetRotation", "view.hideSelected", "view.focusSelection",
    "edit.ungroup",        "boolean.unmerge"};
// Both lists are read by canRunAction alone. With one object selected, passesGuard still accepts
// boolean.union, because the entry has no minSelected, while canRunAction refuses it since 1 is
// below 2.
constexpr std::array<std::string_view, 3> NEED_TWO = {"boolean.union", "boolean.difference",
                                                      "boolean.intersection"};

// A template because the two lists are arrays of different lengths and therefore different types.
template <class List>
bool contains(const List& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A true result says that the callback was set and has been called, not that it changed anything,
// as it returns no value.
bool call(const std::function<void()>& fn) {
    if (!fn) {
        return false;
    }
    fn();
    return true;
}

}  // namespace

// The table is built on the first call and lives until the program ends. The pointers handed out
// by shortcutActionById rely on this vector never being resized or replaced.
const std::vector<ShortcutAction>& shortcutActions() {
    static const std::vector<ShortcutAction> table = buildTable();
    return table;
}

// The index is built once, on first use, from the table's own entries, so a returned pointer stays
// valid as long as the table does. An unknown id gives null, which callers have to test for.
const ShortcutAction* shortcutActionById(std::string_view id) {
    static const std::unordered_map<std::string_view, const ShortcutAction*> byId = [] {
        std::unordered_map<std::string_view, const ShortcutAction*> map;
        for (const ShortcutAction& action : shortcutActions()) {
            // With a repeated id, emplace keeps the entry that came first and ignores the later
            // one.
            map.emplace(action.id, &action);
        }
        return map;
    }();
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Covers only part of the table: view.top and edit.copy, for instance, have no row here. For
// those, radialSlotLabelKey falls back to the command's ordinary label, so a new command works
// without being added to this list.
const std::vector<std::pair<std::string_view, std::string_view>>& stampLabelKeys() {
    static const std::vector<std::pair<std::string_view, std::string_view>> keys = {
        {"tool.move", "shortcuts.stampLabel.toolMove"},
        {"tool.rotate", "shortcuts.stampLabel.toolRotate"},
        {"tool.scale", "shortcuts.stampLabel.toolScale"},
        {"tool.edge", "shortcuts.stampLabel.toolEdge"},
        {"tool.measure", "shortcuts.stampLabel.toolMeasure"},
        {"edit.delete", "shortcuts.stampLabel.delete"},
        {"edit.selectAll", "shortcuts.stampLabel.selectAll"},
        {"edit.group", "shortcuts.stampLabel.group"},
        {"edit.ungroup", "shortcuts.stampLabel.ungroup"},
        {"edit.placeOnFloor", "shortcuts.stampLabel.placeOnFloor"},
        {"edit.checkOverlap", "shortcuts.stampLabel.checkOverlap"},
        {"edit.resetRotation", "shortcuts.stampLabel.resetRotation"},
        {"view.hideSelected", "shortcuts.stampLabel.hideSelected"},
        {"view.showAll", "shortcuts.stampLabel.showAll"},
        {"view.focusSelection", "shortcuts.stampLabel.focusSelection"},
        {"view.dropOnFloor", "shortcuts.stampLabel.dropOnFloor"},
        {"add.dimension", "shortcuts.stampLabel.addDimension"},
        {"add.protractor", "shortcuts.stampLabel.addProtractor"},
        {"add.comment", "shortcuts.stampLabel.addComment"},
        {"add.screw", "shortcuts.stampLabel.addScrew"},
        {"add.textBoard", "shortcuts.stampLabel.addTextBoard"},
        {"boolean.union", "shortcuts.stampLabel.booleanUnion"},
        {"boolean.difference", "shortcuts.stampLabel.booleanDifference"},
        {"boolean.intersection", "shortcuts.stampLabel.booleanIntersection"},
        {"boolean.unmerge", "shortcuts.stampLabel.booleanUnmerge"},
    };
    return keys;
}

// Takes a snapshot that does not follow later changes, so it has to be taken again once the
// selection changes. The count comes from the editor and the primary object's abilities from the
// object store.
SelectionFacts selectionFacts(const EditorStore& editor, const ObjectStore& objects) {
    SelectionFacts facts;
    // Cast to int so that it compares with the int thresholds without mixing signed and unsigned
    // values.
    facts.selectedCount = static_cast<int>(editor.state().selectedObjectIds.size());
    if (const auto& primaryId = editor.state().primarySelectionId) {
        // The editor may name an id that the object store cannot find. The primary part then stays
        // empty although the count can be above zero, and isToolBlockedForSelection treats that as
        // not blocked.
        if (const BaseModel* model = objects.findObject(*primaryId)) {
            facts.primary = SelectionFacts::Primary{model->isShapeEditable(),
                                                    model->isEdgeCutEditable()};
        }
    }
    return facts;
}

// An entry without a minimum passes whatever the selection is. With 2 objects selected,
// align.fbDistrib fails because 2 is below its 3, while align.fbMax passes.
bool passesGuard(const ShortcutAction& action, const SelectionFacts& facts) {
    return !action.minSelected || facts.selectedCount >= *action.minSelected;
}

// Concerns only the scale and edge tools, and judges by the primary object, not by the others
// selected with it.
bool isToolBlockedForSelection(std::string_view id, const SelectionFacts& facts) {
    // Without a primary object there is nothing to judge, so both tools stay available when
    // nothing is selected.
    if ((id != "tool.scale" && id != "tool.edge") || !facts.primary) {
        return false;
    }
    if (!facts.primary->shapeEditable) {
        return true;
    }
    // The edge tool is stricter than scale: it also needs an object whose edges can be cut, and no
    // second one selected. With three objects and a primary that allows both, scale is available
    // and edge is blocked.
    return id == "tool.edge" && (!facts.primary->edgeCutEditable || facts.selectedCount > 1);
}

// Combines the tool rule, the entry's own guard and the two lists, with the first that applies
// deciding. Unknown ids are refused here, so the steps below can use the entry freely.
bool canRunAction(std::string_view id, const SelectionFacts& facts) {
    const ShortcutAction* action = shortcutActionById(id);
    if (!action || isToolBlockedForSelection(id, facts)) {
        return false;
    }
    // Presence is tested, not the number: an entry with its own minimum is settled here and never
    // reaches the lists.
    if (action->minSelected) {
        return passesGuard(*action, facts);
    }
    if (contains(NEED_ONE, id)) {
        return facts.selectedCount >= 1;
    }
    if (contains(NEED_TWO, id)) {
        return facts.selectedCount >= 2;
    }
    // Commands such as edit.undo or tool.move put no demand on the selection. Whether a menu
    // command is available is a separate question, asked in runShortcutAction.
    return true;
}

// Prefers the stamp label and falls back to the command's ordinary one, so nullopt comes back only
// for an id in neither place. The result is a text key, not the text itself.
std::optional<std::string> radialSlotLabelKey(std::string_view id) {
    for (const auto& [actionId, labelKey] : stampLabelKeys()) {
        if (actionId == id) {
            return std::string(labelKey);
        }
    }
    if (const ShortcutAction* action = shortcutActionById(id)) {
        return std::string(action->labelKey);
    }
    return std::nullopt;
}

// Moves an action instead of duplicating it. If it sits in slot 2 and is assigned to slot 5, slot
// 2 becomes empty and whatever slot 5 held is replaced.
std::vector<RadialSlot> assignRadialSlot(const std::vector<RadialSlot>& slots, int index,
                                         const std::string& actionId) {
    // Normalizing comes first because the index is checked against RADIAL_SLOT_COUNT and not
    // against the list's size; the write below relies on the normalized list having that many
    // slots.
    std::vector<RadialSlot> next = normalizeRadialSlots(slots);
    // This test stands before the clearing, so a bad index such as -1 leaves the action in the
    // slot it already had.
    if (index < 0 || index >= static_cast<int>(RADIAL_SLOT_COUNT)) {
        return next;
    }
    // Clearing has to precede the write; the other way round, it would also empty the slot just
    // filled.
    next = clearRadialSlotsForAction(next, actionId);
    next[static_cast<std::size_t>(index)].actionId = actionId;
    return next;
}

// Empties every slot that holds the action, not just the first, and keeps the slots themselves so
// that the positions of the others do not shift.
std::vector<RadialSlot> clearRadialSlotsForAction(const std::vector<RadialSlot>& slots,
                                                  std::string_view actionId) {
    std::vector<RadialSlot> next = normalizeRadialSlots(slots);
    for (RadialSlot& slot : next) {
        if (slot.actionId && *slot.actionId == actionId) {
            slot.actionId.reset();
        }
    }
    return next;
}

// Searches the list as given, without normalizing it, so the index refers to the caller's own
// list. If the action occurs twice, the lower index is returned.
std::optional<int> radialSlotIndexOf(const std::vector<RadialSlot>& slots,
                                     std::string_view actionId) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].actionId && *slots[i].actionId == actionId) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Copy, Cut, Paste, Group and Ungroup have callbacks of their own but also exist as menu commands.
// Mapping them here lets runShortcutAction apply the same availability test to them; kinds such as
// Undo have no counterpart and skip it.
std::optional<MenuAction> menuCommandBehind(const ActionRun& run) {
    switch (run.kind) {
        case RunKind::Menu: return run.menu;
        case RunKind::Copy: return MenuAction::Copy;
        case RunKind::Cut: return MenuAction::Cut;
        case RunKind::Paste: return MenuAction::Paste;
        case RunKind::Group: return MenuAction::Group;
        case RunKind::Ungroup: return MenuAction::Ungroup;
        default: return std::nullopt;
    }
}

// Returns true once a callback has been called, and false if the menu command is unavailable or
// the callback is not set. The selection is not checked here, so a caller has to do that
// beforehand.
bool runShortcutAction(const ShortcutAction& action, const ActionTargets& targets) {
    const ActionRun& run = action.run;
    // An unset menuAvailable blocks nothing. When it is set and refuses Copy, for example,
    // copySelected is not called even though it does not go through runMenu.
    if (const auto command = menuCommandBehind(run);
        command && targets.menuAvailable && !targets.menuAvailable(*command)) {
        return false;
    }
    // Has no default label, so a compiler that warns about unhandled enum values can point out a
    // RunKind added without a case.
    switch (run.kind) {
        case RunKind::Menu:
            if (!targets.runMenu) {
                return false;
            }
            targets.runMenu(run.menu);
            return true;
        case RunKind::Tool:
            if (!targets.setTool) {
                return false;
            }
            targets.setTool(run.tool);
            return true;
        case RunKind::Face:
            if (!targets.showFace) {
                return false;
            }
            targets.showFace(run.face);
            return true;
        case RunKind::Align:
            if (!targets.align) {
                return false;
            }
            targets.align(run.axis, run.edge);
            return true;
        case RunKind::Distribute:
            if (!targets.distribute) {
                return false;
            }
            targets.distribute(run.axis);
            return true;
        case RunKind::Undo: return call(targets.performUndo);
        case RunKind::Redo: return call(targets.performRedo);
        case RunKind::SelectAll: return call(targets.selectAll);
        case RunKind::Copy: return call(targets.copySelected);
        case RunKind::Cut: return call(targets.cutSelected);
        case RunKind::Paste: return call(targets.paste);
        case RunKind::Group: return call(targets.groupSelected);
        case RunKind::Ungroup: return call(targets.ungroupSelected);
        case RunKind::PlaceOnFloor: return call(targets.placeOnFloor);
        case RunKind::Delete: return call(targets.removeSelectedObjects);
        case RunKind::DropOnFloor: return call(targets.dropOnFloor);
        case RunKind::Capture: return call(targets.beginCapture);
    }
    // Each case above returns by itself, so this is reached only for a kind that matches none of
    // them.
    return false;
}

}  // namespace tevro
