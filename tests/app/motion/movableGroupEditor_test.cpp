// The group and stay editors as the user drives them: shown values, typed and
// stepped entries with their bounds, the repeat switch, the own stay, the
// preview from one group onward, and the lock while the show runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include "app/motion/MovableGroupEditor.h"
#include "app/motion/SlideStayEditor.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "core/model/movableGroupTree.h"
#include "simulationTesting.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// The stores, the panel, the recording scene and the player come from SimulationFixture, and this
// adds an open page for the groups. id names the group made last by editorFor.
struct GroupEditorTest : ::testing::Test, test::SimulationFixture {
    int page = 0;
    std::string id;
    void SetUp() override {
        page = addSlide("Page");
        groups.setOpenPageKey(page);
    }
    // The group is changed and selected before mount, so the editor is built from the finished
    // record. Each call adds another group and mounts again, so use the editor it returns and not
    // one from an earlier call.
    MovableGroupEditor& editorFor(const std::string& kind,
                                  const std::function<void(MovableGroupRecord&)>& setUp = {}) {
        id = addGroup(kind, page);
        if (setUp) {
            groups.updateGroup(id, setUp);
        }
        groups.setSelectedGroupId(id);
        mount();
        return *panel->groupEditor();
    }
    static void type(NumberInput* field, const QString& text) {
        field->startEditing();
        field->lineEdit()->setText(text);
        test::sendKey(field->lineEdit(), Qt::Key_Return);
    }
    // Finds the option by its stored value instead of its label, so it works in any language.
    void choose(SegmentedControl* choice, const char* value) {
        test::mouseClick(choice->optionButton(value));
    }
};

TEST_F(GroupEditorTest, MoveRangeIsShownAndTypedInMillimetres) {
    MovableGroupEditor& editor = editorFor("move", [](MovableGroupRecord& g) { g.moveMax = 0.5; });
    EXPECT_EQ(editor.rangeField()->displayText(), "500 mm");
    struct Case {
        const char* typed;
        double metres;
    };
    // The field works out arithmetic: "100-600" is -500 mm, below the lower bound, and is stored
    // as 0. "1234" is stored as 1.234 m.
    const std::vector<Case> cases{{"1234", 1.234}, {"100-600", 0}};
    for (const Case& c : cases) {
        type(editor.rangeField(), c.typed);
        EXPECT_DOUBLE_EQ(group(id).moveMax, c.metres) << c.typed;
    }
    // The last case left the range at 0, so it is set back before the button's step of 10 mm is
    // checked: 0.5 m becomes 0.51 m.
    groups.updateGroup(id, [](MovableGroupRecord& g) { g.moveMax = 0.5; });
    test::mouseClick(editor.rangeField()->increaseButton());
    EXPECT_DOUBLE_EQ(group(id).moveMax, 0.51);
}

TEST_F(GroupEditorTest, CurrentValueTextAndSliderFollowTheKind) {
    struct Case {
        std::string kind;
        double current;
        QString text;
        int sliderMax;
    };
    // Angles are shown with one decimal, so 37.25 reads 37.3, and distances in whole millimetres,
    // so 0.1234 m reads 123mm. The slider counts whole degrees or millimetres up to the end of the
    // range.
    const std::vector<Case> cases{{"rotate", 37.25, "37.3°", 90}, {"move", 0.1234, "123mm", 500}};
    for (const Case& c : cases) {
        MovableGroupEditor& editor = editorFor(c.kind, [&](MovableGroupRecord& g) {
            (c.kind == "move" ? g.moveCurrent : g.rotateCurrent) = c.current;
        });
        EXPECT_EQ(editor.currentText()->text(), c.text) << c.kind;
        EXPECT_EQ(editor.currentSlider()->maximum(), c.sliderMax);
    }
    // Calls made while mounting are dropped, so the first one left comes from moving the slider.
    // The loop ended on the move group, and position 250 is therefore 0.25 m.
    scene.calls.clear();
    panel->groupEditor()->currentSlider()->setValue(250);
    EXPECT_EQ(scene.calls.front(), "manualEdit") << "the slide shows current values first";
    EXPECT_DOUBLE_EQ(group(id).moveCurrent, 0.25);
}

