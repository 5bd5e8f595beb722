// The project commands against a running host: where Save writes and when it
// asks, what a cancelled or failed save leaves behind, opening by dialog, by
// path, samples and dropped files, the leave question, queued saves and the
// overlap check on save.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"
#include "core/records/recordFactories.h"
#include "projectTesting.h"

namespace tevro {
namespace {

using test::answerFileDialog;
using test::CapturedConsole;
using test::waitUntil;

// Fixture for driving the project commands from start to answer. A test starts a command on flows,
// answers the dialog or question it raises, waits for the callback, and then compares the design,
// the toasts, the recent list and the file on disk. The order matters: a command waiting for a
// dialog does not call back until that dialog has been answered.
class ProjectFlowsTest : public ::testing::Test, public test::ProjectWorld {
  protected:
    // As the application root does at start-up.
    void SetUp() override {
        // The folder arrives through a callback, so the set-up waits for it here. A failed ASSERT
        // in SetUp makes gtest skip the test body, so no test runs without its documents folder.
        Awaited<std::optional<std::string>> made;
        files.ensureUserDocumentsDir(made.callback());
        ASSERT_TRUE(made.wait());
        ASSERT_EQ(*made.value, documentsFolder());
    }

    // Starts a save, answers the file dialog if one is expected, and then waits for the result.
    // Leaving choose empty cancels the dialog. Set expectDialog whenever the save is going to ask,
    // because otherwise nothing answers the dialog and the wait fails. Through seen a test gets
    // what the dialog showed.
    SaveResult save(bool saveAs, const std::optional<std::string>& choose = std::nullopt,
                    bool expectDialog = false, std::optional<test::SeenDialog>* seen = nullptr) {
        Awaited<SaveResult> result;
        flows.saveProject(saveAs, result.callback());
        if (expectDialog) {
            auto dialog = answerFileDialog(choose);
            EXPECT_TRUE(dialog) << "no save dialog";
            if (seen) {
                *seen = dialog;
            }
        }
        EXPECT_TRUE(result.wait());
        // A callback that did not come counts as Failed, so a timeout cannot pass for a successful
        // save.
        return result.value.value_or(SaveResult::Failed);
    }

    // Takes the command as a function, so that one wait serves opening by path, sample, backup,
    // drop and dialog. The function runs before the wait, which lets a test answer a dialog inside
    // it.
    OpenResult open(const std::function<void(std::function<void(OpenResult)>)>& start) {
        Awaited<OpenResult> result;
        start(result.callback());
        EXPECT_TRUE(result.wait());
        return result.value.value_or(OpenResult::Failed);
    }

    void addBoard() { design.objects.addObject(ObjectType::Board); }

    // Reads the file back through the project parser, so the checks see what was written and not
    // what is in memory. A file that does not parse fails the test and gives an empty project.
    ProjectFile onDisk(const std::string& file) {
        auto read = parseProjectJson(test::readFile(file));
        EXPECT_TRUE(read) << read.error;
        return read ? *read.project : ProjectFile{};
    }

    // A small valid project file with `count` boards.
    std::string writeProject(const std::string& name, int count, const std::string& root = "棚") {
        // The name serves as the file name and as the prefix of the ids: "good.tevro4" with two
        // boards gets the ids "good.tevro40" and "good.tevro41", at x 0 and 1. The root folder's
        // name differs from that of a fresh design, so a test can tell that it came from the file.
        ProjectFile project;
        for (int i = 0; i < count; ++i) {
            project.objects.push_back(createBoardRecord(Json{
                {"id", name + std::to_string(i)}, {"position", {{"x", i}, {"y", 0}, {"z", 0}}}}));
        }
        LayerRecord layer = createDefaultLayer();
        layer.name = root;
        project.layers = std::vector<LayerRecord>{layer};
        const std::string file = path(name);
        test::writeFile(file, stringifyProject(project));
        return file;
    }
};

TEST_F(ProjectFlowsTest, UntitledSaveOffersTheRootNameAndNamesTheRootAfterTheFile) {
    addBoard();
    ASSERT_EQ(rootName(), "無題");
    std::optional<test::SeenDialog> seen;
    const std::string chair = path("chair.tevro4");
    EXPECT_EQ(save(false, chair, true, &seen), SaveResult::Saved);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->save);
    EXPECT_EQ(seen->title, "名前を付けて保存");
    // Nothing has been saved or opened yet, so the dialog starts in the documents folder, with the
    // root folder's name as the file name.
    EXPECT_EQ(seen->startPath, documentsFolder() + "/無題.tevro4");
    EXPECT_EQ(seen->filters, QStringList{"Tevrona V4 プロジェクトファイル (*.tevro4)"});

