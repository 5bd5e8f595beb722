/*
 * Converts the radial menu's slots between a list and stored JSON text. Reading falls back to the
 * defaults when the text as a whole is unusable, but keeps a non-empty array and turns its bad
 * entries into empty slots.
 */
#include "core/base/prefs/RadialSlot.h"

#include <nlohmann/json.hpp>

namespace tevro {

std::vector<RadialSlot> defaultRadialMenuSlots() {
    std::vector<RadialSlot> slots;
    for (const char* id : DEFAULT_RADIAL_MENU_ACTIONS) {
        slots.push_back({std::string(id)});
    }
    return slots;
}

std::vector<RadialSlot> normalizeRadialSlots(const std::vector<RadialSlot>& slots) {
    std::vector<RadialSlot> normalized(RADIAL_SLOT_COUNT);
    for (std::size_t i = 0; i < RADIAL_SLOT_COUNT && i < slots.size(); ++i) {
        normalized[i] = slots[i];
    }
    return normalized;
}

std::vector<RadialSlot> readRadialMenuSlots(std::optional<std::string_view> text) {
    if (!text) {
        return defaultRadialMenuSlots();
    }
    // With exceptions turned off, bad JSON gives a discarded value, which is not an array and so
    // takes the default branch below.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array() || parsed.empty()) {
        return defaultRadialMenuSlots();
    }
    std::vector<RadialSlot> slots;
    // A bad entry still takes up its position, so later ones do not shift: [5, {"actionId":
    // "edit.cut"}] gives an empty slot 0, "edit.cut" in slot 1 and six more empty slots.
    for (const nlohmann::json& entry : parsed) {
        RadialSlot slot;
        if (entry.is_object()) {
            const auto id = entry.find("actionId");
            if (id != entry.end() && id->is_string()) {
                slot.actionId = id->get<std::string>();
            }
        }
        slots.push_back(std::move(slot));
    }
    return normalizeRadialSlots(slots);
}

std::string radialMenuSlotsToText(const std::vector<RadialSlot>& slots) {
    nlohmann::json array = nlohmann::json::array();
    for (const RadialSlot& slot : slots) {
        array.push_back({{"actionId", slot.actionId ? nlohmann::json(*slot.actionId) : nullptr}});
    }
    return array.dump();
}

}  // namespace tevro
