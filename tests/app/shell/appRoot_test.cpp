// The application root: the frame per mode with a stand-in 3D view, the close
// guard, the autosave period on a hand-driven clock, the paste guard and the
// start-up steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThreadPool>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/core/capturedLog.h"
#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/ImportPartDialog.h"
#include "app/panels/ConfirmDialogHost.h"
#include "app/panels/SnackbarProvider.h"
#include "app/panels/TimerSource.h"
#include "app/panels/confirmDialog.h"
#include "app/shell/App.h"
#include "app/shell/AppStores.h"
#include "app/shell/AutoSaveTimer.h"
#include "app/shell/CloseGuard.h"
#include "app/shell/ShortcutsDialog.h"
#include "app/shell/menuController.h"
#include "app/shell/mountMenus.h"
#include "app/shell/ProjectFlowsBridge.h"
#include "app/shell/standardSetWiring.h"
#include "app/shell/connectStoreFeedback.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/model/modelFromPlain.h"
#include "core/project/FileSystem.h"
#include "core/cutlist/currencyFormat.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/recordFactories.h"
#include "support/core/testPaths.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/StandInProjectFlows.h"

namespace tevro {
namespace {

using CapturedLog = test::CapturedLog;

// Stands in for the real window: it counts the calls and returns the prepared texts. An empty text
// means the call worked and any other text is the failure, so a test scripts a failure by filling
// in a string.
struct FakeCloser : WindowCloser {
    int destroys = 0, closes = 0;
    std::string destroyFailure, closeFailure;
    std::string destroyWindow() override {
        ++destroys;
        return destroyFailure;
    }
    std::string closeWindow() override {
        ++closes;
        return closeFailure;
    }
};

// A root with a stand-in 3D view that counts the views alive.
struct RootFixture {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    AppStores stores{storage, scene, {}, false};
    ManualTimerSource timers;
    FakeCloser closer;
    StandInProjectFlows flows{stores.design};
    int liveViews = 0;
    int viewsMade = 0;
    // Declared last so that it is destroyed first. The seams point at the timers, flows and closer
    // above, and the views' destroyed handlers still count down liveViews while the root goes.
    std::unique_ptr<App> app;

