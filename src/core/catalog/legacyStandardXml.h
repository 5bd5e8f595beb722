// The legacy standard-set file: an XML document with the root element
// `_2xStandardFile`, read only. Its standards pass the same check as those of
// JSON set files, so a zero or negative size never reaches the cut list.
#pragma once

#include <string_view>

#include "core/catalog/importStandardSet.h"

namespace tevro {

struct LegacyStandardImport {
    StandardSet set;
    int skippedDiyMaterial = 0;  // the DiyMaterialInfo entries, not read
    int skippedInvalid = 0;      // standards the check refused
};

// The set takes the region of the current interface language.
ImportOutcome<LegacyStandardImport> parseLegacyStandardXml(std::string_view text);

// The decimal number at the start of the trimmed text, ignoring what follows ("0.5m" is 0.5).
std::optional<double> legacyLeadingNumber(std::string_view text);

}  // namespace tevro
