// The slide recorder with the real 3D view: the frame counts, the eased
// flights into each slide and back to the first, projection switching, the
// restore after success and after an abort, and contain against cover in a
// file read back by FFmpeg.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

#include "../scene/gizmoViewFixture.h"
#include "app/motion/slidesRecorder.h"
#include "app/motion/videoRecordErrors.h"
#include "app/render/Camera.h"
#include "app/scene/MovableGroupView.h"
#include "app/scene/MovablePlayer.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "videoReadBack.h"

namespace tevro {
namespace {

using scene::expectNear;

// Records short slide albums through recordSlidesVideo on the real view, then checks both the
// frames and the state left behind. The callback that options() installs adds one sample to log
// per rendered frame, so a test can use a frame number as an index into log. Tests of the restore
// take a ViewState before recording and hand it to expectSameView afterwards. The derived fixture
// adds movable groups and a slide store, so that a slide can set a door in motion. The last test
// decodes the produced file and looks at its pixels.
struct FrameSample {
    QVector3D position;
    bool ortho;
};

// Narrows each double to float, so positions compared through it need a tolerance and not exact
// equality.
QVector3D qt(const Vec3& v) {
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

SlideRecord slideAt(int id, Vec3 position, Vec3 target = {0, 0.3, 0}) {
    SlideRecord slide;
    slide.id = id;
    slide.camera.position = position;
    slide.camera.target = target;
    slide.camera.fov = 50;
    return slide;
}

class SlidesRecordTest : public scene::GizmoViewTest {
  protected:
    // The callback captures this and writes to log, so the options must not be used after the
    // fixture is gone. A test that sets its own onFrameRendered replaces this one, and log then
    // stays empty.
    SlidesRecordOptions options(double staySec, double transitionSec, double fps) {
        SlidesRecordOptions o;
        o.slides = {slideAt(1, {0, 1, 4}), slideAt(2, {4, 1, 0}), slideAt(3, {0, 3, -3})};
        o.staySec = staySec;
        o.transitionSec = transitionSec;
        o.fps = fps;
        o.bitsPerSec = 1000000;
        o.resolution = QSize(160, 90);
        o.tempDirectory = scratch.path();
        // The projection is told by the identity of the active camera: it is orthographic exactly
        // when it is the same object as orthoCamera().
        o.onFrameRendered = [this](int) {
            const render::Camera& c = scene().getActiveCamera();
            log.push_back({c.position, &c == &scene().orthoCamera()});
        };
        return o;
    }
    VideoRecordResult record(const SlidesRecordOptions& o) {
        return recordSlidesVideo(scene(), {stores->editor, stores->layers}, o);
    }
    // The outer optional is the empty one here, which is a different argument from an outer
    // optional that holds an empty inner one.
    int addFolder(const std::string& name) {
        return stores->layers.addLayer(name, std::optional<std::optional<int>>(std::nullopt)).id;
    }

    // The view's state that a recording must leave as it found it.
    struct ViewState {
        QVector3D perspectivePosition;
        QQuaternion perspectiveTurn;
        float fov;
        QVector3D target;
        bool ortho;
        bool editorOrtho;
        std::optional<std::string> face;
        std::vector<int> visibleFolders;
    };
    ViewState viewState() {
        return {scene().camera().position, scene().camera().quaternion, scene().camera().fov,
                scene().getCameraTarget(), &scene().getActiveCamera() == &scene().orthoCamera(),
                stores->editor.state().isOrthographic, scene().orthoLockedFace(),
                stores->layers.getVisibleLayerIds()};
    }
    // Positions are compared within 1e-5. The turn is compared component by component, so a
    // quaternion with all signs flipped would fail although it describes the same rotation. The
    // orthographic camera's own position, zoom and extents are not part of ViewState and need
    // separate checks.
    void expectSameView(const ViewState& before) {
        const ViewState after = viewState();
        expectNear(after.perspectivePosition, before.perspectivePosition, 1e-5f);
        EXPECT_TRUE(qFuzzyCompare(after.perspectiveTurn, before.perspectiveTurn));
        EXPECT_FLOAT_EQ(after.fov, before.fov);
        expectNear(after.target, before.target, 1e-5f);
        EXPECT_EQ(after.ortho, before.ortho);
        EXPECT_EQ(after.editorOrtho, before.editorOrtho);
        EXPECT_EQ(after.face, before.face);
        EXPECT_EQ(after.visibleFolders, before.visibleFolders);
    }

    // Serves as the recorder's temporary directory. Tests expect it to be empty after a recording,
    // whether that succeeded or was aborted.
    QTemporaryDir scratch;
    std::vector<FrameSample> log;
};

// At 30 fps a stay of 2 s gives 60 frames and a flight of 1 s gives 30, so three of each make 3 *
// 60 + 3 * 30 = 270. There are as many flights as slides because the last one returns to slide 1.
TEST_F(SlidesRecordTest, ThreeSlidesMakeTheirStaysAndTransitionsAndFlyBackToTheFirst) {
    const ViewState before = viewState();
    const SlidesRecordOptions o = options(2, 1, 30);
    const VideoRecordResult result = record(o);
    EXPECT_EQ(result.frameCount, 270);
    ASSERT_EQ(log.size(), 270u);
    // Stay 1: 0..59, flight to 2: 60..89, stay 2: 90..149, flight to 3: 150..179,
    // stay 3: 180..239, flight back to 1: 240..269.
    const struct {
        int frame;
        // Zero-based index into o.slides, so 0 is the slide with id 1.
        int slide;
    } atSlide[] = {{0, 0}, {59, 0}, {89, 1}, {90, 1}, {149, 1}, {179, 2}, {239, 2}, {269, 0}};
    // Frames 89, 179 and 269 are the last of their flights and must already stand at the
    // destination. The following stay therefore starts without a jump.
    for (const auto& [frame, slide] : atSlide) {
        expectNear(log[std::size_t(frame)].position, qt(o.slides[std::size_t(slide)].camera.position),
                   1e-4f);
    }
    // The closing flight eases out: its steps shrink and it leaves slide 3 at once.
    const auto step = [&](int i) { return (log[std::size_t(i)].position - log[std::size_t(i - 1)].position).length(); };
    // step(i) is the distance covered between frames i - 1 and i. Frame 241 lies near the start of
    // the closing flight and 268 near its end, so easing out makes the first distance the larger.
    EXPECT_GT(step(241), step(268));
    // The first flight frame must already be away from slide 3. A flight that began at its
    // starting point would repeat the last picture of the stay.
    EXPECT_GT((log[240].position - qt(o.slides[2].camera.position)).length(), 0.05f);
    expectSameView(before);
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

// A stay or flight of 0 s still takes one frame. Hence 2 s stays with cuts give 180 + 3 = 183,
// empty stays with 1 s flights give 3 + 90 = 93, and both at zero give 6.
TEST_F(SlidesRecordTest, FrameCountsOfCutsAndEmptyStays) {
    const struct {
        double stay, transition;
        int frames;
    } cases[] = {{2, 0, 3 * 60 + 3}, {0, 1, 3 * 1 + 3 * 30}, {0, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stay) + " s stay, " + std::to_string(c.transition) + " s flight");
        // All cases share one fixture, so the samples of the previous case must go before the
        // sizes are compared.
        log.clear();
        EXPECT_EQ(record(options(c.stay, c.transition, 30)).frameCount, c.frames);
        EXPECT_EQ(int(log.size()), c.frames);
    }
}

TEST_F(SlidesRecordTest, AnOrthographicSlideSwitchesAtTheEndOfItsFlightAndTheViewComesBack) {
    SlidesRecordOptions o = options(1, 0.5, 30);
    SlideRecord& top = o.slides[1];
    top.camera.isOrthographic = true;
    top.camera.presetView = "front";
    top.camera.position = {0, 0.3, 4};
    top.camera.zoom = 2;
    top.camera.orthoFrustum = OrthoFrustum{-2, 2, 1, -1};
    const ViewState before = viewState();
    record(o);
    ASSERT_EQ(log.size(), 3u * 30 + 3u * 15);
    // Stay 1: 0..29, flight to the front: 30..44 in perspective, its stay 45..74
    // orthographic; the flight to slide 3 leaves it at once.
    EXPECT_FALSE(log[44].ortho);
    // The projection changes on the first frame of the stay and not on the last frame of the
    // flight, although the camera has arrived by then.
    EXPECT_TRUE(log[45].ortho);
    EXPECT_TRUE(log[74].ortho);
    EXPECT_FALSE(log[75].ortho);
    expectSameView(before);
}

// The starting view is orthographic while the slides are perspective, so the recording has to
// switch projection and then switch back.
TEST_F(SlidesRecordTest, StartedInTheOrthographicViewItReturnsThereWithItsFaceAndExtents) {
    scene().enterOrthographicWithFace(std::string("right"));
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    // This is a reference to the live camera, which the recording may change. The values to
    // compare are therefore copied out before it starts.
    const render::OrthographicCamera& ortho = scene().orthoCamera();
    const QVector3D position = ortho.position;
    const float zoom = ortho.zoom, top = ortho.top, right = ortho.right;
    const ViewState before = viewState();
    ASSERT_TRUE(before.ortho);
    record(options(0.2, 0.2, 30));
    EXPECT_FALSE(log.front().ortho) << "the first slide is perspective";
    expectSameView(before);
    expectNear(ortho.position, position, 1e-5f);
    EXPECT_FLOAT_EQ(ortho.zoom, zoom);
    EXPECT_FLOAT_EQ(ortho.top, top);
    EXPECT_FLOAT_EQ(ortho.right, right);
}

TEST_F(SlidesRecordTest, AnAbortPutsBackCameraFoldersAndMotionHolds) {
    const int shelf = addFolder("shelf");
    const int doors = addFolder("doors");
    // Hides the second folder, so the visible set before recording differs from the {0, doors} of
    // slide 1 and a forgotten restore would show.
    stores->layers.toggleLayerVisible(doors);
    SlidesRecordOptions o = options(2, 1, 30);
    o.slides[0].visibleLayerIds = std::vector<int>{0, doors};
    o.slides[1].visibleLayerIds = std::vector<int>{0, shelf};
    // The flag is shared through a pointer, so setting it from the frame callback is seen by the
    // recorder while it runs.
    o.signal = std::make_shared<std::atomic<bool>>(false);
    std::optional<std::vector<int>> foldersDuring;
    // Index 0 shows which folders slide 1 made visible. Index 9 asks for the abort after ten of
    // the 270 frames, in the middle of the first stay.
    o.onFrameRendered = [&](int index) {
        if (index == 0) foldersDuring = stores->layers.getVisibleLayerIds();
        if (index == 9) o.signal->store(true);
    };
    const auto holds = scene().movable().player().getMovablePlayHoldSnapshot();
    const ViewState before = viewState();
    EXPECT_THROW(record(o), Mp4RecordAbortedError);
    EXPECT_EQ(foldersDuring, (std::vector<int>{0, doors}));
    expectSameView(before);
    EXPECT_FALSE(scene().movable().player().isRecording());
    // Only the presence of a hold snapshot is compared, not its contents.
    EXPECT_EQ(scene().movable().player().getMovablePlayHoldSnapshot().has_value(), holds.has_value());
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

TEST_F(SlidesRecordTest, AnEmptyAlbumIsRefusedBeforeAnyFrame) {
    SlidesRecordOptions o = options(2, 1, 30);
    o.slides.clear();
    try {
        record(o);
        // ADD_FAILURE does not leave the test, so the check on log below still runs.
        ADD_FAILURE() << "recorded without slides";
    } catch (const VideoRecordError& error) {
        EXPECT_EQ(error.what(), t(videoRecordMessages::noSlides));
    }
    EXPECT_TRUE(log.empty());
}

// The view follows the movable groups and slides too: a slide's motion plays.
class SlideMotionRecordTest : public SlidesRecordTest {
  protected:
    // Passes the addresses of the fixture's own stores, so changes made through groups and album
    // are what the view sees.
    scene::SceneStores connectedStores() override {
        scene::SceneStores stores = SlidesRecordTest::connectedStores();
        stores.movableGroups = &groups;
        stores.slides = &album;
        return stores;
    }
    // A door on a hinge triggered by the slide, turning once (1.65 s) or without end.
    std::string addDoor(int slideId, bool endless) {
        const std::string door = add(ObjectType::Board, Vec3{0.5, 0.3, 0}, Vec3{0.5, 0.4, 0.02});
        const std::string hinge = groups.addGroup("rotate", "Door");
        groups.updateGroup(hinge, [&](MovableGroupRecord& g) {
            g.targetObjectIds = {door};
            g.triggerSlideId = slideId;
            // A repeat count of 0 together with the round trip makes the motion endless, while
            // "once" with 1 ends after a single turn.
            g.playMode = endless ? "roundTrip" : "once";
            g.playRepeat = endless ? 0 : 1;
        });
        return door;
    }

    // Must be declared before album, whose constructor takes it and runs in declaration order.
    MovableGroupStore groups;
    SlideStore album{groups, [] {}};
};

// The single turn lasts 1.65 s, which is 49.5 frames at 30 fps and is rounded up to 50, so the
// stay grows from 60 to 110. An endless motion has no length to wait for and leaves the stay at
// 60.
TEST_F(SlideMotionRecordTest, WaitingForMotionLengthensTheStayAndTheDoorMovesAndComesBack) {
    const struct {
        bool endless;
        int stayFrames;
    } cases[] = {{false, 50 + 60}, {true, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endless ? "endless" : "once");
        const int slideId = album.addSlide(slideAt(0, {0, 1, 4})).id;
        const std::string door = addDoor(slideId, c.endless);
        ASSERT_TRUE(test::waitFrames(scene(), 2));
        const QVector3D doorBefore = qt(scene().getMesh(door)->position);
        SlidesRecordOptions o = options(2, 1, 30);
        // Slides and doors of the previous case stay in the stores, so only the slide just added
        // is recorded. Its id comes from addSlide, not from the 0 passed in.
        o.slides = {album.state().slides.back()};
        o.waitForMotion = true;
        std::vector<QVector3D> doorDuring;
        o.onFrameRendered = [&](int) { doorDuring.push_back(qt(scene().getMesh(door)->position)); };
        // The extra 30 frames are the closing flight, which exists even when the only slide flies
        // back to itself.
        EXPECT_EQ(record(o).frameCount, c.stayFrames + 30);
        ASSERT_GT(doorDuring.size(), 40u);
        EXPECT_GT((doorDuring[20] - doorDuring[0]).length(), 0.01f) << "the door turned";
        EXPECT_FALSE(scene().movable().player().isRecording());
        // Applies the player's current transforms to the meshes first, so that the position read
        // next reflects the state after the recording.
        scene().movable().player().applyMovableTransforms();
        expectNear(qt(scene().getMesh(door)->position), doorBefore, 1e-5f);
    }
}

// The view is 16:9; the frame is portrait.
TEST_F(SlidesRecordTest, ContainLeavesWhiteBandsAboveAndBelowAndCoverFillsTheFrame) {
    add(ObjectType::Board, Vec3{0, 0.2, 0}, Vec3{0.6, 0.4, 0.3});
    for (const VideoFitMode fit : {VideoFitMode::Contain, VideoFitMode::Cover}) {
        const bool contain = fit == VideoFitMode::Contain;
        SCOPED_TRACE(contain ? "contain" : "cover");
        // With one slide and zero durations the recording is just two frames long, one for the
        // stay and one for the cut.
        SlidesRecordOptions o = options(0, 0, 30);
        o.slides.resize(1);
        o.resolution = QSize(720, 1280);
        o.fitMode = fit;
        const VideoRecordResult result = record(o);
        QTemporaryDir out;
        const test::VideoFacts facts =
            test::readVideo(test::writeVideo(out.path(), result.bytes, "portrait.mp4"));
        ASSERT_EQ(facts.width, 720);
        ASSERT_EQ(facts.height, 1280);
        const QImage& picture = facts.firstFrame;
        // Looks at every 16th pixel of a row. The limit of 245 instead of 255 leaves room for the
        // small shifts that video compression causes.
        const auto whiteRow = [&](int y) {
            for (int x = 0; x < 720; x += 16) {
                if (qGray(picture.pixel(x, y)) < 245) return false;
            }
            return true;
        };
        // The scaled view is 405 px high, centred: 437 px above and below.
        EXPECT_EQ(whiteRow(20), contain);
        // Rows 20 and 1260 lie well inside the 437 px bands, so the result does not depend on the
        // exact edge of the picture. The middle row must show the scene in both modes.
        EXPECT_EQ(whiteRow(1260), contain);
        EXPECT_FALSE(whiteRow(640));
    }
}

}  // namespace
}  // namespace tevro
