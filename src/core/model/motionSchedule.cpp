// The arithmetic of movable groups: values over time, play order and poses.
#include "core/model/motionSchedule.h"

#include "core/records/poseMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <tuple>

namespace tevro {

namespace {

// Computes how movable groups play: a time becomes an eased value, the value becomes a shift or
// turn about the group's axis, and the turns of a driver and its ancestors are stacked to place an
// object. The schedule side lists groups in tree order and gives each a start time in
// milliseconds. Slide end poses use the same value function at infinite time, while the resolver
// takes its values from a caller's lookup. Both first choose a single driver for each object,
// because several groups may target it.
constexpr double INF = std::numeric_limits<double>::infinity();

// A negative duration counts as 0, which the value function treats as an instant jump.
double durationMs(const MovableGroupRecord& group) {
    return std::max(0.0, group.playDurationSec) * 1000;
}

// A "once" group stays at its far end; in other modes it has come back to 0.
double endValue(const MovableGroupRecord& group) {
    return group.playMode == "once" ? groupMaxValue(group) : 0;
}

// The move of one object by the driver and then by each non-root ancestor;
// `valueOf` gives a group's value, or none to leave the group out.
template <class ValueOf>
ObjectPose applyChain(const std::vector<MovableGroupRecord>& groups, const std::string& driverId,
                      ObjectPose pose, ValueOf valueOf, bool* moved = nullptr) {
    // The chain runs from the driver outward, and each ancestor moves the pose its descendants
    // already produced. The order matters because turns about different axes do not commute.
    for (const auto* g : groupChain(groups, driverId)) {
        if (isRootGroup(*g)) {
            continue;
        }
        if (const std::optional<double> v = valueOf(*g)) {
            pose = applyGroupMotion(*g, pose.position, pose.quaternion, *v);
            if (moved) {
                *moved = true;
            }
        }
    }
    return pose;
}

}  // namespace

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// With a 2 s duration, "once" takes 2450 ms: move and hold. Other modes take 4900 ms: out, hold,
// back, hold. The hold keeps the cycle above 0, so dividing by it is sound.
double groupCycleMs(const MovableGroupRecord& group) {
    const double once = durationMs(group) + MOTION_HOLD_MS;
    return group.playMode == "once" ? once : once * 2;
}

double groupTotalMs(const MovableGroupRecord& group) {
    const double cycle = groupCycleMs(group);
    return group.playRepeat > 0 ? cycle * group.playRepeat : cycle;
}

// For a round trip of 1000 ms and a maximum of 90, the value is 45 at 500 ms, 90 at 1200, 45 again
// at 1950 and 0 from 2450 until the next cycle at 2900.
double groupValueAt(const MovableGroupRecord& group, double t) {
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0)) {
        return 0;
    }
    // Has to come before the cycle arithmetic, where an infinite time would turn into NaN. It also
    // gives endless groups an end value.
    if (std::isinf(t)) {
        return endValue(group);
    }
    const double max = groupMaxValue(group);
    const double d = durationMs(group);
    const double cycle = groupCycleMs(group);
    // The number of finished cycles; when it reaches the repeat count, the group rests at its end
    // value.
    const double k = std::floor(t / cycle);
    if (group.playRepeat > 0 && k >= group.playRepeat) {
        return endValue(group);
    }
    const double u = t - k * cycle;
    // With a zero duration this test fails, and so does the one for the way back, so neither
    // division by `d` is reached.
    if (u < d) {
        return max * smoothstep(u / d);
    }
    if (group.playMode == "once" || u < d + MOTION_HOLD_MS) {
        return max;
    }
    if (u < 2 * d + MOTION_HOLD_MS) {
        return max * smoothstep(1 - (u - d - MOTION_HOLD_MS) / d);
    }
    return 0;
}

// Walks the tree depth first, siblings by their order value, so a parent comes before its
// children. Groups the walk from the top cannot reach follow as strays, each with its own subtree.
// Groups whose parents form a loop are reached by neither pass and are left out.
std::vector<const MovableGroupRecord*> orderedGroups(
    const std::vector<MovableGroupRecord>& groups) {
    std::vector<const MovableGroupRecord*> ordered;
    std::set<std::string> listed;
    auto walk = [&](auto& self, const std::optional<std::string>& parent) -> void {
        for (const auto* child : childGroupsOf(groups, parent)) {
            // Stops the recursion on a repeated id, which also keeps a parent loop from running
            // forever.
            if (!listed.insert(child->id).second) {
                continue;
            }
            // The root is not listed itself, but its children are still visited.
            if (!isRootGroup(*child)) {
                ordered.push_back(child);
            }
            self(self, child->id);
        }
    };
    walk(walk, std::nullopt);

    const GroupsById byId = indexGroups(groups);
    std::vector<const MovableGroupRecord*> strays;
    for (const auto& g : groups) {
        // A stray names a parent that is not in the list, or names the root when no root record
        // was reached.
        const bool looseParent = !g.parentGroupId || *g.parentGroupId == ROOT_GROUP_ID ||
                                 !byId.contains(*g.parentGroupId);
        if (!listed.contains(g.id) && !isRootGroup(g) && looseParent) {
            strays.push_back(&g);
        }
    }
    std::stable_sort(strays.begin(), strays.end(),
                     [](const auto* a, const auto* b) { return a->order < b->order; });
    for (const auto* stray : strays) {
        if (listed.insert(stray->id).second) {
            ordered.push_back(stray);
            walk(walk, stray->id);
        }
    }
    return ordered;
}