    explicit RootFixture(std::function<void(AppSeams&)> adjust = {}) {
        AppSeams seams;
        seams.timers = &timers;
        seams.flows = &flows;
        seams.closer = &closer;
        seams.slots.viewport = [this](QWidget* parent) {
            auto* view = new QWidget(parent);
            ++liveViews;
            ++viewsMade;
            // Counts down when Qt really destroys the view, not when it is hidden or taken out of
            // the layout. That is what lets liveViews show a view left behind.
            QObject::connect(view, &QObject::destroyed, [this] { --liveViews; });
            return view;
        };
        // Runs after the defaults are filled in, so a test can replace one of them or add a seam.
        // It also runs before the root exists, so it must not use app.
        if (adjust) {
            adjust(seams);
        }
        app = std::make_unique<App>(stores, std::move(seams));
        app->resize(1280, 800);
        app->show();
        QApplication::processEvents();
    }
    QWidget* find(const char* name) const { return app->findChild<QWidget*>(name); }
    bool shown(const char* name) const {
        QWidget* w = find(name);
        // isVisibleTo() asks whether the widget would show if the root did. A missing widget gives
        // false as well, so a test that needs the widget to be gone compares find() with nullptr
        // instead.
        return w && w->isVisibleTo(app.get());
    }
    void setMode(AppMode mode) {
        stores.design.appMode.setAppMode(mode);
        // Lets the work queued by the mode change run before the test looks at the widgets.
        QApplication::processEvents();
    }
};

TEST(AppLayout, DesignModeFrame) {
    RootFixture f;
    EXPECT_TRUE(f.shown("menuBar"));
    EXPECT_TRUE(f.shown("mainToolbar"));
    EXPECT_TRUE(f.shown("viewToolbar"));
    EXPECT_FALSE(f.shown("movableBar"));
    EXPECT_TRUE(f.shown("statusBar"));
    EXPECT_EQ(f.find("menuBar")->height(), 48);
    EXPECT_EQ(f.find("viewToolbar")->height(), 72);
    EXPECT_EQ(f.find("statusBar")->height(), 36);
    QWidget* stage = f.find("stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(f.find("viewport")->parentWidget(), stage);
    EXPECT_EQ(f.find("vignette")->parentWidget(), stage);
    // The view has to fill the whole stage, so it is compared with the stage's own size and not
    // with fixed numbers.
    EXPECT_EQ(f.find("viewport")->size(), stage->size());
    EXPECT_TRUE(f.shown("sidePanel"));  // open by default
    EXPECT_EQ(f.liveViews, 1);
}

TEST(AppLayout, CutListStageKeepsItsWidthWhenTheWindowNarrows) {
    RootFixture f;
    f.stores.cutList.setPaneWidthPx(700);
    f.setMode(AppMode::CutList);
    EXPECT_FALSE(f.shown("viewToolbar"));
    EXPECT_TRUE(f.shown("mainToolbar"));
    QWidget* stage = f.find("stage");
    ASSERT_NE(stage, nullptr);
    // Reads the width back instead of repeating 700, so the test asks for the store's value even
    // if the store limits what it is given.
    const int width = f.stores.cutList.state().paneWidthPx;
    EXPECT_EQ(stage->width(), width);
    EXPECT_TRUE(f.shown("cutListSplitter"));
    EXPECT_TRUE(f.shown("cutListView"));
    EXPECT_EQ(f.find("vignette"), nullptr);
    f.app->resize(600, 800);
    QApplication::processEvents();
    // Shows that the window really went down to 600, below the stage's width. If a minimum size
    // had held the window wide, the next check would prove nothing.
    EXPECT_EQ(f.app->width(), 600);
    EXPECT_EQ(stage->width(), width);
}

TEST(AppLayout, MovableHasNoSidePanelAndPrintOnlyItsScreen) {
    RootFixture f;
    // The store says the side panel is open, so its absence in the next checks comes from the mode
    // and not from the user's choice.
    ASSERT_TRUE(f.stores.panels.state().rightPanelOpen);
    f.setMode(AppMode::Movable);
    EXPECT_FALSE(f.shown("sidePanel"));
    EXPECT_TRUE(f.shown("movableBar"));
    EXPECT_FALSE(f.shown("mainToolbar"));
    EXPECT_TRUE(f.shown("simulationPanel"));
    EXPECT_EQ(f.find("vignette"), nullptr);

    f.setMode(AppMode::Print);
    const QObjectList row = f.app->mainRow()->children();
    std::vector<QWidget*> widgets;
    // The children of a widget also include its layout, which is not a widget, so the cast keeps
    // only what can be seen in the row.
    for (QObject* o : row) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            widgets.push_back(w);
        }
    }
    ASSERT_EQ(widgets.size(), 1u);
    EXPECT_EQ(widgets[0]->objectName(), "printView");
    // Print mode does not hide the 3D view but destroys it, unlike the other modes, which keep one
    // alive.
    EXPECT_EQ(f.liveViews, 0);
    EXPECT_TRUE(f.shown("statusBar"));
}

TEST(AppLayout, SwitchingModesKeepsOneViewAlive) {
    RootFixture f;
    for (AppMode mode : {AppMode::CutList, AppMode::Movable, AppMode::Design, AppMode::CutList}) {
        f.setMode(mode);
        EXPECT_EQ(f.liveViews, 1);
    }
    // One view is made with the fixture and one for each of the four changes. Together with the
    // check in the loop this says that a mode change makes a new view and gets rid of the one
    // before it.
    EXPECT_EQ(f.viewsMade, 5);
}

TEST(AppLayout, WithinAModeTheViewStaysMounted) {
    RootFixture f;
    f.setMode(AppMode::CutList);
    // Taken after the mode change, which makes a view of its own, so that only views made by the
    // panel and width changes would raise the count.
    const int made = f.viewsMade;
    QWidget* view = f.find("viewport");
    f.stores.panels.toggleRightPanelOpen();
    QApplication::processEvents();
    EXPECT_FALSE(f.shown("sidePanel"));
    f.stores.cutList.setPaneWidthPx(640);
    QApplication::processEvents();
    EXPECT_EQ(f.find("stage")->width(), 640);
    f.stores.panels.toggleRightPanelOpen();
    QApplication::processEvents();
    EXPECT_TRUE(f.shown("sidePanel"));
    // The count is checked besides the pointer, because a new view could be given the address of a
    // deleted one and the pointers would still match.
    EXPECT_EQ(f.viewsMade, made);
    EXPECT_EQ(f.find("viewport"), view);
}

// A drop on the 3D view can open a design, which switches to the design mode
// while the view's own drop event still runs.
TEST(AppLayout, AModeChangeFromInsideTheViewsOwnEventIsSafe) {
    class SwitchingView : public QWidget {
      public:
        SwitchingView(QWidget* parent, AppModeStore& modes) : QWidget(parent), _modes(modes) {}
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) {
                _modes.setAppMode(AppMode::Design);
                // Had the mode change deleted the view at once, this would write into freed
                // memory. The old view therefore has to live until its event handler has returned.
                setProperty("stillHere", true);  // touches this after the change
                return true;
            }
            return QWidget::event(e);
        }

      private:
        AppModeStore& _modes;
    };
    RootFixture* root = nullptr;
    RootFixture f([&](AppSeams& s) {
        s.slots.viewport = [&root](QWidget* parent) -> QWidget* {
            return new SwitchingView(parent, root->stores.design.appMode);
        };
    });
    root = &f;
    f.setMode(AppMode::CutList);
    QWidget* view = f.find("viewport");
    QEvent poke(QEvent::User);
    // sendEvent() calls the view's event() directly, so the mode change happens inside the
    // handler. A posted event would run only later, from the event loop.
    QApplication::sendEvent(view, &poke);
    QApplication::processEvents();
    // The cut-list arrangement has no vignette, so finding one proves that the change to the
    // design mode went through.
    EXPECT_NE(f.find("vignette"), nullptr);  // the design arrangement is there
}

