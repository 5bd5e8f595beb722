/*
 * Turns the user's shortcut changes into JSON text and back. Reading starts from an empty map and
 * adds the members that pass their checks, so one bad member does not cost the others; writing
 * keeps null for a removed key, which reading turns back into an empty optional.
 */
#include "core/base/prefs/KeyBinding.h"

#include <nlohmann/json.hpp>

namespace tevro {

namespace {

bool flagIsTrue(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

ShortcutOverrides readShortcutOverrides(std::optional<std::string_view> text) {
    ShortcutOverrides overrides;
    if (!text || text->empty()) {
        return overrides;
    }
    // The false turns exceptions off: malformed text yields a discarded value, which fails the
    // object check below.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        return overrides;
    }
    for (const auto& [actionId, value] : parsed.items()) {
        if (value.is_null()) {
            // An entry holding nothing differs from no entry, which would leave the default key in
            // force.
            overrides[actionId] = std::nullopt;
            continue;
        }
        if (!value.is_object()) {
            continue;
        }
        const auto code = value.find("code");
        if (code == value.end() || !code->is_string() || code->get<std::string>().empty()) {
            continue;
        }
        overrides[actionId] = KeyBinding{code->get<std::string>(), flagIsTrue(value, "ctrl"),
                                         flagIsTrue(value, "shift"), flagIsTrue(value, "alt")};
    }
    return overrides;
}

std::string shortcutOverridesToText(const ShortcutOverrides& overrides) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [actionId, binding] : overrides) {
        if (!binding) {
            object[actionId] = nullptr;
            continue;
        }
        // The nested braces build an object with one member, not an array.
        nlohmann::json entry = {{"code", binding->code}};
        if (binding->ctrl) {
            entry["ctrl"] = true;
        }
        if (binding->shift) {
            entry["shift"] = true;
        }
        if (binding->alt) {
            entry["alt"] = true;
        }
        object[actionId] = std::move(entry);
    }
    // dump() throws when an id or code is not valid UTF-8.
    return object.dump();
}

}  // namespace tevro
