// Standard sets as JSON: members written in their fixed order, read leniently.
#include "core/catalog/StandardSet.h"

#include <algorithm>
#include <limits>

namespace tevro {
namespace {

// The match is exact and case-sensitive: "Lumber" is not the category "lumber".
template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& values, std::string_view value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The optional members of a standard in their written order, with the field
// that holds each; one table for writing and reading.
using OptNumber = std::optional<double> Standard::*;
using OptText = std::optional<std::string> Standard::*;

// Pairs a JSON key with a pointer to the field, so one loop can serve every row. Rows are written
// in table order, while reading looks members up by key and does not depend on it.
struct NumberMember {
    const char* key;
    OptNumber field;
};
struct TextMember {
    const char* key;
    OptText field;
};

// Before textureId and diffuseColor.
constexpr NumberMember LEADING_NUMBERS[] = {{"specificGravity", &Standard::specificGravity},
                                            {"unitPrice", &Standard::unitPrice}};
constexpr TextMember LEADING_TEXTS[] = {{"brandName", &Standard::brandName},
                                        {"remarks", &Standard::remarks}};
// After diffuseColor.
constexpr NumberMember TRAILING_NUMBERS[] = {
    {"opacity", &Standard::opacity},
    {"tubeThickness", &Standard::tubeThickness},
    {"waveThickness", &Standard::waveThickness},
    {"wireMeshCellSize", &Standard::wireMeshCellSize},
    {"steelThickness", &Standard::steelThickness},
    {"extrudeHoleDiameter", &Standard::extrudeHoleDiameter},
    {"extrudeTopDiameter", &Standard::extrudeTopDiameter},
    {"specular", &Standard::specular}};
// Written after all the trailing numbers, so "tubeSubType" follows "specular" when both are
// present.
constexpr TextMember TRAILING_TEXTS[] = {
    {"tubeSubType", &Standard::tubeSubType},   {"waveSubType", &Standard::waveSubType},
    {"wireMeshSubType", &Standard::wireMeshSubType}, {"steelShape", &Standard::steelShape},
    {"steelMaterial", &Standard::steelMaterial}, {"extrudeShape", &Standard::extrudeShape},
    {"extrudeText", &Standard::extrudeText},   {"extrudeSvgPath", &Standard::extrudeSvgPath},
    {"extrudeSvgLabel", &Standard::extrudeSvgLabel}};

// Serves both row types, since `s.*(m.field)` yields the optional that the row points to. Presence
// decides, not the value: an opacity of 0 or an empty remark is still written.
template <class Members>
void writeMembers(Json& out, const Standard& s, const Members& members) {
    for (const auto& m : members) {
        if (s.*(m.field)) {
            out[m.key] = *(s.*(m.field));
        }
    }
}

// A missing key, a null or a text such as "12" leaves the field untouched, which for a freshly
// made Standard means absent. An integer is accepted and becomes a double.
void readNumbers(const Json& in, Standard& s, const auto& members) {
    for (const auto& m : members) {
        const auto it = in.find(m.key);
        if (it != in.end() && it->is_number()) {
            s.*(m.field) = it->template get<double>();
        }
    }
}

void readTexts(const Json& in, Standard& s, const auto& members) {
    for (const auto& m : members) {
        const auto it = in.find(m.key);
        if (it != in.end() && it->is_string()) {
            s.*(m.field) = it->template get<std::string>();
        }
    }
}

// The calls here pass no fallback, so a missing or wrongly typed member reads as an empty string
// and cannot be told from a stored empty one.
std::string textOr(const Json& in, const char* key, std::string fallback = {}) {
    const auto it = in.find(key);
    return it != in.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double numberOr(const Json& in, const char* key) {
    const auto it = in.find(key);
    return it != in.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

bool isStandardCategory(std::string_view value) { return isOneOf(STANDARD_CATEGORIES, value); }
bool isStandardTargetType(std::string_view value) { return isOneOf(STANDARD_TARGET_TYPES, value); }
bool isStandardRegion(std::string_view value) { return isOneOf(STANDARD_REGIONS, value); }

// Each result is one of STANDARD_CATEGORIES. The first branch can return its argument because
// "lumber" and "board" have the same name as category and as target type.
std::string categoryForTargetType(std::string_view targetType) {
    if (targetType == "lumber" || targetType == "board") {
        return std::string(targetType);
    }
    if (targetType == "cylinder" || targetType == "roundBoard") {
        return "cylinder";
    }
    if (targetType == "extrude") {
        return "printerParts";
    }
    // Tubes, wave boards, wire meshes and steel profiles land here, and so does any unknown target
    // type.
    return "diyMaterial";
}

std::string defaultSetIdForRegion(std::string_view region) {
    return region == "en-US" ? "preset.basic.us" : std::string(DEFAULT_STANDARD_SET_ID);
}

// The order of these steps is the member order of the output. The optional tables are split in two
// because textureId and diffuseColor, which need their own handling, sit between them.
Json standardToJson(const Standard& s) {
    Json out = Json::object();
    out["id"] = s.id;
    out["name"] = s.name;
    out["category"] = s.category;
    out["targetType"] = s.targetType;
    out["size"] = Json{{"x", s.size.x}, {"y", s.size.y}, {"z", s.size.z}};
    writeMembers(out, s, LEADING_NUMBERS);
    writeMembers(out, s, LEADING_TEXTS);
    if (s.textureId) {
        out["textureId"] = *s.textureId;
    }
    if (s.diffuseColor) {
        out["diffuseColor"] =
            Json{{"r", s.diffuseColor->r}, {"g", s.diffuseColor->g}, {"b", s.diffuseColor->b}};
    }
    writeMembers(out, s, TRAILING_NUMBERS);
    writeMembers(out, s, TRAILING_TEXTS);
    return out;
}

// A value that is not an object gives a default Standard rather than an error, so a caller that
// must tell the two apart has to check first, as standardSetFromJson does for its entries.
Standard standardFromJson(const Json& in) {
    Standard s;
    if (!in.is_object()) {
        return s;
    }
    s.id = textOr(in, "id");
    s.name = textOr(in, "name");
    s.category = textOr(in, "category");
    s.targetType = textOr(in, "targetType");
    if (const auto size = in.find("size"); size != in.end() && size->is_object()) {
        // Axes are read one by one, so {"x": 1.2} gives 1.2, 0, 0. When "size" itself is missing
        // or not an object, the default size stays.
        s.size = {numberOr(*size, "x"), numberOr(*size, "y"), numberOr(*size, "z")};
    }
    readNumbers(in, s, LEADING_NUMBERS);
    readTexts(in, s, LEADING_TEXTS);
    if (const auto texture = in.find("textureId"); texture != in.end() && texture->is_number()) {
        // A number outside int's range is no texture, and casting it is undefined.
        const double id = texture->get<double>();
        // The cast drops the fraction, so the bounds reach just short of one beyond int's range:
        // 2147483647.5 passes and becomes 2147483647, while 2147483648 is refused. An id of 3.7
        // becomes 3.
        if (id > double(std::numeric_limits<int>::min()) - 1 &&
            id < double(std::numeric_limits<int>::max()) + 1) {
            s.textureId = static_cast<int>(id);
        }
    }
    // A colour object lacking a channel gets 0 for it, whereas anything but an object leaves the
    // colour absent.
    if (const auto color = in.find("diffuseColor"); color != in.end() && color->is_object()) {
        s.diffuseColor = ColorRgb{numberOr(*color, "r"), numberOr(*color, "g"), numberOr(*color, "b")};
    }
    readNumbers(in, s, TRAILING_NUMBERS);
    readTexts(in, s, TRAILING_TEXTS);
    return s;
}

Json standardSetToJson(const StandardSet& set) {
    Json out = Json::object();
    out["id"] = set.id;
    out["name"] = set.name;
    out["version"] = set.version;
    out["editable"] = set.editable;
    out["region"] = set.region;
    // Absent currency and remarks produce no key at all, not a null, and reading a set without
    // them leaves them absent again.
    if (set.currency) {
        out["currency"] = *set.currency;
    }
    if (set.remarks) {
        out["remarks"] = *set.remarks;
    }
    Json standards = Json::array();
    for (const Standard& s : set.standards) {
        standards.push_back(standardToJson(s));
    }
    out["standards"] = std::move(standards);
    return out;
}

// Only a value that is not an object is refused; an empty object gives a set with empty texts and
// no standards.
std::optional<StandardSet> standardSetFromJson(const Json& in) {
    if (!in.is_object()) {
        return std::nullopt;
    }
    StandardSet set;
    set.id = textOr(in, "id");
    set.name = textOr(in, "name");
    set.version = textOr(in, "version");
    // A missing or non-boolean member keeps the struct's default, so such a set counts as
    // editable.
    if (const auto editable = in.find("editable"); editable != in.end() && editable->is_boolean()) {
        set.editable = editable->get<bool>();
    }
    set.region = textOr(in, "region");
    if (const auto it = in.find("currency"); it != in.end() && it->is_string()) {
        set.currency = it->get<std::string>();
    }
    if (const auto it = in.find("remarks"); it != in.end() && it->is_string()) {
        set.remarks = it->get<std::string>();
    }
    if (const auto list = in.find("standards"); list != in.end() && list->is_array()) {
        for (const Json& entry : *list) {
            // Skips stray entries such as null or a number, which standardFromJson would otherwise
            // turn into blank standards. The rest keep their order, and repeated ids are not
            // merged.
            if (entry.is_object()) {
                set.standards.push_back(standardFromJson(entry));
            }
        }
    }
    return set;
}

// The copy holds only what the JSON form carries, so a new field of Standard or StandardSet is
// lost here until both the writer and the reader know it. The fallback is there for the optional's
// sake: standardSetToJson always builds an object, which the reader accepts.
StandardSet cloneStandardSet(const StandardSet& set) {
    return standardSetFromJson(standardSetToJson(set)).value_or(StandardSet{});
}

}  // namespace tevro