    EXPECT_EQ(rootName(), "chair");
    // The new root name has to be in the file too, so the rename must come before the project text
    // is built.
    EXPECT_EQ(onDisk(chair).layers->front().name, "chair");
    EXPECT_EQ(onDisk(chair).objects.size(), 1u);
    EXPECT_EQ(bound(), chair);
    // The rename is an undoable step of its own, yet it must not leave the design dirty after the
    // save.
    EXPECT_FALSE(dirty());
    ASSERT_FALSE(recent.state().list.empty());
    EXPECT_EQ(recent.state().list.front().path, chair);
    EXPECT_EQ(recent.state().list.front().thumbnail, hooks.thumbnail);
    EXPECT_EQ(toasts.messages(), std::vector<std::string>{"保存しました"});
    EXPECT_EQ(toasts.shown.back().options.severity, ToastSeverity::Success);
    EXPECT_EQ(toasts.shown.back().options.duration, 1500);
    // The folder is remembered for the next project dialog.
    EXPECT_EQ(storage.getItem("tevro4.lastDir.project"), host.root.path().string());
}

TEST_F(ProjectFlowsTest, BoundSaveAsksNothingAndSaveAsAlwaysAsks) {
    const std::string first = path("first.tevro4");
    addBoard();
    ASSERT_EQ(save(false, first, true), SaveResult::Saved);
    addBoard();
    // No dialog is expected here; if one came up it would stay unanswered and the wait in save()
    // would fail.
    EXPECT_EQ(save(false), SaveResult::Saved);
    EXPECT_EQ(test::visibleFileDialog(), nullptr);
    EXPECT_EQ(onDisk(first).objects.size(), 2u);

    const std::string second = path("second.tevro4");
    std::optional<test::SeenDialog> seen;
    EXPECT_EQ(save(true, second, true, &seen), SaveResult::Saved);
    // A named root folder keeps its name; the dialog starts in the last folder.
    EXPECT_EQ(seen->startPath, path("first.tevro4"));
    // Save As moves the binding to the new path and puts that path at the front of the recent
    // list.
    EXPECT_EQ(bound(), second);
    EXPECT_EQ(recent.state().list.front().path, second);
}

TEST_F(ProjectFlowsTest, CancellingTheDialogKeepsTheDesignDirtyAndSaysNothing) {
    addBoard();
    EXPECT_EQ(save(false, std::nullopt, true), SaveResult::Cancelled);
    EXPECT_TRUE(dirty());
    EXPECT_FALSE(bound());
    EXPECT_TRUE(toasts.shown.empty());
    // The root folder takes the file's name once a path has been chosen, so a cancelled dialog
    // must leave the old name.
    EXPECT_EQ(rootName(), "無題");
}

TEST_F(ProjectFlowsTest, OfferedFileNamesComeFromTheRootFolder) {
    // Characters that file names cannot carry everywhere become one underscore apiece, so the
    // quote and the two angle brackets at the end of the last name give three. A name of nothing
    // but dots and spaces falls back to "untitled", while a space inside a name stays.
    const struct {
        std::string root;
        std::string offered;
    } cases[] = {{"a/b:c", "a_b_c.tevro4"},
                 {" . .. ", "untitled.tevro4"},
                 {"本棚 v2", "本棚 v2.tevro4"},
                 {"x*y?z|w\"<>", "x_y_z_w___.tevro4"}};
    for (const auto& c : cases) {
        LayerPatch patch;
        patch.name = c.root;
        design.layers.updateLayer(0, patch);
        std::optional<test::SeenDialog> seen;
        // Cancelling keeps the design unbound, so the next pass gets a dialog again.
        EXPECT_EQ(save(false, std::nullopt, true, &seen), SaveResult::Cancelled);
        ASSERT_TRUE(seen);
        EXPECT_EQ(std::filesystem::path(seen->startPath).filename().string(), c.offered) << c.root;
    }
}

TEST_F(ProjectFlowsTest, ABrokenRecentEntryKeepsTheBoundPath) {
    const std::string good = writeProject("good.tevro4", 2);
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(good, done); }), OpenResult::Opened);
    ASSERT_EQ(bound(), good);
    const std::string broken = path("broken.tevro4");
    // The text stops inside the objects array, so it is not even complete JSON.
    test::writeFile(broken, "{\"version\":1,\"objects\":[");
    // Entered beforehand, so that the check further down shows whether the failed open takes the
    // entry off the list.
    recent.addRecentFile(broken);
    CapturedConsole console;

    EXPECT_EQ(open([&](auto done) { flows.openProjectFromPath(broken, done); }),
              OpenResult::Failed);
    EXPECT_EQ(toasts.messages().back(), "開けませんでした");
    EXPECT_EQ(toasts.shown.back().options.duration, 0);
    EXPECT_TRUE(console.saw("openProjectFromPath failed"));
    EXPECT_EQ(bound(), good);
    EXPECT_EQ(design.objects.objects().size(), 2u);
    EXPECT_EQ(recent.state().list.front().path,
              broken);  // it is there, just not readable as a design

    // The failed open must not have moved the binding: this save goes to the good file without
    // asking, and the two boards from that file plus the new one make three.
    addBoard();
    EXPECT_EQ(save(false), SaveResult::Saved);
    EXPECT_EQ(onDisk(good).objects.size(), 3u);
}

