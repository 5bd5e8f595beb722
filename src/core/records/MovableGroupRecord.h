// A movable group (a door that swings, a drawer that slides) as a plain record
// and its JSON form; the defaults are those a new group gets.
#pragma once

#include "core/records/JsonFieldReader.h"
#include "core/records/ObjectRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

inline constexpr std::string_view ROOT_GROUP_ID = "root";
inline constexpr std::array<std::string_view, 2> MOVABLE_GROUP_KINDS{"rotate", "move"};
inline constexpr std::array<std::string_view, 2> PLAY_TRIGGERS{"afterPrevious", "withPrevious"};
inline constexpr std::array<std::string_view, 2> PLAY_MODES{"roundTrip", "once"};

// The bounds of a group's timing, in seconds.
struct MovableStepLimits {
    double step = 0.1;
    double durationMin = 0.1;
    double delayMin = 0;
    double max = 10;
};
inline constexpr MovableStepLimits MOVABLE_STEP_LIMITS{};

// The member defaults are the defaults of a new group.
struct MovableGroupRecord {
    std::string id;
    std::string name;
    std::string kind = "rotate";
    Vec3 axisPosition;
    Quat axisQuaternion = IDENTITY_QUATERNION;  // the axis is its local +z
    double rotateMax = 90;                      // degrees
    double rotateCurrent = 0;
    double moveMax = 0.5;  // metres
    double moveCurrent = 0;
    std::vector<std::string> targetObjectIds;
    std::optional<std::string> parentGroupId;  // none for the root
    double order = 0;                          // among siblings, ascending
    std::string playTrigger = "afterPrevious";
    double playDelaySec = 0;
    double playDurationSec = 1.2;
    std::string playMode = "roundTrip";
    int playRepeat = 1;                 // 0 or less: without end
    std::optional<int> triggerSlideId;  // top-level groups only
    friend bool operator==(const MovableGroupRecord&, const MovableGroupRecord&) = default;
};

// `id` is required; other absent members take the defaults.
RecordResult<MovableGroupRecord> readMovableGroupRecord(const Json& plain);
// Members in record order; a missing parent is written as null, a missing
// slide left out.
Json writeMovableGroupRecord(const MovableGroupRecord& group);

}  // namespace tevro
