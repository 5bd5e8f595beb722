// Reading imported standard-set files.
#include "core/catalog/importStandardSet.h"
#include "core/catalog/catalogText.h"

#include <cctype>
#include <cmath>
#include <set>

#include "core/catalog/legacyStandardXml.h"
#include "core/catalog/standardIds.h"
#include "core/catalog/standardSetFiles.h"
#include "core/catalog/validateStandard.h"

namespace tevro {
namespace {

using catalog::endsWith;
using catalog::nonEmptyText;

// Reads the text of an imported standard set, as JSON or as the older XML, and guesses a region
// for JSON files that name none. parseStandardSetFile picks the format from the file name or,
// failing that, from the first visible character, and hands the text to the matching reader. The
// JSON reader checks the structure from the outside in and stops at the first fault with a
// message; single bad standards are dropped and counted instead. guessImportRegion is a separate
// question, to be asked before the import so that its answer can be passed in as the region.
constexpr const char* IMPORTED_SET_NAME = "インポートした規格セット";

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Lowers byte by byte, which is enough for matching the ASCII file extensions.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The valid standards of a list, in order.
std::vector<Standard> validEntries(const Json& list) {
    std::vector<Standard> out;
    for (const Json& entry : list) {
        if (auto standard = validateStandard(entry)) {
            out.push_back(std::move(*standard));
        }
    }
    return out;
}

std::optional<std::string> validRegion(const Json& set) {
    const auto it = set.find("region");
    // Absent, not a string and not a known region all count as no region, which lets the import
    // use the caller's and tells guessImportRegion that a guess is wanted.
    if (it != set.end() && it->is_string() && isStandardRegion(it->get_ref<const std::string&>())) {
        return it->get<std::string>();
    }
    return std::nullopt;
}

// The next code point of a UTF-8 text, moving `i` past it; malformed bytes read as themselves.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    // No bounds check here: `i` must be below text.size() on entry, as the loop in hasJapaneseText
    // ensures.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char b = byte(i);
    // The high bits of the first byte give the length: 110 means two bytes, 1110 three, 11110
    // four. Anything else, including a stray continuation byte, is read as one.
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is read as a single byte, which keeps the loop
    // below within bounds.
    if (i + length > text.size()) {
        length = 1;
    }
    // The mask strips the length bits. For E3 81 82 it leaves 3, then (3 << 6) | 1 = 0xC1, then
    // (0xC1 << 6) | 2 = 0x3042.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

bool onFiveMillimetreGrid(double z) {
    const double mm = z * 1000;
    // The distance to the nearest multiple of 5 mm, with half a millimetre of slack for rounding.
    // 1.82 gives 1820, which is on the grid; 2.438 gives 2438, which is 2 away from 2440 and so is
    // not.
    return std::abs(mm - std::round(mm / 5) * 5) < 0.5;
}

}  // namespace

bool hasJapaneseText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        // Hiragana and katakana, then the common CJK ideographs. The ideographs are shared with
        // Chinese, so such text counts as well.
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)) {
            return true;
        }
    }
    return false;
}

std::optional<StandardSetFormat> detectStandardSetFormat(std::string_view fileName,
                                                         std::string_view text) {
    const std::string name = lowerCase(fileName);
    // The name is tried before the content, so a ".json" file that starts with "<" is still
    // treated as JSON and left to fail in the parser.
    if (endsWith(name, STANDARD_SET_EXTENSION) || endsWith(name, ".json")) {
        return StandardSetFormat::Json;
    }
    if (endsWith(name, ".tevro_std") || endsWith(name, ".stdtevro")) {
        return StandardSetFormat::Xml;
    }
    // Reached only when the extension says nothing. Blank text, or text starting with some other
    // character, has no format.
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first != std::string_view::npos && text[first] == '{') {
        return StandardSetFormat::Json;
    }
    if (first != std::string_view::npos && text[first] == '<') {
        return StandardSetFormat::Xml;
    }
    return std::nullopt;
}

