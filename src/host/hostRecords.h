// The replies of the three probe commands, with their JSON forms: keys in a
// fixed order, every key present, null where a fact could not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/CommandTypes.h"

namespace tevro {

struct DeviceInfo {
    std::string deviceName;
    std::string osName;
    std::string appVersion;
};

struct HardwareInfo {
    std::optional<std::int64_t> totalMemoryMb;
    std::optional<std::string> cpuBrand;
    std::optional<std::int64_t> cpuCores;
};

struct AppLocationStatus {
    bool ok = true;
    std::optional<std::string> reason;
    std::string path;
};

Json toJson(const DeviceInfo& info);
Json toJson(const HardwareInfo& info);
Json toJson(const AppLocationStatus& status);

// Lenient readers for the application side: a missing or mistyped member
// reads as its fallback.
DeviceInfo deviceInfoFromJson(const Json& json);
HardwareInfo hardwareInfoFromJson(const Json& json);
AppLocationStatus appLocationFromJson(const Json& json);

}  // namespace tevro