TEST_F(ProjectFlowsTest, AMissingRecentFileLeavesTheListWithAWarning) {
    const std::string gone = path("gone.tevro4");
    // No file is ever written at this path. A missing file ends as NotFound and loses its entry,
    // while one that exists but cannot be read ends as Failed and keeps it.
    recent.addRecentFile(gone);
    EXPECT_EQ(open([&](auto done) { flows.openProjectFromPath(gone, done); }),
              OpenResult::NotFound);
    EXPECT_TRUE(recent.state().list.empty());
    EXPECT_EQ(toasts.shown.back().options.severity, ToastSeverity::Warning);
    EXPECT_EQ(toasts.shown.back().options.duration, 3500);
}

TEST_F(ProjectFlowsTest, OpenedFilesAreCleanWithNothingToUndo) {
    addBoard();
    const std::string file = writeProject("shelf.tevro4", 3);
    // Dirty: the question offers no saving, only discarding.
    Awaited<OpenResult> result;
    // Called directly and not through open(), because the question has to be answered between the
    // start and the wait.
    flows.openProjectFromPath(file, result.callback());
    ASSERT_TRUE(questions.answer(true));
    ASSERT_TRUE(result.wait());
    EXPECT_EQ(*result.value, OpenResult::Opened);
    EXPECT_EQ(questions.shown.back().confirmLabel, "破棄して開く");
    // Without a discard label the question has two answers, so a plain true or false settles it.
    EXPECT_FALSE(questions.shown.back().discardLabel);

    // Three and not four: the file replaces the design and is not added to it.
    EXPECT_EQ(design.objects.objects().size(), 3u);
    EXPECT_EQ(rootName(), "棚");
    EXPECT_FALSE(dirty());
    // The board added before the open belongs to the replaced design, so no undo step may bring it
    // back.
    EXPECT_FALSE(design.history.canUndo());
    EXPECT_EQ(bound(), file);
    EXPECT_EQ(recent.state().list.front().path, file);
    EXPECT_EQ(toasts.messages().back(), "開きました");
    EXPECT_TRUE(hooks.restored);
}

TEST_F(ProjectFlowsTest, DecliningTheDiscardQuestionKeepsTheDesign) {
    addBoard();
    const std::string file = writeProject("other.tevro4", 3);
    Awaited<OpenResult> result;
    flows.openProjectFromPath(file, result.callback());
    ASSERT_TRUE(questions.answer(false));
    ASSERT_TRUE(result.wait());
    EXPECT_EQ(*result.value, OpenResult::Cancelled);
    // The one board is the one added above; none of the file's three came in.
    EXPECT_EQ(design.objects.objects().size(), 1u);
    EXPECT_TRUE(dirty());
}

TEST_F(ProjectFlowsTest, SamplesAndBackupsOpenUnboundAndStayOutOfTheRecentList) {
    const std::string sample = writeProject("sample.tevro4", 1);
    EXPECT_EQ(open([&](auto done) { flows.handleOpenSample(sample, done); }), OpenResult::Opened);
    // Unbound, so that a later save cannot write over the sample. The backup below follows the
    // same rule.
    EXPECT_FALSE(bound());
    EXPECT_TRUE(recent.state().list.empty());
    const std::string backup = writeProject("k__1.tevro4", 2);
    EXPECT_EQ(open([&](auto done) { flows.handleOpenBackup(backup, done); }), OpenResult::Opened);
    EXPECT_FALSE(bound());
    EXPECT_TRUE(recent.state().list.empty());
    // Save asks for a new file.
    addBoard();
    // With no bound path even a plain save has to raise the dialog; cancelling it is enough to
    // prove that it asked.
    EXPECT_EQ(save(false, std::nullopt, true), SaveResult::Cancelled);
}

TEST_F(ProjectFlowsTest, LegacyAndPlainJsonFilesAreNeverWrittenBack) {
    const auto legacy = test::sourceRoot() / "core/project/data/legacy/folders.tevro";
    // Works on a copy in the test's own folder, so the legacy file in the source tree stays
    // untouched.
    const std::string copy = path("old.tevro");
    test::writeFile(copy, test::readFile(legacy));
    EXPECT_EQ(open([&](auto done) { flows.openProjectFromPath(copy, done); }), OpenResult::Opened);
    EXPECT_FALSE(bound());
    // A legacy file gives its root folder the file name without the extension, so "old.tevro"
    // becomes "old".
    EXPECT_EQ(rootName(), "old");
    // Unlike a sample or a backup, a legacy file does enter the recent list although it is not
    // bound.
    EXPECT_EQ(recent.state().list.front().path, copy);

    // Written by the same helper as the .tevro4 files, which do bind, so it is the extension that
    // makes the difference.
    const std::string json = writeProject("plain.json", 1);
    EXPECT_EQ(open([&](auto done) { flows.openProjectFromPath(json, done); }), OpenResult::Opened);
    EXPECT_FALSE(bound());
}

