// Key presses to commands through the window's key filter: physical keys on
// another layout, the guard toasts, the movable and cut-list rules, text fields,
// one open dialog for two quick Ctrl+O, and Quit asking through the close guard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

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

}  // namespace
}  // namespace tevro
