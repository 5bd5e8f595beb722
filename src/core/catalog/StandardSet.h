// Standard sets: a named list of stock materials for one region, the names
// of their categories and target types, and how both are read and written as
// JSON in their fixed member order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/orderedJson.h"
#include "core/records/Standard.h"

namespace tevro {

using Json = OrderedJson;

struct StandardSet {
    std::string id;
    std::string name;
    std::string version;
    bool editable = true;
    std::string region;  // "ja-JP" or "en-US"
    std::optional<std::string> currency;
    std::optional<std::string> remarks;
    std::vector<Standard> standards;
    friend bool operator==(const StandardSet&, const StandardSet&) = default;
};

inline constexpr std::array<std::string_view, 5> STANDARD_CATEGORIES = {
    "lumber", "board", "cylinder", "diyMaterial", "printerParts"};
inline constexpr std::array<std::string_view, 9> STANDARD_TARGET_TYPES = {
    "lumber", "board", "cylinder", "roundBoard", "tube", "waveBoard", "wireMesh", "steelProfile",
    "extrude"};
inline constexpr std::array<std::string_view, 2> STANDARD_REGIONS = {"ja-JP", "en-US"};

inline constexpr std::string_view DEFAULT_STANDARD_SET_ID = "preset.basic";
inline constexpr std::string_view STANDARD_SET_FORMAT_VERSION = "4.0";
inline constexpr std::string_view USER_SET_ID_PREFIX = "user.";
inline constexpr double STANDARD_MAX_SIZE_M = 100;

bool isStandardCategory(std::string_view value);
bool isStandardTargetType(std::string_view value);
bool isStandardRegion(std::string_view value);

// The category whose panel tab lists standards of this target type.
std::string categoryForTargetType(std::string_view targetType);
// "preset.basic.us" for "en-US", "preset.basic" for anything else.
std::string defaultSetIdForRegion(std::string_view region);

// The standard's members in their fixed order; absent optionals are left out.
Json standardToJson(const Standard& standard);
// Reads what a stored set holds as it is: members of the wrong type are left
// out, values are not range-checked (`validateStandard` does that for imports).
Standard standardFromJson(const Json& value);

Json standardSetToJson(const StandardSet& set);
// Nothing when the value is not an object.
std::optional<StandardSet> standardSetFromJson(const Json& value);

// The same set through JSON and back: a copy that shares nothing.
StandardSet cloneStandardSet(const StandardSet& set);

}  // namespace tevro
