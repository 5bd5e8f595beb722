// Key presses to commands through the window's key filter: physical keys on
// another layout, the guard toasts, the movable and cut-list rules, text fields,
// one open dialog for two quick Ctrl+O, Quit asking through the close guard,
// keys while a question or a menu is open, and every default key of the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "app/panels/ConfirmDialogHost.h"
#include "app/shell/ShortcutKeyFilter.h"
#include "app/shell/menuController.h"
#include "app/shell/physicalKeyCode.h"
#include "app/shell/storeActionTargets.h"
#include "shellTesting.h"

namespace tevro {
namespace {

// A window whose close asks about unsaved changes, as the application root's guard does.
class GuardedWindow : public QWidget {
  public:
    explicit GuardedWindow(EditorStore& editor) : _editor(editor) {}
    int questions = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (!_editor.state().isDirty) {
            event->accept();
            return;
        }
        ++questions;
        event->ignore();
        confirmSaveDialog({.message = "unsaved"}, [this](const std::string& answer) {
            if (answer == "discard") {
                _editor.setDirty(false);
                close();
            }
        });
    }

  private:
    EditorStore& _editor;
};

struct KeyFixture : StoreFixture {
    ToastRecorder toasts;
    QuestionRecorder questions;
    MenuController menu{stores, dialogs, {}};
    GuardedWindow window{stores.editor};
    ShortcutKeyFilter filter{[this] { return stores.appMode.state().appMode; },
                             [this] { return selectionFacts(stores.editor, stores.objects); },
                             storeActionTargets(stores, menu)};
    int picks = 0;

    KeyFixture() {
        menu.targets().pickAndLoadProject = [this](std::function<void(PickedProject)>) { ++picks; };
        menu.targets().closeWindow = [this] { window.close(); };
        filter.install(&window);
        window.resize(400, 300);
        window.show();
    }

    // A press of the physical key with X11 scan code `scan`, typing `qtKey`.
    void press(int qtKey, quint32 scan, Qt::KeyboardModifiers mods = Qt::NoModifier,
               QWidget* target = nullptr) {
        QKeyEvent event(QEvent::KeyPress, qtKey, mods, scan, 0, 0);
        QApplication::sendEvent(target ? target : &window, &event);
    }
    // As the window system delivers it: to the window, which hands it to the
    // focused widget (or an open menu), from where it travels up.
    void type(int qtKey, quint32 scan, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, qtKey, mods, scan, 0, 0);
        QApplication::sendEvent(window.windowHandle(), &event);
    }
};

constexpr quint32 X11(quint32 evdev) {
    return evdev + 8;
}

TEST(ShortcutKeys, AzertyCtrlZUndoesOneStep) {
    KeyFixture f;
    const auto ids = f.addBoards(1);
    f.stores.objects.runInHistoryStep([&] { f.stores.objects.updateObject(ids[0], Json{{"name", "a"}}); });
    f.stores.objects.runInHistoryStep([&] { f.stores.objects.updateObject(ids[0], Json{{"name", "b"}}); });
    ASSERT_EQ(f.stores.history.state().undoStack.size(), 2u);
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    // AZERTY types "w" where QWERTY has Z.
    f.press(Qt::Key_W, X11(44), Qt::ControlModifier);
    EXPECT_EQ(f.stores.history.state().undoStack.size(), 1u);
    EXPECT_EQ(f.stores.objects.findObject(ids[0])->record().name, "a");
}

TEST(ShortcutKeys, GuardsModesAndTextFields) {
    KeyFixture f;
    const auto ids = f.addBoards(2);
    // Place on floor needs a selection: the blocked toast, nothing run.
    f.press(Qt::Key_L, X11(38));
    ASSERT_EQ(f.toasts.toasts.size(), 1u);
    EXPECT_EQ(f.toasts.toasts[0].severity, "warning");
    EXPECT_EQ(f.toasts.toasts[0].duration, 2000);

    f.press(Qt::Key_R, X11(19));
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Rotate);
    f.stores.appMode.setAppMode(AppMode::Movable);  // back to the move tool
    f.press(Qt::Key_S, X11(31));                    // the scale tool is a design key
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Move);
    f.press(Qt::Key_R, X11(19));  // R reaches the lookup there, but has no global action
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Move);

    f.stores.appMode.setAppMode(AppMode::CutList);
    f.press(Qt::Key_O, X11(24), Qt::ControlModifier);
    EXPECT_EQ(f.picks, 0);

    f.stores.appMode.setAppMode(AppMode::Design);
    auto* field = new QLineEdit(&f.window);
    field->show();
    field->setFocus();
    QApplication::setActiveWindow(&f.window);
    if (QApplication::focusWidget() == field) {
        f.press(Qt::Key_R, X11(19), Qt::NoModifier, field);
        EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Move);
    }
    (void)ids;
}

