// The texts that name a stock kind in the cut list: its section title and its
// size ("38×89×1820 mm", "910×12 mm", "φ30 mm"), and the order of the kinds.
#pragma once

#include "core/records/ObjectRecord.h"

#include <optional>
#include <string>

namespace tevro {

// "Lumber" 0, "Board" 1, "Cylinder" 2, "Plywood" 3, anything else 99.
int cutListTypeOrder(const std::string& typeName);

struct CutListSizeTextOptions {
    bool sectionOnly = false;       // width and thickness only
    std::optional<double> lengthM;  // else the standard length
};

std::string cutListSizeText(const ObjectRecord& stock, const CutListSizeTextOptions& options = {});

// "{{name}} ({{size}})" of the stock kind.
std::string cutListSectionTitle(const ObjectRecord& stock);

}  // namespace tevro
