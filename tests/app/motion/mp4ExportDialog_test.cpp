// The video export dialog driven through its controls, with fake recorders
// and a fake save dialog: the format prediction, the slide estimate, the
// wait-for-motion default, the custom length, Abort and Escape, the save and
// its failures, and the picture of a recording half way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <memory>

#include "app/motion/Mp4ExportDialog.h"
#include "app/motion/videoRecordErrors.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/notify.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/project/AppDialogStore.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Runs a real Mp4ExportDialog on real stores, with fakes standing in for its two recorders and its
// save step. A test sets the fixture's fields, calls open(), changes settings through the dialog's
// choose methods and calls startRecording(), which runs fakeRecord() and then the save fake before
// it returns. What the dialog asked for ends up in turntableCalls, slideCalls and saves, and its
// messages in toasts. The fakes read the fixture's fields when they run, so those may change after
// open(); slides must be added before it if they are to decide the source the dialog opens with.
struct ShownToast {
    std::string message;
    ToastSeverity severity;
    int duration;
};

class RecordedToasts : public ToastTarget {
  public:
    // The object is the toast target for exactly as long as it lives; the destructor takes it out
    // again so that no pointer to a dead object stays registered.
    RecordedToasts() { registerToastTarget(this); }
    ~RecordedToasts() override { unregisterToastTarget(this); }
    // Options the caller left out are recorded as Info and 3500, so a test that expects another
    // duration also proves that it was passed. The number returned is the count after the push, 1
    // for the first toast.
    int show(const std::string& message, const NotifyOptions& options) override {
        shown.push_back({message, options.severity.value_or(ToastSeverity::Info),
                         options.duration.value_or(3500)});
        return int(shown.size());
    }
    std::vector<ShownToast> shown;
};

struct SaveCall {
    QByteArray bytes;
    std::string baseName;
    std::string filterName;
    std::string extension;
    // Kept so that a test can answer the save later, which holds the dialog in its saving phase
    // until then.
    FileAnswer<std::string> done;
};

