// Taking slides and playing them back against a recording view.
#include "app/motion/slidePlayback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/panels/recordingScene.h"
#include "core/base/LocalStorage.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"

namespace tevro {
namespace {

// Logs what a flight asks of the view, in order. Frame runs are held back until finishFrames, so a
// test decides when a flight ends or whether a newer one starts first.
struct RecordingSlideView : SlideView {
    std::vector<std::string> calls;
    SlideCameraState state{{3, 2.5, 3}, {}, 50, 1, std::nullopt, false};
    bool walkthrough = false;
    std::optional<std::string> face;
    double aspect = 1;
    struct Frames {
        double durationMs;
        std::function<void(double)> step;
        std::function<void()> done;
    };
    std::vector<Frames> frames;
    std::vector<SlideCameraState> written;

    void playSfx(const std::string& name) override { calls.push_back("sfx " + name); }
    bool isWalkthroughActive() const override { return walkthrough; }
    void exitWalkthroughForSlidePlayback() override {
        walkthrough = false;
        calls.push_back("exitWalkthrough");
    }
    void setShadowEnabled(bool on) override { calls.push_back(on ? "shadow on" : "shadow off"); }
    void setFloorVisible(bool on) override { calls.push_back(on ? "floor on" : "floor off"); }
    void setDrawMode(DrawMode) override { calls.push_back("drawMode"); }
    bool isOrthographicView() const override { return state.orthographic; }
    // Frustum and face go together with the flag, so a camera state read afterwards carries
    // nothing orthographic.
    void exitOrthographicMode() override {
        state.orthographic = false;
        state.frustum.reset();
        face.reset();
        calls.push_back("exitOrtho");
    }
    void enterOrthographicWithFace(const std::optional<std::string>& f) override {
        state.orthographic = true;
        // A plain 2 by 2 box. A test that later finds other bounds knows they came from a camera
        // write after the switch.
        state.frustum = OrthoFrustum{-1, 1, 1, -1};
        face = f;
        calls.push_back("enterOrtho " + f.value_or("none"));
    }
    std::optional<std::string> orthoLockedFace() const override { return face; }
    SlideCameraState cameraState() const override { return state; }
    void setCameraState(const SlideCameraState& s) override {
        state = s;
        written.push_back(s);
        // Writes in a row count as one "camera" entry, so the expected call lists do not depend on
        // the number of frames. The written list still keeps every state.
        if (calls.empty() || calls.back() != "camera") {
            calls.push_back("camera");
        }
    }
    double canvasAspect() const override { return aspect; }
    void runFrames(double durationMs, std::function<void(double)> step,
                   std::function<void()> done) override {
        calls.push_back("frames");
        // The first step runs at once, so a camera write exists as soon as a flight starts. It has
        // to come before the callback is moved into the list.
        step(0);
        frames.push_back({durationMs, std::move(step), std::move(done)});
    }
    void finishFrames() {
        // The list is taken out first because a done callback may start another flight, which adds
        // to frames. Such new runs wait for the next call.
        auto pending = std::move(frames);
        frames.clear();
        for (Frames& f : pending) {
            f.step(f.durationMs / 2);
            f.step(f.durationMs);
            f.done();
        }
    }
};

bool finiteState(const SlideCameraState& s) {
    return std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
           std::isfinite(s.position.z) && std::isfinite(s.target.x) && std::isfinite(s.fov) &&
           std::isfinite(s.zoom);
}

struct SlidePlaybackTest : ::testing::Test {
    LocalStorage storage;
    test::RecordingScene scene;
    DesignStores stores{storage, scene};
    RecordingSlideView view;
    // Declared after the view and the stores it is given, so they exist before it and outlast it.
    SlideFlights flights{view, stores.editor, stores.layers};

