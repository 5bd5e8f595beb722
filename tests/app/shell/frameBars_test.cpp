// The bars of the window frame driven as a user would: the view toolbar's
// align and length controls and its camera-turned icons, the status bar's
// texts and quick buttons, and the movable bar's playback rules over a fake
// slide player and a recording group player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/motion/SlidePlayer.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/Toggle.h"
#include "app/scene/MovablePlayback.h"
#include "app/scene/OrbitControls.h"
#include "app/shell/MovableBottomBar.h"
#include "app/shell/StatusBar.h"
#include "app/shell/ViewToolbar.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/records/writeObjectRecord.h"
#include "shellTesting.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// A lumber along z from `z0`, `length` long, at `x`.
ObjectRecord lumber(double x, double z0, double length) {
    // The position is the middle of the piece, so half the length is added to reach it from its -z
    // end: lumber(0, 0, 0.6) gets z = 0.3 and spans 0 to 0.6. The height 0.05 is half the 0.1
    // thickness, which puts the underside at y = 0.
    return createLumberRecord(Json{{"position", jsonVec3({x, 0.05, z0 + length / 2})},
                                   {"size", jsonVec3({0.1, 0.1, length})}});
}

// The language lives in a singleton that outlasts the fixture, so the destructor puts "ja" back
// for the tests that follow. Its body runs before the members are destroyed, so the toolbar still
// exists while the language changes.
struct ToolbarFixture : StoreFixture {
    ToolbarFixture() { I18n::getInstance().setLanguage("en"); }
    ~ToolbarFixture() { I18n::getInstance().setLanguage("ja"); }

    ViewToolbar& make(ViewToolbarScene scene = {}) {
        // The align row starts closed, and this toggle opens it before the toolbar is built. It
        // flips rather than sets, so a second make() on the same fixture would close the row
        // again.
        panels.toggleAlignOpen();
        toolbar = std::make_unique<ViewToolbar>(
            ViewToolbarSources{stores.editor, stores.objects, settings, panels, textSize,
                               stores.commands},
            std::move(scene));
        return *toolbar;
    }
    void select(const std::vector<std::string>& ids) { stores.editor.selectObjects(ids); }

    SettingsStore settings{storage, {}};
    PanelOpenStore panels{storage};
    AnnotationTextSizeStore textSize;
    // Declared last so that it is destroyed first, while the stores handed to it in make() still
    // exist.
    std::unique_ptr<ViewToolbar> toolbar;
};

TEST(ViewToolbarAlign, ButtonsNeedTwoSelectedAndDistributeThree) {
    ToolbarFixture f;
    // The pieces differ in x but share z 0 to 1, so a left-right alignment has something to move
    // and the result can be read from position.x alone.
    const std::vector<std::string> ids = f.add({lumber(0, 0, 1), lumber(2, 0, 1), lumber(5, 0, 1)});
    ViewToolbar& bar = f.make();
    const char* aligns[] = {"align.fbMax", "align.fbCenter", "align.fbMin", "align.lrMax",
                            "align.lrCenter", "align.lrMin", "align.tbMin", "align.tbCenter",
                            "align.tbMax"};
    const char* distributes[] = {"align.fbDistrib", "align.lrDistrib", "align.tbDistrib"};
    const struct {
        std::size_t selected;
        bool align;
        bool distribute;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        // Selects the first c.selected ids, from none up to the three. The cast is there because
        // iterator arithmetic takes a signed offset.
        f.select({ids.begin(), ids.begin() + static_cast<long>(c.selected)});
        for (const char* id : aligns) {
            // An ASSERT rather than an EXPECT, so that a wrong id ends the test here instead of
            // dereferencing null on the next line.
            ASSERT_NE(bar.alignButton(id), nullptr) << id;
            EXPECT_EQ(bar.alignButton(id)->isEnabled(), c.align) << id << " " << c.selected;
        }
        for (const char* id : distributes) {
            EXPECT_EQ(bar.alignButton(id)->isEnabled(), c.distribute) << id << " " << c.selected;
        }
    }
    // The row's buttons take focus only while it is open.
    EXPECT_EQ(bar.alignButton("align.lrMax")->focusPolicy(), Qt::TabFocus);
    f.panels.toggleAlignOpen();
    EXPECT_EQ(bar.alignButton("align.lrMax")->focusPolicy(), Qt::NoFocus);

    // "Left" is the largest x: both lumbers end at the right edge of the last one.
    f.select({ids[0], ids[2]});
    // The pieces are equally wide, so lining up their right edges also makes their centres equal:
    // the one at x = 0 moves to 5. The piece at x = 2 is not selected and has to stay where it is.
    bar.alignButton("align.lrMax")->click();
    EXPECT_NEAR(f.stores.objects.findObject(ids[0])->record().position.x, 5, 1e-9);
    EXPECT_NEAR(f.stores.objects.findObject(ids[1])->record().position.x, 2, 1e-9);
}