TEST(ShortcutKeys, TheViewsStepsRunAroundTheKeymap) {
    KeyFixture f;
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    std::vector<std::string> seen;
    scene::KeyOutcome answer = scene::KeyOutcome::NotTaken;
    ShortcutKeyFilter::ViewSteps steps;
    steps.beforeLookup = [&](const scene::ViewKey& key) {
        seen.push_back("before " + key.key);
        return answer;
    };
    steps.afterLookup = [&](const scene::ViewKey& key) {
        seen.push_back("after " + key.key);
        return scene::KeyOutcome::Taken;
    };
    steps.release = [&](const scene::ViewKey& key) { seen.push_back("up " + key.code); };
    f.filter.setViewSteps(steps);

    struct Case {
        const char* name;
        scene::KeyOutcome answer;
        int qtKey;
        quint32 scan;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> seen;
        ToolMode tool;
    };
    const Case cases[] = {
        {"taken before the keymap", scene::KeyOutcome::Taken, Qt::Key_R, X11(19), Qt::NoModifier,
         {"before r"}, ToolMode::Move},
        {"stopped before the keymap", scene::KeyOutcome::Stopped, Qt::Key_R, X11(19), Qt::NoModifier,
         {"before r"}, ToolMode::Move},
        {"a row takes it: nothing after", scene::KeyOutcome::NotTaken, Qt::Key_R, X11(19),
         Qt::NoModifier, {"before r"}, ToolMode::Rotate},
        {"no row: the steps after", scene::KeyOutcome::NotTaken, Qt::Key_Escape, X11(1),
         Qt::NoModifier, {"before escape", "after escape"}, ToolMode::Move},
        {"Ctrl+R reaches nothing", scene::KeyOutcome::NotTaken, Qt::Key_R, X11(19),
         Qt::ControlModifier, {}, ToolMode::Move},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.stores.editor.setToolMode(ToolMode::Move);
        seen.clear();
        answer = c.answer;
        f.press(c.qtKey, c.scan, c.mods);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(f.stores.editor.state().toolMode, c.tool);
    }
    seen.clear();
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, X11(57), 0, 0);
    QApplication::sendEvent(&f.window, &up);
    EXPECT_EQ(seen, (std::vector<std::string>{"up Space"}));
}

TEST(ShortcutKeys, ClipboardGroupingAndFloorKeysRunTheirCommands) {
    KeyFixture f;
    const auto ids = f.addBoards(2);
    // Without the clipboard's target the key goes on unused and nothing is announced.
    f.stores.objects.selectAll();
    f.press(Qt::Key_C, X11(46), Qt::ControlModifier);
    EXPECT_TRUE(f.toasts.toasts.empty());

    std::vector<std::string> ran;
    MenuTargets& t = f.menu.targets();
    const auto record = [&ran](const char* name) {
        return [&ran, name](std::function<void()> done) {
            ran.push_back(name);
            done();
        };
    };
    t.copySelected = record("copy");
    t.cutSelected = record("cut");
    t.paste = record("paste");
    t.groupSelected = [&ran] { ran.push_back("group"); };
    t.ungroupSelected = [&ran] { ran.push_back("ungroup"); };
    f.press(Qt::Key_C, X11(46), Qt::ControlModifier);
    f.press(Qt::Key_X, X11(45), Qt::ControlModifier);
    f.press(Qt::Key_V, X11(47), Qt::ControlModifier);
    f.press(Qt::Key_G, X11(34), Qt::ControlModifier);
    f.press(Qt::Key_U, X11(22), Qt::ControlModifier);
    if (nativeScanCodeScheme() == ScanCodeScheme::Evdev) {
        EXPECT_EQ(ran, (std::vector<std::string>{"copy", "cut", "paste", "group", "ungroup"}));
    }

    // L places the selection on the floor, in one step, and says so.
    const double onFloor = f.stores.objects.findObject(ids[0])->record().position.y;
    f.stores.objects.runInHistoryStep([&] {
        f.stores.objects.updateObject(
            ids[0], Json{{"position", {{"x", 0}, {"y", onFloor + 500}, {"z", 0}}}});
    });
    ASSERT_NE(f.stores.objects.findObject(ids[0])->record().position.y, onFloor);
    f.stores.editor.selectObject(ids[0]);
    const std::size_t steps = f.stores.history.state().undoStack.size();
    f.press(Qt::Key_L, X11(38));
    EXPECT_EQ(f.stores.history.state().undoStack.size(), steps + 1);
    // Back down to the floor (its bottom face on it, wherever it started).
    EXPECT_LT(f.stores.objects.findObject(ids[0])->record().position.y, onFloor + 1);
    ASSERT_FALSE(f.toasts.toasts.empty());
    EXPECT_EQ(f.toasts.toasts.back().severity, "success");
}

