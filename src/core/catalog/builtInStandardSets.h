// The four read-only standard sets the program ships with. Their rows live in
// builtInStandardSets.json beside this file; the build turns it into the table
// these constants are made from.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog/StandardSet.h"

namespace tevro {

extern const StandardSet PRESET_BASIC_SET;
extern const StandardSet PRESET_BASIC_US_SET;
// The 3D-printer parts with their Japanese names, and the English names by id.
extern const std::vector<Standard> PRINTER_PARTS_STANDARDS;
extern const std::vector<std::pair<std::string, std::string>> PRINTER_PART_NAMES_EN;
extern const StandardSet PRINTER_PARTS_SET;
extern const StandardSet PRINTER_PARTS_SET_US;

inline constexpr double PRINTER_PART_SPECIFIC_GRAVITY = 0.5;
inline constexpr ColorRgb PRINTER_PART_COLOR{128.0 / 255, 222.0 / 255, 234.0 / 255};

// In the order they stand in the store.
inline constexpr std::array<std::string_view, 4> BUILTIN_STANDARD_SET_IDS = {
    "preset.basic", "preset.basic.us", "preset.printerParts", "preset.printerParts.us"};
inline constexpr std::array<std::string_view, 2> PRINTER_PARTS_SET_IDS = {
    "preset.printerParts", "preset.printerParts.us"};

bool isBuiltInStandardSetId(std::string_view id);

// The four sets in store order, each a copy.
std::vector<StandardSet> builtInStandardSets();

}  // namespace tevro
