// Importing a standard set from a file's text: telling JSON from legacy XML,
// reading a JSON set file with its checks and messages, and guessing the
// region of a set that names none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/StandardSet.h"

namespace tevro {

enum class StandardSetFormat { Json, Xml };

// A value or the message of the first check that failed.
template <class T>
struct ImportOutcome {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

struct StandardSetImportResult {
    StandardSet set;
    int skippedDiyMaterial = 0;
    int skippedInvalid = 0;  // entries refused by the check or repeating an id
    StandardSetFormat format = StandardSetFormat::Json;
};

struct JsonStandardSetImport {
    StandardSet set;
    int skippedInvalid = 0;
};

enum class RegionGuessReason { JapaneseText, MetricSize, FallbackUiLang };

struct RegionGuess {
    std::string region;
    RegionGuessReason reason = RegionGuessReason::FallbackUiLang;
    friend bool operator==(const RegionGuess&, const RegionGuess&) = default;
};

// By the file name's ending, else by the text's first character; nothing when neither tells.
std::optional<StandardSetFormat> detectStandardSetFormat(std::string_view fileName,
                                                         std::string_view text);
ImportOutcome<StandardSetImportResult> parseStandardSetFile(
    std::string_view fileName, std::string_view text,
    const std::optional<std::string>& region = std::nullopt);
ImportOutcome<StandardSet> parseStandardSetJson(std::string_view text,
                                                const std::optional<std::string>& region = std::nullopt);
ImportOutcome<JsonStandardSetImport> importStandardSetJson(
    std::string_view text, const std::optional<std::string>& region = std::nullopt);

// A guess only for a JSON set file whose set names no valid region.
std::optional<RegionGuess> guessImportRegion(std::string_view text,
                                             const std::string& interfaceRegion);
RegionGuess guessStandardSetRegion(const std::vector<Standard>& standards,
                                   const std::string& interfaceRegion);
// Hiragana, katakana or a CJK ideograph anywhere in the UTF-8 text.
bool hasJapaneseText(std::string_view text);

}  // namespace tevro
