// The drag arithmetic of the gizmos: steps with their remainder, rotation
// stepping, snapping and wrapping, resize floors and caps, the faces followers
// take in a resize, and the protractor's two ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/manipulators/dragMath.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {
namespace {

// Checks the gizmos' drag arithmetic as pure functions on numbers, with no scene or pointer. A
// drag amount is first taken from the motion, then stepped, then applied to a size and centre or
// to an angle; each stage has its own tables here. The stepping functions keep no state, so the
// caller carries the remainder from one event to the next. Lengths are in metres and angles in
// degrees.
constexpr double EPS = 1e-9;

// A turn about the vertical axis. At 90 degrees it carries +x to -z and +z to +x, which the resize
// tests below rely on.
Quat yawDegrees(double degrees) {
    return axisAngle({0, 1, 0}, degrees * std::numbers::pi / 180);
}

TEST(DragStep, SlowMotionKeepsItsRemainderAndEveryStopIsAWholeStep) {
    struct Case {
        const char* name;
        bool shift, alt;
        double perEvent;
        std::vector<double> expectedPositionsMm;
    };
    // For plain 0.4 mm events the sums to round are 0.4, 0.8, 0.2, 0.6 and 0 mm. The second rounds
    // up to 1 and leaves -0.2, so the remainder can be negative. Rounding each event alone would
    // never move the part.
    const std::vector<Case> cases{
        {"plain 0.4 mm", false, false, 0.0004, {0, 1, 1, 2, 2}},
        {"shift 0.4 mm", true, false, 0.0004, {0.5, 1, 1, 1.5, 2}},
        {"alt 4 mm", false, true, 0.004, {0, 10, 10, 20, 20}},
        {"shift wins over alt", true, true, 0.0004, {0.5, 1, 1, 1.5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double step = dragStepFor(c.shift, c.alt);
        double residual = 0, position = 0;
        std::vector<double> moves;
        for (double expected : c.expectedPositionsMm) {
            const SteppedAmount s = stepWithResidual(c.perEvent, residual, step);
            // The remainder has to go into the next call, or slow motion would be lost.
            residual = s.residual;
            position += s.moved;
            EXPECT_NEAR(position * 1000, expected, 1e-6);
            // The position must be a whole number of steps, so the rounding of single events does
            // not pile up.
            const double steps = position / step;
            EXPECT_NEAR(steps, std::round(steps), 1e-6);
        }
    }
    // The plain case moves 0, 1, 0, 1, 0 mm on its five events.
    double residual = 0;
    std::vector<double> moved;
    for (int i = 0; i < 5; ++i) {
        const SteppedAmount s = stepWithResidual(0.0004, residual, DRAG_STEP_M);
        residual = s.residual;
        // Rounded to whole micrometres and given in millimetres, so that the exact comparison of
        // the vectors holds.
        moved.push_back(std::round(s.moved * 1e6) / 1e3);
    }
    EXPECT_EQ(moved, (std::vector<double>{0, 1, 0, 1, 0}));
}

TEST(DragStep, AHalfStepRoundsTowardPositiveAndAZeroStepMovesNothing) {
    EXPECT_NEAR(stepWithResidual(0.0005, 0, 0.001).moved, 0.001, EPS);
    // Minus half a step rounds up to 0, not away from zero to -1 step.
    EXPECT_NEAR(stepWithResidual(-0.0005, 0, 0.001).moved, 0, EPS);
    // With no step the motion is not thrown away: 0.003 is added to the 0.001 already waiting.
    const SteppedAmount none = stepWithResidual(0.003, 0.001, 0);
    EXPECT_EQ(none.moved, 0);
    EXPECT_NEAR(none.residual, 0.004, EPS);
    // A motion that is not a number must not reach the part's position.
    EXPECT_EQ(stepWithResidual(std::nan(""), 0, 0.001).moved, 0);
}

TEST(GizmoScale, SameScreenSizeAtAnyDistanceAndZoom) {
    // World size grows with distance, so the projected size (size / distance) stays.
    EXPECT_NEAR(perspectiveGizmoScale(20, 1) / 1, perspectiveGizmoScale(20, 10) / 10, EPS);
    EXPECT_NEAR(perspectiveGizmoScale(20, 1), 0.14, EPS);
    // The view is 10 units high. Doubling the zoom halves the size in the world, so the gizmo
    // looks the same on screen.
    EXPECT_NEAR(orthographicGizmoScale(5, -5, 1), 4, EPS);
    EXPECT_NEAR(orthographicGizmoScale(5, -5, 2), 2, EPS);
    EXPECT_NEAR(orthographicGizmoScale(5, -5, 0), 4, EPS);  // zoom 0 counts as 1
}

TEST(DragAmount, PerspectiveCarriesToDepthAndResizeTakesTheWholeMotion) {
    const Vec3 d{0.001, 0.0001, 0};
    // Only the part of the motion along the axis counts. The perspective view scales it by 50 and
    // by the depth of 2, giving 0.1; the orthographic view takes it unscaled.
    EXPECT_NEAR(axisDragAmount(d, {1, 0, 0}, true, 2), 0.001 * 50 * 2, EPS);
    EXPECT_NEAR(axisDragAmount(d, {1, 0, 0}, false, 2), 0.001, EPS);
    // Across the arrow: the whole length, signed by the small part along it.
    const Vec3 across{0.0001, 0.001, 0};
    // The arrow gets the full length of the motion although only a tenth of it runs along x. The
    // sign still comes from that small part, so reversing the axis reverses the result.
    const double whole = std::hypot(0.0001, 0.001) * 50;
    EXPECT_NEAR(resizeDragAmount(across, {1, 0, 0}, true, 1), whole, EPS);
    EXPECT_NEAR(resizeDragAmount(across, {-1, 0, 0}, true, 1), -whole, EPS);
    // The orthographic view uses the part along the arrow alone.
    EXPECT_NEAR(resizeDragAmount(across, {1, 0, 0}, false, 1), 0.0001, EPS);
}

TEST(RotationStep, SnapsStepsAndWraps) {
    struct Case {
        double raw, step;
        bool shift;
        double angle;
        bool snapped;
    };
    // Without shift, an angle up to 5 degrees from a multiple of 45 is pulled onto it: 50 becomes
    // 45, while 50.1 and 39 stay. Shift turns the pull off and leaves plain rounding to the step,
    // so 43 stays 43. Farther away the step decides: with a step of 5, 12 goes to 10 and 13 to 15.
    const std::vector<Case> cases{
        {43, 1, false, 45, true},     {39, 1, false, 39, false},   {43, 1, true, 43, false},
        {50, 0.1, false, 45, true},   {50.1, 0.1, false, 50.1, false},
        {-43, 1, false, -45, true},   {12, 5, false, 10, false},  {13, 5, false, 15, false},
        {88, 1, false, 90, true},     {0.04, 0.1, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " at " << c.step);
        const RotationStep r = stepRotationAngle(c.raw, c.step, c.shift);
        EXPECT_NEAR(r.angle, c.angle, 1e-9);
        EXPECT_EQ(r.snappedTo45, c.snapped);
    }
    // Rounding -0.2 to a whole step could give minus zero; the result has to be plain zero.
    EXPECT_FALSE(std::signbit(stepRotationAngle(-0.2, 1, true).angle));
}

TEST(RotationStep, ScreenAnglesAndTheWrapPastHalfATurn) {
    EXPECT_NEAR(screenAngleDeg(1, 0), 0, EPS);
    EXPECT_NEAR(screenAngleDeg(0, 1), 90, EPS);   // y down: clockwise
    EXPECT_NEAR(screenAngleDeg(0, -1), -90, EPS);
    EXPECT_NEAR(screenAngleDeg(0, 0), -90, EPS);  // the centre itself
    EXPECT_NEAR(std::abs(screenAngleDeg(-1, 0)), 180, EPS);
    // A pointer carried 190 degrees counter-clockwise reports -170.
    EXPECT_NEAR(rotationDragRaw(0, -190), -170, EPS);
    EXPECT_NEAR(rotationDragRaw(0, wrapDegrees180(-190)), -170, EPS);
    // The pointer crosses the seam at 180. The difference -170 - 170 = -340 wraps to 20, and the
    // sign is flipped because screen angles grow clockwise.
    EXPECT_NEAR(rotationDragRaw(170, -170), -20, EPS);
    EXPECT_NEAR(wrapDegrees180(190), -170, EPS);
    EXPECT_NEAR(wrapDegrees180(-540), -180, EPS);
}

TEST(ResizeAlongArrow, FloorCapsSymmetryAndTheCentreShift) {
    const SizeAndCentre start{{0.1, 0.02, 0.3}, {1, 0, 0}};
    struct Case {
        const char* name;
        int direction;
        double amount;
        bool symmetric;
        std::optional<double> cap;
        Vec3 size;
        Vec3 position;
    };
    // The centre moves by half of the size change that really took place, which keeps the opposite
    // face still. For the floor case the size goes from 0.1 to 0.001, so the centre moves by
    // -0.0495 to 0.9505, not by half of the requested -0.5. Symmetric growth adds the amount on
    // both sides and leaves the centre alone. A cap is applied after the floor, so it can push the
    // size below 1 mm.
    const std::vector<Case> cases{
        {"box xPlus 5 mm", RESIZE_X_PLUS, 0.005, false, {}, {0.105, 0.02, 0.3}, {1.0025, 0, 0}},
        {"symmetric xPlus 5 mm", RESIZE_X_PLUS, 0.005, true, {}, {0.11, 0.02, 0.3}, {1, 0, 0}},
        {"xMinus grows toward -x", RESIZE_X_MINUS, 0.005, false, {}, {0.105, 0.02, 0.3},
         {0.9975, 0, 0}},
        {"zMinus", RESIZE_Z_MINUS, 0.01, false, {}, {0.1, 0.02, 0.31}, {1, 0, -0.005}},
        {"floor 1 mm", RESIZE_X_PLUS, -0.5, false, {}, {0.001, 0.02, 0.3}, {0.9505, 0, 0}},
        {"cap 90 mm", RESIZE_X_PLUS, 0.5, false, 0.09, {0.09, 0.02, 0.3}, {0.995, 0, 0}},
        {"cap below the floor wins", RESIZE_X_PLUS, 0.01, false, 0.0005, {0.0005, 0.02, 0.3},
         {0.95025, 0, 0}},
        {"no direction", RESIZE_NONE, 0.01, false, {}, {0.1, 0.02, 0.3}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SizeAndCentre r = resizeAlongArrow(start, IDENTITY_QUATERNION, c.direction, c.amount,
                                                 c.symmetric, c.cap);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.size[i], c.size[i], 1e-12);
            EXPECT_NEAR(r.position[i], c.position[i], 1e-12);
        }
    }
    // The centre follows the part's own orientation.
    const SizeAndCentre turned =
        resizeAlongArrow(start, yawDegrees(90), RESIZE_X_PLUS, 0.01, false, {});
    // The part's own +x points along -z after the turn, so half of the 0.01 growth moves the
    // centre to z = -0.005 and leaves x at 1.
    EXPECT_NEAR(turned.position.z, -0.005, 1e-12);
    EXPECT_NEAR(turned.position.x, 1, 1e-12);
}

TEST(MultiResize, FollowersByMatchingFaceNormals) {
    // The tilted part is turned about a diagonal, so none of its faces looks the same way as a
    // face of the main part, and it follows nothing.
    const std::vector<MultiResizeCandidate> candidates{
        {"same", IDENTITY_QUATERNION, false, false, false},
        {"turned", yawDegrees(90), false, false, false},
        {"cylinder", IDENTITY_QUATERNION, true, false, false},
        {"comment", IDENTITY_QUATERNION, false, false, true},
        {"tilted", axisAngle(normalized(Vec3{1, 1, 1}), 0.3), false, false, false},
    };
    const auto targets = computeMultiResizeTargets(IDENTITY_QUATERNION, candidates);
    // The turned part's +z face points along +x: it follows xPlus on its z axis.
    EXPECT_EQ(targets.at("xPlus"), (std::vector<MultiResizeTarget>{
                                       {"same", 'x', 1}, {"turned", 'z', 1}, {"cylinder", 'x', 0}}));
    // The turned part's +x points along -z, so its -x face is the one that meets zPlus; hence x
    // with the sign -1. The cylinder has sign 0 across its width but 1 along z.
    EXPECT_EQ(targets.at("zPlus"), (std::vector<MultiResizeTarget>{
                                       {"same", 'z', 1}, {"turned", 'x', -1}, {"cylinder", 'z', 1}}));
    // Both directions of x and of z have followers; height has no entry.
    EXPECT_EQ(targets.size(), 4u);
    EXPECT_TRUE(computeMultiResizeTargets(IDENTITY_QUATERNION, {candidates[3]}).empty());
}

TEST(MultiResize, ApplyDeltaFromTheStartState) {
    const Vec3 size{0.5, 0.02, 0.3}, pos{0, 0, 0};
    struct Case {
        MultiResizeTarget target;
        double delta;
        std::optional<double> cap;
        Vec3 size;
        Vec3 position;
    };
    // The sign picks the face that moves, and with it the direction of the centre shift; sign 0
    // grows the size around a fixed centre. In the z case 0.3 - 1 stops at the floor of 0.001, and
    // half of the change of -0.299 gives -0.1495. With a cap of 0.52 only 0.02 of the 0.05 is
    // used, so the centre moves by 0.01.
    const std::vector<Case> cases{
        {{"a", 'x', 1}, 0.05, {}, {0.55, 0.02, 0.3}, {0.025, 0, 0}},
        {{"a", 'x', -1}, 0.05, {}, {0.55, 0.02, 0.3}, {-0.025, 0, 0}},
        {{"a", 'x', 0}, 0.05, {}, {0.55, 0.02, 0.3}, {0, 0, 0}},
        {{"a", 'z', 1}, -1, {}, {0.5, 0.02, 0.001}, {0, 0, -0.1495}},
        {{"a", 'x', 1}, 0.05, 0.52, {0.52, 0.02, 0.3}, {0.01, 0, 0}},
    };
    for (const Case& c : cases) {
        const SizeAndCentre r =
            applyResizeDelta(c.target, size, pos, IDENTITY_QUATERNION, c.delta, c.cap);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.size[i], c.size[i], 1e-12);
            EXPECT_NEAR(r.position[i], c.position[i], 1e-12);
        }
    }
}

