// The overlap check: objects lying on top of each other with the same position,
// rotation and size, among those the user can see and edit. This is the
// decision only; the caller applies it to the stores in one undo step and
// shows what it says.
#pragma once

#include "core/records/LayerRecord.h"
#include "core/records/ObjectRecord.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// All inclusive.
inline constexpr double OVERLAP_POSITION_TOLERANCE = 1e-4;    // metres, centre distance
inline constexpr double OVERLAP_QUATERNION_TOLERANCE = 1e-5;  // per component
inline constexpr double OVERLAP_SIZE_TOLERANCE = 1e-4;        // metres, per axis

// The indices into `objects` of the duplicates to flag, in the order found. Of
// each pair the later object is flagged, except that an ungrouped object is
// flagged in place of a grouped partner, so that the grouped copy stays in its
// group.
std::vector<std::size_t> findDuplicateObjects(std::span<const ObjectRecord> objects,
                                              std::span<const LayerRecord> layers);

struct OverlapOutcome {
    std::size_t count = 0;
    // Objects to take out of their groups (groupId 0), in this order: the
    // grouped duplicates, then the members that would be left alone in a group.
    std::vector<std::string> ungroupIds;
    // Exactly the duplicates, to be selected with the move tool on.
    std::vector<std::string> selectIds;
    // With nothing found: the info toast "notify.overlapNoneMsg" for 2000 ms,
    // unless the check runs silently. Otherwise the message box titled
    // "notify.overlapTitle" with "notify.overlapDetectedMsg" ({{count}}) and
    // the button "common.ok".
    bool showNoneToast = false;
    bool showDetectedMessage = false;
};

inline constexpr std::string_view OVERLAP_NONE_KEY = "notify.overlapNoneMsg";
inline constexpr int OVERLAP_NONE_TOAST_MS = 2000;
inline constexpr std::string_view OVERLAP_TITLE_KEY = "notify.overlapTitle";
inline constexpr std::string_view OVERLAP_DETECTED_KEY = "notify.overlapDetectedMsg";
inline constexpr std::string_view OVERLAP_OK_KEY = "common.ok";

// What the check must do to the design. With nothing found nothing changes, so
// the caller opens no undo step.
OverlapOutcome checkOverlap(std::span<const ObjectRecord> objects,
                            std::span<const LayerRecord> layers, bool silentWhenNone);

}  // namespace tevro
