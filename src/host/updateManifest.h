// The update manifest the updater reads: the published version, its notes and
// date, and per platform ("windows-x86_64", "linux-x86_64", ...) the package
// address and the whole text of its minisign signature file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tevro {

struct UpdatePackage {
    std::string url;
    std::string signature;
};

struct UpdateManifest {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> pubDate;
    std::map<std::string, UpdatePackage> platforms;
};

struct ManifestRead {
    std::optional<UpdateManifest> manifest;
    std::string error;  // names the bad field when there is no manifest
};

// Any other shape is refused with the field that broke it; never throws.
ManifestRead readUpdateManifest(std::string_view text);

// This build's key in the manifest's platform table.
std::string updatePlatformKey();

}  // namespace tevro