TEST(Protractor, DragRangeAndSteps) {
    struct Case {
        double raw;
        bool shift, alt;
        double angle;
    };
    // A plain drag rounds to whole degrees and shift to tenths. The result then stays within 1 to
    // 359 whatever the step: 359.7 rounds to 360 and is brought back to 359, and 0.02 with shift
    // still gives 1. With both keys held, the coarse alt step is not used.
    const std::vector<Case> cases{
        {44.6, false, false, 45}, {44.63, true, false, 44.6}, {43, false, true, 45},
        {43, true, true, 43},     {0.2, false, false, 1},     {359.7, false, false, 359},
        {0.02, true, false, 1},   {272.4, false, true, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(stepProtractorDragAngle(c.raw, c.shift, c.alt), c.angle, 1e-9);
    }
}

TEST(Protractor, WheelKeepsZeroTo180) {
    // A notch is worth 0.1 degrees, but the range here ends at 180, so from 270 the result is the
    // limit itself.
    EXPECT_NEAR(*protractorWheelAngle(270, 1), 180, EPS);  // a drag can leave it past 180
    // An empty result means that the angle would not change, at either limit or for a wheel event
    // without motion.
    EXPECT_FALSE(protractorWheelAngle(180, 1));
    EXPECT_NEAR(*protractorWheelAngle(180, -1), 179.9, EPS);
    EXPECT_FALSE(protractorWheelAngle(0, -1));
    EXPECT_FALSE(protractorWheelAngle(45, 0));
}

TEST(Protractor, PointerAngleRoundTheCentreBothWaysUp) {
    // Screen y grows down; the base direction is +x on screen.
    EXPECT_NEAR(protractorPointerAngle(100, 100, 1, 0, false, 200, 100), 0, EPS);
    // A pointer below the centre is a quarter turn clockwise on screen. The flag for the flipped
    // side reverses the sense, so the point above the centre reads 90 instead of 270.
    EXPECT_NEAR(protractorPointerAngle(100, 100, 1, 0, false, 100, 200), 90, EPS);
    EXPECT_NEAR(protractorPointerAngle(100, 100, 1, 0, false, 100, 0), 270, EPS);
    EXPECT_NEAR(protractorPointerAngle(100, 100, 1, 0, true, 100, 0), 90, EPS);
    EXPECT_EQ(protractorPointerAngle(100, 100, 1, 0, false, 100.5, 100), 0);
    // Wraps into 0 up to 360, unlike the signed range of the rotation gizmo above.
    EXPECT_NEAR(wrapDeg(-10), 350, EPS);
    EXPECT_NEAR(wrapDeg(720), 0, EPS);
}

}  // namespace
}  // namespace tevro::manipulators
