// Formatting of the probe records.
#include "host/hostFacts.h"

#include "config/AppConfig.h"
#include "core/base/utf8.h"

#include <sstream>

namespace tevro {
namespace {

// Turns raw system answers into the texts and records the probes report, working from its
// arguments rather than asking the system. The two parsers share the trimming helper and skip
// lines they cannot use. The make functions then join facts that may be absent and put fallbacks
// in their place. No state is kept between calls, so fixed input can stand in for a real machine.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Optional parts are added when present and non-empty, so no stray spaces or empty brackets
// appear. Type "Debian GNU/Linux", version "12", codename "bookworm" and bitness 64 give "Debian
// GNU/Linux 12 (bookworm) [64-bit]".
std::string formatOsLine(const OsFacts& facts) {
    std::string line = facts.type;
    if (facts.version && !facts.version->empty())
        line += " " + *facts.version;
    if (facts.edition && !facts.edition->empty())
        line += " (" + *facts.edition + ")";
    if (facts.codename && !facts.codename->empty())
        line += " (" + *facts.codename + ")";
    // An empty optional compares unequal to both numbers, so an unread bitness ends in the last
    // branch.
    if (facts.bitness == 64)
        line += " [64-bit]";
    else if (facts.bitness == 32)
        line += " [32-bit]";
    else
        line += " [unknown bitness]";
    return line;
}

std::optional<std::string> windowsEdition(const std::optional<std::string>& productName,
                                          const std::optional<std::string>& editionId,
                                          unsigned major, unsigned build) {
    // Version 10 build 22631 with edition ID "Professional" gives "Windows 11 Professional"; build
    // 19045 keeps the product name. Without an edition ID the answer is nothing, because the
    // product name would still say 10.
    if (major == 10 && build >= 22000) {
        if (!editionId)
            return std::nullopt;
        return "Windows 11 " + *editionId;
    }
    return productName;
}

OsRelease parseOsRelease(const std::string& text) {
    OsRelease release{"Linux", std::nullopt, std::nullopt};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        // The '=' test has to come first: it also drops empty lines, on which front() would be
        // undefined.
        if (eq == std::string::npos || line.front() == '#')
            continue;
        const std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        // The size test keeps a lone quote from matching itself as both ends. A value of "12" in
        // quotes has size 4, and the middle 2 characters remain.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // An empty value leaves the field as it was, so the name keeps its "Linux" default.
        if (value.empty())
            continue;
        if (key == "NAME")
            release.name = value;
        else if (key == "VERSION_ID")
            release.versionId = value;
        else if (key == "VERSION_CODENAME")
            release.codename = value;
    }
    return release;
}

DeviceInfo makeDeviceInfo(const std::optional<std::string>& hostName, const OsFacts& os) {
    return {hostName && !hostName->empty() ? *hostName : "unknown", formatOsLine(os),
            appVersionText()};
}

HardwareInfo makeHardwareInfo(std::uint64_t totalMemoryBytes,
                              const std::vector<std::string>& cpuBrands) {
    HardwareInfo info;
    // Zero means the memory could not be read and leaves the field empty. The shift divides by
    // 1048576 and rounds down: 17179869184 bytes become 16384.
    if (totalMemoryBytes != 0)
        info.totalMemoryMb = static_cast<std::int64_t>(totalMemoryBytes >> 20);
    if (!cpuBrands.empty()) {
        std::string brand = trim(cpuBrands.front());
        if (!brand.empty())
            info.cpuBrand = std::move(brand);
        // The list length is the processor count, so entries with an empty brand matter here too.
        info.cpuCores = static_cast<std::int64_t>(cpuBrands.size());
    }
    return info;
}

AppLocationStatus makeAppLocation(const std::optional<std::string>& programPath) {
    return {true, std::nullopt, programPath.value_or(std::string())};
}

std::vector<std::string> parseCpuInfo(const std::string& text) {
    std::vector<std::string> brands;
    std::istringstream lines(text);
    std::string line;
    bool sawProcessor = false;
    bool brandForThis = false;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, colon));
        const std::string value = line.substr(colon + 1);
        if (key == "processor") {
            // A processor without a brand line still counts, with an empty brand.
            if (sawProcessor && !brandForThis)
                brands.emplace_back();
            sawProcessor = true;
            brandForThis = false;
        } else if (key == "model name" && !brandForThis) {
            // Just one space after the colon is dropped; makeHardwareInfo trims the rest.
            brands.push_back(value.empty() || value.front() != ' ' ? value : value.substr(1));
            brandForThis = true;
        }
    }
    // The last processor has no following "processor" line to settle it, so it is settled here.
    if (sawProcessor && !brandForThis)
        brands.emplace_back();
    return brands;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                (text[i + 1] - 0xDC00));
            // Steps over the low half, which would otherwise be read again as unpaired.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string shortHostName(const std::string& name) {
    return name.substr(0, name.find('.'));
}

}  // namespace tevro