// Runs the event loop in slices of up to 10 ms until the condition holds or the time is up. It
// does not say which of the two happened, so the caller has to check the condition's effect
// itself.
void waitFor(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The order of the fields matters: the stores and the window are declared before the dialog that
// refers to them, so they are destroyed after it.
class Mp4ExportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests compare English texts, and the language sits in one shared instance, so
        // TearDown has to set it again for the tests that follow.
        I18n::getInstance().setLanguage("en");
        window.resize(1000, 1100);
        window.show();
    }
    void TearDown() override {
        // The dialog goes while its parent window still lives; a parent destroyed first would
        // delete the child, and the pointer would delete it a second time.
        dialog.reset();
        I18n::getInstance().setLanguage("ja");
    }

    // Builds the dialog on the fixture's stores and returns once its first format prediction has
    // answered, so a test starts from a settled state. Without a parent it hangs on the fixture's
    // window. Calling it again replaces the dialog of the call before, and references to that one
    // become invalid.
    Mp4ExportDialog& open(QWidget* parent = nullptr) {
        Mp4ExportServices services{dialogs, slides, groups, [this] { return title; }, {}, {}, {}, {}, {}};
        services.save = [this](const QByteArray& bytes, const std::string& baseName,
                               const std::string& filterName, const std::string& extension,
                               FileAnswer<std::string> done) {
            // The call is noted before it is answered, so the callback is there for the test
            // whether or not the fake answers at once.
            saves.push_back({bytes, baseName, filterName, extension, done});
            if (answerAtOnce) {
                done(answerPath, answerError);
            }
        };
        services.recordTurntable = [this](const TurntableRecordOptions& o) {
            // Noting the options before recording lets duringFrame reach the running call through
            // turntableCalls.back(), including its progress callback.
            turntableCalls.push_back(o);
            return fakeRecord(o);
        };
        services.recordSlides = [this](const SlidesRecordOptions& o) {
            slideCalls.push_back(o);
            return fakeRecord(o);
        };
        // The store has to say open before recording starts: the tests tell a finished export from
        // a cancelled or failed one by whether this flag has dropped.
        dialogs.openMp4Export();
        dialog = std::make_unique<Mp4ExportDialog>(std::move(services), parent ? parent : &window);
        dialog->setVisible(true);
        // The prediction answers through the event loop, so predictedFormat() would not be settled
        // yet without this wait.
        waitFor([this] { return !dialog->predicting(); });
        return *dialog;
    }

    // Frames until the abort signal is read or the frames are done.
    VideoRecordResult fakeRecord(const VideoRecordCommon& o) {
        o.onPhase(RecordingPhase::Recording);
        for (int frame = 0; frame < frames; ++frame) {
            // The signal is read before each frame's work. A request made during frame 3 therefore
            // throws at the top of frame 4, while one made during the last frame goes unnoticed
            // and the recording completes.
            if (o.signal && o.signal->load()) throw Mp4RecordAbortedError();
            // The frames share the first 0.9 of the progress: with 6 frames, frame 3 reports 3 / 6
            // * 0.9 = 0.45.
            o.onProgress(double(frame) / frames * 0.9);
            if (duringFrame) duringFrame(frame);
            // startRecording() is still on the stack here, so this is what lets the dialog repaint
            // and take key presses in the middle of a recording.
            QApplication::processEvents();
        }
        // The failure comes after the frames, so the dialog has already shown progress when the
        // error reaches it.
        if (failure) throw VideoRecordError(*failure);
        o.onProgress(0.9);
        o.onPhase(RecordingPhase::Finalizing);
        VideoRecordResult result;
        result.bytes = "video bytes";
        result.isMp4 = resultIsMp4;
        result.extension = resultIsMp4 ? "mp4" : "webm";
        result.frameCount = frames;
        return result;
    }

    int addSlide() { return slides.addSlide(SlideRecord{}).id; }
    void triggerGroupOn(int slideId) {
        // setGroups() takes the whole list, so the groups already there are copied and the new one
        // is added at the end.
        std::vector<MovableGroupRecord> all = groups.state().groups;
        MovableGroupRecord door;
        door.id = "door";
        door.parentGroupId = std::string(ROOT_GROUP_ID);
        door.triggerSlideId = slideId;
        all.push_back(door);
        groups.setGroups(all);
    }
    // Goes through the field's own editing and the Return key, so the value is committed and
    // clamped the way a user's typing is.
    static void type(NumberInput* field, const QString& text) {
        field->startEditing();
        field->lineEdit()->setText(text);
        test::sendKey(field->lineEdit(), Qt::Key_Return);
    }
    void pressEscape() { test::sendKey(dialog->modal(), Qt::Key_Escape); }

    QWidget window;
    LocalStorage storage;
    AppDialogStore dialogs{storage};
    MovableGroupStore groups;
    SlideStore slides{groups, [] {}};
    RecordedToasts toasts;
    // The outer spaces and the slash are there to be cleaned: the file name offered for this title
    // is "shelf_one".
    std::string title = " shelf/one ";
    // No path together with an empty error stands for a cancelled save dialog.
    std::optional<std::string> answerPath = std::string("/tmp/shelf.mp4");
    // A text here makes the save fail, even while answerPath still holds a path.
    std::string answerError;
    bool answerAtOnce = true;
    int frames = 6;
    bool resultIsMp4 = true;
    // When set, fakeRecord() throws this text instead of returning a result, and the dialog shows
    // it as the reason.
    std::optional<std::string> failure;
    std::function<void(int)> duringFrame;
    std::vector<TurntableRecordOptions> turntableCalls;
    std::vector<SlidesRecordOptions> slideCalls;
    std::vector<SaveCall> saves;
    std::unique_ptr<Mp4ExportDialog> dialog;
};