TEST(AppLayout, TheOpenImportPanelNarrowsTheViewInsteadOfCoveringIt) {
    // The panel and part stores are declared before the root, so they outlive the dialog that
    // holds references to them.
    ImportPanelStore panel;
    UserPartStore parts;
    RootFixture f([&](AppSeams& seams) {
        seams.slots.importPartDialog = [&](QWidget* parent) -> QWidget* {
            // The lambda uses f while f is still being built. This works because the root is made
            // in the body of the fixture's constructor, when the stores member already exists.
            return new ImportPartDialog(panel, f.stores.design.appMode, f.stores.leftPanel, parts,
                                        nullptr, {}, parent);
        };
    });
    f.stores.leftPanel.activateTab(LeftPanelTab::Standard);
    QWidget* stage = f.find("stage");
    ASSERT_TRUE(stage);
    const int closedWidth = stage->width();
    EXPECT_FALSE(f.shown("importPartDialog"));
    panel.openPanel();
    QApplication::processEvents();
    QWidget* dialog = f.find("importPartDialog");
    ASSERT_TRUE(dialog && dialog->isVisibleTo(f.app.get()));
    // The stage gives up exactly the panel's width and gets all of it back on closing. A panel
    // laid over the view would leave the stage's width unchanged.
    EXPECT_EQ(stage->width(), closedWidth - IMPORT_PANEL_DEFAULT_WIDTH);
    // Both edges are mapped to the root's coordinates, since positions relative to different
    // parents cannot be compared.
    EXPECT_GE(dialog->mapTo(f.app.get(), QPoint(0, 0)).x(),
              stage->mapTo(f.app.get(), QPoint(stage->width(), 0)).x())
        << "the panel stands beside the view, not over it";
    panel.closePanel();
    QApplication::processEvents();
    EXPECT_EQ(stage->width(), closedWidth);
}

TEST(AppLayout, GizmoFollowsTheMode) {
    std::vector<bool> visible;
    RootFixture f(
        [&](AppSeams& s) { s.setManipulatorVisible = [&](bool v) { visible.push_back(v); }; });
    f.app->start();
    f.setMode(AppMode::CutList);
    f.setMode(AppMode::Movable);
    f.setMode(AppMode::Print);
    // Four reports: the design mode at the start, then one for each change. The gizmo shows in the
    // design and movable modes and is hidden in the cut list and print modes.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, false}));
}

// The close guard with the stand-in flows, answering the question as the user would.
struct CloseFixture : RootFixture {
    int saves = 0;
    bool saveWorks = true;
    // The guard acts only in the desktop shell, so it is switched on here. NotInsideABrowserPage
    // below covers the root without it.
    CloseFixture() : RootFixture([](AppSeams& s) { s.desktopShell = true; }) {
        // Set after the root was built. The seams hold a pointer to flows, so the root still finds
        // this function when it saves.
        flows.saveProject = [this] {
            ++saves;
            // Only a save that worked clears the dirty flag. After a failed one the document stays
            // dirty and the result is false, which the guard must take as a reason to keep the
            // window.
            if (saveWorks) {
                stores.design.editor.setDirty(false);
            }
            return saveWorks;
        };
        app->start();
    }
};

TEST(CloseGuard, ScriptedCloseRequests) {
    struct Case {
        const char* name;
        bool dirty;
        const char* answer;  // nullptr: no question expected
        bool saveWorks;
        int destroys;
        int saves;
        bool dirtyAfter;
    };
    // Discard ends with the document still dirty, as nothing was written. A failed save is the one
    // case with a save and no destroy, so closing depends on the save's result and not only on the
    // answer.
    const std::vector<Case> cases = {
        {"clean closes at once", false, nullptr, true, 1, 0, false},
        {"cancel keeps the window", true, "cancel", true, 0, 0, true},
        {"discard closes without writing", true, "discard", true, 1, 0, true},
        {"save closes after a save that worked", true, "save", true, 1, 1, false},
        {"a failed save keeps the window", true, "save", false, 0, 1, true},
    };
    for (const Case& c : cases) {
        CloseFixture f;
        f.saveWorks = c.saveWorks;
        f.stores.design.editor.setDirty(c.dirty);
        f.app->closeRequested();
        EXPECT_EQ(hasPendingQuestion(), c.answer != nullptr) << c.name;
        if (c.answer) {
            // While the question is open the window must still be there, whatever the answer will
            // be.
            EXPECT_EQ(f.closer.destroys, 0) << c.name;
            // C++ prefers to turn a const char* into bool rather than std::string, and
            // answerPendingQuestion() is also called with bool. The explicit string makes sure
            // that the answer arrives as its id.
            answerPendingQuestion(std::string(c.answer));
        }
        EXPECT_EQ(f.closer.destroys, c.destroys) << c.name;
        EXPECT_EQ(f.saves, c.saves) << c.name;
        EXPECT_EQ(f.stores.design.editor.state().isDirty, c.dirtyAfter) << c.name;
    }
}

// The document is clean, so no question comes between. destroyWindow() fails, closeWindow() is
// tried once as the fallback, and when that fails too, both failures are logged.
TEST(CloseGuard, DestroyFailureFallsBackToAPlainClose) {
    CapturedLog log;
    CloseFixture f;
    f.closer.destroyFailure = "no";
    f.closer.closeFailure = "still no";
    f.app->closeRequested();
    EXPECT_EQ(f.closer.closes, 1);
    EXPECT_TRUE(log.saw("[App] window.destroy() failed"));
    EXPECT_TRUE(log.saw("[App] window.close() fallback also failed"));
}

TEST(CloseGuard, NotInsideABrowserPage) {
    RootFixture f;  // no desktop shell
    f.app->start();
    f.app->closeRequested();
    EXPECT_EQ(f.closer.destroys, 0);
    // Without the desktop shell there is no autosave timer either, so callers of autoSaveTimer()
    // have to expect nullptr.
    EXPECT_EQ(f.app->autoSaveTimer(), nullptr);
}

