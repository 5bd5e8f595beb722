// Project file names.
#include "core/project/projectFileNames.h"

#include "core/project/ProjectFile.h"

#include <algorithm>
#include <cctype>

namespace tevro {

namespace {

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    // The length test comes first because the iterator below steps back from the end by the suffix
    // length, which would leave the text if the suffix were longer.
    if (text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char a, char b) {
                          // The cast keeps bytes above 127 from reaching tolower as negative
                          // values, for which its behaviour is undefined.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The UTF-8 forms of the white space that trimming removes besides ASCII:
// no-break spaces, the typographic spaces, the ideographic space of Japanese
// input and the byte-order mark.
constexpr std::string_view UNICODE_SPACES[] = {
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
    "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F",
    "\u205F", "\u3000", "\uFEFF"};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The length of the white space (or dot, when `dots`) at the start of `text`, or 0.
std::size_t leadingSpace(std::string_view text, bool dots) {
    if (text.empty()) {
        return 0;
    }
    if (isAsciiSpace(text.front()) || (dots && text.front() == '.')) {
        return 1;
    }
    for (std::string_view space : UNICODE_SPACES) {
        // The result is a length in bytes, not characters: the no-break space U+00A0 takes two
        // bytes in UTF-8, the ideographic space U+3000 three.
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::size_t trailingSpace(std::string_view text, bool dots) {
    if (text.empty()) {
        return 0;
    }
    if (isAsciiSpace(text.back()) || (dots && text.back() == '.')) {
        return 1;
    }
    for (std::string_view space : UNICODE_SPACES) {
        if (text.ends_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::string_view trim(std::string_view text, bool dots) {
    // One space or dot goes per round until the length is 0, so mixed runs such as ". ." disappear
    // whole. The result is a view into the caller's text and lives no longer than it.
    while (std::size_t n = leadingSpace(text, dots)) {
        text.remove_prefix(n);
    }
    while (std::size_t n = trailingSpace(text, dots)) {
        text.remove_suffix(n);
    }
    return text;
}

}  // namespace

std::string sanitizeFileName(std::string_view name, std::string_view fallback) {
    static constexpr std::string_view FORBIDDEN = "/\\:*?\"<>|";
    std::string out(name);
    // Going byte by byte is harmless to Japanese names, since the bytes of a multi-byte UTF-8
    // character are all 128 or more. Replacement runs before trimming, so a leading tab turns into
    // "_" and stays, while "a/b." gives "a_b" and "..." gives the fallback.
    for (char& c : out) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127 || FORBIDDEN.find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    const std::string_view trimmed = trim(out, true);
    return trimmed.empty() ? std::string(fallback) : std::string(trimmed);
}

std::string_view fileNameOfPath(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    // A path ending in a slash gives an empty view, which baseNameWithoutExt turns into its
    // fallback.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string baseNameWithoutExt(std::string_view path, std::string_view fallback) {
    std::string_view name = fileNameOfPath(path);
    const auto dot = name.find_last_of('.');
    // Only the last extension goes: "a.b.tevro4" gives "a.b", while ".tevro4" is kept whole
    // because its dot is at position 0.
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name.empty() ? std::string(fallback) : std::string(name);
}

std::string suggestedProjectFileName(std::string_view rootFolderName) {
    return sanitizeFileName(rootFolderName, UNTITLED_FILE_NAME);
}

std::optional<std::string> rootNameAfterFile(std::string_view rootFolderName,
                                             std::string_view path,
                                             std::span<const std::string> untitledTexts) {
    const bool untitled =
        rootFolderName.empty() ||
        std::find(untitledTexts.begin(), untitledTexts.end(), rootFolderName) !=
            untitledTexts.end();
    if (!untitled) {
        return std::nullopt;
    }
    // The empty fallback makes a path without a file name recognisable, so that the folder is not
    // renamed to nothing.
    std::string name = baseNameWithoutExt(path, "");
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

bool isLegacyProjectFile(std::string_view fileName, std::string_view text) {
    // A name ending ".tevro4" does not match here, because its last six characters are "tevro4".
    // Such a file can still count as legacy through its text.
    if (endsWithNoCase(fileName, ".tevro")) {
        return true;
    }
    std::string_view body = text;
    // Dots are not skipped here, but a byte-order mark is, since it is among the Unicode spaces;
    // without that, XML saved with a mark would not be recognised.
    while (std::size_t n = leadingSpace(body, false)) {
        body.remove_prefix(n);
    }
    return body.starts_with("<?xml") || body.starts_with("<_2xModel");
}

bool bindsForSave(std::string_view fileName) {
    return endsWithNoCase(fileName, PROJECT_FILE_EXTENSION);
}

}  // namespace tevro