TEST(ViewToolbarLength, CustomLengthIsTheMidpointOfANewSelection) {
    ToolbarFixture f;
    const std::vector<std::string> ids =
        f.add({lumber(0, 0, 0.6), lumber(1, 0, 0.9), lumber(2, 0, 1.2)});
    ViewToolbar& bar = f.make();
    // Read before anything is selected, because the first selection replaces this value.
    EXPECT_DOUBLE_EQ(bar.customLength(), 0.6) << "the start value";
    EXPECT_EQ(bar.lengthMode(), AlignLengthMode::Custom);
    f.select(ids);
    EXPECT_NEAR(bar.customLength(), 0.9, 1e-12) << "(0.6 + 1.2) / 2";
    EXPECT_NEAR(*bar.lengthField()->value(), 0.9, 1e-12);
    EXPECT_TRUE(bar.lengthField()->isEnabled()) << "typed in custom mode";

    // Goes through the field's own editing path: open the editor, replace its text, commit with
    // Return. Setting the text alone would not commit it.
    const auto type = [&bar](const char* typed) {
        bar.lengthField()->startEditing();
        bar.lengthField()->lineEdit()->setText(typed);
        test::sendKey(bar.lengthField()->lineEdit(), Qt::Key_Return);
    };
    // A typed unit is converted to metres, the unit of the records, so 750mm is stored as 0.75.
    type("750mm");
    EXPECT_NEAR(bar.customLength(), 0.75, 1e-12);
    // 0.5mm is 0.0005 m, below MIN_ALIGN_LENGTH, so the minimum is taken in its place.
    type("0.5mm");
    EXPECT_NEAR(bar.customLength(), MIN_ALIGN_LENGTH, 1e-12) << "clamped, not refused";

    // The custom length stands at the minimum from the typing above, so reading 0.9 here shows
    // that a new selection overwrites a typed value.
    f.select({ids[1]});
    EXPECT_NEAR(bar.customLength(), 0.9, 1e-12) << "one candidate: its own length";
    // An empty selection gives nothing to measure. The length stays at 0.9 and does not fall back
    // to the start value 0.6.
    f.select({});
    EXPECT_NEAR(bar.customLength(), 0.9, 1e-12) << "no candidate keeps the length";
}

TEST(ViewToolbarLength, MaxAppliesTheLargestGrowingAtThePlusZEnd) {
    ToolbarFixture f;
    const std::vector<std::string> ids =
        f.add({lumber(0, 0, 0.6), lumber(1, 0, 0.9), lumber(2, 0, 1.2)});
    ViewToolbar& bar = f.make();
    f.select(ids);
    // In this mode the length comes from the candidates and not from typing, which is why the
    // field shows a value but is disabled.
    bar.lengthModeControl()->optionButton("max")->click();
    EXPECT_EQ(bar.lengthMode(), AlignLengthMode::Max);
    EXPECT_NEAR(*bar.lengthField()->value(), 1.2, 1e-12) << "shows what would be applied";
    EXPECT_FALSE(bar.lengthField()->isEnabled());
    // The undo depth is taken just before the click, so the comparison after the loop counts what
    // Apply alone adds: one step for the three pieces together, which a single undo can take back.
    const std::size_t steps = f.stores.history.state().undoStack.size();
    bar.lengthApplyButton()->click();
    for (const std::string& id : ids) {
        const ObjectRecord& r = f.stores.objects.findObject(id)->record();
        EXPECT_NEAR(r.size.z, 1.2, 1e-12) << id;
        // Centre minus half the length gives the -z end. The 0.6 piece starts with its centre at
        // 0.3; grown to 1.2 its centre must move to 0.6 for that end to stay at 0. Changing the
        // size without the position would grow it both ways.
        EXPECT_NEAR(r.position.z - r.size.z / 2, 0, 1e-12) << "the -z end stays";
    }
    EXPECT_EQ(f.stores.history.state().undoStack.size(), steps + 1);

    // The pieces are now 1.2 long throughout, so the minimum is 1.2 as well. A field still holding
    // the lengths from the time of selection would show 0.6.
    bar.lengthModeControl()->optionButton("min")->click();
    EXPECT_NEAR(*bar.lengthField()->value(), 1.2, 1e-12) << "the candidates were read again";
}

