// The first header block of the property panel: how many objects are
// selected, what they weigh and cost together, and the size of the box
// around the solid ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tevro {

class BaseModel;

struct SelectionSummary {
    std::string countValue;              // "3 items / 1.25 kg / ¥1,200"
    std::optional<std::string> overall;  // "600×400×900 mm"; only for several objects
};

// `models` are the selected objects that exist, in selection order.
SelectionSummary summarizeSelection(const std::vector<const BaseModel*>& models);

// A length with one decimal, trailing zeros trimmed, and its unit.
std::string panelLength(double metres);

}  // namespace tevro