    SlideRecord perspectiveSlide() const {
        SlideRecord slide;
        slide.id = 1;
        slide.camera.position = {0, 1, 6};
        slide.camera.fov = 33;
        return slide;
    }
    // The box is 8 wide and 4 high, deliberately unlike the square canvas, so fitting has to
    // change its width.
    SlideRecord orthoSlide() const {
        SlideRecord slide = perspectiveSlide();
        slide.camera.isOrthographic = true;
        slide.camera.presetView = "front";
        slide.camera.zoom = 2;
        slide.camera.orthoFrustum = OrthoFrustum{-4, 4, 2, -2};
        return slide;
    }
};

// "camera" appears twice in the expected list: once for the flight and once for the write after
// entering the orthographic view, which sets zoom and frustum. Only then may the callback run, or
// a listener would see the view half switched.
TEST_F(SlidePlaybackTest, StepsRunInOrderAndSettleAfterTheOrthographicSwitch) {
    view.walkthrough = true;
    stores.editor.toggleShadow();  // off, so the slide's absent shadow turns it on
    flights.playSlide(orthoSlide(), [&](bool arrived) {
        view.calls.push_back(arrived ? "settled" : "cancelled");
    });
    view.finishFrames();
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"sfx hyuin", "exitWalkthrough", "shadow on", "frames",
                                        "camera", "enterOrtho front", "camera",
                                        "settled"}));
    EXPECT_TRUE(stores.editor.state().showShadow);
    EXPECT_EQ(view.state.zoom, 2);
    // The height of 4 is kept and multiplied by the aspect of 1, so the width shrinks from 8 to 4.
    EXPECT_EQ(view.state.frustum, (OrthoFrustum{-2, 2, 2, -2}));  // fitted to the 1:1 canvas
}

TEST_F(SlidePlaybackTest, PerspectiveSlideLeavesOrthographicBeforeTheCameraMoves) {
    view.state.orthographic = true;
    view.state.frustum = OrthoFrustum{-1, 1, 1, -1};
    flights.playSlide(perspectiveSlide());
    ASSERT_GE(view.calls.size(), 3u);
    // Entry 0 is the sound. Leaving the orthographic view must come before the frames, since their
    // first step writes the camera immediately.
    EXPECT_EQ(view.calls[1], "exitOrtho");
    EXPECT_EQ(view.calls[2], "frames");
    EXPECT_FALSE(view.written.front().orthographic);
}

TEST_F(SlidePlaybackTest, FolderVisibilityFollowsTheSlideList) {
    const int shelf = stores.layers.addLayer("Shelf").id;
    // Clears whatever adding the folder did, so the last check shows that playing slides does not
    // count as editing the design.
    stores.editor.setDirty(false);
    SlideRecord untouched = perspectiveSlide();
    flights.playSlide(untouched);
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), (std::vector<int>{ROOT_LAYER_ID, shelf}));
    SlideRecord hideAll = perspectiveSlide();
    // An empty list is not the same as no list: no list leaves the folders alone, an empty one
    // hides them all, the root included.
    hideAll.visibleLayerIds = std::vector<int>{};
    flights.playSlide(hideAll);
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), std::vector<int>{});
    SlideRecord stale = perspectiveSlide();
    // Ids of folders that no longer exist are dropped, so {shelf, 999} shows the shelf alone. If
    // nothing valid is left, as with {999} below, visibility stays as it was and is not treated as
    // an empty list.
    stale.visibleLayerIds = std::vector<int>{shelf, 999};
    flights.playSlide(stale);
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), std::vector<int>{shelf});
    stale.visibleLayerIds = std::vector<int>{999};
    flights.playSlide(stale);
    EXPECT_EQ(stores.layers.getVisibleLayerIds(), std::vector<int>{shelf});
    EXPECT_FALSE(stores.editor.state().isDirty);
}

TEST_F(SlidePlaybackTest, FovSelectsOnlyAnExactStrength) {
    SlideRecord slide = perspectiveSlide();
    // Weak comes first so that Medium afterwards has to come from the second slide. No frames are
    // finished here: the strength is set when the flight starts.
    slide.camera.fov = 33;
    flights.playSlide(slide);
    EXPECT_EQ(stores.editor.state().perspectiveStrength, PerspectiveStrength::Weak);
    slide.camera.fov = 40;
    flights.playSlide(slide);
    EXPECT_EQ(stores.editor.state().perspectiveStrength, PerspectiveStrength::Medium);
}

TEST_F(SlidePlaybackTest, BaseZeroJumpsAndSettlesWithoutAFrame) {
    bool arrived = false;
    // With a base of 0 no frames are requested, and the callback has already run when playSlide
    // returns. Callers must be ready for it that early.
    flights.playSlide(perspectiveSlide(), [&](bool a) { arrived = a; }, 0);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(view.frames.empty());
    EXPECT_EQ(view.state.position, (Vec3{0, 1, 6}));
    EXPECT_EQ(view.state.fov, 33);
}

