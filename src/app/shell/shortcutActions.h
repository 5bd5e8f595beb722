// The one table of user commands that can carry a key or sit on the stamp menu:
// what each runs, when it may run, its messages, scope, category and default
// key; the stamp menu's short labels and slot functions; the stamp-menu guard.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/MenuAction.h"
#include "core/base/prefs/KeyBinding.h"
#include "core/base/prefs/RadialSlot.h"
#include "core/model/EditorStore.h"
#include "core/model/SelectionCommands.h"

namespace tevro {

class ObjectStore;

// What an entry's run does; the targets behind each kind are in ActionTargets.
enum class RunKind {
    Menu,        // handleMenuAction with `menu`
    Tool,        // setToolMode with `tool`, then the gizmo follows
    Face,        // camera to the side `face`, then orthographic locked to it
    Align,       // alignSelected on `axis` to `edge`
    Distribute,  // distributeSelected on `axis`
    Undo,
    Redo,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Group,
    Ungroup,
    PlaceOnFloor,
    Delete,
    DropOnFloor,
    Capture,
};

struct ActionRun {
    RunKind kind = RunKind::Menu;
    MenuAction menu = MenuAction::New;
    ToolMode tool = ToolMode::Move;
    std::string_view face;
    AlignAxis axis = AlignAxis::X;
    AlignMode edge = AlignMode::Min;
};

struct ShortcutAction {
    std::string_view id;
    std::string_view labelKey;
    std::string_view scope;     // "global" or "design"
    std::string_view groupKey;  // "shortcuts.category." + category
    std::optional<KeyBinding> defaultKey;
    ActionRun run;
    // The guard: at least this many selected objects.
    std::optional<int> minSelected;
    std::string_view blockedMessageKey;
    std::string_view runMessageKey;
    bool fixed = false;
};

// The table, in the order of the shortcuts dialog and the keymap's tie-break.
const std::vector<ShortcutAction>& shortcutActions();
const ShortcutAction* shortcutActionById(std::string_view id);

// The categories in the dialog's order.
inline constexpr std::array<std::string_view, 8> SHORTCUT_CATEGORY_KEYS = {
    "shortcuts.category.file",      "shortcuts.category.edit",    "shortcuts.category.tool",
    "shortcuts.category.annotation", "shortcuts.category.boolean", "shortcuts.category.align",
    "shortcuts.category.view",      "shortcuts.category.help"};

// The 25 short stamp-menu labels, by action id.
const std::vector<std::pair<std::string_view, std::string_view>>& stampLabelKeys();

// What the guards look at.
struct SelectionFacts {
    int selectedCount = 0;
    // The primary selected object's answers, when there is one in the document.
    struct Primary {
        bool shapeEditable = true;
        bool edgeCutEditable = true;
    };
    std::optional<Primary> primary;
};
SelectionFacts selectionFacts(const EditorStore& editor, const ObjectStore& objects);

// The entry's own guard (the keyboard path applies only this one).
bool passesGuard(const ShortcutAction& action, const SelectionFacts& facts);
// Whether the stamp menu may run the action now.
bool canRunAction(std::string_view id, const SelectionFacts& facts);
bool isToolBlockedForSelection(std::string_view id, const SelectionFacts& facts);

// The stamp label key, else the label key, else nothing for an id not in the table.
std::optional<std::string> radialSlotLabelKey(std::string_view id);
// The action at `index` and nowhere else; an index outside 0..7 changes nothing.
std::vector<RadialSlot> assignRadialSlot(const std::vector<RadialSlot>& slots, int index,
                                         const std::string& actionId);
std::vector<RadialSlot> clearRadialSlotsForAction(const std::vector<RadialSlot>& slots,
                                                  std::string_view actionId);
std::optional<int> radialSlotIndexOf(const std::vector<RadialSlot>& slots,
                                     std::string_view actionId);

// Where the entries' runs land. A target that is not there yet (its subsystem
// comes later) leaves the command doing nothing.
struct ActionTargets {
    std::function<void(MenuAction)> runMenu;
    // Whether a menu command (or the clipboard and grouping runs, which are
    // menu commands too) has its target yet; absent: every one has.
    std::function<bool(MenuAction)> menuAvailable;
    std::function<void(ToolMode)> setTool;
    std::function<void(std::string_view face)> showFace;
    std::function<void(AlignAxis axis, AlignMode edge)> align;
    std::function<void(AlignAxis axis)> distribute;
    std::function<void()> performUndo;
    std::function<void()> performRedo;
    std::function<void()> selectAll;
    std::function<void()> copySelected;
    std::function<void()> cutSelected;
    std::function<void()> paste;
    std::function<void()> groupSelected;
    std::function<void()> ungroupSelected;
    std::function<void()> placeOnFloor;
    std::function<void()> removeSelectedObjects;
    std::function<void()> dropOnFloor;
    std::function<void()> beginCapture;
};

// The menu command a run stands for: its own, or for the clipboard and
// grouping runs the menu's commands of the same name; a run without one has none.
std::optional<MenuAction> menuCommandBehind(const ActionRun& run);

// False when the action's target is not there yet: nothing ran.
bool runShortcutAction(const ShortcutAction& action, const ActionTargets& targets);

}  // namespace tevro