TEST_F(Mp4ExportDialogTest, TheFormatPredictionFollowsSizeAndFrameRate) {
    // Width and height count only for the size "custom"; the named sizes leave them 0.
    struct Case {
        const char* size;
        int width, height, fps;
        PredictedVideoFormat expected;
    };
    const std::vector<Case> cases = {
        {"large", 0, 0, 60, PredictedVideoFormat::Webm},
        {"large", 0, 0, 30, PredictedVideoFormat::Mp4},
        {"medium", 0, 0, 60, PredictedVideoFormat::Mp4},
        {"custom", 1920, 1920, 60, PredictedVideoFormat::Webm},
        {"custom", 1920, 1920, 30, PredictedVideoFormat::Webm},
    };
    Mp4ExportDialog& d = open();
    EXPECT_EQ(d.predictedFormat(), PredictedVideoFormat::Mp4) << "Medium at 60 on opening";
    EXPECT_EQ(d.formatText(), "Will export MP4 (H.264)");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.fps));
        d.chooseFps(c.fps);
        if (std::string(c.size) == "custom") {
            // Choosing a width or a height is enough to switch the dialog to a custom size, as the
            // description text checked after the loop shows.
            d.chooseCustomWidth(c.width);
            d.chooseCustomHeight(c.height);
        } else {
            d.chooseSize(c.size);
        }
        // The choice has started a new prediction that has not answered yet, because no events
        // have run since.
        EXPECT_EQ(d.formatText(), "Checking supported format...");
        waitFor([&] { return !d.predicting(); });
        EXPECT_EQ(d.predictedFormat(), c.expected);
    }
    // The last case leaves 1920×1920 at 30 in place, a size that gives WebM even at the lower
    // rate.
    EXPECT_EQ(d.formatText(), "MP4 is not available for this setting; output will be WebM");
    EXPECT_EQ(d.sizeDescriptionText(),
              "Choose the resolution of the output video / Custom: 1920×1920");
}

TEST_F(Mp4ExportDialogTest, AReplacedPredictionIsIgnored) {
    Mp4ExportDialog& d = open();
    d.chooseSize("large");  // WebM at 60 fps, if it answered
    d.chooseFps(30);        // replaces it
    waitFor([&] { return !d.predicting(); });
    // One more round of events gives a late answer to the replaced question its chance to arrive
    // and spoil the result.
    QApplication::processEvents();
    EXPECT_EQ(d.predictedFormat(), PredictedVideoFormat::Mp4);
}

TEST_F(Mp4ExportDialogTest, TheSlideEstimateAndTheWaitForMotionDefault) {
    // The slides come before open(), because the album's count at opening decides that the source
    // is Slides.
    for (int i = 0; i < 3; ++i) addSlide();
    Mp4ExportDialog& d = open();
    EXPECT_EQ(d.settings().source, VideoSource::Slides);
    EXPECT_FALSE(d.waitForMotion()) << "no group is triggered by a slide";
    d.chooseStay(2);
    d.chooseTransition(1.5);
    // A transition is counted for each slide and not just between them: 3 × 2 + 3 × 1.5 = 6 + 4.5
    // = 10.5.
    EXPECT_EQ(d.estimateText(), "3 slides × 2s + 4.5s transitions ≈ 10.5s");

    triggerGroupOn(slides.state().slides[1].id);
    EXPECT_TRUE(d.waitForMotion()) << "the default follows the document";
    EXPECT_EQ(d.estimateText(), "Varies with motion length");
    d.chooseWaitForMotion(false);
    // Another triggered group would turn the default on again, so a false here can come only from
    // the user's choice.
    triggerGroupOn(slides.state().slides[2].id);
    EXPECT_FALSE(d.waitForMotion()) << "the user's choice holds";

    dialog->setVisible(false);
    dialog->setVisible(true);
    EXPECT_TRUE(d.waitForMotion()) << "opening again forgets the choice";
    EXPECT_EQ(d.settings().staySec, 2);
    // The transition chosen above was 1.5, so the 1 shows that opening again puts the settings
    // back to their opening values.
    EXPECT_EQ(d.settings().transitionSec, 1);
}

