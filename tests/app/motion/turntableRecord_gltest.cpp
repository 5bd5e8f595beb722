// The turntable recorder with the real 3D view: the orbit frame by frame, the
// refusals, abort and restore, and a file read back by FFmpeg.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

#include "../scene/gizmoViewFixture.h"
#include "app/motion/videoRecordErrors.h"
#include "app/motion/videoRecorder.h"
#include "app/render/Camera.h"
#include "app/render/Renderer.h"
#include "ffprobeVideo.h"
#include "videoReadBack.h"

namespace tevro {
namespace {

using scene::expectNear;

// One entry of the fixture's log: the active camera as it stood when onFrameRendered ran for a
// frame. Both vectors are copies, so an entry keeps its pose while the recorder moves the camera
// on and later puts it back.
struct CameraSample {
    QVector3D position;
    // Expected to have unit length: the orbit test takes its dot product with a unit vector and
    // reads 1 as an exact aim.
    QVector3D direction;
};

class TurntableRecordTest : public scene::GizmoViewTest {
  protected:
    // Gives every test a small picture and the scratch directory for temporaries. The callback
    // holds this, so the options must not outlive the fixture. A test that sets its own
    // onFrameRendered replaces the logging, and log then holds only what that test pushes itself.
    TurntableRecordOptions options(double durationSec, double fps) {
        TurntableRecordOptions o;
        o.durationSec = durationSec;
        o.fps = fps;
        o.bitsPerSec = 1000000;
        o.resolution = QSize(160, 90);
        o.tempDirectory = scratch.path();
        o.onFrameRendered = [this](int) {
            const render::Camera& c = scene().getActiveCamera();
            log.push_back({c.position, c.worldDirection()});
        };
        return o;
    }
    QVector3D centre() { return scene().getCameraTarget(); }
    // The fixture writes nothing to scratch itself, so an entry found here was left by the
    // recorder.
    bool scratchEmpty() const { return QDir(scratch.path()).isEmpty(); }