TEST(ShortcutKeys, TwoQuickCtrlOOpenOneDialog) {
    KeyFixture f;
    f.press(Qt::Key_O, X11(24), Qt::ControlModifier);
    f.press(Qt::Key_O, X11(24), Qt::ControlModifier);
    EXPECT_EQ(f.picks, 1);
}

TEST(ShortcutKeys, QuitWithADirtyDesignAsks) {
    KeyFixture f;
    f.stores.editor.setDirty(true);
    f.press(Qt::Key_Q, X11(16), Qt::ControlModifier);
    EXPECT_EQ(f.window.questions, 1);
    ASSERT_EQ(f.questions.shown.size(), 1u);
    answerPendingQuestion(std::string("cancel"));
    EXPECT_TRUE(f.window.isVisible());
    f.menu.handleMenuAction(MenuAction::Quit);
    answerPendingQuestion(std::string("discard"));
    EXPECT_FALSE(f.window.isVisible());
}

// With unsaved changes Ctrl+O asked first; Ctrl+A and Delete typed while the
// question was up deleted every part behind it, and "o" ran the overlap check.
TEST(ShortcutKeys, KeysTypedWhileAQuestionIsOpenNeverReachTheDesign) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    KeyFixture f;
    ConfirmDialogHost dialogs(&f.window);
    std::vector<std::string> ran;
    f.menu.targets().confirmLeaveProject = [](std::string_view, std::function<void(bool)> go) {
        confirmSaveDialog({.message = "unsaved"}, [go](const std::string& a) { go(a != "cancel"); });
    };
    f.menu.targets().checkOverlap = [&ran](bool, std::function<void(int)> done) {
        ran.push_back("overlap");
        done(0);
    };
    QApplication::setActiveWindow(&f.window);
    f.addBoards(3);
    f.stores.editor.setDirty(true);

    f.type(Qt::Key_O, X11(24), Qt::ControlModifier);
    ASSERT_TRUE(dialogs.dialog() && dialogs.dialog()->isOpen());
    f.type(Qt::Key_A, X11(30), Qt::ControlModifier);
    f.type(Qt::Key_Delete, X11(111));
    f.type(Qt::Key_O, X11(24));
    EXPECT_EQ(f.stores.objects.objects().size(), 3u);
    EXPECT_TRUE(f.stores.editor.state().selectedObjectIds.empty());
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(f.picks, 0);
    EXPECT_TRUE(f.toasts.toasts.empty());

    // Escape answers the question; the keys are the design's again.
    f.type(Qt::Key_Escape, X11(1));
    EXPECT_FALSE(hasPendingQuestion());
    f.type(Qt::Key_O, X11(24));
    EXPECT_EQ(ran, std::vector<std::string>{"overlap"});
}

TEST(ShortcutKeys, KeysTypedWhileAMenuIsOpenStayWithTheMenu) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    KeyFixture f;
    QApplication::setActiveWindow(&f.window);
    f.addBoards(2);
    f.stores.objects.selectAll();
    QMenu menu(&f.window);
    menu.addAction("Item");
    menu.popup(f.window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QApplication::activePopupWidget());
    f.type(Qt::Key_Delete, X11(111));
    f.press(Qt::Key_Delete, X11(111));  // even where it reaches the window itself
    EXPECT_EQ(f.stores.objects.objects().size(), 2u);
    menu.close();
    f.type(Qt::Key_Delete, X11(111));
    EXPECT_TRUE(f.stores.objects.objects().empty());
}

// What each target of the key table was asked to do, by name.
std::string runName(const ActionRun& run) {
    switch (run.kind) {
        case RunKind::Menu: return "menu " + std::to_string(int(run.menu));
        case RunKind::Tool: return "tool " + std::to_string(int(run.tool));
        case RunKind::Face: return "face " + std::string(run.face);
        case RunKind::Align:
            return "align " + std::to_string(int(run.axis)) + std::to_string(int(run.edge));
        case RunKind::Distribute: return "distribute " + std::to_string(int(run.axis));
        default: return "run " + std::to_string(int(run.kind));
    }
}