TEST_F(GroupEditorTest, TimesRoundToTheStepAndClampToTheirBounds) {
    MovableGroupEditor& editor = editorFor("rotate");
    // Times keep to tenths of a second and a half step rounds up, so 0.25 becomes 0.3.
    type(editor.delayField(), "0.25");
    EXPECT_DOUBLE_EQ(group(id).playDelaySec, 0.3);
    type(editor.durationField(), "12");
    EXPECT_DOUBLE_EQ(group(id).playDurationSec, 10);
    // The two fields have different lower bounds: a duration stops at 0.1 s and never becomes
    // zero, while a delay may be 0.
    type(editor.durationField(), "0");
    EXPECT_DOUBLE_EQ(group(id).playDurationSec, 0.1);
    type(editor.delayField(), "-3");
    EXPECT_DOUBLE_EQ(group(id).playDelaySec, 0);
}

TEST_F(GroupEditorTest, RepeatSwitchWritesOneOrForever) {
    // A stored repeat of 0 means forever. The count field is hidden then, and switching to a count
    // writes 1.
    MovableGroupEditor& editor = editorFor("rotate", [](MovableGroupRecord& g) { g.playRepeat = 0; });
    EXPECT_EQ(editor.repeatChoice()->value(), "infinite");
    EXPECT_TRUE(editor.repeatField()->isHidden());
    choose(editor.repeatChoice(), "count");
    EXPECT_EQ(group(id).playRepeat, 1);
    type(editor.repeatField(), "5");
    EXPECT_EQ(group(id).playRepeat, 5);
    // Counts stop at 99, so 120 is cut down to it.
    type(editor.repeatField(), "120");
    EXPECT_EQ(group(id).playRepeat, 99);
    choose(editor.repeatChoice(), "infinite");
    EXPECT_EQ(group(id).playRepeat, 0);
    choose(editor.triggerChoice(), "withPrevious");
    choose(editor.modeChoice(), "once");
    EXPECT_EQ(group(id).playTrigger, "withPrevious");
    EXPECT_EQ(group(id).playMode, "once");
}

TEST_F(GroupEditorTest, PreviewPlaysFromThisGroupOnwardAndStopsWhatPlays) {
    // This group comes before the selected one and must be missing from the list that is played.
    const std::string first = addGroup("rotate", page, "First");
    const std::string second = addGroup("rotate", page, "Second");
    const std::string child = groups.addGroup("move", "Child", second);
    const std::string third = addGroup("move", page, "Third");
    groups.setSelectedGroupId(second);
    mount();
    MovableGroupEditor& editor = *panel->groupEditor();
    ASSERT_EQ(editor.group().id, second);
    test::mouseClick(editor.previewButton());
    ASSERT_EQ(scene.played.size(), 1u);
    // The order follows the tree: the selected group, then its child, then the next group on the
    // page.
    EXPECT_EQ(scene.played[0], (std::vector<std::string>{second, child, third}));
    // The scene only records calls and starts nothing, so the playing state is set by hand. It
    // turns the preview button into a stop button.
    groups.setIsPlaying(true);
    EXPECT_TRUE(editor.pauseButton()->isEnabled());
    test::mouseClick(editor.pauseButton());
    test::mouseClick(editor.previewButton());
    EXPECT_EQ(scene.calls.back(), "stop");
    // The exact count shows that the second click on the preview button stopped the motion and did
    // not pause it again.
    EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "pause"), 1);
    (void)first;
}

TEST_F(GroupEditorTest, EveryControlIsDisabledWhileTheShowRuns) {
    MovableGroupEditor& editor = editorFor("move");
    player.set(true);
    ASSERT_TRUE(panel->locked());
    for (QWidget* w : std::initializer_list<QWidget*>{
             editor.rangeField(), editor.captureButton(), editor.currentSlider(),
             editor.triggerChoice(), editor.delayField(), editor.durationField(),
             editor.modeChoice(), editor.repeatChoice(), editor.repeatField(),
             editor.previewButton()}) {
        // The class name tells which kind of control failed, as the loop gives no other hint.
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    }
    player.set(false);
    EXPECT_TRUE(editor.rangeField()->isEnabled());
}

