/*
 * Loads the list of stock lengths from JSON in local storage and keeps it as the store's state.
 * Each change first edits the state through update, then save writes the whole list anew from that
 * state, so the order matters. Loading never writes: the built-ins reach storage only after a
 * change or a reset.
 */
#include "core/base/prefs/LengthPresetStore.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tevro {

namespace {

constexpr const char* PRESETS_KEY = "tevro4.lengthPresets";

// Accepts an entry whole or not at all. The id must not be empty, while an empty label passes.
std::optional<LengthPreset> presetFromJson(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto id = entry.find("id");
    const auto label = entry.find("label");
    const auto length = entry.find("lengthMm");
    // Each end() test comes before the iterator is used, as reading through end() is not allowed.
    if (id == entry.end() || !id->is_string() || id->get<std::string>().empty() ||
        label == entry.end() || !label->is_string() || length == entry.end() ||
        !length->is_number()) {
        return std::nullopt;
    }
    const double lengthMm = length->get<double>();
    if (!std::isfinite(lengthMm) || lengthMm <= 0) {
        return std::nullopt;
    }
    LengthPreset preset{id->get<std::string>(), label->get<std::string>(), lengthMm, {}};
    // The member may be absent, meaning shown for all languages, but a wrong type in it drops the
    // entire preset.
    if (const auto locales = entry.find("excludeForLocales"); locales != entry.end()) {
        if (!locales->is_array()) {
            return std::nullopt;
        }
        for (const nlohmann::json& locale : *locales) {
            if (!locale.is_string()) {
                return std::nullopt;
            }
            preset.excludeForLocales.push_back(locale.get<std::string>());
        }
    }
    return preset;
}

}  // namespace

std::vector<LengthPreset> readLengthPresets(std::optional<std::string_view> text) {
    if (!text) {
        return builtinLengthPresets();
    }
    // Parses without exceptions; malformed text gives a discarded value, which is not an array and
    // so leads to the built-ins.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array()) {
        return builtinLengthPresets();
    }
    std::vector<LengthPreset> presets;
    for (const nlohmann::json& entry : parsed) {
        if (auto preset = presetFromJson(entry)) {
            presets.push_back(std::move(*preset));
        }
    }
    // An empty list counts as no list: after the last preset is removed "[]" is stored, and the
    // next load brings the built-ins back.
    return presets.empty() ? builtinLengthPresets() : presets;
}

std::string lengthPresetsToText(const std::vector<LengthPreset>& presets) {
    nlohmann::json array = nlohmann::json::array();
    for (const LengthPreset& preset : presets) {
        nlohmann::json entry = {
            {"id", preset.id}, {"label", preset.label}, {"lengthMm", preset.lengthMm}};
        // Left out when empty, which presetFromJson reads back as an empty list.
        if (!preset.excludeForLocales.empty()) {
            entry["excludeForLocales"] = preset.excludeForLocales;
        }
        array.push_back(std::move(entry));
    }
    return array.dump();
}

LengthPresetStore::LengthPresetStore(LocalStorage& storage) : _storage(storage) {
    std::vector<LengthPreset> presets = readLengthPresets(_storage.getItem(PRESETS_KEY));
    update([&](LengthPresetState& s) { s.presets = std::move(presets); });
}

void LengthPresetStore::save() {
    _storage.setItem(PRESETS_KEY, lengthPresetsToText(state().presets));
}

void LengthPresetStore::addPreset(LengthPreset preset) {
    update([&](LengthPresetState& s) {
        // Erasing comes first, since the id is compared here and the preset is moved from on the
        // next line. A replaced preset therefore moves to the end of the list.
        std::erase_if(s.presets, [&](const LengthPreset& p) { return p.id == preset.id; });
        s.presets.push_back(std::move(preset));
    });
    save();
}

void LengthPresetStore::removePreset(const std::string& id) {
    // An unknown id erases nothing, yet the update and the save still happen.
    update([&](LengthPresetState& s) {
        std::erase_if(s.presets, [&](const LengthPreset& p) { return p.id == id; });
    });
    save();
}

void LengthPresetStore::resetToBuiltin() {
    // Stores a copy of the built-ins as the user's list; the storage key is not removed.
    update([](LengthPresetState& s) { s.presets = builtinLengthPresets(); });
    save();
}

}  // namespace tevro
