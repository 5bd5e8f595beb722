// The application side of the host's own commands: device and hardware
// facts (asked once and kept), the install-location check, and the secure
// store, each with its fallback when the application runs without the host.
// Every callback runs later on the main thread, never inside the call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/hostRecords.h"

namespace tevro {

struct DeviceInfoResult {
    std::optional<DeviceInfo> info;
    std::string error;  // the host's rejection when info is empty
};

// With the host: asks once and keeps a success; a rejection reaches the
// caller and is asked again next time. Without: "browser-dummy", "4.0.0-dev".
void getDeviceInfo(std::function<void(DeviceInfoResult)> done);
// Asks once and keeps the answer; a rejection becomes the all-null record, kept too.
void getHardwareInfo(std::function<void(HardwareInfo)> done);
// Asked on every use; nothing without the host (the update flow needs the host).
void checkAppLocation(
    std::function<void(std::optional<AppLocationStatus>, std::string error)> done);

// The running version by the host's app-version command; nothing without the
// host or when the command failed.
using AskVersion = std::function<void(std::function<void(std::optional<std::string>)>)>;
void askHostVersion(std::function<void(std::optional<std::string>)> done);

// Forgets the kept answers (a new page life).
void resetHostInfoCache();

// The credential store; without the host every call fails.
void secureStoreGet(const std::string& key,
                    std::function<void(std::optional<std::string>, std::string error)> done);
void secureStoreSet(const std::string& key, const std::string& value,
                    std::function<void(std::string error)> done);
void secureStoreDelete(const std::string& key, std::function<void(std::string error)> done);
void secureStoreDeleteKeys(const std::vector<std::string>& keys,
                           std::function<void(std::string error)> done);

// The fallback records outside the host.
DeviceInfo browserDeviceInfo();

}  // namespace tevro