TEST_F(ProjectFlowsTest, TheOpenDialogBindsProjectsAndRefusesMalformedFiles) {
    const std::string good = writeProject("good.tevro4", 2);
    // The dialog is answered inside the start function, since open() begins to wait as soon as
    // that function returns.
    EXPECT_EQ(open([&](auto done) {
                  flows.openProject(done);
                  auto seen = answerFileDialog(good);
                  ASSERT_TRUE(seen);
                  EXPECT_EQ(seen->title, "プロジェクトを開く");
                  EXPECT_EQ(seen->filters,
                            QStringList{"Tevrona プロジェクトファイル (*.tevro4 *.tevro *.json)"});
              }),
              OpenResult::Opened);
    EXPECT_EQ(bound(), good);

    const std::string bad = path("bad.tevro4");
    // Valid JSON, but the objects are a text instead of a list. That refuses the whole file,
    // whereas a single entry that does not read is merely left out, as the next test shows.
    test::writeFile(bad, R"({"version":1,"objects":"none"})");
    // Taken before the failed open, so that comparing fingerprints covers the whole content and
    // not just the number of objects.
    const ProjectContent before = flows.currentContent();
    CapturedConsole console;
    EXPECT_EQ(open([&](auto done) {
                  flows.openProject(done);
                  answerFileDialog(bad);
              }),
              OpenResult::Failed);
    EXPECT_EQ(toasts.messages().back(), "開けませんでした");
    EXPECT_TRUE(console.saw("openProject failed"));
    EXPECT_EQ(projectFingerprint(flows.currentContent()), projectFingerprint(before));
    EXPECT_EQ(bound(), good);
    // The refused file must not get ahead of the good one in the recent list.
    EXPECT_EQ(recent.state().list.front().path, good);
}

// A folder with a number for its colour and an object with a text for its size
// used to refuse the whole design; now they are left out, named in one warning,
// and the design opens unbound so that Save cannot overwrite what was left out.
TEST_F(ProjectFlowsTest, EntriesThatDoNotReadAreLeftOutAndSaveAsksForANewPath) {
    // Two entries do not read: the second folder, with a number as its colour, and the second
    // object, with a text as its size. Their neighbours are sound and must survive.
    const std::string text =
        R"({"version":1,"layers":[{"id":0,"name":"棚"},{"id":1,"name":"脚","color":5,"parentId":0},)"
        R"({"id":2,"name":"天板","parentId":0}],"objects":[{"id":"a","type":"board","layerId":2},)"
        R"({"id":"b","type":"board","size":"big"},{"id":"c","type":"lumber"}]})";
    const std::string file = path("partly.tevro4");
    test::writeFile(file, text);
    EXPECT_EQ(open([&](auto done) { flows.openProjectFromPath(file, done); }), OpenResult::Opened);

    const ProjectContent content = flows.currentContent();
    ASSERT_EQ(content.records.size(), 2u);
    EXPECT_EQ(content.records[0].id, "a");
    EXPECT_EQ(content.records[1].id, "c");
    ASSERT_EQ(content.layers.size(), 2u);
    // The folder that was third in the file moves up to index 1 once the one before it is left
    // out.
    EXPECT_EQ(content.layers[1].name, "天板");
    // The warning counts entries by their place in the file, from zero, so the folder left out is
    // layers[1] even though another folder now has that index. Searching the toasts keeps the
    // check free of the order in which they were shown.
    const auto warning = std::find_if(toasts.shown.begin(), toasts.shown.end(), [](const auto& t) {
        return t.message.find("layers[1]: ") != std::string::npos;
    });
    ASSERT_NE(warning, toasts.shown.end());
    EXPECT_EQ(warning->options.severity, ToastSeverity::Warning);
    EXPECT_NE(warning->message.find("objects[1]: "), std::string::npos) << "one warning names both";
    EXPECT_FALSE(bound());

    addBoard();
    const std::string copy = path("copy.tevro4");
    // The save needs a new path because the open left the design unbound, and the partly read file
    // must keep its exact text.
    EXPECT_EQ(save(false, copy, /*expectDialog=*/true), SaveResult::Saved);
    EXPECT_EQ(test::readFile(file), text);
}

TEST_F(ProjectFlowsTest, NewWithoutChangesAsksNothingAndUnbinds) {
    const std::string file = writeProject("a.tevro4", 2);
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(file, done); }), OpenResult::Opened);
    // Moved off the value a new design gets, so that the check for Medium below proves a reset.
    // The change does not make the design dirty either, or a question would come up.
    textSize.setTextSize(AnnotationTextSize::Large);
    Awaited<bool> created;
    flows.newProjectCommand(created.callback());
    ASSERT_TRUE(created.wait());
    EXPECT_TRUE(*created.value);
    EXPECT_TRUE(questions.shown.empty());
    EXPECT_TRUE(design.objects.objects().empty());
    EXPECT_FALSE(bound());
    EXPECT_FALSE(dirty());
    EXPECT_EQ(textSize.state().textSize, AnnotationTextSize::Medium);
    EXPECT_EQ(hooks.calls.back(), "goHome");
}

