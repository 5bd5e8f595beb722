// What the generated table does not need to say.
#include "core/catalog/builtInStandardSets.h"

#include <algorithm>

namespace tevro {

bool isBuiltInStandardSetId(std::string_view id) {
    return std::find(BUILTIN_STANDARD_SET_IDS.begin(), BUILTIN_STANDARD_SET_IDS.end(), id) !=
           BUILTIN_STANDARD_SET_IDS.end();
}

std::vector<StandardSet> builtInStandardSets() {
    return {PRESET_BASIC_SET, PRESET_BASIC_US_SET, PRINTER_PARTS_SET, PRINTER_PARTS_SET_US};
}

}  // namespace tevro