// `base` is the start of the current batch and `latestEnd` the end of everything so far. Take
// three "once" groups of 1 s, each played one time. The first runs from 0 to 1450 ms; the second,
// "withPrevious" with a 0.5 s delay, runs from 500 to 1950; the third, with another trigger,
// starts at 1950. Delays count from the batch's start, so they do not add up within it.
std::vector<ScheduleEntry> buildPlaySchedule(const std::vector<MovableGroupRecord>& groups) {
    std::vector<ScheduleEntry> schedule;
    double base = 0;
    double latestEnd = 0;
    for (const auto* g : orderedGroups(groups)) {
        if (g->playTrigger != "withPrevious") {
            base = latestEnd;
        }
        const double start = base + std::max(0.0, g->playDelaySec) * 1000;
        // An endless group counts as one cycle here, so what follows it still gets a finite start.
        latestEnd = std::max(latestEnd, start + groupTotalMs(*g));
        schedule.push_back({g->id, start});
    }
    return schedule;
}

double scheduleEndMs(const std::vector<MovableGroupRecord>& groups,
                     const std::vector<ScheduleEntry>& schedule) {
    double end = 0;
    for (const auto& entry : schedule) {
        const MovableGroupRecord* g = findGroup(groups, entry.groupId);
        if (!g) {
            continue;
        }
        // Unlike the start times, the end treats a repeat count of 0 or less as endless.
        end = std::max(end,
                       g->playRepeat <= 0 ? INF : entry.startMs + groupCycleMs(*g) * g->playRepeat);
    }
    return end;
}

Vec3 groupAxisDirection(const MovableGroupRecord& group) {
    const Vec3 d = rotate(group.axisQuaternion, {0, 0, 1});
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A quaternion without length gives no direction, so the axis falls back to +Z instead of
    // dividing by 0.
    return length > 0 ? d * (1 / length) : Vec3{0, 0, 1};
}

ObjectPose applyGroupMotion(const MovableGroupRecord& group, const Vec3& position,
                            const Quat& quaternion, std::optional<double> value) {
    const double v = value ? clampGroupValue(group, *value) : groupCurrentValue(group);
    const Vec3 axis = groupAxisDirection(group);
    // Any kind other than "move" is a turn, with its value in degrees. The turn is multiplied from
    // the left because the axis is given in the same space as the position, not in the object's
    // own.
    if (group.kind == "move") {
        return {position + axis * v, quaternion};
    }
    const Quat turn = axisAngle(axis, v * std::numbers::pi / 180);
    return {group.axisPosition + rotate(turn, position - group.axisPosition), turn * quaternion};
}

std::optional<ObjectPose> groupAxisPose(const std::vector<MovableGroupRecord>& groups,
                                        const std::string& id, const GroupValues& values) {
    const auto chain = groupChain(groups, id);
    if (chain.empty()) {
        return std::nullopt;
    }
    ObjectPose pose{chain.front()->axisPosition, chain.front()->axisQuaternion};
    // Starts past the group itself, since its own motion does not carry its axis; only the
    // ancestors do.
    for (auto it = chain.begin() + 1; it != chain.end(); ++it) {
        const MovableGroupRecord& ancestor = **it;
        if (isRootGroup(ancestor)) {
            continue;
        }
        auto found = values.find(ancestor.id);
        // An empty value makes the motion fall back to the ancestor's current value.
        const std::optional<double> v =
            found == values.end() ? std::nullopt : std::optional<double>(found->second);
        pose = applyGroupMotion(ancestor, pose.position, pose.quaternion, v);
    }
    return pose;
}

