// A strict reader: text fields must be texts, the version a semantic version.
#include "host/updateManifest.h"

#include <QString>
#include <QSysInfo>

#include <nlohmann/json.hpp>

#include "config/AppConfig.h"

namespace tevro {
namespace {

using ManifestJson = nlohmann::json;

// Absent and null both mean "not given".
bool readOptionalText(const ManifestJson& object, const char* field, std::optional<std::string>& to) {
    const auto it = object.find(field);
    // The target is left untouched here, so a field that was not given stays an empty optional,
    // distinct from an empty text.
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    to = it->get<std::string>();
    return true;
}

// Answers an empty text on success and stops at the first bad entry. Entries before it are already
// in the manifest by then, which does no harm because the caller drops the whole manifest on an
// error.
std::string readPlatforms(const ManifestJson& platforms, UpdateManifest& manifest) {
    if (!platforms.is_object()) {
        return "platforms is not an object";
    }
    for (const auto& [key, entry] : platforms.items()) {
        // The order of the tests matters: on a const object, operator[] must not be used with a
        // key that is absent, so contains comes first each time.
        const bool shaped = entry.is_object() && entry.contains("url") && entry["url"].is_string() &&
                            entry.contains("signature") && entry["signature"].is_string();
        if (!shaped) {
            return "platforms." + key + " needs the texts url and signature";
        }
        manifest.platforms[key] = {entry["url"].get<std::string>(), entry["signature"].get<std::string>()};
    }
    return {};
}

}  // namespace

ManifestRead readUpdateManifest(std::string_view text) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // catches.
    const ManifestJson json = ManifestJson::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return {std::nullopt, "the manifest is not a JSON object"};
    }
    UpdateManifest manifest;
    const auto version = json.find("version");
    // The kind is tested before get, which would throw on a number. The parsed version only serves
    // as a check; the manifest keeps the text as it was written.
    if (version == json.end() || !version->is_string() || !parseSemVer(version->get<std::string>())) {
        return {std::nullopt, "version is not a semantic version"};
    }
    manifest.version = version->get<std::string>();
    if (!readOptionalText(json, "notes", manifest.notes)) {
        return {std::nullopt, "notes is not a text"};
    }
    if (!readOptionalText(json, "pub_date", manifest.pubDate)) {
        return {std::nullopt, "pub_date is not a text"};
    }
    // A manifest without platforms is accepted with an empty table. A null one is refused, unlike
    // null notes, because null is not an object.
    if (const auto platforms = json.find("platforms"); platforms != json.end()) {
        if (std::string error = readPlatforms(*platforms, manifest); !error.empty()) {
            return {std::nullopt, error};
        }
    }
    return {std::move(manifest), {}};
}

std::string updatePlatformKey() {
#if defined(Q_OS_WIN)
    const std::string system = "windows";
#elif defined(Q_OS_MACOS)
    const std::string system = "darwin";
#else
    const std::string system = "linux";
#endif
    // The system name is fixed when the program is built, but the processor is asked for at run
    // time. Only the two names below are translated: arm64 on Linux gives linux-aarch64, while
    // x86_64 passes through unchanged.
    const QString cpu = QSysInfo::currentCpuArchitecture();
    std::string arch = cpu.toStdString();
    if (cpu == QLatin1String("arm64")) {
        arch = "aarch64";
    } else if (cpu == QLatin1String("i386")) {
        arch = "i686";
    }
    return system + "-" + arch;
}

}  // namespace tevro
