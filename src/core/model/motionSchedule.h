// The arithmetic of movable groups: how far a group has moved at a moment of
// its playback, when the groups of a page start, and where an object stands
// once the groups that drive it have moved.
#pragma once

#include "core/model/movableGroupTree.h"
#include "core/records/ObjectRecord.h"
#include "core/records/SlideRecord.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tevro {

inline constexpr double MOTION_HOLD_MS = 450;

struct ScheduleEntry {
    std::string groupId;
    double startMs = 0;
    friend bool operator==(const ScheduleEntry&, const ScheduleEntry&) = default;
};

using GroupValues = std::unordered_map<std::string, double>;
using ObjectPoses = std::map<std::string, ObjectPose>;

double smoothstep(double t);
double groupCycleMs(const MovableGroupRecord& group);
// One cycle for a group that repeats without end.
double groupTotalMs(const MovableGroupRecord& group);
// The value at `ms` of the group's own playback; an infinite time is the end.
double groupValueAt(const MovableGroupRecord& group, double ms);

std::vector<const MovableGroupRecord*> orderedGroups(const std::vector<MovableGroupRecord>& groups);
std::vector<ScheduleEntry> buildPlaySchedule(const std::vector<MovableGroupRecord>& groups);
// Infinite when a scheduled group repeats without end.
double scheduleEndMs(const std::vector<MovableGroupRecord>& groups,
                     const std::vector<ScheduleEntry>& schedule);

// The unit direction of the group's axis.
Vec3 groupAxisDirection(const MovableGroupRecord& group);
// The pose of a point or object moved by the group by `value` (clamped), or
// by its current value.
ObjectPose applyGroupMotion(const MovableGroupRecord& group, const Vec3& position,
                            const Quat& quaternion, std::optional<double> value = std::nullopt);
// The group's axis after its ancestors have moved; values missing from the
// map are the ancestors' current values.
std::optional<ObjectPose> groupAxisPose(const std::vector<MovableGroupRecord>& groups,
                                        const std::string& id, const GroupValues& values = {});

// The poses at the end of a slide's motions of the objects its groups move.
ObjectPoses slideEndPoses(int slideId, const std::vector<MovableGroupRecord>& groups,
                          const std::vector<ObjectRecord>& objects,
                          const ObjectPoses& basePoses = {});

// Which group drives each object while a page plays, and where it puts it.
class MovablePoseResolver {
  public:
    using ValueLookup = std::function<std::optional<double>(const MovableGroupRecord&)>;

    MovablePoseResolver(const std::vector<MovableGroupRecord>& groups,
                        std::optional<int> activeSlideId, ValueLookup values,
                        std::unordered_map<std::string, double> startMsByGroup, double elapsedMs);

    ObjectPose poseFor(const std::string& objectId, const ObjectPose& base) const;
    Vec3 pointFor(const std::string& objectId, const Vec3& point) const;
    bool hasDriver(const std::string& objectId) const;

  private:
    const std::vector<MovableGroupRecord>& _groups;
    GroupsById _byId;
    ValueLookup _values;
    std::unordered_map<std::string, const MovableGroupRecord*> _drivers;
};

}  // namespace tevro