ActionRun runOfKind(RunKind kind) {
    ActionRun run;
    run.kind = kind;
    return run;
}

// Every target, recording what it was asked before it does it.
ActionTargets recording(ActionTargets t, std::vector<std::string>& ran) {
    const auto wrap = [&ran](std::function<void()>& fn, RunKind kind) {
        if (fn) {
            fn = [&ran, kind, inner = fn] {
                ran.push_back(runName(runOfKind(kind)));
                inner();
            };
        }
    };
    wrap(t.performUndo, RunKind::Undo);
    wrap(t.performRedo, RunKind::Redo);
    wrap(t.selectAll, RunKind::SelectAll);
    wrap(t.copySelected, RunKind::Copy);
    wrap(t.cutSelected, RunKind::Cut);
    wrap(t.paste, RunKind::Paste);
    wrap(t.groupSelected, RunKind::Group);
    wrap(t.ungroupSelected, RunKind::Ungroup);
    wrap(t.placeOnFloor, RunKind::PlaceOnFloor);
    wrap(t.removeSelectedObjects, RunKind::Delete);
    wrap(t.dropOnFloor, RunKind::DropOnFloor);
    wrap(t.beginCapture, RunKind::Capture);
    t.runMenu = [&ran](MenuAction action) {
        ActionRun run;
        run.menu = action;
        ran.push_back(runName(run));
    };
    t.setTool = [&ran](ToolMode mode) {
        ActionRun run = runOfKind(RunKind::Tool);
        run.tool = mode;
        ran.push_back(runName(run));
    };
    t.showFace = [&ran](std::string_view face) {
        ActionRun run = runOfKind(RunKind::Face);
        run.face = face;
        ran.push_back(runName(run));
    };
    return t;
}

// Qt's key for a physical code of the table ("KeyA", "F2", "Delete").
int qtKeyOf(const std::string& code) {
    if (code.starts_with("Key")) {
        return Qt::Key_A + (code[3] - 'A');
    }
    if (code.starts_with("F")) {
        return Qt::Key_F1 + std::stoi(code.substr(1)) - 1;
    }
    return code == "Delete" ? int(Qt::Key_Delete) : 0;
}

quint32 scanCodeOf(const std::string& code) {
    for (quint32 scan = 0; scan < 512; ++scan) {
        if (codeFromScanCode(scan, ScanCodeScheme::Evdev) == code) {
            return scan;
        }
    }
    return 0;
}

// Each default key, typed as the window system delivers it, runs its own
// action; an action whose target is not built yet runs nothing and says nothing.
TEST(ShortcutKeys, EveryDefaultKeyRunsItsActionThroughTheWindow) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    int rows = 0;
    for (const ShortcutAction& action : shortcutActions()) {
        if (!action.defaultKey) {
            continue;
        }
        const KeyBinding& key = *action.defaultKey;
        SCOPED_TRACE(std::string(action.id) + " " + key.code);
        ++rows;
        KeyFixture f;
        QApplication::setActiveWindow(&f.window);
        // The clipboard and grouping keys run these menu commands.
        MenuTargets& commands = f.menu.targets();
        const auto answered = [](std::function<void()> done) { done(); };
        commands.copySelected = answered;
        commands.cutSelected = answered;
        commands.paste = answered;
        commands.groupSelected = [] {};
        commands.ungroupSelected = [] {};
        std::vector<std::string> ran;
        f.filter.targets() = recording(f.filter.targets(), ran);
        f.addBoards(3);
        f.stores.objects.selectAll();  // enough for every guard
        const int qtKey = qtKeyOf(key.code);
        const quint32 scan = scanCodeOf(key.code);
        ASSERT_NE(qtKey, 0);
        ASSERT_NE(scan, 0u);
        Qt::KeyboardModifiers mods;
        mods.setFlag(Qt::ControlModifier, key.ctrl);
        mods.setFlag(Qt::ShiftModifier, key.shift);
        mods.setFlag(Qt::AltModifier, key.alt);
        f.type(qtKey, scan, mods);

        const std::optional<MenuAction> command = menuCommandBehind(action.run);
        const bool available = !command || f.menu.isAvailable(*command);
        if (available) {
            EXPECT_EQ(ran, std::vector<std::string>{runName(action.run)});
        } else {
            EXPECT_TRUE(ran.empty());
            for (const RecordedToast& toast : f.toasts.toasts) {
                EXPECT_NE(toast.severity, "success") << toast.message;
            }
        }
    }
    EXPECT_GT(rows, 30);
}

}  // namespace
}  // namespace tevro
