// The slide album over the real stores and a real slide show on a fake
// clock: naming taken slides, the delete question and its undo, playing one
// slide against the show, where the show starts, reordering by drag, the
// wait switch, renaming, the progress strip and leaving the screen.
#include "app/motion/SlideAlbum.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

#include "app/motion/slideAlbumTesting.h"
#include "app/panels/IconButton.h"
#include "app/panels/NumberInput.h"
#include "app/panels/Toggle.h"
#include "app/panels/notify.h"
#include "app/panels/recordedQuestions.h"
#include "app/panels/recordingScene.h"
#include "core/base/LocalStorage.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/movableGroupTree.h"
#include "core/model/slideDeletion.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using test::ShowOnFakeClock;
using test::StillView;
using test::StorePlayback;

// Collects the toasts the album raises so tests can compare them. It is registered as the toast
// target for exactly its own lifetime, so every test starts with an empty list.
struct Toasts : ToastTarget {
    Toasts() { registerToastTarget(this); }
    ~Toasts() override { unregisterToastTarget(this); }
    // A toast sent without options is stored as Info with 3500 ms. A test that expects Success or
    // 2000 ms therefore proves that the caller passed them.
    int show(const std::string& message, const NotifyOptions& options) override {
        shown.push_back({message, options.severity.value_or(ToastSeverity::Info),
                         options.duration.value_or(3500)});
        // The new size serves as the toast's number: the first gets 1, the second 2. Nothing
        // removes entries from the list, so no number comes up twice.
        return int(shown.size());
    }
    struct Shown {
        std::string message;
        ToastSeverity severity;
        int duration;
    };
    std::vector<Shown> shown;
};

// Member order matters here. The design stores take the storage and scene, and the slide store and
// the playback take the groups, so each must be declared after what it refers to.
struct Album : ::testing::Test {
    test::InterfaceLanguage language{"en"};
    LocalStorage storage;
    test::RecordingScene scene;
    DesignStores design{storage, scene};
    MovableGroupStore groups;
    // The callback reaches design.editor through the fixture, which works because the design
    // stores are built before the slide store and destroyed after it.
    SlideStore slides{groups, [this] { design.editor.setDirty(true); }};
    StillView view;
    ShowOnFakeClock player;
    StorePlayback playback{groups};
    std::vector<std::string> sounds;
    Toasts toasts;
    test::RecordedQuestionHost questions;
    std::unique_ptr<SlideAlbum> album;

    Album() {
        // Ties slide removal to the object history. The deletion test relies on this when a single
        // undo on the objects brings back both the slide and its motions.
        connectSlideRemovalHistory(design.objects, slides);
        groups.ensureRoot();
        // A nameless root folder: slides are counted.
        LayerPatch nameless;
        nameless.name = "";
        design.layers.updateLayer(ROOT_LAYER_ID, nameless);
        // Drops any steps left by the setup above, so undo in a test can only reach what the test
        // itself did.
        design.history.clearHistory();
        // The view and the sounds are handed over as callbacks that capture the fixture, so the
        // album must not outlive it.
        album = std::make_unique<SlideAlbum>(SlideAlbumSources{
            slides, groups, design.layers, design.editor, design.objects, player, playback,
            [this]() -> SlideView* { return &view; },
            [this](const std::string& name) { sounds.push_back(name); }});
        album->resize(320, 400);
        // Shown for real and laid out at once: Qt reports a child as visible only when its parents
        // are, and the drop tests measure row heights.
        album->show();
        QApplication::processEvents();
    }
    // The album goes before any member does, while the stores, the player and the toast target it
    // works with still exist.
    ~Album() override { album.reset(); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : slides.state().slides) {
            out.push_back(s.name);
        }
        return out;
    }
    // Ids in store order. The drag tests compare this order, and the deletion tests use it to see
    // that a slide returns to its old place.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& s : slides.state().slides) {
            out.push_back(s.id);
        }
        return out;
    }
    // Goes through the button, not the store, so the naming, the sound, the toast and the
    // selection of the new slide all run as they do for a user.
    void take(int times) {
        for (int i = 0; i < times; ++i) {
            test::mouseClick(album->takeButton());
        }
    }
    // Only a group without a parent gets the trigger slide. For a child the slideId is ignored,
    // and it counts towards a slide through its parent: groupOn(1, door) belongs to slide 1
    // because door does.
    std::string groupOn(int slideId, const std::optional<std::string>& parent = std::nullopt) {
        const std::string id = groups.addGroup("rotate", "g", parent);
        if (!parent) {
            groups.updateGroup(id, [&](MovableGroupRecord& g) { g.triggerSlideId = slideId; });
        }
        return id;
    }
    // Plays a whole drag as three events in the order Qt delivers them: enter, move, drop.
    // sendEvent returns after each is handled, so the mime data can live on the stack and the
    // result can be checked at once. The point is in the receiving widget's own coordinates, and
    // the payload goes in unchecked so that malformed ids can be tried.
    void drop(QWidget* on, QPoint at, const QByteArray& payload) {
        QMimeData data;
        data.setData(SLIDE_DRAG_MIME, payload);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &move);
        QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
    }
};

