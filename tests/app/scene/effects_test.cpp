// The timed effects without a view: the frame-driven animation runner, the
// camera shake's noise and poses, and the preview fit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/scene/EffectRunner.h"
#include "app/scene/cameraShake.h"
#include "app/scene/previewFit.h"

namespace tevro::scene {
namespace {

// The runner gets its time from the lambda, so a test moves time by changing ms. The lambda
// captures this: a copy or move of the struct would leave the runner reading the old object's ms.
struct RunnerClock {
    double ms = 1000;
    EffectRunner runner{[this] { return ms; }};
};

// The clock stands still between run and the first tick, so the first progress is 0; then 125 of
// 250 ms gives 0.5, and 325 of 250 ms gives 1.
TEST(EffectRunnerTest, StepsFollowTheClockAndEndWithOneThenDone) {
    RunnerClock c;
    std::vector<double> steps;
    int done = 0;
    c.runner.run(250, [&](double p) { steps.push_back(p); }, [&] { ++done; });
    EXPECT_TRUE(steps.empty()) << "the first step waits for a frame";
    c.runner.tick();
    c.ms += 125;
    c.runner.tick();
    c.ms += 200;  // past the end: capped at 1
    c.runner.tick();
    c.runner.tick();
    EXPECT_EQ(steps, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(c.runner.empty());
}

TEST(EffectRunnerTest, ZeroDurationsAndImmediateStepsCallDoneOnce) {
    struct Case {
        const char* name;
        double duration;
        bool stepNow;
        int stepsBeforeTick;
    };
    const Case cases[] = {
        {"duration 0, next frame", 0, false, 0},
        {"duration 0, at once", 0, true, 1},
        {"negative duration", -5, false, 0},
        {"eased move, first step at once", 300, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RunnerClock c;
        int steps = 0, done = 0;
        c.runner.run(k.duration, [&](double) { ++steps; }, [&] { ++done; }, k.stepNow);
        EXPECT_EQ(steps, k.stepsBeforeTick);
        // 1000 ms is more than the longest duration (300), so the next tick ends the effect in
        // each case; the tick after it must not call done again.
        c.ms += 1000;
        c.runner.tick();
        c.runner.tick();
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(c.runner.empty());
    }
}

// No tick has run yet, so fall receives the final 1 without a 0 before it. The done callback then
// starts a second effect while finishAll is still at work, so finishAll has to go on until effects
// added by callbacks have ended too.
TEST(EffectRunnerTest, FinishAllEndsChainedEffectsAndWritesNothingAfterwards) {
    RunnerClock c;
    std::vector<double> fall, shake;
    int landed = 0;
    c.runner.run(
        250, [&](double p) { fall.push_back(p); },
        [&] {
            ++landed;
            c.runner.run(600, [&](double p) { shake.push_back(p); });
        });
    c.runner.finishAll();
    EXPECT_EQ(fall, (std::vector<double>{1}));
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(shake, (std::vector<double>{1})) << "the shake the landing started ends too";
    c.ms += 100;
    c.runner.tick();
    EXPECT_EQ(fall.size(), 1u);
    EXPECT_EQ(shake.size(), 1u);
}

// The outer step calls run while tick is still at work. Its duration is 0, so it steps once and
// starts one inner effect; running that in the same tick would make inner 1 at the first check.
TEST(EffectRunnerTest, AnEffectStartedByAStepWaitsForTheNextFrame) {
    RunnerClock c;
    int inner = 0;
    c.runner.run(0, [&](double) { c.runner.run(0, [&](double) { ++inner; }); });
    c.runner.tick();
    EXPECT_EQ(inner, 0);
    c.runner.tick();
    EXPECT_EQ(inner, 1);
}

TEST(EffectRunnerTest, AfterWaitsItsDelay) {
    RunnerClock c;
    int ran = 0;
    // The delay counts as over at exactly 150 ms: 149 runs nothing, 150 runs the callback.
    c.runner.after(150, [&] { ++ran; });
    c.ms += 149;
    c.runner.tick();
    EXPECT_EQ(ran, 0);
    c.ms += 1;
    c.runner.tick();
    EXPECT_EQ(ran, 1);
}

// The four noises share one engine, and a braced list is evaluated from left to right, so the same
// seed repeats all four. The callback refers to locals of this function and must not be called
// after it returns.
ShakeNoises seededNoises(unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const std::function<double()> random = [&] { return unit(engine); };
    return {SimplexNoise2D(random), SimplexNoise2D(random), SimplexNoise2D(random),
            SimplexNoise2D(random)};
}

TEST(CameraShakeTest, NoiseStaysWithinUnitRangeAndVaries) {
    const ShakeNoises n = seededNoises(7);
    double lo = 1, hi = -1;
    for (int i = 0; i < 2000; ++i) {
        const double v = n.side.noise(i * 0.037, 0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.0);
    EXPECT_LE(hi, 1.0);
    EXPECT_GT(hi - lo, 0.5);
}

TEST(CameraShakeTest, ThePoseStaysWithinTheAmplitudeAndEndsWhereItBegan) {
    const QVector3D target(0, 0, 0);
    const QVector3D position(3, 2.5f, 3);
    const float d = position.length();
    const QQuaternion q = QQuaternion::fromDirection(position - target, QVector3D(0, 1, 0));
    const ShakeNoises n = seededNoises(11);
    for (const bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        const ShakeStart start{target, position, q, ortho};
        double maxMove = 0, maxTurn = 0;
        for (int i = 0; i <= 100; ++i) {
            const ShakePose pose = shakePoseAt(start, n, i / 100.0);
            maxMove = std::max(maxMove, double((pose.position - position).length()));
            // q and -q are the same rotation, hence the absolute value. The angle is 2 acos of it,
            // and the min below keeps a product rounded above 1 from giving NaN.
            const float dot = std::abs(QQuaternion::dotProduct(pose.orientation, q));
            maxTurn = std::max(maxTurn, 2 * std::acos(std::min(1.0, double(dot))));
        }
        // Side 1, lift 0.5, depth 0.3 of the amplitude at most.
        EXPECT_LE(maxMove, CAMERA_SHAKE_AMPLITUDE * d * std::sqrt(1 + 0.25 + 0.09) + 1e-6);
        EXPECT_GT(maxMove, 0);
        if (ortho) {
            // The largest float below 1 would already give an angle of about 7e-4 rad, so this
            // limit holds only if the product reaches 1 in each of the 101 samples.
            EXPECT_LT(maxTurn, 1e-6) << "an orthographic view never rolls";
        } else {
            EXPECT_GT(maxTurn, 0);
            EXPECT_LE(maxTurn, CAMERA_SHAKE_MAX_ROLL_RAD + 1e-4);
        }
        // Compared without a tolerance: progress 1 has to give back the start pose itself, or a
        // shake would leave the camera slightly displaced.
        const ShakePose end = shakePoseAt(start, n, 1);
        EXPECT_EQ(end.position, position);
        EXPECT_EQ(end.orientation, q);
    }
}

TEST(CameraShakeTest, ACameraOnItsTargetDoesNotMove) {
    const ShakeStart start{QVector3D(1, 1, 1), QVector3D(1, 1, 1), QQuaternion(), false};
    const ShakePose pose = shakePoseAt(start, seededNoises(3), 0.3);
    EXPECT_EQ(pose.position, start.position);
    EXPECT_EQ(pose.orientation, start.orientation);
}

// A box of half extent `half` around the target, seen from +z at `distance`.
PreviewFitMove fitOfCube(double half, double distance, bool ortho = false, double zoom = 1) {
    PreviewFitView view;
    view.cameraPosition = QVector3D(0, 0, float(distance));
    view.target = QVector3D();
    view.orthographic = ortho;
    view.fovDeg = 20;
    view.aspect = 1.5;
    view.left = -1.5;
    view.right = 1.5;
    view.top = 1;
    view.bottom = -1;
    view.zoom = zoom;
    std::vector<QVector3D> corners;
    for (int i = 0; i < 8; ++i) {
        const float h = float(half);
        // The three low bits of i choose the signs of x, y and z: i = 5 is 101 in binary and gives
        // (h, -h, h).
        corners.emplace_back(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
    }
    return previewFitMove(view, corners);
}

TEST(PreviewFitTest, DolliesOrZoomsOnlyOutsideTheTolerance) {
    const double half = 0.1;
    // Each corner is half times the root of 3 from the target, 0.1732 for 0.1; the fit works with
    // that radius, scaled by the margin.
    const double wanted = half * std::sqrt(3.0) * PREVIEW_FIT_MARGIN;
    const double fitDistance = wanted / std::tan(10 * M_PI / 180);  // the vertical angle is narrower
    struct Case {
        const char* name;
        double distance;
        bool moves;
    };
    const Case cases[] = {
        {"already fits", fitDistance, false},
        {"99.5 % of the wanted size", fitDistance / 0.995, false},
        {"50 %: closer", fitDistance * 2, true},
        {"far too close: back", fitDistance / 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const PreviewFitMove move = fitOfCube(half, k.distance);
        EXPECT_FALSE(move.zoomTo);
        ASSERT_EQ(move.dollyTo.has_value(), k.moves);
        if (k.moves) {
            EXPECT_NEAR(move.dollyTo->z(), fitDistance, 1e-4);
            EXPECT_NEAR(move.dollyTo->x(), 0, 1e-6) << "along the line of sight";
        }
    }
}

TEST(PreviewFitTest, OrthographicViewsZoomInAndOut) {
    const double half = 0.1;
    const double wanted = half * std::sqrt(3.0) * PREVIEW_FIT_MARGIN;
    // Half the visible height (1 / zoom) is the narrower extent.
    EXPECT_NEAR(*fitOfCube(half, 5, true, 1).zoomTo, 1 / wanted, 1e-5) << "zooms in";
    // Started from zoom 20 the answer is the same as from 1, so zoomTo is an absolute zoom and not
    // a factor on the current one.
    EXPECT_NEAR(*fitOfCube(half, 5, true, 20).zoomTo, 1 / wanted, 1e-5) << "zooms out";
    EXPECT_FALSE(fitOfCube(half, 5, true, 1 / wanted).zoomTo);
}

TEST(PreviewFitTest, NothingToFitOrNoLineOfSightMovesNothing) {
    PreviewFitView onTarget;
    // The corner lies 0.5 from the target, so there is something to fit; what is missing is a
    // direction to move the camera along.
    onTarget.cameraPosition = onTarget.target = QVector3D(1, 0, 0);
    const PreviewFitMove none = previewFitMove(onTarget, {QVector3D(1.5f, 0, 0)});
    EXPECT_FALSE(none.dollyTo);
    EXPECT_FALSE(none.zoomTo);
    const PreviewFitMove empty = previewFitMove(PreviewFitView{}, {});
    EXPECT_FALSE(empty.dollyTo);
    const PreviewFitMove flat = previewFitMove(PreviewFitView{}, {QVector3D(), QVector3D()});
    EXPECT_FALSE(flat.dollyTo) << "a radius of 0 fits nothing";
}

}  // namespace
}  // namespace tevro::scene
