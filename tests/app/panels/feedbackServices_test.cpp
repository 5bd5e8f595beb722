// The toast and question services without widgets: neutral answers without a host,
// the answer mapping of each question, and a newer question answering the older.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core/capturedLog.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

using CapturedLog = test::CapturedLog;

// Stores what it is asked to show and never answers by itself, so a question stays pending until
// the test calls answerPendingQuestion, asks another one or unmounts the host.
struct RecordingHost : ConfirmHost {
    std::vector<ConfirmOptions> shown;
    int clears = 0;
    void present(const ConfirmOptions& options) override { shown.push_back(options); }
    void clear() override { ++clears; }
};

// Ties the registration to a scope, so the host is also removed when a failed ASSERT leaves the
// test early. The destructor body runs before `host` is destroyed, so no registered pointer
// outlives it.
struct MountedHost {
    RecordingHost host;
    MountedHost() { registerConfirmHost(&host); }
    ~MountedHost() { unregisterConfirmHost(&host); }
};

TEST(FeedbackWithoutHost, NeutralAnswersAndWarnings) {
    CapturedLog log;
    // Without a host there is no toast to refer to, and -1 is returned in place of an id.
    EXPECT_EQ(notify("hello"), -1);

    std::vector<std::string> answers;
    // Without a host the callback runs before the call returns, so the answers stand in the order
    // of the calls.
    confirmDialog({.message = "m"}, [&](bool b) { answers.push_back(b ? "true" : "false"); });
    confirmSaveDialog({.message = "m"}, [&](const std::string& a) { answers.push_back(a); });
    confirmFolderDeleteDialog({.message = "m"},
                              [&](const std::string& a) { answers.push_back(a); });
    EXPECT_EQ(answers, (std::vector<std::string>{"false", "cancel", "cancel"}));
    // One warning for notify and one for each of the three questions.
    ASSERT_EQ(log.warnings.size(), 4u);
    EXPECT_EQ(log.warnings[0], "[Snackbar] SnackbarProvider is not mounted; notify() is a no-op");
    EXPECT_EQ(log.warnings[1],
              "[ConfirmDialog] ConfirmDialogHost is not mounted; confirmDialog() returns false");
}

TEST(FeedbackQuestions, AnswerMappingTable) {
    struct Case {
        // Either a bool or the name of a button. The strings in the table are spelled out as
        // std::string because a bare literal is a pointer, and pointers convert to bool.
        ConfirmAnswer given;
        bool confirm;
        std::string save;
        std::string folder;
    };
    // Each answer goes to all three kinds of question, also where it does not fit. "extra" shows
    // how far they differ: no for the plain question, "save" for the save question, "onlyFolder"
    // for the folder.
    const std::vector<Case> cases = {
        {true, true, "save", "withChildren"},
        {false, false, "cancel", "cancel"},
        {std::string("save"), true, "save", "cancel"},
        {std::string("confirm"), true, "save", "withChildren"},
        {std::string("discard"), false, "discard", "cancel"},
        {std::string("extra"), false, "save", "onlyFolder"},
        {std::string("cancel"), false, "cancel", "cancel"},
    };
    MountedHost mounted;
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a callback that never runs fails the
        // check.
        bool confirmed = !c.confirm;
        confirmDialog({.message = "q"}, [&](bool b) { confirmed = b; });
        answerPendingQuestion(c.given);
        EXPECT_EQ(confirmed, c.confirm);

        std::string save;
        confirmSaveDialog({.message = "q"}, [&](const std::string& a) { save = a; });
        answerPendingQuestion(c.given);
        EXPECT_EQ(save, c.save);

        std::string folder;
        // No label for an extra button is given, yet the answer "extra" is still mapped to
        // "onlyFolder".
        confirmFolderDeleteDialog({.message = "q", .withChildrenLabel = "all"},
                                  [&](const std::string& a) { folder = a; });
        answerPendingQuestion(c.given);
        EXPECT_EQ(folder, c.folder);
    }
    EXPECT_FALSE(hasPendingQuestion());
}

TEST(FeedbackQuestions, NewerQuestionAnswersOlderAndSaveLayoutIsForced) {
    MountedHost mounted;
    std::vector<std::string> answers;
    confirmSaveDialog({.message = "first"}, [&](const std::string& a) { answers.push_back(a); });
    confirmDialog({.message = "second"}, [&](bool b) { answers.push_back(b ? "yes" : "no"); });
    // Checked before anything was answered by hand: asking the second question is what cancelled
    // the first.
    ASSERT_EQ(answers, std::vector<std::string>{"cancel"});
    ASSERT_EQ(mounted.host.shown.size(), 2u);
    // The save question passes on a discard label, an empty one, although the caller gave none.
    // The plain question leaves it unset.
    EXPECT_EQ(mounted.host.shown[0].discardLabel, std::optional<std::string>(""));
    EXPECT_FALSE(mounted.host.shown[1].discardLabel.has_value());

    // Reaches the second question alone; the first has had its answer and must not be called
    // again.
    answerPendingQuestion(true);
    EXPECT_EQ(answers, (std::vector<std::string>{"cancel", "yes"}));
    // A second answer to the same question goes nowhere.
    answerPendingQuestion(true);
    EXPECT_EQ(answers.size(), 2u);
}

TEST(FeedbackQuestions, UnmountingTheHostAnswersThePendingQuestion) {
    std::string answer;
    {
        // Lives in an inner block so that its destructor runs before the checks. `answer` is
        // declared outside because the callback writes to it during that destruction.
        MountedHost mounted;
        confirmSaveDialog({.message = "q"}, [&](const std::string& a) { answer = a; });
    }
    EXPECT_EQ(answer, "cancel");
    EXPECT_FALSE(hasPendingQuestion());
}

TEST(FeedbackQuestions, FolderDeleteOptions) {
    MountedHost mounted;
    confirmFolderDeleteDialog(
        {.message = "m", .title = "t", .withChildrenLabel = "all", .cancelLabel = "no"},
        [](const std::string&) {});
    const ConfirmOptions& shown = mounted.host.shown.back();
    // The label for deleting with the children becomes the confirm label. Without a label for the
    // other choice no extra button is offered, and the size "md" is filled in without being asked
    // for.
    EXPECT_EQ(shown.confirmLabel, std::optional<std::string>("all"));
    EXPECT_FALSE(shown.extraLabel.has_value());
    EXPECT_EQ(shown.size, std::optional<std::string>("md"));
    // The label is optional twice over: the outer level tells whether it was set, the inner one
    // holds the text, hence the single dereference below.
    ASSERT_TRUE(shown.cancelLabel.has_value());
    EXPECT_EQ(*shown.cancelLabel, std::optional<std::string>("no"));
    // Closes the question while its host is still mounted, instead of leaving that to the
    // unmounting.
    answerPendingQuestion(false);
}

}  // namespace
}  // namespace tevro