TEST_F(Album, TakenSlidesAreNamedAfterTheActiveFolderOrCounted) {
    // The spaces around the name must not reach the slide. Two slides taken in the same folder
    // share its name, with no number added to tell them apart.
    const int shelf = design.layers.addLayer(std::string("  Shelf ")).id;
    design.layers.setActiveLayer(shelf);
    take(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"Shelf", "Shelf"}));
    EXPECT_EQ(album->selectedId(), 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"camera", "camera"}));
    ASSERT_EQ(toasts.shown.size(), 2u);
    EXPECT_EQ(toasts.shown[0].message, "Captured slide \"Shelf\"");
    EXPECT_EQ(toasts.shown[0].severity, ToastSeverity::Success);
    EXPECT_EQ(toasts.shown[0].duration, 2000);
    EXPECT_EQ(slides.state().slides[0].camera.position, (Vec3{1, 2, 3}));

    // A folder with an empty name falls back to counting: two slides exist, so the next is "Slide
    // 3".
    const int nameless = design.layers.addLayer(std::string("")).id;
    design.layers.setActiveLayer(nameless);
    take(1);
    EXPECT_EQ(names().back(), "Slide 3");
    test::InterfaceLanguage japanese("ja");
    // With slide 3 gone two are left, and the next one is numbered 3 again. The album was built
    // under English, so the Japanese name also shows that the language is looked up when a slide
    // is taken.
    slides.removeSlide(3);
    take(1);
    EXPECT_EQ(names().back(), "スライド3");
}

TEST_F(Album, DeletingASlideWithMotionsAsksWithTheirCountAndUndoBringsThemBack) {
    take(2);
    const std::string door = groupOn(1);
    // A child of door, so the question has to count nested motions too: door, hinge and drawer
    // make 3.
    const std::string hinge = groupOn(1, door);
    const std::string drawer = groupOn(1);
    album->select(1);
    // A full copy of the records. Comparing against it later checks order and every compared
    // field, not merely that three groups are back.
    const std::vector<MovableGroupRecord> before = groups.state().groups;

    test::mouseClick(album->deleteButton());
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].message,
              "Delete slide \"Slide 1\"?\n3 motion(s) on this slide will also be deleted.");
    EXPECT_EQ(questions.shown[0].title, "Delete slide");
    EXPECT_EQ(questions.shown[0].confirmLabel, "Delete");
    // A no must leave both stores as they were. The question is then asked afresh by the second
    // click, not remembered as answered.
    answerPendingQuestion(false);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(groups.state().groups, before);

    test::mouseClick(album->deleteButton());
    answerPendingQuestion(true);
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    // The selection must not keep pointing at a deleted slide, and without a selection the delete
    // button has nothing to act on.
    EXPECT_EQ(album->selectedId(), std::nullopt);
    EXPECT_FALSE(album->deleteButton()->isEnabled());
    EXPECT_EQ(sounds.back(), "poi");
    EXPECT_EQ(toasts.shown.back().message, "Deleted slide \"Slide 1\"");
    EXPECT_EQ(toasts.shown.back().duration, 2500);

    design.objects.undo();  // Ctrl+Z
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(groups.state().groups, before);
    EXPECT_EQ(groupsOfSlide(groups.state().groups, 1),
              (std::set<std::string>{door, hinge, drawer}));
    EXPECT_EQ(album->rows().size(), 2u);
}