TEST(ViewToolbarLength, TheGroupIsFaintAndInertBelowTwoCandidates) {
    ToolbarFixture f;
    const std::vector<std::string> ids = f.add({lumber(0, 0, 0.6), lumber(1, 0, 0.9)});
    ViewToolbar& bar = f.make();
    // Both counts below two are tried, since an empty selection and a single piece must look and
    // behave the same.
    for (std::size_t count : {0u, 1u}) {
        f.select({ids.begin(), ids.begin() + static_cast<long>(count)});
        EXPECT_FALSE(bar.lengthGroup()->isEnabled()) << count;
        // With this attribute Qt passes mouse events on to whatever lies beneath, so the faint
        // group does not swallow them.
        EXPECT_TRUE(bar.lengthGroup()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The cast gives null when there is no effect or one of another kind, and the ASSERT below
        // then stops the test before the opacity is read.
        auto* faint = qobject_cast<QGraphicsOpacityEffect*>(bar.lengthGroup()->graphicsEffect());
        ASSERT_NE(faint, nullptr) << count;
        EXPECT_DOUBLE_EQ(faint->opacity(), 0.4);
    }
    f.select(ids);
    EXPECT_TRUE(bar.lengthGroup()->isEnabled());
    EXPECT_FALSE(bar.lengthGroup()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The effect is removed altogether once the group is usable, not merely set to full opacity.
    EXPECT_EQ(bar.lengthGroup()->graphicsEffect(), nullptr);
}

TEST(ViewToolbarCamera, IconsTurnWithTheAzimuthOnceTheControlsExist) {
    // The expected turns follow from the azimuth of 30: Z takes it as it is, X takes 30 - 90 = -60
    // from above and 30 + 90 = 120 from below, and Y stays at 0.
    const struct {
        AlignAxis axis;
        double azimuth;
        bool above;
        double turn;
    } cases[] = {{AlignAxis::Z, 30, true, 30},  {AlignAxis::X, 30, true, -60},
                 {AlignAxis::X, 30, false, 120}, {AlignAxis::Y, 30, true, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(alignIconRotation(c.axis, c.azimuth, c.above), c.turn);
    }

    ToolbarFixture f;
    render::PerspectiveCamera camera(40, 1, 0.01f, 100);
    camera.position = QVector3D(0, 1, 3);
    scene::OrbitControls controls(&camera);
    scene::OrbitControls* mounted = nullptr;
    ViewToolbarScene view;
    // The lambda captures the pointer variable by reference, so the toolbar gets null now and the
    // real controls once mounted is assigned, as when the 3D view appears after the toolbar.
    view.controls = [&mounted] { return mounted; };
    ViewToolbar& bar = f.make(std::move(view));
    EXPECT_FALSE(bar.followingCamera());
    mounted = &controls;
    QElapsedTimer clock;
    clock.start();
    // The retry runs on a timer, which fires only while events are processed, so the loop pumps
    // them in slices of up to 20 ms. The 2 second limit turns a toolbar that never finds the
    // controls into a failure instead of a hang.
    while (!bar.followingCamera() && clock.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(bar.followingCamera()) << "found by the 100 ms retry";
    // From (0, 1, 3) the camera looks along z, so the azimuth is 0. Being above the floor, X gets
    // 0 - 90 = -90.
    EXPECT_NEAR(bar.iconRotation(AlignAxis::Z), 0, 1e-4);
    EXPECT_NEAR(bar.iconRotation(AlignAxis::X), -90, 1e-4);

    // Seen from +x the azimuth is 90, and y = -1 selects the rule for below: Z turns by 90 and X
    // by 90 + 90 = 180.
    camera.position = QVector3D(3, -1, 0);  // from +x, below the floor
    controls.enableDamping = false;
    // Writing camera.position is a plain assignment that tells nobody; update() is what carries
    // the move to the toolbar. No events are processed before the checks, so the icons must have
    // turned by the time it returns.
    controls.update();
    EXPECT_NEAR(bar.iconRotation(AlignAxis::Z), 90, 1e-3);
    EXPECT_NEAR(bar.iconRotation(AlignAxis::X), 180, 1e-3) << "below: plus 90";
    EXPECT_NEAR(bar.iconRotation(AlignAxis::Y), 0, 1e-9);
}

TEST(StatusBarTexts, QualityShowsAutoOrTheManualRatio) {
    // A bare state struct is enough, as the functions tested here work from the values passed in,
    // without a store or widget. There is no fixture either, so the test switches the language
    // itself.
    SettingsState s;
    I18n::getInstance().setLanguage("en");
    s.graphicsQuality = GraphicsQuality::Auto;
    EXPECT_EQ(graphicsQualityText(s), "Auto");
    s.graphicsQuality = GraphicsQuality::Manual;
    // The setting is a step, not the ratio itself: step 2 reads as 1.25.
    s.manualPixelRatioStep = 2;
    EXPECT_EQ(graphicsQualityText(s), "1.25");
    s.manualPixelRatioStep = 9;
    EXPECT_EQ(graphicsQualityText(s), "1.00") << "out of range reads as 1";
    s.uiZoom = 1.1;
    s.snapEnabled = false;
    s.sfxEnabled = false;
    const std::vector<QuickButtonSpec> quick = quickButtons(s);
    // The checks below index up to 4, so the count is asserted first. The positions matter,
    // because the widget test further down finds its buttons by the same order.
    ASSERT_EQ(quick.size(), 5u);
    EXPECT_EQ(quick[0].value, "110%");
    EXPECT_EQ(quick[2].value, "OFF");
    EXPECT_TRUE(quick[2].dimmed);
    EXPECT_FALSE(quick[1].dimmed);
    EXPECT_EQ(quick[3].icon, "volume-off");
    EXPECT_EQ(quick[2].tab, "grid");
    EXPECT_EQ(quick[4].value, "ON");
    I18n::getInstance().setLanguage("ja");
}

TEST(StatusBarTexts, TheNavigationHintShowsTheTrackpadUntilTheMouseIsChosen) {
    I18n::getInstance().setLanguage("en");
    // An empty optional means that the user has not chosen a style yet. It must give the same hint
    // as an explicit Trackpad, which is compared below.
    const NavHint unset = navHint(std::nullopt);
    EXPECT_EQ(unset.accessibleLabel,
              "Two fingers: Pan, Shift + two fingers: Rotate, Ctrl + two fingers: Zoom");
    EXPECT_EQ(unset.tooltip, t("status.navHint.tip"));
    EXPECT_EQ(navHint(ViewNavStyle::Trackpad).accessibleLabel, unset.accessibleLabel);
    const NavHint mouse = navHint(ViewNavStyle::Mouse);
    EXPECT_EQ(mouse.accessibleLabel, "Middle button: Pan, Right button: Rotate, Wheel: Zoom");
    EXPECT_EQ(mouse.tooltip, t("status.navHint.mouseTip"));
    I18n::getInstance().setLanguage("ja");
}

TEST(StatusBarWidget, ShowsToolSelectionAndModeAndOpensTheSettingsTabs) {
    ToolbarFixture f;
    const std::vector<std::string> ids = f.addBoards(2);
    // The bar is declared after the fixture, so it is destroyed before the stores it was given.
    StatusBar bar({f.stores.editor, f.stores.appMode, f.settings, f.dialogs, [] { return 58; },
                   [] { return 1.25f; }});
    // A non-empty status message is an entry of its own in itemTexts(), so it is cleared first to
    // leave just the tool label and name.
    f.stores.editor.setStatusMessage("");
    EXPECT_EQ(bar.itemTexts(), (QStringList{"Tool:", "Move"}));
    f.stores.editor.setToolMode(ToolMode::AddDimension);
    f.select(ids);
    f.stores.editor.setAutoSaving(true);
    // The guide is read back from the store rather than spelled out, so its wording can change
    // without breaking the test. The ASSERT makes sure there is a text to look for.
    const QString guide = QString::fromStdString(f.stores.editor.state().statusMessage);
    ASSERT_FALSE(guide.isEmpty());
    EXPECT_EQ(bar.itemTexts(),
              (QStringList{"Tool:", "Add Dimension", "2 selected", guide, "Backing up..."}));
    f.stores.editor.setPaintToolStatus("Oak");
    // The paint pair comes after the tool label, the tool name, the selection count and the guide,
    // hence index 4.
    EXPECT_EQ(bar.itemTexts().mid(4, 2), (QStringList{"Paint:", "Oak"}));
    // Movable mode replaces the tool label and name at the front of the bar with its own two
    // texts.
    f.stores.appMode.setAppMode(AppMode::Movable);
    EXPECT_EQ(bar.itemTexts().mid(0, 2), (QStringList{"Motion Mode", "Editing materials is disabled"}));
    EXPECT_TRUE(bar.property("movable").toBool());

    EXPECT_EQ(bar.navHintButton()->accessibleName().toStdString(), navHint(std::nullopt).accessibleLabel);
    bar.navHintButton()->click();
    // A click leaves the name of the wanted tab in the dialog store, so the test can check it
    // there without opening a dialog.
    EXPECT_EQ(f.dialogs.state().pendingSettingsTab, "edit");
    bar.quickButtonWidgets()[2]->click();
    EXPECT_EQ(f.dialogs.state().pendingSettingsTab, "grid");
    EXPECT_EQ(bar.quickButtonWidgets()[1]->text(), "Auto");
    f.settings.setGraphicsQuality(GraphicsQuality::Manual);
    // The ratio step shows once the quality is Manual, so both settings are made before the button
    // is read. Step 2 gives 1.25 here too.
    f.settings.setManualPixelRatioStep(2);
    EXPECT_EQ(bar.quickButtonWidgets()[1]->text(), "1.25");
    EXPECT_EQ(bar.quickButtonWidgets()[1]->accessibleName(), "Quality: 1.25");
    f.settings.setViewNavStyle(ViewNavStyle::Mouse);
    EXPECT_EQ(bar.navHintButton()->accessibleName().toStdString(),
              navHint(ViewNavStyle::Mouse).accessibleLabel);
}

// Records what the bar asks of the group player.
struct RecordingPlayback : scene::MovablePlayback {
    std::vector<std::string> calls;
    std::vector<std::string> started;
    // Notes the call and the ids but leaves the group store untouched, so a test that wants the
    // bar to see playback has to set the playing and paused flags itself.
    void startMovablePlay(const std::vector<MovableGroupRecord>& groups) override {
        calls.push_back("start");
        for (const MovableGroupRecord& g : groups) {
            started.push_back(g.id);
        }
    }
    void stopMovablePlay() override { calls.push_back("stop"); }
    void pauseMovablePlay() override { calls.push_back("pause"); }
    void resumeMovablePlay() override { calls.push_back("resume"); }
};

// Unlike the recorder above, this fake keeps a real playing and paused state and notifies its
// subscribers within the call, so the bar can be checked straight after a click.
struct FakeSlidePlayer : SlidePlayer {
    bool isPlaying = false;
    bool isPaused = false;
    std::vector<std::string> calls;
    std::size_t startedSlides = 0;
    // This value and the index start at -1, which no test passes to start(), so a call that never
    // came cannot be mistaken for one with index 0.
    double startedStay = -1;
    int startedIndex = -1;
    bool startedWait = false;
    Listeners<bool> listeners;

    bool playing() const override { return isPlaying; }
    bool paused() const override { return isPaused; }
    Subscription subscribe(std::function<void(bool)> listener) override {
        return listeners.subscribe(std::move(listener));
    }
    void start(const std::vector<SlideRecord>& slides, double stay, int index,
               bool wait) override {
        calls.push_back("start");
        startedSlides = slides.size();
        startedStay = stay;
        startedIndex = index;
        startedWait = wait;
        set(true, false);
    }
    // A paused show still counts as playing: both flags are set, and only stop() clears them.
    void pause() override {
        calls.push_back("pause");
        set(true, true);
    }
    void resume() override {
        calls.push_back("resume");
        set(true, false);
    }
    void stop() override {
        calls.push_back("stop");
        set(false, false);
    }
    // The flags are written before the listeners run, so a listener that asks playing() or
    // paused() gets the new state. The notification carries the playing flag alone; pause and
    // resume both send true, and a listener has to call paused() to tell them apart.
    void set(bool playingNow, bool pausedNow) {
        isPlaying = playingNow;
        isPaused = pausedNow;
        listeners.notify(playingNow);
    }
};

MovableGroupRecord group(const std::string& id, std::optional<int> slide = std::nullopt) {
    MovableGroupRecord g;
    g.id = id;
    // Groups other than the root hang directly below it; the root itself keeps no parent.
    if (id != ROOT_GROUP_ID) {
        g.parentGroupId = std::string(ROOT_GROUP_ID);
    }
    g.triggerSlideId = slide;
    return g;
}

struct MovableFixture : StoreFixture {
    MovableFixture() { I18n::getInstance().setLanguage("en"); }
    ~MovableFixture() { I18n::getInstance().setLanguage("ja"); }
    MovableBottomBar& make() {
        // The menu callback appends to menuActions instead of acting, so a test can check which
        // actions the buttons ask for and in what order.
        bar = std::make_unique<MovableBottomBar>(MovableBarSources{
            groups, slides, stores.editor, stores.objects, playback, player,
            [this](MenuAction action) { menuActions.push_back(action); }});
        return *bar;
    }
    void addSlides(int count) {
        for (int i = 0; i < count; ++i) {
            SlideRecord slide;
            // Ids run from 1, so a group made with trigger slide 2 refers to the second slide
            // added.
            slide.id = i + 1;
            slides.addSlide(slide);
        }
    }

    MovableGroupStore groups;
    // Built from groups, which therefore has to be declared above it: members are initialised in
    // order of declaration.
    SlideStore slides{groups, [] {}};
    RecordingPlayback playback;
    FakeSlidePlayer player;
    std::vector<MenuAction> menuActions;
    // Declared last so that it is destroyed first. The bar's teardown calls stop on both playback
    // and player, and they must still exist then.
    std::unique_ptr<MovableBottomBar> bar;
};

TEST(MovableBar, WithoutSlidesPlayStartsEveryGroupButTheRootAndStopEndsIt) {
    MovableFixture f;
    f.groups.setGroups({group("root"), group("g1"), group("g2")});
    MovableBottomBar& bar = f.make();
    EXPECT_TRUE(bar.playButton()->isEnabled());
    EXPECT_FALSE(bar.pauseButton()->isEnabled()) << "nothing plays";
    EXPECT_FALSE(bar.stayField()->isEnabled()) << "no slides";
    EXPECT_EQ(bar.playButton()->label(), "Play");
    // With no slides the click goes to the group player and passes g1 and g2, leaving out the
    // root. The slide player must not be touched.
    bar.playButton()->click();
    EXPECT_EQ(f.playback.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(f.playback.started, (std::vector<std::string>{"g1", "g2"}));
    EXPECT_TRUE(f.player.calls.empty());

    f.groups.setIsPlaying(true);  // as the group player does
    EXPECT_EQ(bar.playButton()->label(), "Stop");
    EXPECT_TRUE(bar.playButton()->isActive());
    bar.pauseButton()->click();
    // Set by hand for the same reason as the playing flag above. The bar picks its label, and
    // whether the next click pauses or resumes, from this flag.
    f.groups.setIsPaused(true);
    EXPECT_EQ(bar.pauseButton()->label(), "Resume");
    bar.pauseButton()->click();
    EXPECT_EQ(f.playback.calls, (std::vector<std::string>{"start", "pause", "resume"}));
    // The same button stops while something plays. Stop goes to both players, which is why the
    // slide player records one although it was never started.
    bar.playButton()->click();
    EXPECT_EQ(f.playback.calls.back(), "stop");
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"stop"}));
}

TEST(MovableBar, TheRootAloneIsPlayableButStartsNothingAndNoGroupsDisablesPlay) {
    MovableFixture f;
    f.groups.setGroups({group("root")});
    MovableBottomBar& bar = f.make();
    EXPECT_TRUE(bar.playButton()->isEnabled());
    // Leaving out the root empties the list, and then the group player is not called at all, not
    // even with an empty list.
    bar.playButton()->click();
    EXPECT_TRUE(f.playback.calls.empty());

    f.groups.setGroups({});
    // Slides are added after the groups are gone to show that they cannot enable Play on their
    // own.
    f.addSlides(2);
    EXPECT_FALSE(bar.playButton()->isEnabled()) << "slides but no movable group";
}

TEST(MovableBar, WithSlidesPlayRunsTheShowFromTheFirstSlideAndLocksItsSettings) {
    MovableFixture f;
    // The door group is tied to slide 2. That tie is what turns the wait toggle on by default,
    // before the user has touched it.
    f.groups.setGroups({group("root"), group("door", 2)});
    f.addSlides(3);
    f.groups.setSequenceStaySec(4);
    MovableBottomBar& bar = f.make();
    EXPECT_TRUE(bar.stayField()->isEnabled());
    EXPECT_TRUE(bar.waitToggle()->isChecked()) << "a group is triggered by a slide";
    bar.playButton()->click();
    // With slides the slide player is started and the group player is left alone; the lone "stop"
    // checked further down confirms that no group start was recorded.
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(f.player.startedSlides, 3u);
    EXPECT_EQ(f.player.startedIndex, 0);
    EXPECT_DOUBLE_EQ(f.player.startedStay, 4);
    EXPECT_TRUE(f.player.startedWait);
    EXPECT_FALSE(bar.stayField()->isEnabled()) << "locked while playing";
    EXPECT_FALSE(bar.waitToggle()->isEnabled());

    bar.pauseButton()->click();
    EXPECT_TRUE(bar.isPaused());
    EXPECT_EQ(bar.pauseButton()->label(), "Resume");
    // Play acts as Stop during a pause too, because a paused show still counts as playing. Both
    // players get the stop.
    bar.playButton()->click();  // Stop during the pause
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"start", "pause", "stop"}));
    EXPECT_EQ(f.playback.calls, (std::vector<std::string>{"stop"}));
    EXPECT_FALSE(bar.isPlaying());
    EXPECT_TRUE(bar.stayField()->isEnabled());

    bar.waitToggle()->click();
    // Compared with an optional holding false, since an empty one would mean that no choice was
    // made and the default from the groups still applies. The toggle was on, so one click stores
    // false.
    EXPECT_EQ(f.groups.state().sequenceWaitForMotionManual, std::optional<bool>(false));
    bar.playButton()->click();
    // The first start left startedWait true, so false here must come from the second start.
    EXPECT_FALSE(f.player.startedWait) << "the user's choice wins";
}

