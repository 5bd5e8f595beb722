// The menu dispatcher: the open flow and its failures, hide and show-all as one
// undo step each with their toasts, one file flow at a time, unknown ids, help pages.
#include <gtest/gtest.h>

#include "app/shell/menuController.h"
#include "projectFiles.h"
#include "shellTesting.h"

namespace tevro {
namespace {

// Plays the user against a MenuController whose host callbacks are replaced by recorders. The
// leave question and the file dialog do not answer by themselves: each parks its callback in the
// fixture, and the flow waits until the test calls answer() or pick(). An open thus runs from
// handleMenuAction through answer(true) and pick() to applyLoadedProject, and its effects are read
// from the counters, toasts, log and stores. A test that needs another behaviour overwrites a
// target through menu.targets(). The interface language is shared by the whole process, so a test
// that switches to English sets Japanese again at its end.
struct MenuFixture : StoreFixture {
    ToastRecorder toasts;
    LogRecorder log;
    int picks = 0;
    int applied = 0;
    std::vector<std::string> asked;
    // A second question would overwrite the callback of the first, so the size of `asked` is what
    // shows how many were put.
    std::function<void(bool)> pendingAnswer;
    std::function<void(PickedProject)> pendingPick;
    // Declared after the members its targets write to, so it is destroyed before them.
    MenuController menu{stores, dialogs, {}};