// Deleted elsewhere while the album's question was open: the answer finds
// nothing to delete, makes no step and shows no toast.
TEST_F(Album, AYesToASlideThatWentMeanwhileDeletesNothingMore) {
    take(2);
    groupOn(1);
    album->select(1);
    test::mouseClick(album->deleteButton());
    ASSERT_EQ(questions.shown.size(), 1u);
    // This deletion makes its own undo step. The counts below are taken after it, so they can only
    // change through the late answer.
    deleteSlide(slides, design.objects, 1);
    const std::size_t steps = design.history.state().undoStack.size();
    const std::size_t shown = toasts.shown.size();
    answerPendingQuestion(true);
    EXPECT_EQ(ids(), (std::vector<int>{2}));
    EXPECT_EQ(design.history.state().undoStack.size(), steps);
    EXPECT_EQ(toasts.shown.size(), shown);
}

TEST_F(Album, ASlideWithoutMotionsGoesWithoutAQuestion) {
    take(1);
    // No select call is needed, because taking a slide also selects it.
    test::mouseClick(album->deleteButton());
    EXPECT_TRUE(questions.shown.empty());
    EXPECT_TRUE(slides.state().slides.empty());
    EXPECT_TRUE(album->emptyText()->isVisible());
    EXPECT_EQ(album->emptyText()->text(), "No slides yet");
}

TEST_F(Album, ARowsPlayButtonStopsItsOwnMotionAndStopsTheShowToPlayThatSlide) {
    take(3);
    groupOn(2);
    // The store is set by hand because the test players only record a start and never mark the
    // store as playing.
    groups.setIsPlaying(true);
    groups.setPlayingSlideId(2);
    // The same row pointer is used through all the store changes below, so the album has to update
    // its rows in place here and not rebuild them.
    SlideAlbumRow* second = album->row(2);
    EXPECT_EQ(second->playButton()->accessibleName(), "Stop this slide");
    EXPECT_TRUE(second->pauseButton()->isVisible());
    test::mouseClick(second->pauseButton());
    EXPECT_EQ(second->pauseButton()->accessibleName(), "Resume this slide");
    // Slide 2's own motion is playing, paused or not, so this click means stop. The playback then
    // clears the playing state, which hides the pause button, and no single slide is started.
    test::mouseClick(second->playButton());
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"pause", "stop"}));
    EXPECT_TRUE(player.singles.empty());
    EXPECT_FALSE(second->pauseButton()->isVisible());

    album->select(1);
    test::mouseClick(album->showButton());
    ASSERT_TRUE(player.playing());
    // Now the slideshow is what runs, so the same button stops it first and then plays slide 2
    // alone, selecting it as well.
    test::mouseClick(second->playButton());
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.singles, (std::vector<int>{2}));
    EXPECT_EQ(album->selectedId(), 2);
}