TEST_F(Mp4ExportDialogTest, TypedCustomLengthsClampAndSwitchToCustomMode) {
    const std::vector<std::pair<QString, int>> cases = {{"70", 60}, {"0", 1}, {"12", 12}};
    Mp4ExportDialog& d = open();
    ASSERT_EQ(d.settings().source, VideoSource::Turntable);
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Returning to a preset first means that each typed length has to switch to custom mode by
        // itself.
        d.choosePresetDuration(3);
        type(d.customDurationInput(), typed);
        EXPECT_TRUE(d.settings().customDuration);
        EXPECT_EQ(d.settings().customDurationSec, expected);
        EXPECT_EQ(d.settings().durationSec(), expected);
    }
}

TEST_F(Mp4ExportDialogTest, ATurntableRecordsWithTheDialogsValuesAndSavesUnderTheCleanedTitle) {
    Mp4ExportDialog& d = open();
    d.chooseCustomDuration(8);
    d.chooseFps(30);
    d.chooseBitrate(16);
    d.chooseSize("square");
    d.chooseFit(VideoFitMode::Cover);
    d.chooseCounterclockwise(true);
    // With answerAtOnce set, the recording, the save and the closing are over when this returns,
    // so no waiting is needed.
    d.startRecording();
    ASSERT_EQ(turntableCalls.size(), 1u);
    const TurntableRecordOptions& o = turntableCalls[0];
    EXPECT_EQ(o.durationSec, 8);
    EXPECT_EQ(o.fps, 30);
    // The dialog counts in millions of bits: 16 becomes 16 * 1000000.
    EXPECT_EQ(o.bitsPerSec, 16000000);
    EXPECT_EQ(o.resolution, QSize(720, 720));
    EXPECT_EQ(o.fitMode, VideoFitMode::Cover);
    EXPECT_TRUE(o.reverse);
    EXPECT_TRUE(o.preferMp4);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].bytes, "video bytes");
    EXPECT_EQ(saves[0].baseName, "shelf_one");
    EXPECT_EQ(saves[0].filterName, "Video file (MP4)");
    EXPECT_EQ(saves[0].extension, "mp4");
    EXPECT_FALSE(dialogs.state().mp4ExportOpen);
    ASSERT_FALSE(toasts.shown.empty());
    EXPECT_EQ(toasts.shown.back().message, "Video saved: /tmp/shelf.mp4");
    EXPECT_EQ(toasts.shown.back().severity, ToastSeverity::Success);
}

TEST_F(Mp4ExportDialogTest, SlidesRecordWithTheAlbumAndAWebmResultSaysSo) {
    for (int i = 0; i < 2; ++i) addSlide();
    triggerGroupOn(slides.state().slides[0].id);
    // The opening settings predict MP4, so the notice about WebM has to follow from what the
    // recorder returned.
    resultIsMp4 = false;
    answerPath = std::string("/tmp/shelf.webm");
    Mp4ExportDialog& d = open();
    d.chooseStay(3);
    d.chooseTransition(0.5);
    d.startRecording();
    ASSERT_EQ(slideCalls.size(), 1u);
    EXPECT_EQ(slideCalls[0].slides.size(), 2u);
    EXPECT_EQ(slideCalls[0].staySec, 3);
    EXPECT_EQ(slideCalls[0].transitionSec, 0.5);
    EXPECT_TRUE(slideCalls[0].waitForMotion);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].filterName, "Video file (WebM)");
    EXPECT_EQ(saves[0].extension, "webm");
    ASSERT_GE(toasts.shown.size(), 2u);
    EXPECT_EQ(toasts.shown[0].message,
              "MP4 is not available in this environment, exporting as WebM instead");
    // Differs from the 3500 that RecordedToasts fills in, so the dialog asked for this duration
    // itself.
    EXPECT_EQ(toasts.shown[0].duration, 4000);
}

TEST_F(Mp4ExportDialogTest, AnEmptyAlbumDisablesStartAndAStartThatGetsThroughWarns) {
    Mp4ExportDialog& d = open();
    d.chooseSource(VideoSource::Slides);
    EXPECT_FALSE(d.startEnabled());
    EXPECT_TRUE(d.estimateText().isEmpty());
    // Calling the method goes past the disabled button, which shows that the recording start
    // checks the album on its own.
    d.startRecording();
    EXPECT_TRUE(slideCalls.empty());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Slide album is empty. Capture slides first.");
    EXPECT_EQ(toasts.shown[0].severity, ToastSeverity::Warning);
}

