// Group values over time, the start times of a page and the poses of drawers
// and doors.
#include "core/model/motionSchedule.h"

#include "core/records/poseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tevro {
namespace {

// Stands for a time after everything has finished.
constexpr double INF = std::numeric_limits<double>::infinity();

// Makes a rotating group directly under the root. The expected values below rely on its default
// maximum of 90. Being under the root matters, because groups that cannot be reached from it are
// left out of the schedule.
MovableGroupRecord group(std::string id, std::string mode, double durationSec, int repeat) {
    MovableGroupRecord g = createMovableGroup(std::move(id), "", "rotate", 0);
    g.parentGroupId = std::string(ROOT_GROUP_ID);
    g.playMode = std::move(mode);
    g.playDurationSec = durationSec;
    g.playRepeat = repeat;
    return g;
}

struct ValueCase {
    const char* mode;
    double durationSec;
    int repeat;
    double ms;
    double expected;
};

TEST(GroupValueAt, FollowsTheCycleOfItsMode) {
    // Each movement is followed by a pause of 450 ms. A round trip of 1.2 s goes out until 1200,
    // holds until 1650, returns by 2850 and rests until 3300. Played once forward in 1 s, a cycle
    // lasts 1450 ms, so at 1450 the second repeat starts from 0 again. After the last repeat
    // "once" stays at 90 and a round trip at 0. A repeat of 0 runs endlessly, and a zero duration
    // reaches the end at once.
    const ValueCase cases[] = {
        {"roundTrip", 1.2, 1, 0, 0},     {"roundTrip", 1.2, 1, 600, 45},
        {"roundTrip", 1.2, 1, 1200, 90}, {"roundTrip", 1.2, 1, 1650, 90},
        {"roundTrip", 1.2, 1, 2250, 45}, {"roundTrip", 1.2, 1, 2850, 0},
        {"roundTrip", 1.2, 1, 3300, 0},  {"roundTrip", 1.2, 1, 9999, 0},
        {"roundTrip", 1.2, 1, INF, 0},   {"once", 1, 2, 1000, 90},
        {"once", 1, 2, 1449, 90},        {"once", 1, 2, 1450, 0},
        {"once", 1, 2, 2450, 90},        {"once", 1, 2, 2900, 90},
        {"once", 1, 2, 5000, 90},        {"once", 1, 2, INF, 90},
        {"once", 0, 1, 1, 90},           {"roundTrip", 1, 0, 1450 * 2 + 500, 45},
        {"once", 1, 1, -5, 0},
    };
    for (const auto& c : cases) {
        const auto g = group("g", c.mode, c.durationSec, c.repeat);
        EXPECT_NEAR(groupValueAt(g, c.ms), c.expected, 1e-9) << c.mode << " at " << c.ms;
    }
    EXPECT_DOUBLE_EQ(groupTotalMs(group("g", "roundTrip", 1.2, 1)), 3300);
    EXPECT_DOUBLE_EQ(groupTotalMs(group("g", "once", 1, 2)), 2900);
    // An endless group has no total, so the length of a single cycle is returned.
    EXPECT_DOUBLE_EQ(groupTotalMs(group("g", "once", 1, 0)), 1450);
}

TEST(PlaySchedule, WaitsForThePreviousOrStartsWithIt) {
    auto a = group("A", "once", 1, 1);
    auto b = group("B", "once", 1, 1);
    b.order = 1;
    b.playTrigger = "withPrevious";
    b.playDelaySec = 0.5;
    auto c = group("C", "once", 1, 1);
    c.order = 2;
    // The groups are given out of order and with the root among them: the schedule must sort them
    // by "order" and leave the root out.
    const std::vector<MovableGroupRecord> groups{c, createRootGroup(), b, a};
    const auto schedule = buildPlaySchedule(groups);
    // A runs from 0 to 1450. B starts with A plus its delay of 500 and ends at 1950, which is when
    // C starts; C then ends at 3400.
    EXPECT_EQ(schedule, (std::vector<ScheduleEntry>{{"A", 0}, {"B", 500}, {"C", 1950}}));
    EXPECT_DOUBLE_EQ(scheduleEndMs(groups, schedule), 3400);
}

TEST(PlaySchedule, AnEndlessGroupCountsOneCycleAndNeverEnds) {
    auto endless = group("E", "roundTrip", 1, 0);
    auto next = group("N", "once", 1, 1);
    next.order = 1;
    const std::vector<MovableGroupRecord> groups{endless, next};
    const auto schedule = buildPlaySchedule(groups);
    ASSERT_EQ(schedule.size(), 2u);
    // One cycle of the endless round trip is 2 * (1000 + 450) = 2900 ms, so the next group still
    // gets a finite start.
    EXPECT_DOUBLE_EQ(schedule[1].startMs, 2900);
    EXPECT_TRUE(std::isinf(scheduleEndMs(groups, schedule)));
}

TEST(PlaySchedule, SubGroupsFollowTheirParentAndCyclesAreLeftOut) {
    auto top = group("top", "once", 1, 1);
    auto sub = group("sub", "once", 1, 1);
    sub.parentGroupId = "top";
    auto second = group("second", "once", 1, 1);
    second.order = 1;
    auto loopA = group("loopA", "once", 1, 1);
    loopA.parentGroupId = "loopB";
    auto loopB = group("loopB", "once", 1, 1);
    loopB.parentGroupId = "loopA";
    const std::vector<MovableGroupRecord> groups{second, sub, loopA, createRootGroup(), top, loopB};
    std::vector<std::string> ids;
    for (const auto* g : orderedGroups(groups)) {
        ids.push_back(g->id);
    }
    // The sub group comes straight after its parent, ahead of the parent's next sibling. The two
    // groups that name each other as parent cannot be reached from the root, so they drop out
    // without an endless loop.
    EXPECT_EQ(ids, (std::vector<std::string>{"top", "sub", "second"}));
}

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

// +z turned onto +x: the axis of a drawer running sideways.
const Quat Z_TO_X{0, std::sqrt(0.5), 0, std::sqrt(0.5)};
// +z turned onto +y: a vertical hinge.
const Quat Z_TO_Y{-std::sqrt(0.5), 0, 0, std::sqrt(0.5)};

TEST(GroupMotion, ADrawerSlidesAlongItsAxisAndKeepsItsTurn) {
    auto drawer = createMovableGroup("d", "", "move", 0);
    drawer.moveMax = 0.3;
    drawer.axisQuaternion = Z_TO_X;
    const Quat turn{0, 0, std::sqrt(0.5), std::sqrt(0.5)};
    // A drawer moves along its axis's local +z, which the quaternion turns to world +x. The
    // object's own turn must come back unchanged.
    const ObjectPose pose = applyGroupMotion(drawer, {1, 2, 3}, turn, 0.3);
    expectNear(pose.position, {1.3, 2, 3});
    EXPECT_EQ(pose.quaternion, turn);
    // Values beyond the maximum are clamped.
    expectNear(applyGroupMotion(drawer, {0, 0, 0}, {}, 5).position, {0.3, 0, 0});
}

TEST(GroupMotion, ADoorSwingsAboutItsHinge) {
    auto door = createMovableGroup("door", "", "rotate", 0);
    door.axisPosition = {1, 0, 0};
    door.axisQuaternion = Z_TO_Y;
    // The object lies 0.5 from the hinge along +x. The quarter turn carries that offset to -z,
    // while the height along the hinge stays 0.7.
    const ObjectPose pose = applyGroupMotion(door, {1.5, 0.7, 0}, IDENTITY_QUATERNION, 90);
    // Right-handed about +y: +x goes to -z.
    expectNear(pose.position, {1, 0.7, -0.5});
    expectNear(rotate(pose.quaternion, {1, 0, 0}), {0, 0, -1});
}

TEST(GroupMotion, CurrentValueIsClampedTowardsANegativeMaximum) {
    auto g = createMovableGroup("g", "", "rotate", 0);
    // With a negative maximum the allowed range runs from -90 to 0, so the bounds must be put in
    // order before clamping; 10 then becomes 0.
    g.rotateMax = -90;
    g.rotateCurrent = -30;
    EXPECT_DOUBLE_EQ(groupCurrentValue(g), -30);
    g.rotateCurrent = 10;
    EXPECT_DOUBLE_EQ(groupCurrentValue(g), 0);
}

// A door on a vertical hinge at the origin carrying a handle that turns
// about its own axis, both on slide 1.
std::vector<MovableGroupRecord> doorWithHandle() {
    auto door = group("door", "once", 1, 1);
    door.axisQuaternion = Z_TO_Y;
    door.triggerSlideId = 1;
    // The knob belongs to both groups, so the inner one drives it and the door carries it along.
    // The tests reach the handle as groups[2], so the order of the returned list matters.
    door.targetObjectIds = {"panel", "knob"};
    auto handle = group("handle", "roundTrip", 1, 1);
    handle.parentGroupId = "door";
    handle.kind = "move";
    handle.moveMax = 0.1;
    handle.axisQuaternion = Z_TO_X;
    handle.targetObjectIds = {"knob"};
    return {createRootGroup(), door, handle};
}

TEST(SlideEndPoses, MovesTheTargetsThroughTheDrivingChain) {
    auto groups = doorWithHandle();
    // As a round trip the handle would end back at 0 and add nothing to the knob's place.
    groups[2].playMode = "once";  // the handle stays out at the end
    ObjectRecord panel;
    panel.id = "panel";
    panel.position = {1, 0, 0};
    ObjectRecord knob;
    knob.id = "knob";
    knob.position = {1, 0, 0};
    ObjectRecord still;
    still.id = "still";
    const auto poses = slideEndPoses(1, groups, {panel, knob, still});
    // Objects that no group of the slide moves are missing from the result, so callers must keep
    // the original pose for them.
    ASSERT_EQ(poses.size(), 2u);
    expectNear(poses.at("panel").position, {0, 0, -1});
    // The knob slides 0.1 along +x in the door's rest frame, then swings with it.
    expectNear(poses.at("knob").position, {0, 0, -1.1});
    EXPECT_TRUE(slideEndPoses(2, groups, {panel, knob}).empty());
    // A base pose replaces the object's own place.
    const auto fromBase = slideEndPoses(1, groups, {panel}, {{"panel", {{2, 0, 0}, {}}}});
    expectNear(fromBase.at("panel").position, {0, 0, -2});
}

TEST(MovablePoseResolver, TheSubGroupDrivesAndItsParentCarriesIt) {
    auto groups = doorWithHandle();
    const MovablePoseResolver resolver(
        groups, 1,
        [](const MovableGroupRecord& g) -> std::optional<double> {
            // The callback supplies the values, so neither the play mode nor the time affects how
            // far the groups have moved.
            return g.id == "door" ? 90.0 : 0.1;
        },
        {{"door", 0}, {"handle", 0}}, INF);
    EXPECT_TRUE(resolver.hasDriver("knob"));
    EXPECT_FALSE(resolver.hasDriver("other"));
    expectNear(resolver.poseFor("knob", {{1, 0, 0}, {}}).position, {0, 0, -1.1});
    // The panel is a target of the door alone, so the handle's 0.1 does not reach it.
    expectNear(resolver.pointFor("panel", {1, 0, 0}), {0, 0, -1});
    expectNear(resolver.poseFor("other", {{5, 5, 5}, {}}).position, {5, 5, 5});
}

TEST(MovablePoseResolver, AStartedGroupOutranksAWaitingOne) {
    auto early = group("early", "once", 1, 1);
    early.kind = "move";
    early.targetObjectIds = {"o"};
    // Copied from the first group with the same target, so the two compete for "o"; they differ in
    // id and axis.
    auto late = early;
    late.id = "late";
    late.axisQuaternion = Z_TO_X;
    const std::vector<MovableGroupRecord> groups{early, late};
    // At 500 ms "early" has started and "late" (at 1000 ms) waits.
    const MovablePoseResolver resolver(groups, std::nullopt, {}, {{"early", 0}, {"late", 1000}},
                                       500);
    // Both groups stand at 0 here, so the object stays at its base pose. Giving the started one a
    // value of 0.2 then shows that it drives, along its own +z.
    expectNear(resolver.poseFor("o", {}).position, {0, 0, 0});
    auto moved = groups;
    moved[0].moveCurrent = 0.2;
    const MovablePoseResolver second(moved, std::nullopt, {}, {{"early", 0}, {"late", 1000}}, 500);
    expectNear(second.poseFor("o", {}).position, {0, 0, 0.2});
}

TEST(GroupAxisPose, FollowsTheAncestors) {
    auto groups = doorWithHandle();
    groups[2].axisPosition = {1, 0, 0};
    const auto pose = groupAxisPose(groups, "handle", {{"door", 90}});
    ASSERT_TRUE(pose);
    // The handle's axis starts at (1, 0, 0) and points along +x. With the door at 90 both the
    // point and the direction are turned to -z.
    expectNear(pose->position, {0, 0, -1});
    expectNear(rotate(pose->quaternion, {0, 0, 1}), {0, 0, -1});
    EXPECT_FALSE(groupAxisPose(groups, "nope"));
}

}  // namespace
}  // namespace tevro