TEST_F(Album, TheShowStartsAtTheSelectedSlideAndWrapsToTheFirst) {
    take(4);
    album->select(3);
    groups.setSequenceStaySec(1);
    test::mouseClick(album->showButton());
    std::vector<int> shown;
    // Each turn lands the camera and lets the one-second stay run out, which brings on the next
    // slide. From slide 3 of four that gives 3, 4, 1, 2, and the show is still running afterwards.
    for (int i = 0; i < 4; ++i) {
        shown.push_back(*player.currentSlideId());
        EXPECT_TRUE(album->row(shown.back())->state().playing);
        player.scene.land();
        player.clock.advance(1000);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(album->showButton()->accessibleName(), "Stop slideshow");
    EXPECT_TRUE(album->showButton()->isActive());
    EXPECT_FALSE(album->stayField()->isEnabled());
    test::mouseClick(album->showButton());
    EXPECT_FALSE(player.playing());

    // A selection that is gone starts the show at the first slide.
    album->select(9);
    test::mouseClick(album->showButton());
    EXPECT_EQ(player.currentSlideId(), 1);
}

TEST_F(Album, PauseFreezesTheStripAndTheButtonShowsResume) {
    take(2);
    groups.setSequenceStaySec(4);
    test::mouseClick(album->showButton());
    EXPECT_TRUE(album->progressStrip()->isShown());
    player.scene.land();
    player.clock.advance(1500);
    // Read by hand at a known clock time, so the test need not wait for a refresh: 1500 ms of a 4
    // s stay is 0.375.
    album->readProgress();
    EXPECT_DOUBLE_EQ(album->progressStrip()->progress(), 0.375);
    test::mouseClick(album->showPauseButton());
    EXPECT_EQ(album->showPauseButton()->accessibleName(), "Resume slideshow");
    EXPECT_TRUE(album->showPauseButton()->isActive());
    // Far longer than the stay itself. If the pause did not hold the clock, the show would have
    // moved on and the strip would differ.
    player.clock.advance(10000);
    album->readProgress();
    EXPECT_DOUBLE_EQ(album->progressStrip()->progress(), 0.375);
    test::mouseClick(album->showPauseButton());
    EXPECT_FALSE(player.paused());
    // Stopped at the player, not through the album's button, so the strip can only hide and fall
    // back to 0 if the album listens to the player.
    player.show.stop();
    EXPECT_FALSE(album->progressStrip()->isShown());
    EXPECT_EQ(album->progressStrip()->progress(), 0);
}

// One drop onto the list 1, 2, 3. onRow is the id of the row hit, lowerHalf picks a point 3 px
// from its bottom or top edge, and order is the expected result.
struct DropCase {
    const char* name;
    int dragged;
    int onRow;  // 0: the list below the rows
    bool lowerHalf;
    QByteArray payload;
    std::vector<int> order;
};

TEST_F(Album, DroppingASlidePlacesItByTheHalfOfTheRowItLandsOn) {
    // The upper half places a slide before the row and the lower half after it: 1 on the lower
    // half of row 3 gives 2, 3, 1, and 3 on the upper half of row 1 gives 3, 1, 2. A payload such
    // as "1x" must change nothing, so reading just its leading digits is not enough.
    const std::vector<DropCase> cases{
        {"lower half of the last row", 1, 3, true, "1", {2, 3, 1}},
        {"upper half of the first row", 3, 1, false, "3", {3, 1, 2}},
        {"lower half of a middle row", 1, 2, true, "1", {2, 1, 3}},
        {"below the rows", 2, 0, true, "2", {1, 3, 2}},
        {"not a decimal id", 1, 3, true, "one", {1, 2, 3}},
        {"a number with more after it", 1, 3, true, "1x", {1, 2, 3}},
    };
    take(3);
    for (const DropCase& c : cases) {
        // Earlier cases leave their own order behind, so the list is put back to 1, 2, 3 by id.
        // The events are then processed so that the rows have their places before a drop point is
        // worked out.
        std::vector<SlideRecord> list = slides.state().slides;
        std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.id < b.id; });
        slides.restoreSlides(list);
        QApplication::processEvents();
        if (c.onRow == 0) {
            QWidget* list = album->list();
            drop(list, QPoint(10, list->height() - 4), c.payload);
        } else {
            SlideAlbumRow* row = album->row(c.onRow);
            drop(row, QPoint(40, c.lowerHalf ? row->height() - 3 : 3), c.payload);
        }
        EXPECT_EQ(ids(), c.order) << c.name;
        // No row may keep its drop mark, and that includes the cases where the payload was
        // refused.
        for (SlideAlbumRow* row : album->rows()) {
            EXPECT_FALSE(row->state().dragOver.has_value()) << c.name;
        }
    }
}