TEST_F(Mp4ExportDialogTest, ACancelledSaveDialogLeavesTheDialogOpenAndIdleAndStartRecordsAnew) {
    answerPath.reset();
    Mp4ExportDialog& d = open();
    d.chooseFps(30);
    d.startRecording();
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_TRUE(dialogs.state().mp4ExportOpen);
    EXPECT_FALSE(d.busy());
    EXPECT_TRUE(d.startEnabled());
    EXPECT_EQ(d.settings().fps, 30);
    // Cancelling is the user's choice and no failure, so it brings no message.
    EXPECT_TRUE(toasts.shown.empty());
    d.startRecording();
    // The second start records again; the bytes of the cancelled save are not reused.
    EXPECT_EQ(turntableCalls.size(), 2u);
    EXPECT_EQ(saves.size(), 2u);
}

TEST_F(Mp4ExportDialogTest, FailuresShowTheErrorToastAndKeepTheDialogWithItsSettings) {
    struct Case {
        const char* name;
        std::optional<std::string> recorderFailure;
        std::string saveError;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"recorder", std::string("encoder broke"), "", "encoder broke"},
        {"save", std::nullopt, "disk full", "disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toasts outlive the dialog of the case before, so they are cleared to make the count
        // of one hold for this case.
        toasts.shown.clear();
        failure = c.recorderFailure;
        answerError = c.saveError;
        Mp4ExportDialog& d = open();
        d.chooseBitrate(4);
        d.startRecording();
        EXPECT_TRUE(dialogs.state().mp4ExportOpen);
        EXPECT_FALSE(d.busy());
        // The opening value is 8, so 4 shows that the failure did not reset the settings.
        EXPECT_EQ(d.settings().mbitPerSec, 4);
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].message, "Video export failed: " + c.reason);
        EXPECT_EQ(toasts.shown[0].severity, ToastSeverity::Error);
        EXPECT_EQ(toasts.shown[0].duration, 6000);
    }
}

TEST_F(Mp4ExportDialogTest, EscapeWhileRecordingAbortsAndKeepsTheDialogOpen) {
    // Leaves plenty of frames after the key press in frame 3, so the signal is certain to be read
    // again.
    frames = 50;
    bool sawAbortLabel = false;
    duringFrame = [&](int frame) {
        if (frame == 3) {
            sawAbortLabel = dialog->leftButton()->label() == "Abort" && dialog->leftButton()->isEnabled();
            pressEscape();
        }
    };
    Mp4ExportDialog& d = open();
    d.startRecording();
    EXPECT_TRUE(sawAbortLabel);
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(dialogs.state().mp4ExportOpen);
    EXPECT_FALSE(d.busy());
    EXPECT_EQ(d.leftButton()->label(), "Cancel");
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Recording aborted");
    EXPECT_EQ(toasts.shown[0].severity, ToastSeverity::Info);
    EXPECT_EQ(toasts.shown[0].duration, 3000);
}

TEST_F(Mp4ExportDialogTest, EscapeAndTheCloseButtonWhileSavingDoNothing) {
    answerAtOnce = false;
    Mp4ExportDialog& d = open();
    d.startRecording();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(d.busy());
    EXPECT_EQ(d.phase(), VideoExportPhase::Saving);
    EXPECT_EQ(d.progressButton()->text(), "Saving file...");
    EXPECT_EQ(d.progressButton()->percent(), 100);
    EXPECT_FALSE(d.leftButton()->isEnabled());
    // Neither Escape nor a close request may end the export while the answer to the save is
    // outstanding.
    pressEscape();
    d.requestClose();
    EXPECT_TRUE(d.busy());
    EXPECT_TRUE(dialogs.state().mp4ExportOpen);
    // The late answer finishes the export just as an immediate one does: a path with an empty
    // error closes the dialog.
    saves[0].done(std::string("/tmp/shelf.mp4"), {});
    EXPECT_FALSE(d.busy());
    EXPECT_FALSE(dialogs.state().mp4ExportOpen);
}