    QTemporaryDir scratch;
    std::vector<CameraSample> log;
};

// The angle around the vertical axis, from -180 to 180: 0 when the camera stands on the +Z side of
// the target, 90 on the +X side. Height plays no part.
double azimuthDeg(const QVector3D& offset) {
    return std::atan2(offset.x(), offset.z()) * 180 / std::numbers::pi;
}

// The signed short way from one angle to the other, at least -180 and below 180. From 179 to -179
// gives fmod(-358 + 540, 360) - 180 = 2. The 540 keeps the first argument of fmod positive,
// because fmod takes over its sign; to - from must therefore not fall below -540.
double turnDeg(double from, double to) {
    double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return d;
}

// Six seconds at 60 frames each make 360 frames, so one full turn is cut into steps of one degree.
// Frame 0 stands at the starting angle and the last frame at 359 degrees, one step short of the
// start.
TEST_F(TurntableRecordTest, SixSecondsAtSixtyOrbitsInOneDegreeStepsBothWays) {
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forward");
        // Both directions run on one fixture; without this the second pass would find 720 entries.
        log.clear();
        const QVector3D start = scene().getActiveCamera().position;
        // Centre and start are taken before recording, as the recorder moves the camera that they
        // are read from.
        const QVector3D c = centre();
        const QVector3D startOffset = start - c;
        const double startHorizontal = std::hypot(startOffset.x(), startOffset.z());
        TurntableRecordOptions o = options(6, 60);
        o.reverse = reverse;
        const VideoRecordResult result = recordTurntableVideo(scene(), o);
        EXPECT_EQ(result.frameCount, 360);
        ASSERT_EQ(log.size(), 360u);
        const double a0 = azimuthDeg(startOffset);
        const double step = reverse ? -1 : 1;
        for (std::size_t n = 0; n < log.size(); ++n) {
            const QVector3D offset = log[n].position - c;
            // The wanted angle runs on past 180 while azimuthDeg stays within half a turn, so they
            // are compared through turnDeg. With a start of 30 and n = 200, the wanted 230 and the
            // measured -130 differ by -360, which folds to 0.
            ASSERT_NEAR(turnDeg(a0 + step * double(n), azimuthDeg(offset)), 0, 1e-3) << n;
            ASSERT_NEAR(offset.y(), startOffset.y(), 1e-5) << n;
            ASSERT_NEAR(std::hypot(offset.x(), offset.z()), startHorizontal, 1e-4) << n;
            // Aimed at the centre.
            ASSERT_NEAR(QVector3D::dotProduct(log[n].direction, -offset.normalized()), 1, 1e-4) << n;
        }
        EXPECT_NEAR(turnDeg(a0 + step * 359, azimuthDeg(log.back().position - c)), 0, 1e-3);
        // The reverse pass reads its own start from this camera, so the restore matters to the
        // next round too.
        expectNear(scene().getActiveCamera().position, start);
        EXPECT_TRUE(scratchEmpty());
    }
}

// The camera is 0.0004 units from its target, which leaves no usable orbit radius. The refusal has
// to come before the first frame, hence the empty log, and the pose is compared exactly since
// nothing may have touched it.
TEST_F(TurntableRecordTest, CameraOnItsTargetIsRefusedAndTheViewStays) {
    scene().restoreCamera(Vec3{0, 0.3, 0.0004}, Vec3{0, 0.3, 0});
    const QVector3D before = scene().getActiveCamera().position;
    const QQuaternion turn = scene().getActiveCamera().quaternion;
    try {
        recordTurntableVideo(scene(), options(1, 30));
        FAIL() << "recorded";
    } catch (const VideoRecordError& error) {
        EXPECT_EQ(error.what(), t(videoRecordMessages::cameraOnTarget));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene().getActiveCamera().position, before);
    EXPECT_EQ(scene().getActiveCamera().quaternion, turn);
}

// Straight above, the offset is (0, 2.7, 0): it has no horizontal part to take an angle from, and
// the view direction is parallel to the vertical axis. The camera must still look straight down in
// all 0.4 × 30 = 12 frames.
TEST_F(TurntableRecordTest, CameraStraightAboveTurnsThePictureWithoutNaN) {
    scene().restoreCamera(Vec3{0, 3, 0}, Vec3{0, 0.3, 0});
    const VideoRecordResult result = recordTurntableVideo(scene(), options(0.4, 30));
    EXPECT_EQ(result.frameCount, 12);
    ASSERT_EQ(log.size(), 12u);
    for (const CameraSample& sample : log) {
        // A NaN in one part survives the addition, so one test of the sum covers all three.
        EXPECT_FALSE(std::isnan(sample.position.x() + sample.position.y() + sample.position.z()));
        EXPECT_FALSE(std::isnan(sample.direction.x() + sample.direction.y() + sample.direction.z()));
        EXPECT_NEAR(sample.direction.y(), -1, 1e-4);
    }
}

// Frames are drawn ahead of their read-back: each must still reach the video
// once, in the order drawn. Every frame has a brighter background than the one
// before, so the decoded corners climb frame by frame (the camera looks level,
// so the corner is sky at every angle).
TEST_F(TurntableRecordTest, FramesReachTheVideoOnceInTheOrderDrawn) {
    // Runs from 0.1 for frame 0 to 0.82 for index 12, the colour set after the last frame. Staying
    // below 1 matters, as clipped values would make neighbouring frames equal.
    const auto grey = [](int index) { return QVector3D(1, 1, 1) * float(0.1 + 0.06 * index); };
    scene().restoreCamera(Vec3{0, 0.3, 3.2}, Vec3{0, 0.3, 0});
    // The callback runs after a frame is drawn and can only colour the next one, so the colour of
    // frame 0 has to be set here.
    scene().setBackgroundColor(grey(0));
    TurntableRecordOptions o = options(1, 12);
    o.resolution.reset();  // the view's own picture: its corner is the background
    o.onFrameRendered = [&](int index) { scene().setBackgroundColor(grey(index + 1)); };
    const VideoRecordResult result = recordTurntableVideo(scene(), o);
    EXPECT_EQ(result.frameCount, 12);
    QTemporaryDir out;
    const test::VideoFacts facts =
        test::readVideo(test::writeVideo(out.path(), result.bytes, "order.mp4"));
    ASSERT_EQ(facts.cornerLuma.size(), 12u);
    for (std::size_t i = 1; i < facts.cornerLuma.size(); ++i) {
        // A frame sent twice would give a step near 0 and a swapped pair a step down. The margin
        // of 5 keeps coding noise from passing as a climb.
        EXPECT_GT(facts.cornerLuma[i], facts.cornerLuma[i - 1] + 5) << "frame " << i;
    }
}

TEST_F(TurntableRecordTest, AbortAfterTenFramesLeavesNothingAndPutsTheCameraBack) {
    const render::GlStats glBefore = scene().getRenderer()->stats();
    const QVector3D before = scene().getActiveCamera().position;
    const QQuaternion turn = scene().getActiveCamera().quaternion;
    TurntableRecordOptions o = options(3, 30);
    // The callback dereferences the signal, so it has to exist before recording starts.
    o.signal = std::make_shared<std::atomic<bool>>(false);
    o.onFrameRendered = [&](int index) {
        // Indices start at 0, so the signal goes up once the tenth of the 90 frames has been
        // drawn.
        if (index == 9) o.signal->store(true);
    };
    std::vector<RecordingPhase> phases;
    o.onPhase = [&](RecordingPhase phase) { phases.push_back(phase); };
    EXPECT_THROW(recordTurntableVideo(scene(), o), Mp4RecordAbortedError);
    // A single entry shows that the run ended before another phase was announced.
    EXPECT_EQ(phases, std::vector<RecordingPhase>{RecordingPhase::Recording});
    EXPECT_TRUE(scratchEmpty());
    // The frames drawn but not yet read are dropped with their targets, and
    // the view draws into its own canvas again.
    render::Renderer& renderer = *scene().getRenderer();
    EXPECT_EQ(renderer.renderTarget(), nullptr);
    EXPECT_EQ(renderer.stats().framebuffers, glBefore.framebuffers);
    EXPECT_EQ(renderer.stats().renderbuffers, glBefore.renderbuffers);
    // Unlike in the refusal test the camera has really moved and been put back, so a little
    // rounding is allowed.
    expectNear(scene().getActiveCamera().position, before, 1e-6f);
    EXPECT_TRUE(qFuzzyCompare(scene().getActiveCamera().quaternion, turn));
}

// Regression: recorded frames were lit from wherever the last live frame had
// left the key light, not from their own camera.
TEST_F(TurntableRecordTest, RecordedFramesAreLitFromTheirOwnCamera) {
    settings->setLightFollowEnabled(true);
    std::vector<QVector3D> lights;
    TurntableRecordOptions o = options(0.4, 30);
    // Camera and light are read in the same callback, so entry n of both lists belongs to the same
    // frame. The direction is left empty because only positions are compared.
    o.onFrameRendered = [&](int) {
        log.push_back({scene().getActiveCamera().position, {}});
        lights.push_back(scene().keyLight().position);
    };
    recordTurntableVideo(scene(), o);
    ASSERT_EQ(lights.size(), 12u);
    for (std::size_t n = 0; n < lights.size(); ++n) {
        SCOPED_TRACE(n);
        // Twelve frames to a turn put 30 degrees between neighbours, so a light that lags by one
        // frame misses its camera clearly.
        expectNear(lights[n], log[n].position);
    }
}

// Regression: every capture drew the shadow map again, though turning the
// camera moves no shadow.
TEST_F(TurntableRecordTest, CapturesKeepTheShadowMapWhileCastersAndLightStay) {
    const std::string part = add(ObjectType::Board, Vec3{0, 0.2, 0}, Vec3{0.6, 0.4, 0.3});
    scene().setShadowEnabled(true);
    settle();
    render::Renderer& renderer = *scene().getRenderer();
    render::Camera& camera = scene().getActiveCamera();
    // The world matrix is updated last, after position and aim are both set, so that it holds the
    // finished pose.
    const auto turnCamera = [&](float x) {
        camera.position = QVector3D(x, 1.6f, 3.2f);
        camera.lookAt(centre());
        camera.updateWorldMatrix();
    };
    // Renders once and returns the number of draws in the shadow pass; 0 means that the map drawn
    // earlier was used again.
    const auto shadowDraws = [&] {
        renderer.beginFrame();
        scene().renderOnce();
        return renderer.frameCounters().draws(render::RenderPass::Shadow);
    };
    // Draws the map for the first time. The result is ignored: this call only makes sure that the
    // next count is about the camera alone.
    shadowDraws();
    turnCamera(-1);
    EXPECT_EQ(shadowDraws(), 0) << "turned camera";
    stores->objects.updateObject(part, Json{{"position", jsonVec3(Vec3{0.3, 0.2, 0})}});
    EXPECT_GT(shadowDraws(), 0) << "moved caster";
    // From here on turning the camera also moves the light, so the same kind of turn that cost no
    // shadow draws above must now cost some.
    settings->setLightFollowEnabled(true);
    turnCamera(1);
    EXPECT_GT(shadowDraws(), 0) << "light following the camera";
}

TEST_F(TurntableRecordTest, SmallThreeSecondTurntableReadsBackAsH264) {
    add(ObjectType::Board, Vec3{0, 0.2, 0}, Vec3{0.6, 0.4, 0.3});
    TurntableRecordOptions o = options(3, 30);
    o.resolution = QSize(640, 360);
    std::vector<double> progress;
    o.onProgress = [&](double p) { progress.push_back(p); };
    const VideoRecordResult result = recordTurntableVideo(scene(), o);
    EXPECT_TRUE(result.isMp4);
    EXPECT_EQ(result.extension, "mp4");
    EXPECT_EQ(result.mimeType, "video/mp4;codecs=avc1.64001E");
    ASSERT_FALSE(progress.empty());
    // Progress must end at exactly 1 and never step back; equal neighbours are allowed.
    EXPECT_DOUBLE_EQ(progress.back(), 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    QTemporaryDir out;
    const QString path = test::writeVideo(out.path(), result.bytes, "turntable.mp4");
    const test::VideoFacts facts = test::readVideo(path);
    EXPECT_EQ(facts.codecName, "h264");
    EXPECT_EQ(facts.width, 640);
    EXPECT_EQ(facts.height, 360);
    // 3 s × 30 = 90 frames, counted independently by the decoder, the recorder and ffprobe.
    EXPECT_EQ(facts.decodedFrames, 90);
    EXPECT_EQ(result.frameCount, 90);
    const test::ProbedVideo probed = test::probeVideo(path);
    ASSERT_TRUE(probed.read) << probed.error.toStdString();
    EXPECT_EQ(probed.codecName, "h264");
    EXPECT_EQ(probed.width, 640);
    EXPECT_EQ(probed.height, 360);
    EXPECT_EQ(probed.frames, 90);
}

}  // namespace
}  // namespace tevro