    MenuFixture() {
        MenuTargets& t = menu.targets();
        t.confirmLeaveProject = [this](std::string_view reason, std::function<void(bool)> answer) {
            asked.emplace_back(reason);
            pendingAnswer = std::move(answer);
        };
        t.pickAndLoadProject = [this](std::function<void(PickedProject)> done) {
            ++picks;
            pendingPick = std::move(done);
        };
        t.applyLoadedProject = [this](const ProjectFile&) { ++applied; };
        t.performUndo = [this] { stores.objects.undo(); };
    }
    // The member is emptied before the callback runs, so a flow that asks again from inside the
    // call can park its next callback here. With no question pending the empty function throws
    // std::bad_function_call, which fails the test.
    void answer(bool leave) { std::exchange(pendingAnswer, {})(leave); }
    void pick(PickedProject picked) { std::exchange(pendingPick, {})(std::move(picked)); }
};

TEST(MenuController, OpenCancelledAtTheQuestionOrTheDialogChangesNothing) {
    MenuFixture f;
    f.addBoards(1);
    const auto before = f.plain();
    bool done = false;
    // The completion callback has to run on a refusal too, not only after a finished open.
    f.menu.handleMenuAction("menu_open", [&] { done = true; });
    EXPECT_EQ(f.asked, std::vector<std::string>{"open"});
    f.answer(false);
    EXPECT_TRUE(done);
    EXPECT_EQ(f.picks, 0);

    f.menu.handleMenuAction(MenuAction::Open);
    f.answer(true);
    EXPECT_EQ(f.picks, 1);
    // A default PickedProject has neither a project nor an error, which is how a cancelled dialog
    // looks. It must stay silent, unlike a pick that carries an error.
    f.pick({});
    EXPECT_EQ(f.applied, 0);
    EXPECT_TRUE(f.toasts.toasts.empty());
    EXPECT_EQ(f.plain(), before);
    // If a cancel left the flow marked busy, later file actions would be ignored.
    EXPECT_FALSE(f.menu.fileFlowBusy());
}

TEST(MenuController, UnparsableFileShowsStickyFailureAndKeepsTheDesign) {
    MenuFixture f;
    f.addBoards(2);
    const auto before = f.plain();
    // This picker calls `done` before it returns, so the whole flow ends inside answer(true)
    // below.
    f.menu.targets().pickAndLoadProject = [](std::function<void(PickedProject)> done) {
        const std::optional<std::string> error = readErrorOf("{ not json");
        // A failed ASSERT here leaves only the lambda. `done` is then not called, no toast
        // appears, and the size check below stops the test.
        ASSERT_TRUE(error);
        done(PickedProject{nullptr, error});
    };
    f.menu.handleMenuAction(MenuAction::Open);
    f.answer(true);
    ASSERT_EQ(f.toasts.toasts.size(), 1u);
    // No language is set in this test, so the text is the Japanese one.
    EXPECT_EQ(f.toasts.toasts[0].message, "開けませんでした");
    EXPECT_EQ(f.toasts.toasts[0].severity, "error");
    EXPECT_EQ(f.toasts.toasts[0].duration, 0);
    ASSERT_EQ(f.log.errors.size(), 1u);
    // rfind with position 0 tests for a prefix; the parser's own wording after it is left open.
    EXPECT_EQ(f.log.errors[0].rfind("openProject failed", 0), 0u);
    EXPECT_EQ(f.applied, 0);
    EXPECT_EQ(f.plain(), before);
}

TEST(MenuController, OpenSuccessAndApplyFailure) {
    MenuFixture f;
    I18n::getInstance().setLanguage("en");
    f.menu.handleMenuAction(MenuAction::Open);
    f.answer(true);
    f.pick(PickedProject{emptyProject(), std::nullopt});
    EXPECT_EQ(f.applied, 1);
    ASSERT_EQ(f.toasts.toasts.size(), 1u);
    EXPECT_EQ(f.toasts.toasts[0].message, "Opened");
    EXPECT_EQ(f.toasts.toasts[0].severity, "success");
    EXPECT_EQ(f.toasts.toasts[0].duration, 1500);

    // Here the pick succeeds and applying throws. The controller has to catch it: the exception's
    // text goes to the log, while the toast shows only the general message.
    f.menu.targets().applyLoadedProject = [](const ProjectFile&) {
        throw std::runtime_error("broken folders");
    };
    f.menu.handleMenuAction(MenuAction::Open);
    f.answer(true);
    f.pick(PickedProject{emptyProject(), std::nullopt});
    EXPECT_EQ(f.toasts.toasts.back().message, "Failed to open");
    EXPECT_EQ(f.log.errors.back(), "openProject failed broken folders");
    I18n::getInstance().setLanguage("ja");
}

TEST(MenuController, FileFlowsRunOneAtATime) {
    MenuFixture f;
    int saves = 0;
    std::function<void()> saveDone;
    // Keeping `done` instead of calling it holds the save in progress until the test ends it.
    f.menu.targets().saveProject = [&](bool, std::function<void()> done) {
        ++saves;
        saveDone = std::move(done);
    };
    f.menu.handleMenuAction(MenuAction::Open);
    // The flow counts as busy from the question on, before any dialog is open.
    EXPECT_TRUE(f.menu.fileFlowBusy());
    // While the question waits, a second open, a save and a new do nothing.
    f.menu.handleMenuAction(MenuAction::Open);
    f.menu.handleMenuAction(MenuAction::Save);
    f.menu.handleMenuAction(MenuAction::New);
    EXPECT_EQ(f.asked.size(), 1u);
    EXPECT_EQ(saves, 0);
    f.answer(true);
    f.menu.handleMenuAction(MenuAction::Open);  // the dialog is open now
    EXPECT_EQ(f.picks, 1);
    // Cancelling the dialog ends the open, and the Save that follows gets through only because of
    // that.
    f.pick({});
    f.menu.handleMenuAction(MenuAction::Save);
    EXPECT_EQ(saves, 1);
    // Without this call the Save As below would meet a busy flow and `saves` would stay at 1.
    saveDone();
    f.menu.handleMenuAction(MenuAction::SaveAs);
    EXPECT_EQ(saves, 2);
}

TEST(MenuController, NewAsksThenResets) {
    MenuFixture f;
    int resets = 0;
    f.menu.targets().newProject = [&] { ++resets; };
    f.menu.handleMenuAction(MenuAction::New);
    EXPECT_EQ(f.asked, std::vector<std::string>{"new"});
    f.answer(false);
    EXPECT_EQ(resets, 0);
    // This second New is asked at all only if the refusal above released the flow.
    f.menu.handleMenuAction(MenuAction::New);
    f.answer(true);
    EXPECT_EQ(resets, 1);
}

TEST(MenuController, HideIsOneUndoStep) {
    MenuFixture f;
    const auto ids = f.addBoards(3);
    std::vector<std::optional<std::string>> sceneSelections;
    f.menu.targets().selectObject = [&](const std::optional<std::string>& id) {
        sceneSelections.push_back(id);
    };

    // Nothing is selected yet, so this gives a warning and must not leave an empty undo step.
    f.menu.handleMenuAction(MenuAction::HideSelected);
    ASSERT_EQ(f.toasts.toasts.size(), 1u);
    EXPECT_EQ(f.toasts.toasts[0].severity, "warning");
    EXPECT_EQ(f.toasts.toasts[0].duration, 1500);
    EXPECT_TRUE(f.stores.history.state().undoStack.empty());

    // The middle board stays out of the selection to show that hiding touches the selected ones
    // only.
    f.stores.editor.selectObjects({ids[0], ids[2]});
    f.menu.handleMenuAction(MenuAction::HideSelected);
    EXPECT_EQ(f.stores.history.state().undoStack.size(), 1u);
    EXPECT_FALSE(f.stores.objects.findObject(ids[0])->record().visible);
    EXPECT_TRUE(f.stores.objects.findObject(ids[1])->record().visible);
    EXPECT_FALSE(f.stores.objects.findObject(ids[2])->record().visible);
    EXPECT_TRUE(f.stores.editor.state().selectedObjectIds.empty());
    EXPECT_TRUE(f.stores.editor.state().isDirty);
    // The scene is told once to drop its selection, not once per hidden object, and the attempt
    // with nothing selected told it nothing.
    EXPECT_EQ(sceneSelections, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(f.toasts.toasts.size(), 1u);  // no toast after a hide

    f.menu.handleMenuAction(MenuAction::Undo);
    EXPECT_TRUE(f.stores.objects.findObject(ids[0])->record().visible);
    EXPECT_TRUE(f.stores.objects.findObject(ids[2])->record().visible);
    // The undo step carries the selection as well as the visibility, so both come back together.
    EXPECT_EQ(f.stores.editor.state().selectedObjectIds, (std::vector<std::string>{ids[0], ids[2]}));
}

TEST(MenuController, ShowAll) {
    MenuFixture f;
    I18n::getInstance().setLanguage("en");
    const auto ids = f.addBoards(4);
    // Hidden only through its folder: not counted, not changed.
    const LayerRecord folder = f.stores.layers.addLayer("f");
    f.stores.objects.moveObjectToLayer(ids[3], folder.id, std::nullopt);
    // Toggling the folder leaves the board's own `visible` flag true, and that flag is what Show
    // All goes by.
    f.stores.layers.toggleLayerVisible(folder.id);
    f.menu.handleMenuAction(MenuAction::ShowAll);
    ASSERT_EQ(f.toasts.toasts.size(), 1u);
    EXPECT_EQ(f.toasts.toasts[0].message, "No hidden objects");
    EXPECT_EQ(f.toasts.toasts[0].severity, "info");

    f.stores.editor.selectObjects({ids[0], ids[1], ids[2]});
    f.menu.handleMenuAction(MenuAction::HideSelected);
    f.stores.editor.selectObjects({ids[3]});
    // Counted after the hide, so that the difference of one belongs to Show All alone.
    const std::size_t steps = f.stores.history.state().undoStack.size();
    f.menu.handleMenuAction(MenuAction::ShowAll);
    EXPECT_EQ(f.stores.history.state().undoStack.size(), steps + 1);
    // Three of the four boards had their own flag cleared; the fourth, in the hidden folder, is
    // not counted.
    EXPECT_EQ(f.toasts.toasts.back().message, "Showed 3");
    EXPECT_EQ(f.toasts.toasts.back().severity, "success");
    for (const std::string& id : ids) {
        EXPECT_TRUE(f.stores.objects.findObject(id)->record().visible);
    }
    // The folder was added last, so it is the back of the list, and it must still be hidden.
    EXPECT_FALSE(f.stores.layers.state().layers.back().visible);
    // Show All leaves the selection as it was, whereas a hide clears it.
    EXPECT_EQ(f.stores.editor.state().selectedObjectIds, std::vector<std::string>{ids[3]});
    I18n::getInstance().setLanguage("ja");
}

TEST(MenuController, UnknownIdOnlyWarns) {
    MenuFixture f;
    bool done = false;
    f.menu.handleMenuAction("menu_frobnicate", [&] { done = true; });
    // A caller waiting for completion is released even when the id means nothing.
    EXPECT_TRUE(done);
    EXPECT_EQ(f.log.warnings, std::vector<std::string>{"[menuController] unknown action id: menu_frobnicate"});
    EXPECT_TRUE(f.toasts.toasts.empty());
}

TEST(MenuController, DialogsAndAddresses) {
    MenuFixture f;
    std::vector<std::string> opened;
    f.menu.targets().openUrl = [&](const std::string& url) { opened.push_back(url); };
    f.menu.targets().manualUrl = [](std::string_view page) {
        return "https://maker.test/manual/v4/en/" + std::string(page) + "/index.html";
    };
    f.menu.targets().siteUrl = "https://maker.test";
    for (MenuAction a : {MenuAction::OpenGuide, MenuAction::OpenQuickstart, MenuAction::OpenManual,
                         MenuAction::OpenHomepage}) {
        f.menu.handleMenuAction(a);
    }
    // The manual action asks for the page named "reference", and the home page is the site address
    // with a slash added.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://maker.test/manual/v4/en/guide/index.html",
                          "https://maker.test/manual/v4/en/quickstart/index.html",
                          "https://maker.test/manual/v4/en/reference/index.html",
                          "https://maker.test/"}));
    // Only web addresses reach the opener.
    f.menu.targets().siteUrl = "file:///etc/passwd";
    f.menu.handleMenuAction(MenuAction::OpenHomepage);
    f.menu.targets().manualUrl = [](std::string_view) { return std::string("javascript:alert(1)"); };
    f.menu.handleMenuAction(MenuAction::OpenManual);
    // Still the four from before: neither the file nor the script address was passed on.
    EXPECT_EQ(opened.size(), 4u);
    f.menu.handleMenuAction("menu_open_shortcuts");
    f.menu.handleMenuAction("menu_open_settings");
    f.menu.handleMenuAction("menu_export_stl");
    EXPECT_TRUE(f.dialogs.state().shortcutsOpen);
    EXPECT_TRUE(f.dialogs.state().settingsOpen);
    EXPECT_EQ(f.dialogs.state().pendingSettingsTab, std::nullopt);
    EXPECT_TRUE(f.dialogs.state().stlExportOpen);
}

}  // namespace
}  // namespace tevro