TEST_F(Mp4ExportDialogTest, TheProgressButtonShowsEachPhase) {
    VideoProgressButton button;
    struct Case {
        VideoExportPhase phase;
        double progress;
        int percent;
        QString text;
        QString accessible;
        bool pulsing;
    };
    // Progress is clamped to 0 through 1 and rounded: 0.456 gives 46, 1.7 gives 100 and -0.2 gives
    // 0. The percentage appears in the text only while recording; the later phases pulse instead.
    const std::vector<Case> cases = {
        {VideoExportPhase::Recording, 0.456, 46, "Recording... 46%", "Recording 46%", false},
        {VideoExportPhase::Recording, 1.7, 100, "Recording... 100%", "Recording 100%", false},
        {VideoExportPhase::Recording, -0.2, 0, "Recording... 0%", "Recording 0%", false},
        {VideoExportPhase::Finalizing, 0.9, 90, "Finalizing file...", "Finalizing file...", true},
        {VideoExportPhase::Saving, 1, 100, "Saving file...", "Saving file...", true},
    };
    for (const Case& c : cases) {
        button.setProgress(c.phase, c.progress);
        EXPECT_EQ(button.percent(), c.percent) << c.text.toStdString();
        EXPECT_EQ(button.text(), c.text);
        EXPECT_EQ(button.accessibleName(), c.accessible);
        EXPECT_EQ(button.pulsing(), c.pulsing) << c.text.toStdString();
        EXPECT_FALSE(button.isEnabled());
        EXPECT_GE(button.sizeHint().width(), 200);
    }
}

// Regression: the pulse repainted at the display's rate, and each repaint
// composes the whole window; on a software renderer that kept the interface
// thread busy while the save dialog waited.
TEST_F(Mp4ExportDialogTest, ThePulseRepaintsInAFewStepsPerCycle) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // Returning false passes the event on, so the button still paints while it is counted.
            return false;
        }
    } counter;
    VideoProgressButton button;
    button.resize(240, 32);
    button.show();
    button.setProgress(VideoExportPhase::Saving, 1);
    QApplication::processEvents();
    // Installed after the first events have run, so the paint that comes with showing the button
    // is not counted.
    button.installEventFilter(&counter);
    QElapsedTimer cycle;
    cycle.start();
    while (cycle.elapsed() < 1200) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The lower bound proves that the button pulses at all. A repaint at 60 Hz would make about 72
    // paints in these 1200 ms, far above the upper bound.
    EXPECT_GE(counter.paints, 3);
    EXPECT_LE(counter.paints, 16);
}

TEST_F(Mp4ExportDialogTest, RecordingHalfWayMatchesItsPicture) {
    const test::ThemedInterface themed(Theme::Light);
    QWidget frame;
    frame.setProperty("tevroRole", "root");
    // A plain QWidget does not paint a style sheet's background without this attribute, and the
    // picture includes the area around the dialog.
    frame.setAttribute(Qt::WA_StyledBackground);
    frame.resize(960, 1100);
    frame.show();
    frames = 2;
    QImage halfWay;
    Mp4ExportDialog* shown = nullptr;
    duringFrame = [&](int f) {
        if (f == 1) {
            // With 2 frames, frame 1 has reported just 0.45, so the test reports 0.5 itself
            // through the running call's callback to get an even 50%.
            turntableCalls.back().onProgress(0.5);
            QApplication::processEvents();
            EXPECT_EQ(shown->progressButton()->text(), "Recording... 50%");
            halfWay = frame.grab().toImage();
        }
    };
    // A cancelled save lets startRecording() end without a save message and without closing the
    // dialog.
    answerPath.reset();
    shown = &open(&frame);
    QApplication::processEvents();
    shown->startRecording();
    ASSERT_FALSE(halfWay.isNull());
    EXPECT_TRUE(test::matchesGolden(halfWay, "app/motion/data/videoExportRecording.png",
                                    test::WIDGET_PICTURE));
    dialog.reset();  // before the frame that holds it
}

}  // namespace
}  // namespace tevro