// The period on its own, with a runner the test drives.
struct AutoSaveFixture {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    AppStores stores{storage, scene, {}, false};
    ManualTimerSource timers;
    std::vector<AutoSaveTimer::RunRequest> runs;
    std::vector<std::function<void(AutoSaveResult)>> pending;
    bool writes = true;
    std::unique_ptr<AutoSaveTimer> timer;
    AutoSaveFixture() {
        stores.settings.setAutoSaveIntervalMin(1);
        stores.design.editor.setDirty(true);
        // The runner does not finish a run itself. It keeps the done callback in pending, so a
        // test decides how long a write takes and how it ends.
        timer = std::make_unique<AutoSaveTimer>(
            stores.settings, stores.design.editor, timers,
            [this](const AutoSaveTimer::RunRequest& r, std::function<void(AutoSaveResult)> done) {
                runs.push_back(r);
                if (writes) {
                    r.onWriteStart();
                }
                pending.push_back(std::move(done));
            });
    }
    void finish(std::string fingerprint = "fp", std::string error = {}) {
        // Ends the oldest open run, so a run must have started: front() on an empty vector is
        // undefined. The callback is taken out before it is called, so that pending is already in
        // order if the call leads to another run.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        AutoSaveResult result;
        result.fingerprint = std::move(fingerprint);
        result.error = std::move(error);
        done(result);
    }
};