TEST_F(ProjectFlowsTest, TheLeaveQuestionTable) {
    // Saying yes to discarding gives leave to go but clears nothing, so the design is still dirty
    // afterwards. Choosing to save and then cancelling the file dialog counts as staying. A
    // completed save is the one case here that ends clean.
    const struct {
        LeaveReason reason;
        std::string answer;
        std::optional<std::string> dialogChoice;  // nullopt: cancel the save dialog
        bool mayLeave;
        bool dirtyAfter;
    } cases[] = {
        {LeaveReason::Close, "cancel", {}, false, true},
        {LeaveReason::New, "discard", {}, true, true},
        {LeaveReason::Open, "save", std::nullopt, false, true},
        {LeaveReason::Close, "save", "leave.tevro4", true, false},
    };
    for (const auto& c : cases) {
        // Unbound in every pass, so that the answer "save" has to go through the file dialog.
        dialogs.setLastSavedPath(std::nullopt);
        addBoard();
        Awaited<bool> result;
        flows.confirmLeaveProject(c.reason, result.callback());
        ASSERT_TRUE(questions.answer(c.answer));
        if (c.answer == "save") {
            answerFileDialog(c.dialogChoice ? std::optional(path(*c.dialogChoice)) : std::nullopt);
        }
        ASSERT_TRUE(result.wait());
        EXPECT_EQ(*result.value, c.mayLeave) << c.answer;
        EXPECT_EQ(dirty(), c.dirtyAfter) << c.answer;
        EXPECT_EQ(questions.shown.back().title, "未保存の変更");
        // A discard label makes this a question with three answers, unlike the one asked when
        // opening by path.
        EXPECT_TRUE(questions.shown.back().discardLabel);
    }
    // The wording depends on the reason: the first pass closes the program, the second starts a
    // new design.
    EXPECT_NE(questions.shown[0].message, questions.shown[1].message);
}

TEST_F(ProjectFlowsTest, DroppedFilesOpenUnboundAndShowTheReadersMessage) {
    const std::string bound1 = writeProject("bound.tevro4", 1);
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(bound1, done); }),
              OpenResult::Opened);
    CapturedConsole console;
    // The bytes begin like a PNG image, so the parser finds no JSON and its own message becomes
    // the second line of the toast.
    EXPECT_EQ(
        open([&](auto done) { flows.openDroppedFile("photo.png", "\x89PNG\r\n\x1a\n....", done); }),
        OpenResult::Failed);
    EXPECT_EQ(toasts.messages().back(),
              "プロジェクトを開けませんでした\n" + std::string(PROJECT_NOT_JSON_MESSAGE));
    EXPECT_TRUE(console.saw("[Viewport] File open failed:"));
    EXPECT_EQ(bound(), bound1);
    EXPECT_EQ(design.objects.objects().size(), 1u);

    // The command gets a name and the text but no path, so there is nothing to bind to, and the
    // earlier binding has to go as well.
    const std::string text = test::readFile(writeProject("dropped.tevro4", 4));
    EXPECT_EQ(open([&](auto done) { flows.openDroppedFile("dropped.tevro4", text, done); }),
              OpenResult::Opened);
    EXPECT_EQ(design.objects.objects().size(), 4u);
    EXPECT_FALSE(bound());
    EXPECT_EQ(toasts.messages().back(), "プロジェクトを読み込みました");
    EXPECT_EQ(toasts.shown.back().options.duration, 3000);
}

// The view takes any file; one past the reader's limit used to be read whole
// on the interface thread before anything looked at its size.
TEST_F(ProjectFlowsTest, ADroppedHugeFileIsRefusedBeforeItIsReadAndTheDesignStays) {
    const std::string kept = writeProject("kept.tevro4", 2);
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(kept, done); }), OpenResult::Opened);
    const std::string huge = path("huge.tevro4");
    test::writeFile(huge, "{");
    // 2 << 30 is 2147483648 bytes, which the message gives as 2048 MB.
    std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);  // sparse: no room taken
    CapturedConsole console;
    EXPECT_EQ(open([&](auto done) { flows.openDroppedPath(huge, done); }), OpenResult::Failed);
    EXPECT_EQ(toasts.messages().back(),
              "プロジェクトを開けませんでした\n" + projectTooLargeMessage(std::uint64_t{2} << 30));
    EXPECT_EQ(projectTooLargeMessage(std::uint64_t{2} << 30),
              "ファイルが大きすぎて開けません (2048 MB)。");
    EXPECT_TRUE(console.saw("[Viewport] File open failed:"));
    // The refusal leaves design, binding and clean state as the earlier open made them.
    EXPECT_EQ(design.objects.objects().size(), 2u);
    EXPECT_EQ(bound(), kept);
    EXPECT_FALSE(dirty());

    // A file that opens is read off the interface thread and opened as dropped.
    const std::string dropped = writeProject("dropped.tevro4", 3);
    EXPECT_EQ(open([&](auto done) { flows.openDroppedPath(dropped, done); }), OpenResult::Opened);
    EXPECT_EQ(design.objects.objects().size(), 3u);
    EXPECT_FALSE(bound());
}