TEST_F(SlidePlaybackTest, NewerFlightCancelsTheRunningOne) {
    std::vector<std::string> heard;
    flights.playSlide(orthoSlide(), [&](bool a) { heard.push_back(a ? "1 arrived" : "1 cancelled"); });
    flights.playSlide(perspectiveSlide(), [&](bool a) { heard.push_back(a ? "2 arrived" : "2 cancelled"); });
    // This also runs the step and done callbacks of the cancelled first flight. They must do
    // nothing: no second report to its listener and no switch to the orthographic view.
    view.finishFrames();
    EXPECT_EQ(heard, (std::vector<std::string>{"1 cancelled", "2 arrived"}));
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "enterOrtho front"), 0);
    EXPECT_FALSE(view.state.orthographic);
}

TEST_F(SlidePlaybackTest, NanSlidePlaysFromTheHomeViewWithoutANanCamera) {
    SlideRecord slide = orthoSlide();
    // A single NaN coordinate discards the whole position, so the camera ends at the home view's
    // 3, 2.5, 3.
    slide.camera.position.x = std::numeric_limits<double>::quiet_NaN();
    // A box without width or height: its aspect would be 0 / 0, which is NaN and could reach the
    // camera through the fitting.
    slide.camera.orthoFrustum = OrthoFrustum{1, 1, 1, 1};
    // Moved away from home first; otherwise staying put would look the same as falling back to the
    // home view.
    view.state.position = {5, 5, 5};
    flights.playSlide(slide);
    view.finishFrames();
    for (const SlideCameraState& s : view.written) {
        EXPECT_TRUE(finiteState(s));
    }
    EXPECT_EQ(view.state.position, (Vec3{3, 2.5, 3}));
}

TEST_F(SlidePlaybackTest, CaptureFillsTheFieldTableForBothBranches) {
    view.walkthrough = true;
    // In perspective the zoom stays empty and the walkthrough is noted. The orthographic capture
    // below is the reverse: face, zoom and frustum are filled and no walkthrough is marked.
    SlideCamera taken = captureSlideCamera(view, stores.editor.state());
    EXPECT_FALSE(taken.isOrthographic);
    EXPECT_EQ(taken.isWalkthrough, true);
    EXPECT_FALSE(taken.zoom);
    EXPECT_EQ(taken.drawMode, "faceAndEdge");
    EXPECT_EQ(taken.showShadow, true);
    view.walkthrough = false;
    view.enterOrthographicWithFace("top");
    // The capture gets both the view and the editor state, so both are switched to keep them in
    // agreement.
    stores.editor.toggleOrthographic();
    taken = captureSlideCamera(view, stores.editor.state());
    EXPECT_TRUE(taken.isOrthographic);
    EXPECT_EQ(taken.presetView, "top");
    EXPECT_EQ(taken.zoom, 1);
    EXPECT_EQ(taken.orthoFrustum, (OrthoFrustum{-1, 1, 1, -1}));
    EXPECT_FALSE(taken.isWalkthrough);
}

TEST_F(SlidePlaybackTest, AddSlideFromViewAppendsTheViewAndItsFolders) {
    MovableGroupStore groups;
    SlideStore slides(groups, [] {});
    const SlideRecord added =
        addSlideFromView(slides, view, stores.editor.state(), stores.layers, "Shelf");
    EXPECT_EQ(added.name, "Shelf");
    // The folders visible at that moment are stored with the slide. Here that is the root alone,
    // as no other folder was added.
    EXPECT_EQ(added.visibleLayerIds, std::vector<int>{ROOT_LAYER_ID});
    EXPECT_EQ(slides.state().slides.back().camera.position, view.state.position);
}

TEST(ReenterWalkthroughForSlide, EntersOnlyForAWalkthroughSlide) {
    WalkthroughStore walkthrough;
    // A null slide is allowed and changes nothing, and so does a slide without the walkthrough
    // mark. One check after both calls covers the two cases.
    reenterWalkthroughForSlide(walkthrough, nullptr);
    SlideRecord slide;
    reenterWalkthroughForSlide(walkthrough, &slide);
    EXPECT_FALSE(walkthrough.state().active);
    slide.camera.isWalkthrough = true;
    reenterWalkthroughForSlide(walkthrough, &slide);
    EXPECT_TRUE(walkthrough.state().active);
}

}  // namespace
}  // namespace tevro