TEST(AutoSave, WritesAfterTheIntervalAndSkipsWhileInFlight) {
    AutoSaveFixture f;
    f.timers.advance(59'999);
    EXPECT_TRUE(f.runs.empty());
    f.timers.advance(1);
    // The interval is one minute: nothing at 59,999 ms, the first run at 60,000 ms.
    ASSERT_EQ(f.runs.size(), 1u);
    EXPECT_EQ(f.runs[0].limits.maxGenerations, 5);
    EXPECT_EQ(f.runs[0].limits.maxSizeBytes, 500LL * 1024 * 1024);
    // No run has succeeded yet, so there is no fingerprint to compare with. The third period
    // passes on "one", the result of the first run; the second period started nothing because that
    // run was still open.
    EXPECT_FALSE(f.runs[0].lastFingerprint.has_value());
    f.timers.advance(60'000);  // the first run still writes: nothing
    EXPECT_EQ(f.runs.size(), 1u);
    f.finish("one");
    f.timers.advance(60'000);
    ASSERT_EQ(f.runs.size(), 2u);
    EXPECT_EQ(f.runs[1].lastFingerprint, "one");
}

// Ten whole periods pass, so it is not just the first tick that checks the dirty flag.
TEST(AutoSave, CleanDocumentsAreNeverWritten) {
    AutoSaveFixture f;
    f.stores.design.editor.setDirty(false);
    f.timers.advance(10 * 60'000);
    EXPECT_TRUE(f.runs.empty());
}

TEST(AutoSave, IndicatorStaysOnAtLeast600ms) {
    AutoSaveFixture f;
    f.timers.advance(60'000);
    EXPECT_TRUE(f.stores.design.editor.state().isAutoSaving);
    f.timers.advance(50);
    f.finish();  // a 50 ms write
    // The 600 ms count from the start of the write, not from its end. The write took 50 ms, so 549
    // more make 599 and the indicator is still on; one more makes 600 and it goes off.
    f.timers.advance(549);
    EXPECT_TRUE(f.stores.design.editor.state().isAutoSaving);
    f.timers.advance(1);
    EXPECT_FALSE(f.stores.design.editor.state().isAutoSaving);
}

TEST(AutoSave, FailureKeepsTheFingerprintAndWarns) {
    CapturedLog log;
    AutoSaveFixture f;
    f.timers.advance(60'000);
    f.finish("first");
    f.timers.advance(60'000);
    f.finish("ignored", "disk full");
    // The failed run's fingerprint must not be kept. Otherwise the next run would compare equal
    // with a backup that was never written and skip it.
    EXPECT_EQ(f.timer->fingerprint(), "first");
    EXPECT_TRUE(log.saw("[App] auto-save failed"));
    // 700 ms is more than the indicator's 600 ms minimum, so a failed run must switch it off as
    // well.
    f.timers.advance(700);
    EXPECT_FALSE(f.stores.design.editor.state().isAutoSaving);
}

TEST(AutoSave, ARunThatThrowsIsAFailureAndTheNextTickRuns) {
    CapturedLog log;
    AutoSaveFixture f;
    bool throws = true;
    // Replaces the fixture's timer. The old one is destroyed by the assignment, so from here on a
    // tick reaches only this runner.
    f.timer = std::make_unique<AutoSaveTimer>(
        f.stores.settings, f.stores.design.editor, f.timers,
        [&](const AutoSaveTimer::RunRequest& r, std::function<void(AutoSaveResult)> done) {
            f.runs.push_back(r);
            r.onWriteStart();
            if (throws) {
                // Thrown after the write was announced and before done is stored. The timer thus
                // has its indicator on and will get no callback from this run, so it has to end
                // the run itself.
                throw std::runtime_error("thumbnail failed");
            }
            f.pending.push_back(std::move(done));
        });
    f.timers.advance(60'000);
    EXPECT_TRUE(log.saw("[App] auto-save failed thumbnail failed"));
    throws = false;
    f.timers.advance(60'000);
    // A second run proves that the throw did not leave the first one marked as in flight, which
    // would block this tick and those after it.
    ASSERT_EQ(f.runs.size(), 2u);
    f.finish("second");
    EXPECT_EQ(f.timer->fingerprint(), "second");
    f.timers.advance(700);
    EXPECT_FALSE(f.stores.design.editor.state().isAutoSaving);
}

TEST(AutoSave, IntervalChangeRestartsAndOffStops) {
    AutoSaveFixture f;
    f.timers.advance(30'000);
    // Half of the old minute has passed. The change starts a full new period, so the run comes
    // 120,000 ms from here, not after the 90,000 ms that would be left if the elapsed time
    // counted.
    f.stores.settings.setAutoSaveIntervalMin(2);
    f.timers.advance(119'999);
    EXPECT_TRUE(f.runs.empty());
    f.timers.advance(1);
    EXPECT_EQ(f.runs.size(), 1u);
    // Ends the open run first. Otherwise the lack of further runs could come from the in-flight
    // check and not from switching autosave off.
    f.finish();
    f.stores.settings.setAutoSaveEnabled(false);
    EXPECT_FALSE(f.timer->isRunning());
    f.timers.advance(10 * 60'000);
    EXPECT_EQ(f.runs.size(), 1u);
}

std::vector<std::string> backupFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The folder exists only once a backup was written, and a directory_iterator throws on a
    // missing folder. The order of the names is not specified, so callers should compare only
    // their number.
    if (std::filesystem::exists(folder / "autosave")) {
        for (const auto& e : std::filesystem::directory_iterator(folder / "autosave")) {
            names.push_back(e.path().filename().string());
        }
    }
    return names;
}

// A run hops between the workers and the interface thread; this lets every
// hop of the runs started so far happen.
void settleBackgroundWork() {
    // Each round waits for the workers and then delivers what they posted, which may start the
    // next worker job. One round would see only the first step of such a chain.
    for (int hop = 0; hop < 4; ++hop) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST(AutoSave, UnchangedDesignOnceAndAFolderRenameAloneIsBackedUp) {
    // Declared before the root, so that the folder is still there while the root is taken down.
    test::TempDir dir;
    RootFixture f([&](AppSeams& s) {
        s.desktopShell = true;
        s.appDataFolder = dir.path().string();
    });
    f.stores.settings.setAutoSaveIntervalMin(1);
    f.app->start();
    f.stores.design.editor.setDirty(true);
    f.timers.advance(60'000);
    settleBackgroundWork();
    EXPECT_EQ(backupFiles(dir.path()).size(), 1u);
    // The clock is moved by hand but the files are real, so the workers have to settle after each
    // step before the folder is counted.
    f.timers.advance(60'000);  // unchanged: skipped
    settleBackgroundWork();
    EXPECT_EQ(backupFiles(dir.path()).size(), 1u);
    LayerPatch rename;
    // Only a folder's name changes and no object does. The second file shows that the name is part
    // of what decides whether a design is unchanged.
    rename.name = "Bookshelf";
    f.stores.design.layers.updateLayer(0, rename);
    ASSERT_TRUE(f.stores.design.editor.state().isDirty);
    f.timers.advance(60'000);
    settleBackgroundWork();
    EXPECT_EQ(backupFiles(dir.path()).size(), 2u);
    f.timers.advance(700);
    EXPECT_FALSE(f.stores.design.editor.state().isAutoSaving);
}

TEST(PasteGuard, EnvelopesStayOutOfTextFields) {
    RootFixture f;
    f.app->start();
    auto* field = new QLineEdit(f.app.get());
    field->show();
    struct Case {
        const char* clipboard;
        bool blocked;
    };
    // A text is blocked only if it is an object whose "ciphertext" and "iv" are both strings. The
    // third case fails on the number, and "null" is valid JSON but no object, so both are pasted
    // as plain text.
    const std::vector<Case> cases = {
        {R"({"ciphertext":"abc","iv":"def"})", true},
        {"plain words", false},
        {R"({"ciphertext":"abc","iv":5})", false},
        {"null", false},
    };
    for (const Case& c : cases) {
        field->clear();
        // Clears the toast of the case before, so that the count below belongs to this case alone.
        f.app->toasts()->dismissAll();
        QGuiApplication::clipboard()->setText(c.clipboard);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "v");
        QApplication::sendEvent(field, &paste);
        EXPECT_EQ(field->text().isEmpty(), c.blocked) << c.clipboard;
        ASSERT_EQ(f.app->toasts()->toasts().size(), c.blocked ? 1u : 0u) << c.clipboard;
        if (c.blocked) {
            EXPECT_EQ(f.app->toasts()->toasts()[0].severity, ToastSeverity::Warning);
            EXPECT_EQ(f.app->toasts()->toasts()[0].duration, 2000);
            EXPECT_EQ(f.app->toasts()->toasts()[0].message, t("notify.clipboardPartPasteBlocked"));
        }
    }
}

// Counts the context-menu events that reach the widget. An event stopped on its way leaves seen at
// 0.
struct MenuCounter : QWidget {
    using QWidget::QWidget;
    int seen = 0;
    void contextMenuEvent(QContextMenuEvent*) override { ++seen; }
};

TEST(AppInput, PlatformContextMenusNeverOpen) {
    RootFixture f;
    auto* plain = new MenuCounter(f.app.get());
    auto* own = new QWidget(f.app.get());
    // The property is set on the parent and not on the widget that gets the event. The inner
    // widget's event must still arrive, so the check has to look at the parents too.
    own->setProperty("ownContextMenu", true);
    auto* inner = new MenuCounter(own);
    for (MenuCounter* w : {plain, inner}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(w, &event);
    }
    EXPECT_EQ(plain->seen, 0);
    EXPECT_EQ(inner->seen, 1);
}

TEST(AppDialogs, HelpOpensTheShortcutsDialogAndItsCloseButtonEndsIt) {
    RootFixture* root = nullptr;
    AppDialogs mounted;
    RootFixture f([&](AppSeams& seams) {
        seams.dialogs.shortcuts = [&root](QWidget* parent) -> QWidget* {
            return new ShortcutsDialog(root->stores.settings, root->stores.dialogs, parent);
        };
        // Keeps a copy, because the fixture moves the seams into the root and markMountedDialogs()
        // needs the list afterwards.
        mounted = seams.dialogs;
    });
    root = &f;
    MenuController menu(f.stores.design, f.stores.dialogs, {});
    EXPECT_FALSE(menu.isAvailable(MenuAction::OpenShortcuts));
    markMountedDialogs(menu, mounted);
    EXPECT_TRUE(menu.isAvailable(MenuAction::OpenShortcuts));
    // No factory was given for this dialog, so marking the mounted ones must leave its menu entry
    // unavailable.
    EXPECT_FALSE(menu.isAvailable(MenuAction::About));

    // The second round shows that reject() also reset the store. With the flag left on, choosing
    // the menu entry again would change nothing and the dialog would stay closed.
    for (int round = 0; round < 2; ++round) {
        menu.handleMenuAction(MenuAction::OpenShortcuts);
        QApplication::processEvents();
        auto* dialog = qobject_cast<ShortcutsDialog*>(f.app->dialogHost("shortcuts"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
        QApplication::processEvents();
        EXPECT_FALSE(f.stores.dialogs.state().shortcutsOpen);
        EXPECT_FALSE(dialog->isVisible());
    }
    // Both rounds used the same dialog: it is hidden on closing and shown again, not made anew.
    EXPECT_EQ(f.app->findChildren<ShortcutsDialog*>().size(), 1);
}

TEST(AppInput, DroppedProjectFilesGoThroughTheFlows) {
    CapturedLog log;
    RootFixture f;
    // The text file is passed over, the extension matches in capitals too, and only the first
    // project counts: the one log line names Shelf.TEVRO4 and not b.tevro.
    f.app->filesDropped({"/tmp/notes.txt", "/tmp/Shelf.TEVRO4", "/tmp/b.tevro"});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              "[App] opening dropped projects is not available yet: /tmp/Shelf.TEVRO4");
}

TEST(AppInput, StoreFeedbackReachesTheToasts) {
    RootFixture f;
    connectStoreFeedback(f.stores);
    // Calls the store's hook directly, as an operation of the store would, so the test covers the
    // wiring made by connectStoreFeedback() and not the reason for the toast.
    f.stores.design.objects.onToast({ToastSeverity::Warning, "Select 2 or more items", 1500});
    ASSERT_EQ(f.app->toasts()->toasts().size(), 1u);
    EXPECT_EQ(f.app->toasts()->toasts()[0].severity, ToastSeverity::Warning);
    EXPECT_EQ(f.app->toasts()->toasts()[0].duration, 1500);
    f.stores.cutList.setCutWidthMm(5);
    // The same wiring marks the design as changed when a cut-list setting does, so such a change
    // also counts for the close question and the autosave.
    EXPECT_TRUE(f.stores.design.editor.state().isDirty);
}

// Grouping parts of two folders moves them into the active one: the program's
// confirm dialog asks first, and No leaves the document and the history alone.
TEST(AppInput, GroupingAcrossFoldersAsksInTheConfirmDialog) {
    struct Case {
        const char* name;
        bool answer;
        bool grouped;
    };
    const std::vector<Case> cases = {{"no keeps everything", false, false},
                                     {"yes groups into the active folder", true, true}};
    for (const Case& c : cases) {
        RootFixture f;
        connectStoreFeedback(f.stores);
        DesignStores& d = f.stores.design;
        // The first part goes into the folder that is active at the start and the second into
        // "Legs", so the two selected parts lie in different folders.
        d.objects.addLumber();
        const int legs = d.layers.addLayer("Legs").id;
        d.layers.setActiveLayer(legs);
        d.objects.addLumber();
        const std::vector<std::string> ids = {d.objects.objects()[0]->id(),
                                              d.objects.objects()[1]->id()};
        d.editor.selectObjects(ids);
        // Set again after the selection, so that "Legs" is the target whatever selecting did to
        // the active folder.
        d.layers.setActiveLayer(legs);
        const std::size_t steps = d.history.state().undoStack.size();
        d.commands.groupSelected();
        ASSERT_TRUE(hasPendingQuestion()) << c.name;
        answerPendingQuestion(c.answer);
        EXPECT_FALSE(hasPendingQuestion()) << c.name;
        // Grouping and moving together make one undo step, so one undo takes back both. No adds no
        // step.
        EXPECT_EQ(d.history.state().undoStack.size(), steps + (c.grouped ? 1 : 0)) << c.name;
        for (const std::string& id : ids) {
            const ObjectRecord& r = d.objects.findObject(id)->record();
            EXPECT_EQ(r.groupId != 0, c.grouped) << c.name;
            // The second part was in "Legs" from the start, so after No it is the only one there.
            // After Yes both are.
            EXPECT_EQ(r.layerId == legs, c.grouped || id == ids[1]) << c.name;
        }
    }
}

TEST(StartupSteps, FailuresAreLoggedAndTheOthersStillRun) {
    CapturedLog log;
    std::vector<std::string> ran;
    RootFixture f([&](AppSeams& s) {
        s.loadUserStandardSets = [&](auto done) {
            ran.push_back("sets");
            done("broken file");
        };
        // Fails by throwing instead of through its callback. Both kinds of failure must end in the
        // log, and the step after it must still run.
        s.loadUserParts = [&](auto) { throw std::runtime_error("parts gone"); };
        s.loadPaintShelf = [&](auto done) {
            ran.push_back("shelf");
            // An empty text means success, so this step must leave no line in the log.
            done("");
        };
        s.loadJapaneseFont = [&] { ran.push_back("font"); };
    });
    f.app->start();
    // The parts step is missing because it throws before it could note itself. "shelf" behind it
    // proves that the throw did not end the start-up.
    EXPECT_EQ(ran, (std::vector<std::string>{"font", "sets", "shelf"}));
    EXPECT_TRUE(log.saw("[App] ユーザー定義規格セットの読み込みに失敗: broken file"));
    EXPECT_TRUE(log.saw("[App] ユーザー取り込みパーツの読み込みに失敗: parts gone"));
    EXPECT_FALSE(log.saw("[App] 塗料棚の読み込みに失敗"));
}

TEST(StartupSteps, AnswersAfterTheRootWentAreDropped) {
    CapturedLog log;
    std::function<void(const std::string&)> late;
    {
        // Keeps the callback beyond the life of the root. Called afterwards it must neither touch
        // the destroyed root nor log anything.
        RootFixture f([&](AppSeams& s) { s.loadUserParts = [&](auto done) { late = done; }; });
        f.app->start();
    }
    late("too late");
    EXPECT_FALSE(log.saw("[App] ユーザー取り込みパーツ"));
}

TEST(StartupSteps, LocalFontLookup) {
    struct Case {
        const char* family;
        std::optional<std::string> url;
        std::string error;
        bool queried;
        const char* logged;
        bool rebuilt;
    };
    // Only a family that starts with "local:" is looked up, and the rest is the name shown in the
    // log. No address and no error means not found, an error means the lookup failed, and only an
    // address leads to a rebuild of the meshes.
    const std::vector<Case> cases = {
        {"noto-sans-jp", {}, "", false, nullptr, false},
        {"local:Gone-Regular", std::nullopt, "", true,
         "[App] ローカルフォントが見つかりません: Gone-Regular", false},
        {"local:Bad", std::nullopt, "denied", true,
         "[App] ローカルフォントの読み込みに失敗: denied", false},
        {"local:Here", std::string("blob:here"), "", true, nullptr, true},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        bool queried = false, rebuilt = false;
        RootFixture f([&](AppSeams& s) {
            s.queryLocalFont = [&](const std::string&, auto done) {
                queried = true;
                done(c.url, c.error);
            };
            s.rebuildAllMeshes = [&] { rebuilt = true; };
        });
        // Set before start(), which is where the family is read and the lookup made.
        f.stores.settings.setText3dFontFamily(c.family);
        f.app->start();
        EXPECT_EQ(queried, c.queried) << c.family;
        EXPECT_EQ(rebuilt, c.rebuilt) << c.family;
        if (c.logged) {
            EXPECT_TRUE(log.saw(c.logged)) << c.family;
        }
        // The store ends up with just what the lookup gave, so it stays empty when the font was
        // not found, failed to load or was not asked for.
        EXPECT_EQ(f.stores.settings.state().text3dLocalFontUrl, c.url) << c.family;
    }
}

TEST(StartupSteps, StartupFileAndLanguageChanges) {
    struct FileCase {
        std::optional<std::string> file;
        bool opens;
    };
    // An empty path counts as no file, like a missing one. The welcome dialog then stays open;
    // only a real path closes it.
    for (const FileCase& c : std::vector<FileCase>{{std::string("/tmp/a.tevro4"), true},
                                                   {std::string(""), false},
                                                   {std::nullopt, false}}) {
        CapturedLog log;
        RootFixture f([&](AppSeams& s) {
            s.desktopShell = true;
            s.startupFile = [&] { return c.file; };
        });
        ASSERT_TRUE(f.stores.dialogs.state().welcomeOpen);
        f.app->start();
        EXPECT_EQ(f.stores.dialogs.state().welcomeOpen, !c.opens);
        EXPECT_EQ(log.saw("[App] opening projects is not available yet"), c.opens);
    }

    std::vector<std::string> regions;
    int rebuilds = 0;
    RootFixture f([&](AppSeams& s) {
        s.syncActiveSetWithLanguage = [&](const std::string& r) { regions.push_back(r); };
        s.rebuildAllMeshes = [&] { ++rebuilds; };
    });
    f.app->start();
    f.stores.design.editor.setStatusMessage("stale");
    const std::string before = I18n::getInstance().language();
    I18n::getInstance().setLanguage("en");
    I18n::getInstance().setLanguage("ja");
    EXPECT_EQ(regions, (std::vector<std::string>{"en-US", "ja-JP"}));
    EXPECT_EQ(rebuilds, 2);  // the length unit follows the language
    // A language change replaces the status text with the current tool's guide in the new
    // language. The "stale" message would otherwise stay in the old one.
    EXPECT_EQ(f.stores.design.editor.state().statusMessage, toolGuideText(ToolMode::Move));
    // The language is shared by the whole test program, so it is put back, and only after the
    // checks, because this call may report one more change.
    I18n::getInstance().setLanguage(before);
}

// A mesh rebuild that threw after a language change went without a word.
TEST(StartupSteps, ARebuildThatThrowsAfterALanguageChangeIsLogged) {
    CapturedLog log;
    RootFixture f([&](AppSeams& s) { s.rebuildAllMeshes = [] { throw std::runtime_error("no font"); }; });
    f.app->start();
    const std::string before = I18n::getInstance().language();
    // Picks the language that is not set now, so that a real change happens. Putting the old one
    // back rebuilds, and throws, once more.
    I18n::getInstance().setLanguage(before == "en" ? "ja" : "en");
    I18n::getInstance().setLanguage(before);
    EXPECT_TRUE(log.saw("[App] 言語切替後のメッシュ再構築に失敗: no font"));
}

// The user's sets in a standards folder of their own, loaded by the real root.
struct StandardSetsFixture {
    test::TempDir appData;
    DiskFileSystem disk;
    // Writes at once and calls done before returning, so the sets are on disk when the constructor
    // ends and no test has to wait for the queue.
    SaveQueue queue{[this](const std::string& path, const std::string& text, SaveQueue::Done done) {
        done(disk.writeText(path, text));
    }};
    // Uses the disk, the folder path and the queue declared above it, so it has to stay below
    // them.
    StandardSetFolder folder{&disk, appData.path(), queue};
    LocalStorage storage;
    StandardSetStore store{&storage};

    StandardSetsFixture() {
        // Saved in reverse, so that "user.a" before "user.b" in the loaded list shows an order
        // made by the loading and not by the saving.
        for (const char* id : {"user.b", "user.a"}) {
            StandardSet set;
            set.id = id;
            set.name = id;
            set.version = "4.0";
            set.region = "ja-JP";
            Standard narrow = PRESET_BASIC_SET.standards[10];  // an SPF 2x4
            // A copy of a built-in standard with its own id and size. The width and height of 0.05
            // and 0.03 are what the resize limit is compared with below.
            narrow.id = std::string(id) + ".narrow";
            narrow.size = {0.05, 0.03, 2};
            set.standards.push_back(narrow);
            folder.saveUserSet(set, [](auto, const std::string& error) { EXPECT_EQ(error, ""); });
        }
    }
};

TEST(StartupSteps, UserStandardSetsLoadBehindTheBuiltInOnesThenFollowTheLanguage) {
    StandardSetsFixture sets;
    // Written after the store was made, and it names a set that the store does not know yet. The
    // choice can therefore take effect only once the user's sets are loaded by start().
    sets.storage.setItem(ACTIVE_STANDARD_SET_KEY, "user.a");
    RootFixture f([&](AppSeams& s) { wireStandardSets(s, sets.store, sets.folder); });
    f.app->start();
    std::vector<std::string> ids;
    for (const StandardSetPtr& set : sets.store.state().sets) {
        ids.push_back(set->id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"preset.basic", "preset.basic.us", "preset.printerParts",
                                             "preset.printerParts.us", "user.a", "user.b"}));
    EXPECT_EQ(sets.store.state().activeSetId, "user.a") << "a Japanese user set stays";

    const std::string before = I18n::getInstance().language();
    I18n::getInstance().setLanguage("en");
    // The user's set belongs to "ja-JP", so changing to English leaves it for the built-in set of
    // the new region.
    EXPECT_EQ(sets.store.state().activeSetId, "preset.basic.us");
    I18n::getInstance().setLanguage(before);
}

TEST(StandardSetWiring, APartFromAUserStandardIsLimitedToItsWidth) {
    StandardSetsFixture sets;
    mergeUserStandardSets(sets.store, sets.folder.loadUserStandardSets().sets, "ja-JP");
    ModelEnvironment environment;
    environment.findStandard = standardFinder(sets.store);
    setModelEnvironment(environment);
    // Dereferenced without a check, so the merge above must have put "user.b" into the store.
    const Standard narrow = *sets.store.getStandard("user.b", "user.b.narrow");
    const auto lumber = modelFromPlain(applyStandardToObject(createLumberRecord(), narrow, "user.b"));
    const ResizeHandleConfig config = lumber->getResizeHandleConfig();
    // The environment is global and its finder refers to the local store. It is cleared before the
    // checks, because a failed ASSERT returns at once and would leave the finder behind for later
    // tests.
    setModelEnvironment({});
    ASSERT_TRUE(config.maxSize);
    EXPECT_EQ(config.maxSize->x, 0.05);
    EXPECT_EQ(config.maxSize->y, 0.03);
}

TEST(StandardSetWiring, PricesAreShownInTheActiveSetsCurrency) {
    LocalStorage storage;
    StandardSetStore store(&storage);
    ModelEnvironment environment;
    environment.activeStandardRegion = activeRegionReader(store);
    setModelEnvironment(environment);
    // The active set changes after the reader was installed. The two results differ, so the region
    // is read at each call and not kept from the start.
    store.setActiveSet("preset.basic.us");
    const std::string dollars = formatCurrency(1234.5);
    store.setActiveSet("preset.basic");
    const std::string yen = formatCurrency(1234.5);
    setModelEnvironment({});
    EXPECT_EQ(dollars, "$1,234.50");
    // Yen are shown without decimals, so 1234.5 is rounded up to 1,235, while dollars keep two
    // places.
    EXPECT_EQ(yen, "\u00a51,235");
}

TEST(StandardSetWiring, LegacyImportsMatchTheActiveSet) {
    LocalStorage storage;
    StandardSetStore store(&storage);
    SceneProjectHooks hooks;
    // Without the hook an import simply has no active set, so code that uses the options has to
    // allow for that.
    EXPECT_FALSE(hooks.legacyImportOptions().activeSet);
    hooks.activeStandardSet = [&store] { return activeStandardSetOf(store); };
    // Chosen after the hook was set, so the hook must ask the store when the options are built.
    // Comparing all the standards then shows that the set comes with its contents and not just its
    // id.
    store.setActiveSet("preset.basic.us");
    const auto options = hooks.legacyImportOptions();
    ASSERT_TRUE(options.activeSet);
    EXPECT_EQ(options.activeSet->id, "preset.basic.us");
    EXPECT_EQ(options.activeSet->standards, PRESET_BASIC_US_SET.standards);
}

}  // namespace
}  // namespace tevro