// A file still being read when another design comes in must not replace it.
TEST_F(ProjectFlowsTest, ADropStillReadingWhenAnotherDesignOpensIsDropped) {
    const std::string dropped = writeProject("slow.tevro4", 3);
    std::optional<OpenResult> result;
    // Called directly, because the new design has to start between this call and its answer.
    flows.openDroppedPath(dropped, [&](OpenResult r) { result = r; });
    flows.newProject();  // before the read can have come back
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // The overtaken drop still answers, and as Cancelled, so a caller waiting on it is not left
    // hanging and does not take it for an error.
    EXPECT_EQ(*result, OpenResult::Cancelled);
    EXPECT_TRUE(design.objects.objects().empty());
}

TEST_F(ProjectFlowsTest, CutListSettingsFollowTheOpenedFile) {
    cutList.setCutWidthMm(5);
    cutList.setPackingMode(PackingMode::Shelf);
    // A dirty design would raise the discard question, which open() does not answer.
    design.editor.setDirty(false);  // as after a save
    const std::string plain = writeProject("plain.tevro4", 1);
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(plain, done); }), OpenResult::Opened);
    // A file without a cut list leaves the current settings alone: the width stays 5 and the
    // packing mode Shelf.
    EXPECT_EQ(cutList.state().cutWidthMm, 5);
    EXPECT_EQ(cutList.state().packingMode, PackingMode::Shelf);
    EXPECT_FALSE(hooks.pendingLayouts);

    ProjectFile project = onDisk(plain);
    // Only the width and one placement are filled in. The packing mode keeps its default, so the
    // change from Shelf to Adjacent below shows that a cut list in the file replaces the mode too.
    project.cutList = ProjectCutList{};
    project.cutList->cutWidthMm = 2;
    project.cutList->layouts = {{0, "p", 0.1, 0.2, false, true}};
    test::writeFile(plain, stringifyProject(project));
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(plain, done); }), OpenResult::Opened);
    EXPECT_EQ(cutList.state().cutWidthMm, 2);
    EXPECT_EQ(cutList.state().packingMode, PackingMode::Adjacent);
    ASSERT_TRUE(hooks.pendingLayouts);
    EXPECT_EQ(hooks.pendingLayouts->size(), 1u);
    // Taking over the file's settings must not count as an edit.
    EXPECT_FALSE(dirty());
}

// Until the cut list and the paint shelf exist, what a file brought of them
// goes back into it on the next save.
TEST_F(ProjectFlowsTest, CutListPlacementsAndPaintsSurviveASave) {
    // This local hides the fixture's path() function for the rest of the test.
    const std::string path = writeProject("kept.tevro4", 1);
    ProjectFile project = onDisk(path);
    project.cutList = ProjectCutList{};
    project.cutList->layouts = {{0, "p", 0.1, 0.2, false, true}};
    project.cutList->baseOverrides = std::vector<CutListBaseOverride>{{}};
    project.cutList->baseOverrides->front().standardKey = "spf-2x4";
    project.cutList->baseOverrides->front().baseId = 7;
    project.cutList->baseOverrides->front().customLengthMm = 1820;
    project.cutList->cutCountOverride = 12;
    project.paint = ProjectPaint{Json{{"id", "shelf"}, {"paints", Json::array({{{"id", "oak"}}})}}};
    test::writeFile(path, stringifyProject(project));
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(path, done); }), OpenResult::Opened);

    // Marked dirty by hand, so the design stays as the file brought it and a difference after the
    // save can come from nothing but opening and saving.
    design.editor.setDirty(true);
    ASSERT_EQ(save(false), SaveResult::Saved);
    const ProjectFile saved = onDisk(path);
    ASSERT_TRUE(saved.cutList);
    EXPECT_EQ(saved.cutList->layouts, project.cutList->layouts);
    EXPECT_EQ(saved.cutList->baseOverrides, project.cutList->baseOverrides);
    EXPECT_EQ(saved.cutList->cutCountOverride, 12);
    ASSERT_TRUE(saved.paint);
    EXPECT_EQ(saved.paint->snapshot, project.paint->snapshot);

    // A new design starts without them.
    flows.newProject();
    // What the earlier file brought must not leak into the next design's first save.
    EXPECT_TRUE(hooks.serializeLayouts().empty());
    EXPECT_EQ(hooks.paintSnapshot(), Json::object());
}