ImportOutcome<JsonStandardSetImport> importStandardSetJson(std::string_view text,
                                                           const std::optional<std::string>& region) {
    // The third argument turns exceptions off; a syntax error then comes back as a discarded
    // value.
    const Json file = Json::parse(text, nullptr, false);
    if (file.is_discarded()) {
        return {std::nullopt, "JSON の解析に失敗しました"};
    }
    if (!file.is_object() && !file.is_array()) {
        return {std::nullopt, "JSON 構造が不正です"};
    }
    // An array passes the check above but has no keys to search, so it ends up with the schema
    // message. The object test must stay ahead of the comparison, which dereferences the iterator.
    const auto schema = file.is_object() ? file.find("schema") : file.end();
    if (!file.is_object() || schema == file.end() || *schema != STANDARD_SET_SCHEMA) {
        return {std::nullopt,
                "schema が一致しません (期待値: " + std::string(STANDARD_SET_SCHEMA) + ")"};
    }
    const auto set = file.find("set");
    if (set == file.end() || !set->is_object()) {
        return {std::nullopt, "set フィールドが欠落しています"};
    }
    const auto standards = set->find("standards");
    if (standards == set->end() || !standards->is_array()) {
        return {std::nullopt, "standards が配列ではありません"};
    }
    // The region written in the file wins; the caller's is only a fallback.
    std::optional<std::string> chosen = validRegion(*set);
    if (!chosen) {
        chosen = region;
    }
    if (!chosen) {
        return {std::nullopt,
                "region フィールドが欠落しているか不正です (\"ja-JP\" / \"en-US\" のみ対応)"};
    }
    std::vector<Standard> valid = validEntries(*standards);
    if (valid.empty()) {
        return {std::nullopt, "有効な規格が 1 件もありません (standards の内容を確認してください)"};
    }
    std::set<std::string> seen;
    // The first standard with a given id is kept. This runs after validation, so an invalid entry
    // cannot displace a valid one with the same id: ids a, b, a leave a, b.
    std::erase_if(valid, [&](const Standard& s) { return !seen.insert(s.id).second; });

    JsonStandardSetImport result;
    StandardSet& out = result.set;
    out.id = nonEmptyText(*set, "id").value_or(newUserSetId());
    out.name = nonEmptyText(*set, "name").value_or(IMPORTED_SET_NAME);
    const auto version = set->find("version");
    // Any string is taken as it stands, even an empty one; only a missing or non-text version gets
    // the current format version.
    out.version = version != set->end() && version->is_string()
                      ? version->get<std::string>()
                      : std::string(STANDARD_SET_FORMAT_VERSION);
    out.editable = true;
    out.region = *chosen;
    out.standards = std::move(valid);
    // Duplicates count as skipped too: of 5 entries with 1 invalid and 1 repeated, 3 are kept and
    // 2 are reported. The list must already have been moved into `out`.
    result.skippedInvalid = static_cast<int>(standards->size() - out.standards.size());
    return {std::move(result), {}};
}

ImportOutcome<StandardSet> parseStandardSetJson(std::string_view text,
                                                const std::optional<std::string>& region) {
    // Same import, with the number of skipped entries discarded.
    auto imported = importStandardSetJson(text, region);
    if (!imported) {
        return {std::nullopt, imported.error};
    }
    return {std::move(imported.value->set), {}};
}

ImportOutcome<StandardSetImportResult> parseStandardSetFile(
    std::string_view fileName, std::string_view text, const std::optional<std::string>& region) {
    const auto format = detectStandardSetFormat(fileName, text);
    if (!format) {
        return {std::nullopt,
                "インポート形式を判別できません (対応: .tevro_std.json / .tevro_std / .stdtevro / "
                ".json)"};
    }
    StandardSetImportResult result;
    result.format = *format;
    if (*format == StandardSetFormat::Json) {
        auto json = importStandardSetJson(text, region);
        if (!json) {
            return {std::nullopt, json.error};
        }
        result.set = std::move(json.value->set);
        result.skippedInvalid = json.value->skippedInvalid;
        return {std::move(result), {}};
    }
    // The region argument has no part in this branch; the XML reader gets the text alone.
    auto xml = parseLegacyStandardXml(text);
    if (!xml) {
        return {std::nullopt, xml.error};
    }
    result.set = std::move(xml.value->set);
    result.skippedDiyMaterial = xml.value->skippedDiyMaterial;
    result.skippedInvalid = xml.value->skippedInvalid;
    return {std::move(result), {}};
}

std::optional<RegionGuess> guessImportRegion(std::string_view text,
                                             const std::string& interfaceRegion) {
    const Json file = Json::parse(text, nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        return std::nullopt;
    }
    const auto set = file.find("set");
    // No guess is made when the file already names a valid region. Broken structure also gives
    // nothing here, because the import itself reports it.
    if (set == file.end() || !set->is_object() || validRegion(*set)) {
        return std::nullopt;
    }
    const auto standards = set->find("standards");
    if (standards == set->end() || !standards->is_array()) {
        return std::nullopt;
    }
    // With no valid standards the guess falls back to the interface region.
    return guessStandardSetRegion(validEntries(*standards), interfaceRegion);
}

RegionGuess guessStandardSetRegion(const std::vector<Standard>& standards,
                                   const std::string& interfaceRegion) {
    // Japanese text in one standard settles the matter before any length is looked at.
    for (const Standard& s : standards) {
        if (hasJapaneseText(s.name) || hasJapaneseText(s.remarks.value_or("")) ||
            hasJapaneseText(s.brandName.value_or(""))) {
            return {"ja-JP", RegionGuessReason::JapaneseText};
        }
    }
    int lengths = 0;
    int onGrid = 0;
    for (const Standard& s : standards) {
        // Zero or negative lengths say nothing about the grid and are left out of the total.
        if (s.size.z > 0) {
            ++lengths;
            onGrid += onFiveMillimetreGrid(s.size.z) ? 1 : 0;
        }
    }
    if (lengths == 0) {
        return {interfaceRegion, RegionGuessReason::FallbackUiLang};
    }
    // A strict majority is needed: 3 of 4 on the grid gives 6 > 4 and "ja-JP", while 2 of 4 gives
    // 4 > 4, which is false, and "en-US".
    return {onGrid * 2 > lengths ? "ja-JP" : "en-US", RegionGuessReason::MetricSize};
}

}  // namespace tevro
