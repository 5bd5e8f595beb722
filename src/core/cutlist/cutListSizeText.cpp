// Size texts and section titles of the cut list.
#include "core/cutlist/cutListSizeText.h"

#include "core/base/i18n/I18n.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/records/units.h"

#include <cmath>

namespace tevro {
namespace {

const char* const TIMES = "\u00D7";
const char* const PHI = "\u03C6";

// Asks for one decimal and drops a trailing zero. withUnit is false for each number that another
// one follows.
std::string oneDecimal(double metres, bool withUnit) {
    LengthFormat f;
    f.decimals = 1;
    f.trimTrailingZeros = true;
    f.withUnit = withUnit;
    return formatLength(metres, f);
}

std::string feetInches(double metres, bool withUnit) {
    LengthFormat f;
    f.feetInches = true;
    f.withUnit = withUnit;
    return formatLength(metres, f);
}

}  // namespace

int cutListTypeOrder(const std::string& typeName) {
    if (typeName == "Lumber") return 0;
    if (typeName == "Board") return 1;
    if (typeName == "Cylinder") return 2;
    if (typeName == "Plywood") return 3;
    return 99;
}

// The standard size is laid out first, so x is across the stock, y up and z along it. Only the
// last number carries the unit, as in 38×89×1820 mm.
std::string cutListSizeText(const ObjectRecord& stock, const CutListSizeTextOptions& options) {
    const Vec3 size = cutListLaidSize(stock, cutListStandardSize(stock));
    const std::string type = cutListTypeName(stock);
    // A Cylinder whose x and y differ by 1e-9 m or more is written as width and thickness, like
    // lumber.
    const bool roundBar = type == "Cylinder" && std::abs(size.x - size.y) < 1e-9;
    const std::string width = type == "Board" ? feetInches(size.x, false) : oneDecimal(size.x, false);
    if (options.sectionOnly) {
        if (roundBar) {
            return PHI + oneDecimal(size.x, true);
        }
        return width + TIMES + oneDecimal(size.y, true);
    }
    // lengthM replaces the length alone; the numbers across the stock stay those of the standard.
    // The section-only form has already returned, so it ignores lengthM.
    const std::string length = feetInches(options.lengthM.value_or(size.z), true);
    if (roundBar) {
        return PHI + oneDecimal(size.x, false) + TIMES + length;
    }
    return width + TIMES + oneDecimal(size.y, false) + TIMES + length;
}

std::string cutListSectionTitle(const ObjectRecord& stock) {
    return t("cutlist.summary.titleSectionTpl",
             {{"name", cutListDisplayName(stock)},
              {"size", cutListSizeText(stock, {.sectionOnly = true, .lengthM = std::nullopt})}});
}

}  // namespace tevro
