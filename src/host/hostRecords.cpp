// JSON forms of the probe records.
#include "host/hostRecords.h"

namespace tevro {
namespace {

// Converts the probe records to JSON and back. Writing turns an absent fact into null, so the key
// stays in place; reading checks the container, the key and the type before taking a value, so a
// malformed reply gives fallbacks instead of an error.
template <typename T>
Json nullable(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

std::string text(const Json& json, const char* key, const std::string& fallback) {
    // The order of the tests matters: the member is looked up only once the value is known to be
    // an object holding the key.
    return json.is_object() && json.contains(key) && json[key].is_string()
               ? json[key].get<std::string>()
               : fallback;
}

std::optional<std::int64_t> integer(const Json& json, const char* key) {
    // A null, as written for an unread fact, fails the integer test and comes back as an empty
    // optional.
    if (!json.is_object() || !json.contains(key) || !json[key].is_number_integer())
        return std::nullopt;
    return json[key].get<std::int64_t>();
}

std::optional<std::string> optionalText(const Json& json, const char* key) {
    if (!json.is_object() || !json.contains(key) || !json[key].is_string())
        return std::nullopt;
    return json[key].get<std::string>();
}

}  // namespace

Json toJson(const DeviceInfo& info) {
    return Json{
        {"deviceName", info.deviceName}, {"osName", info.osName}, {"appVersion", info.appVersion}};
}

Json toJson(const HardwareInfo& info) {
    return Json{{"totalMemoryMb", nullable(info.totalMemoryMb)},
                {"cpuBrand", nullable(info.cpuBrand)},
                {"cpuCores", nullable(info.cpuCores)}};
}

Json toJson(const AppLocationStatus& status) {
    return Json{{"ok", status.ok}, {"reason", nullable(status.reason)}, {"path", status.path}};
}

DeviceInfo deviceInfoFromJson(const Json& json) {
    return {text(json, "deviceName", "unknown"), text(json, "osName", "Unknown"),
            text(json, "appVersion", "")};
}

HardwareInfo hardwareInfoFromJson(const Json& json) {
    return {integer(json, "totalMemoryMb"), optionalText(json, "cpuBrand"),
            integer(json, "cpuCores")};
}

AppLocationStatus appLocationFromJson(const Json& json) {
    AppLocationStatus status;
    // Only a boolean false gives false; a missing or mistyped "ok" counts as true, like the
    // default in the record.
    status.ok = !(json.is_object() && json.contains("ok") && json["ok"].is_boolean()) ||
                json["ok"].get<bool>();
    status.reason = optionalText(json, "reason");
    status.path = text(json, "path", "");
    return status;
}

}  // namespace tevro