TEST_F(GroupEditorTest, CaptureButtonTogglesThisGroupsCapture) {
    MovableGroupEditor& editor = editorFor("rotate");
    test::mouseClick(editor.captureButton());
    // The store holds at most one capturing group, by its id. A second click clears the id.
    EXPECT_EQ(groups.state().axisCaptureGroupId, id);
    EXPECT_TRUE(editor.captureButton()->isActive());
    test::mouseClick(editor.captureButton());
    EXPECT_FALSE(groups.state().axisCaptureGroupId.has_value());
}

struct StayEditorTest : ::testing::Test, test::SimulationFixture {};

TEST_F(StayEditorTest, OwnStayWritesTwoSecondsAndUncheckingRemovesIt) {
    const int page = addSlide("Page");
    groups.setOpenPageKey(page);
    mount();
    SlideStayEditor& editor = *panel->stayEditor();
    ASSERT_FALSE(editor.isHidden());
    EXPECT_FALSE(editor.noMotionSection()->isHidden()) << "a page without motions offers them";
    test::mouseClick(editor.ownStayBox());
    EXPECT_EQ(slides.state().slides[0].staySec, 2.0);
    // isVisibleTo asks whether the field would be seen if the editor were shown, so the answer
    // does not depend on the window.
    EXPECT_TRUE(editor.stayField()->isVisibleTo(&editor));
    test::mouseClick(editor.ownStayBox());
    // Unchecking removes the value instead of writing 0, so the slide has no stay of its own any
    // more.
    EXPECT_FALSE(slides.state().slides[0].staySec.has_value());
    EXPECT_FALSE(editor.stayField()->isVisibleTo(&editor));
}

TEST_F(StayEditorTest, PlayButtonPlaysThePageStopsMotionAndWaitsForTheShow) {
    // The label "Stop" is compared further down, so the language has to be fixed.
    test::LanguageScope scope("en");
    const int page = addSlide("Page");
    addGroup("rotate", page);
    groups.setOpenPageKey(page);
    // With a page open and no group selected, the panel offers the stay editor.
    groups.setSelectedGroupId(std::nullopt);
    mount();
    SlideStayEditor& editor = *panel->stayEditor();
    EXPECT_TRUE(editor.noMotionSection()->isHidden());
    test::mouseClick(editor.playButton());
    // The order matters: the page's hold is cleared, the camera call follows, and the motions are
    // started last.
    const std::vector<std::string> played{"clearHold " + std::to_string(page),
                                          "fly " + std::to_string(page),
                                          "startBySlide " + std::to_string(page)};
    EXPECT_EQ(scene.calls, played);
    groups.setIsPlaying(true);
    EXPECT_EQ(editor.playButton()->label(), "Stop");
    test::mouseClick(editor.playButton());
    EXPECT_EQ(scene.calls.back(), "stop");
    player.set(true);
    EXPECT_FALSE(editor.playButton()->isEnabled());
    EXPECT_FALSE(editor.continuationButton()->isEnabled());
}

TEST_F(StayEditorTest, TheHintReplacesTheEditorsWhileATargetIsSelected) {
    const int page = addSlide("Page");
    const std::string door = addGroup("rotate", page);
    const std::string part = addObject();
    // The part has to be a target of the selected group for the hint to take the place of the
    // editors. Deselecting it brings the group editor back, as the group stays selected
    // throughout.
    groups.addTargets(door, {part});
    groups.setOpenPageKey(page);
    groups.setSelectedGroupId(door);
    mount();
    EXPECT_TRUE(panel->targetHint()->isHidden());
    design.editor.selectObject(part);
    EXPECT_FALSE(panel->targetHint()->isHidden());
    design.editor.selectObject(std::nullopt);
    EXPECT_FALSE(panel->groupEditor()->isHidden());
}

}  // namespace
}  // namespace tevro