TEST(MovableBar, FileAndVisibilityButtonsAndLeavingTheModeEndsPlayback) {
    MovableFixture f;
    const std::vector<std::string> ids = f.addBoards(2);
    MovableBottomBar& bar = f.make();
    EXPECT_TRUE(bar.saveButton()->isEnabled());
    EXPECT_FALSE(bar.hideButton()->isEnabled()) << "nothing selected";
    EXPECT_FALSE(bar.showAllButton()->isEnabled()) << "nothing hidden";
    f.stores.editor.selectObjects({ids[0]});
    EXPECT_TRUE(bar.hideButton()->isEnabled());
    // The other board is hidden through the store and not through the bar, so the enabled button
    // shows that the bar follows changes to the objects.
    f.stores.objects.updateObject(ids[1], Json{{"visible", false}});
    EXPECT_TRUE(bar.showAllButton()->isEnabled());
    bar.saveButton()->click();
    bar.hideButton()->click();
    bar.showAllButton()->click();
    // The buttons just pass their action to the callback, in the order clicked.
    EXPECT_EQ(f.menuActions, (std::vector<MenuAction>{MenuAction::Save, MenuAction::HideSelected,
                                                      MenuAction::ShowAll}));
    // Destroying the bar stands for leaving the mode. Nothing was playing, yet both players are
    // told to stop, so teardown does not depend on the playing state.
    f.bar.reset();
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(f.playback.calls, (std::vector<std::string>{"stop"}));
}

}  // namespace
}  // namespace tevro