ObjectPoses slideEndPoses(int slideId, const std::vector<MovableGroupRecord>& groups,
                          const std::vector<ObjectRecord>& objects, const ObjectPoses& basePoses) {
    ObjectPoses result;
    const GroupsById byId = indexGroups(groups);
    const std::set<std::string> ofSlide = groupsOfSlide(groups, slideId);
    if (ofSlide.empty()) {
        return result;
    }
    // One driver per object: a group of this slide beats one from elsewhere, then the deeper one
    // wins, and a tie keeps the earlier. An outside group can remain only when no group of the
    // slide targets the object, and the object is then skipped.
    std::unordered_map<std::string, const MovableGroupRecord*> drivers;
    for (const auto& g : groups) {
        if (isRootGroup(g)) {
            continue;
        }
        const bool inSlide = ofSlide.contains(g.id);
        for (const auto& objectId : g.targetObjectIds) {
            auto [it, first] = drivers.emplace(objectId, &g);
            if (first) {
                continue;
            }
            const bool currentInSlide = ofSlide.contains(it->second->id);
            const bool deeper = groupDepth(g, byId) > groupDepth(*it->second, byId);
            if ((inSlide == currentInSlide && deeper) || (inSlide && !currentInSlide)) {
                it->second = &g;
            }
        }
    }
    for (const auto& object : objects) {
        auto driver = drivers.find(object.id);
        if (driver == drivers.end() || !ofSlide.contains(driver->second->id)) {
            continue;
        }
        auto base = basePoses.find(object.id);
        const ObjectPose start =
            base != basePoses.end() ? base->second : ObjectPose{object.position, object.quaternion};
        bool moved = false;
        const ObjectPose end = applyChain(
            groups, driver->second->id, start,
            [&](const MovableGroupRecord& g) -> std::optional<double> {
                // Ancestors outside the slide add nothing, not even their current value.
                if (!ofSlide.contains(g.id)) {
                    return std::nullopt;
                }
                return groupValueAt(g, INF);
            },
            &moved);
        if (moved) {
            result[object.id] = end;
        }
    }
    return result;
}

// Picks each object's driver by rank: depth first, then started over waiting over unscheduled.
// Among started groups the latest start wins, and among waiting ones the earliest, hence the
// negated time. At 1000 ms, starts of 200 and 800 choose 800, while 1500 and 2000 choose 1500. The
// group list is held by reference and pointed into, so it has to outlive the resolver and stay
// unchanged.
MovablePoseResolver::MovablePoseResolver(const std::vector<MovableGroupRecord>& groups,
                                         std::optional<int> activeSlideId, ValueLookup values,
                                         std::unordered_map<std::string, double> startMsByGroup,
                                         double elapsedMs)
    : _groups(groups), _byId(indexGroups(groups)), _values(std::move(values)) {
    using Rank = std::tuple<int, int, double>;
    auto rankOf = [&](const MovableGroupRecord& g) -> Rank {
        const int depth = groupDepth(g, _byId);
        auto start = startMsByGroup.find(g.id);
        if (start == startMsByGroup.end()) {
            return {depth, 0, 0};
        }
        const double s = start->second;
        return elapsedMs >= s ? Rank{depth, 3, s} : Rank{depth, 1, -s};
    };
    std::unordered_map<std::string, Rank> driverRanks;
    for (const auto& g : groups) {
        // A group that resolves to no slide never matches an active one; without an active slide,
        // all groups compete.
        if (activeSlideId && groupTriggerSlideId(g, _byId) != activeSlideId) {
            continue;
        }
        const Rank rank = rankOf(g);
        for (const auto& objectId : g.targetObjectIds) {
            auto [it, first] = driverRanks.emplace(objectId, rank);
            // Only a strictly higher rank replaces the driver, so a tie keeps the group listed
            // first.
            if (first || rank > it->second) {
                it->second = rank;
                _drivers[objectId] = &g;
            }
        }
    }
}

ObjectPose MovablePoseResolver::poseFor(const std::string& objectId, const ObjectPose& base) const {
    auto driver = _drivers.find(objectId);
    if (driver == _drivers.end()) {
        return base;
    }
    // All non-root ancestors take part, also those of other slides. A group the lookup has no
    // value for stands at its current value.
    return applyChain(_groups, driver->second->id, base,
                      [&](const MovableGroupRecord& g) -> std::optional<double> {
                          if (_values) {
                              if (auto v = _values(g)) {
                                  return v;
                              }
                          }
                          return groupCurrentValue(g);
                      });
}

Vec3 MovablePoseResolver::pointFor(const std::string& objectId, const Vec3& point) const {
    // Only the position is wanted, so any orientation would do for the point.
    return poseFor(objectId, {point, IDENTITY_QUATERNION}).position;
}

bool MovablePoseResolver::hasDriver(const std::string& objectId) const {
    return _drivers.contains(objectId);
}

}  // namespace tevro
