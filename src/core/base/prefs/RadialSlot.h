// The eight positions of the stamp (radial) menu, each an action id or empty,
// numbered 0 to 7 clockwise from straight up, with their stored JSON form.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct RadialSlot {
    std::optional<std::string> actionId;

    bool operator==(const RadialSlot&) const = default;
};

inline constexpr std::size_t RADIAL_SLOT_COUNT = 8;

inline constexpr std::array<const char*, RADIAL_SLOT_COUNT> DEFAULT_RADIAL_MENU_ACTIONS = {
    "tool.move",   "tool.rotate", "tool.scale", "tool.edge",
    "edit.delete", "edit.cut",    "edit.paste", "edit.copy"};

std::vector<RadialSlot> defaultRadialMenuSlots();

// Exactly eight slots: slot i takes entry i when there is one, else it is
// empty; entries past the eighth are dropped.
std::vector<RadialSlot> normalizeRadialSlots(const std::vector<RadialSlot>& slots);

// Reads the stored text: missing, not JSON, not an array or an empty array
// gives the default slots; otherwise the entries normalised to eight (an entry
// without a text "actionId" is empty). Ids are not checked against the action table.
std::vector<RadialSlot> readRadialMenuSlots(std::optional<std::string_view> text);

// The stored text: an array of {"actionId": id or null}.
std::string radialMenuSlotsToText(const std::vector<RadialSlot>& slots);

}  // namespace tevro