TEST_F(ProjectFlowsTest, LegacyStockLengthsAreNotLostAtTheFirstSave) {
    const std::string legacy = path("stock.tevro");
    test::writeFile(legacy,
                    test::readFile(std::string(TEVRO_TEST_DIR) + "/data/legacyStockLengths.tevro"));
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(legacy, done); }), OpenResult::Opened);
    ASSERT_EQ(design.objects.objects().size(), 3u);
    // The overrides are compared by this exact text, so the six decimals in it matter.
    const std::string key = "2x4材,Lumber,0.089000,0.089000,1.820000";

    const std::string saved = path("stock.tevro4");
    // A legacy file opens unbound, so its first save asks for a path.
    ASSERT_EQ(save(false, saved, true), SaveResult::Saved);
    ProjectFile file = onDisk(saved);
    ASSERT_TRUE(file.cutList);
    // Both lengths share one key and are told apart by the second value, 1 and 2.
    const std::vector<CutListBaseOverride> lengths{{key, 1, 1200}, {key, 2, 900}};
    EXPECT_EQ(file.cutList->baseOverrides, lengths);
    EXPECT_EQ(file.cutList->layouts.size(), 3u) << "the placements beside them";

    // Opened again, they are the file's own and stay through the next save.
    ASSERT_EQ(open([&](auto done) { flows.openProjectFromPath(saved, done); }), OpenResult::Opened);
    design.editor.setDirty(true);
    ASSERT_EQ(save(false), SaveResult::Saved);
    file = onDisk(saved);
    ASSERT_TRUE(file.cutList);
    EXPECT_EQ(file.cutList->baseOverrides, lengths);

    // A new design has none.
    flows.newProject();
    EXPECT_TRUE(hooks.pendingLegacyBaseOverrides().empty());
    EXPECT_EQ(flows.currentContent().cutList.baseOverrides, std::vector<CutListBaseOverride>{});
}

// The file size limit stops the write after the first half of the bytes, as a
// full disk would.
struct FileSizeLimit {
    // Lowers the soft limit alone; the hard limit stays, so an ordinary process may raise the soft
    // one again afterwards. SIGXFSZ ends the process by default, so it is ignored before the limit
    // drops, and a write past the limit then returns an error. Both settings hold for the whole
    // process, so keep the object's life short.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = _old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undoes the steps in reverse: the limit goes up first and the signal handler comes back
    // second, so no write can meet the low limit with the default handler in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _handler);
    }
    rlimit _old{};
    void (*_handler)(int) = nullptr;
};

TEST_F(ProjectFlowsTest, AWriteThatFailsHalfwayLeavesThePreviousFileWhole) {
    const std::string file = path("whole.tevro4");
    addBoard();
    ASSERT_EQ(save(false, file, true), SaveResult::Saved);
    const std::string previous = test::readFile(file);
    // Forty boards more make the new text far longer than the old, which the size check below
    // depends on.
    for (int i = 0; i < 40; ++i) {
        addBoard();
    }
    const std::size_t newSize =
        buildProjectJson(flows.currentContent(), {}, hooks.thumbnail).json.size();
    // With the new text more than twice as long, half of it is at least the length of the old
    // file. A write straight into that file would therefore have replaced all of it before
    // failing.
    ASSERT_GT(newSize, 2 * previous.size());
    CapturedConsole console;
    SaveResult result;
    {
        // The limit lasts to the end of this block, so the file checks and the second save run
        // without it.
        FileSizeLimit limit(newSize / 2);
        result = save(false);
    }
    EXPECT_EQ(result, SaveResult::Failed);
    EXPECT_EQ(test::readFile(file), previous);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(bound(), file);
    EXPECT_EQ(toasts.messages().back(), "保存に失敗しました");
    EXPECT_EQ(toasts.shown.back().options.duration, 0);
    EXPECT_TRUE(console.saw("saveProject failed"));
    // Only the file itself is left in the folder: no temporary beside it.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(host.root.path())) {
        entries += e.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(entries, 1u);
    // The next save, with room again, writes the new state.
    EXPECT_EQ(save(false), SaveResult::Saved);
    // The first board and the forty added later: the failed save lost none of them.
    EXPECT_EQ(onDisk(file).objects.size(), 41u);
}

TEST_F(ProjectFlowsTest, SavesQueueAndTheNewestStateWins) {
    const std::string file = path("queue.tevro4");
    addBoard();
    ASSERT_EQ(save(false, file, true), SaveResult::Saved);
    // Cleared so that the count below covers just the three saves that follow.
    toasts.shown.clear();

    std::vector<SaveResult> results;
    addBoard();
    // Three saves start without a wait between them, with two, three and four boards in the
    // design. The first one runs and the others queue behind it.
    flows.saveProject(false, [&](SaveResult r) { results.push_back(r); });
    EXPECT_TRUE(flows.isSaving());
    addBoard();
    flows.saveProject(false, [&](SaveResult r) { results.push_back(r); });
    addBoard();
    flows.saveProject(false, [&](SaveResult r) { results.push_back(r); });
    ASSERT_TRUE(waitUntil([&] { return results.size() == 3; }));
    // Every caller gets an answer of its own, even though two of them shared one write.
    EXPECT_EQ(results, std::vector<SaveResult>(3, SaveResult::Saved));
    // The two waiting saves ran as one, after the first.
    EXPECT_EQ(toasts.shown.size(), 2u);
    EXPECT_FALSE(flows.isSaving());
    // Four boards, the count when the last save was asked for, so the joined save writes the state
    // at its start and not that of the earlier request.
    EXPECT_EQ(onDisk(file).objects.size(), 4u);
    EXPECT_FALSE(dirty());
}