TEST_F(Album, APressOnTheGripDoesNotSelectTheRow) {
    take(2);
    album->select(2);
    SlideAlbumRow* first = album->row(1);
    // The grip has to take the press itself. Were it transparent to the mouse, the press would
    // fall through to the row beneath and select slide 1.
    test::mousePress(first->grip());
    test::mouseRelease(first->grip());
    EXPECT_EQ(album->selectedId(), 2);
    EXPECT_FALSE(first->grip()->testAttribute(Qt::WA_TransparentForMouseEvents));
    test::mouseClick(first->nameLabel());
    EXPECT_EQ(album->selectedId(), 1);
}

TEST_F(Album, TheWaitSwitchShowsTheAutomaticValueUntilTheUserSetsIt) {
    take(2);
    EXPECT_FALSE(album->waitToggle()->isChecked());
    // While the user has not touched the switch it follows the slides: off without motions, on as
    // soon as one slide has a group.
    groupOn(2);
    EXPECT_TRUE(album->waitToggle()->isChecked());
    test::mouseClick(album->waitToggle());
    // The click stores an explicit false. From then on that choice wins, so another group on slide
    // 1 no longer turns the switch on.
    EXPECT_EQ(groups.state().sequenceWaitForMotionManual, false);
    groupOn(1);
    EXPECT_FALSE(album->waitToggle()->isChecked());
    test::mouseClick(album->showButton());
    EXPECT_FALSE(album->waitToggle()->isEnabled());
}

TEST_F(Album, RenamingCommitsTrimmedTextAndEmptyOrEscapeKeepsTheName) {
    take(1);
    SlideAlbumRow* row = album->row(1);
    // One full edit: a double click opens the field, the text is replaced and the key closes it.
    // The stored name is returned, so a discarded edit shows up as the old name.
    const auto rename = [&](const QString& text, int key) {
        test::sendMouse(row->nameLabel(), QEvent::MouseButtonDblClick);
        EXPECT_TRUE(row->isRenaming());
        row->nameEdit()->setText(text);
        test::sendKey(row->nameEdit(), key);
        EXPECT_FALSE(row->isRenaming());
        return slides.state().slides[0].name;
    };
    EXPECT_EQ(rename("  Front  ", Qt::Key_Return), "Front");
    EXPECT_EQ(rename("   ", Qt::Key_Return), "Front");
    EXPECT_EQ(rename("Side", Qt::Key_Escape), "Front");
    EXPECT_EQ(row->nameLabel()->text(), "Front");
}

TEST_F(Album, RetakeKeepsNameAndStayAndTakesTheViewAgain) {
    take(1);
    // A stay set by hand, so that retaking can be seen to leave it alone.
    slides.updateSlide(1, [](SlideRecord& s) { s.staySec = 5; });
    album->select(1);
    SlideAlbumRow* row = album->row(1);
    ASSERT_TRUE(row->retakeButton()->isVisible());
    // The view moves between taking and retaking; otherwise the old and new camera would be equal
    // and the check would prove nothing.
    view.state.position = {7, 7, 7};
    test::mouseClick(row->retakeButton());
    const SlideRecord& slide = slides.state().slides[0];
    EXPECT_EQ(slide.camera.position, (Vec3{7, 7, 7}));
    EXPECT_EQ(slide.name, "Slide 1");
    EXPECT_EQ(slide.staySec, 5);
    EXPECT_EQ(toasts.shown.back().message, "Retook slide \"Slide 1\"");
    album->select(std::nullopt);
    EXPECT_FALSE(row->retakeButton()->isVisible());
}

TEST_F(Album, TheShowStopsWhenTheAlbumLeavesTheScreen) {
    take(2);
    test::mouseClick(album->showButton());
    album->hide();
    EXPECT_FALSE(player.playing());
    album->show();
    test::mouseClick(album->showButton());
    // Destroying the album must stop the show too. The player belongs to the fixture, so it can
    // still be asked afterwards.
    album.reset();
    EXPECT_FALSE(player.playing());
}

}  // namespace
}  // namespace tevro
