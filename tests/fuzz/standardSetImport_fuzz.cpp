// Arbitrary bytes as a standard-set file to import: decoded as the file dialog
// decodes them (or taken as the text itself), told apart by a file name, and
// read by the JSON or the legacy XML importer. Nothing may throw; a refusal is
// a message; every imported standard passes the standard check unchanged; a
// JSON import holds each id once and reads back the same from its own file.
#include "require.h"

#include "core/catalog/decodeStandardSetFileBytes.h"
#include "core/catalog/importStandardSet.h"
#include "core/catalog/legacyStandardXml.h"
#include "core/catalog/standardSetFiles.h"
#include "core/catalog/validateStandard.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tevro;
using fuzz::require;

const char* const FILE_NAMES[] = {"set.tevro_std.json", "set.json", "set.tevro_std",
                                  "set.stdtevro", "set.txt", ""};

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

void requireChecked(const StandardSet& set) {
    require(isStandardRegion(set.region));
    require(!set.id.empty());
    for (const Standard& standard : set.standards) {
        const auto again = validateStandard(standardToJson(standard));
        require(again && *again == standard);
    }
}

void requireUniqueIds(const StandardSet& set) {
    std::set<std::string> ids;
    for (const Standard& standard : set.standards) {
        require(ids.insert(standard.id).second);
    }
}

void importJson(std::string_view text) {
    const auto imported = importStandardSetJson(text, std::string("ja-JP"));
    require(imported.value.has_value() != !imported.error.empty());
    if (!imported) {
        return;
    }
    const StandardSet& set = imported.value->set;
    require(!set.standards.empty());
    require(imported.value->skippedInvalid >= 0);
    requireChecked(set);
    requireUniqueIds(set);
    // What an export of the imported set writes imports as the same set.
    const auto again = importStandardSetJson(serializeStandardSet(set));
    require(again && again.value->set == set && again.value->skippedInvalid == 0);
}

void importXml(std::string_view text) {
    const auto imported = parseLegacyStandardXml(text);
    require(imported.value.has_value() != !imported.error.empty());
    if (imported) {
        require(imported.value->skippedInvalid >= 0 && imported.value->skippedDiyMaterial >= 0);
        requireChecked(imported.value->set);
    }
}

void importFile(std::string_view fileName, std::string_view text) {
    const auto format = detectStandardSetFormat(fileName, text);
    const auto parsed = parseStandardSetFile(fileName, text, std::string("en-US"));
    require(parsed.value.has_value() != !parsed.error.empty());
    if (!format) {
        require(!parsed);
        return;
    }
    if (parsed) {
        require(parsed.value->format == *format);
        requireChecked(parsed.value->set);
    }
    if (*format == StandardSetFormat::Json) {
        importJson(text);
        const auto guess = guessImportRegion(text, "ja-JP");
        require(!guess || isStandardRegion(guess->region));
    } else {
        importXml(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view fileName = FILE_NAMES[(data[0] >> 1) % std::size(FILE_NAMES)];
    if (data[0] & 1) {
        // The text itself, as the importers see a decoded file: valid UTF-8.
        const std::string text = sanitizeUtf8(data + 1, size - 1);
        require(isUtf8(text));
        importFile(fileName, text);
        return 0;
    }
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const DecodedStandardSetText decoded = decodeStandardSetFileBytes(bytes);
    if (!decoded.text) {
        require(decoded.error == STANDARD_SET_DECODE_ERROR);
        return 0;
    }
    require(decoded.error.empty() && isUtf8(*decoded.text));
    importFile(fileName, *decoded.text);
    return 0;
}