TEST_F(ProjectFlowsTest, SavesWaitingWhenANewDesignStartsEndUnsaved) {
    const std::string file = path("first.tevro4");
    addBoard();
    ASSERT_EQ(save(false, file, true), SaveResult::Saved);
    std::vector<SaveResult> results;
    addBoard();
    // The first of these saves runs and the second waits, so the new design meets one of either
    // kind.
    flows.saveProject(false, [&](SaveResult r) { results.push_back(r); });
    flows.saveProject(false, [&](SaveResult r) { results.push_back(r); });
    flows.newProject();
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // The waiting one ends at once; the running one finishes its own document.
    EXPECT_EQ(results, (std::vector<SaveResult>{SaveResult::Cancelled, SaveResult::Saved}));
    EXPECT_FALSE(flows.isSaving());
    // The running save finishes after the new design has begun and must not bind that design to
    // the old file.
    EXPECT_FALSE(dialogs.state().lastSavedPath);
}

TEST_F(ProjectFlowsTest, AnEditWhileTheBytesAreWrittenKeepsTheDesignDirty) {
    const std::string file = path("edit.tevro4");
    addBoard();
    ASSERT_EQ(save(false, file, true), SaveResult::Saved);
    addBoard();
    Awaited<SaveResult> result;
    flows.saveProject(false, result.callback());
    // The save took its content when it started, with two boards. This third one is in memory
    // alone, so the finished save must not mark the design clean.
    addBoard();  // before the host has answered
    ASSERT_TRUE(result.wait());
    EXPECT_EQ(*result.value, SaveResult::Saved);
    EXPECT_EQ(onDisk(file).objects.size(), 2u);
    EXPECT_TRUE(dirty());
}

TEST_F(ProjectFlowsTest, TheOverlapCheckOnSaveIsInsideTheSavedStateAndLeavesItClean) {
    ProjectFile project;
    // Both boards are made without a position and so lie in the same place, and they share group
    // 3, which the check is going to dissolve.
    for (const char* id : {"a", "b"}) {
        project.objects.push_back(createBoardRecord(Json{{"id", id}, {"groupId", 3}}));
    }
    // Applied without a path, so the design is unbound and the save asks for a file.
    flows.applyLoadedProject(LoadedProject{project, std::nullopt, {}});
    const std::string file = path("overlap.tevro4");
    Awaited<SaveResult> result;
    flows.saveProject(false, result.callback());
    // The overlap question comes before the file dialog, so it has to be answered first.
    ASSERT_TRUE(questions.answer(true));
    EXPECT_EQ(questions.shown.back().title, "重なり確認");
    ASSERT_TRUE(questions.shown.back().cancelLabel);
    // The label is set but holds no text, which is different from leaving it unset.
    EXPECT_FALSE(*questions.shown.back().cancelLabel);  // no cancel button
    answerFileDialog(file);
    ASSERT_TRUE(result.wait());
    EXPECT_EQ(*result.value, SaveResult::Saved);
    EXPECT_FALSE(dirty());
    EXPECT_EQ(design.editor.state().selectedObjectIds, std::vector<std::string>{"b"});
    const ProjectFile saved = onDisk(file);
    // The file already has the boards ungrouped, so the check has to change the design before the
    // project text is built.
    EXPECT_EQ(saved.objects[0].groupId, 0);
    EXPECT_EQ(saved.objects[1].groupId, 0);
    // Undo takes back the root folder's new name, then the ungrouping in one step.
    design.objects.undo();
    EXPECT_EQ(rootName(), "無題");
    design.objects.undo();
    EXPECT_EQ(design.objects.plainRecords()[0].groupId, 3);
    EXPECT_EQ(design.objects.plainRecords()[1].groupId, 3);
}

TEST_F(ProjectFlowsTest, NothingFoundOnSaveSaysNothing) {
    addBoard();
    EXPECT_EQ(save(false, path("quiet.tevro4"), true), SaveResult::Saved);
    // A single board has nothing to overlap with, so the save goes straight to the file dialog.
    EXPECT_TRUE(questions.shown.empty());
    EXPECT_EQ(toasts.messages(), std::vector<std::string>{"保存しました"});
}

TEST_F(ProjectFlowsTest, TheStartUpFileClosesTheWelcomeScreen) {
    const std::string file = writeProject("start.tevro4", 2);
    // Checked first, because a welcome screen that was closed from the start would prove nothing
    // below.
    ASSERT_TRUE(dialogs.state().welcomeOpen);
    EXPECT_EQ(open([&](auto done) { flows.openStartupFile(file, done); }), OpenResult::Opened);
    EXPECT_FALSE(dialogs.state().welcomeOpen);
    // A start-up file binds like one opened by path, unlike a dropped one.
    EXPECT_EQ(bound(), file);
}

}  // namespace
}  // namespace tevro
