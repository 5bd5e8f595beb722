// The facts the probe commands report, and the pure functions that turn raw
// system answers into the records: tests feed them fixed values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/hostRecords.h"

namespace tevro {

// What the OS-information facility tells about the running system.
struct OsFacts {
    std::string type;                     // "Windows", "Debian GNU/Linux", ...
    std::optional<std::string> version;   // "10.0.22631"
    std::optional<std::string> edition;   // "Windows 11 Professional"
    std::optional<std::string> codename;  // "bookworm"
    std::optional<int> bitness;           // 64 or 32
};

// "Windows 10.0.22631 (Windows 11 Professional) [64-bit]".
std::string formatOsLine(const OsFacts& facts);

// The edition of a Windows install: its product name, except that from
// build 22000 on version 10 is Windows 11 (the registry still says 10).
std::optional<std::string> windowsEdition(const std::optional<std::string>& productName,
                                          const std::optional<std::string>& editionId,
                                          unsigned major, unsigned build);

struct OsRelease {
    std::string name;
    std::optional<std::string> versionId;
    std::optional<std::string> codename;
};
// Reads the text of /etc/os-release (KEY=value lines, values maybe quoted).
OsRelease parseOsRelease(const std::string& text);

DeviceInfo makeDeviceInfo(const std::optional<std::string>& hostName, const OsFacts& os);
HardwareInfo makeHardwareInfo(std::uint64_t totalMemoryBytes,
                              const std::vector<std::string>& cpuBrands);
AppLocationStatus makeAppLocation(const std::optional<std::string>& programPath);

// The "model name" of every processor that /proc/cpuinfo lists, in order.
std::vector<std::string> parseCpuInfo(const std::string& text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The host name up to its first ".", as the physical DNS host name without the domain.
std::string shortHostName(const std::string& name);

}  // namespace tevro
