// The standard editor model.
#include "core/catalog/standardEditorModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/base/i18n/I18n.h"
#include "core/catalog/standardIds.h"
#include "core/catalog/validateStandard.h"
#include "core/geometry/steelProfileGeometry.h"
#include "core/geometry/tubeGeometry.h"
#include "core/records/ObjectRecord.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// The group fields besides the name, as pairs of draft and standard members.
template <class T>
struct GroupField {
    // Both members must be optionals of the same type, which is why there is one table for each
    // value type. The tables below drive both reading a group's shared fields and writing them
    // back, so one new row covers both directions.
    std::optional<T> StandardGroupFields::*draft;
    std::optional<T> Standard::*standard;
};

constexpr GroupField<std::string> TEXT_GROUP_FIELDS[] = {
    {&StandardGroupFields::brandName, &Standard::brandName},
    {&StandardGroupFields::remarks, &Standard::remarks},
    {&StandardGroupFields::tubeSubType, &Standard::tubeSubType},
    {&StandardGroupFields::waveSubType, &Standard::waveSubType},
    {&StandardGroupFields::wireMeshSubType, &Standard::wireMeshSubType},
    {&StandardGroupFields::steelShape, &Standard::steelShape},
    {&StandardGroupFields::steelMaterial, &Standard::steelMaterial},
};
constexpr GroupField<double> NUMBER_GROUP_FIELDS[] = {
    {&StandardGroupFields::specificGravity, &Standard::specificGravity},
    {&StandardGroupFields::specular, &Standard::specular},
    {&StandardGroupFields::opacity, &Standard::opacity},
};
constexpr GroupField<int> INT_GROUP_FIELDS[] = {
    {&StandardGroupFields::textureId, &Standard::textureId}};
constexpr GroupField<ColorRgb> COLOR_GROUP_FIELDS[] = {
    {&StandardGroupFields::diffuseColor, &Standard::diffuseColor}};

// Compares the optionals themselves: opacities 0.5 and 0.5 agree, 0.5 and unset do not, and a
// field unset in every size agrees as unset. The group must not be empty, since front() is read.
template <class T, std::size_t N>
void copyAgreed(const StandardGroup& group, StandardGroupFields& out,
                const GroupField<T> (&fields)[N]) {
    for (const auto& f : fields) {
        const auto& first = group.standards.front().*(f.standard);
        const bool agree = std::all_of(group.standards.begin(), group.standards.end(),
                                       [&](const Standard& s) { return s.*(f.standard) == first; });
        if (agree) {
            out.*(f.draft) = first;
        }
    }
}

// Assigns without a condition, so an unset draft field clears the standard's own value, even where
// the sizes had different ones.
template <class T, std::size_t N>
void applyFields(const StandardGroupFields& draft, Standard& s, const GroupField<T> (&fields)[N]) {
    for (const auto& f : fields) {
        s.*(f.standard) = draft.*(f.draft);
    }
}

// False for not-a-number and infinity as well as for zero and negative values.
bool positive(double v) { return std::isfinite(v) && v > 0; }

struct TypeDefaults {
    std::string_view targetType;
    Vec3 size;
    double specificGravity;
    int textureId;
};

// Sizes are in metres as x, y, z: lumber's 0.038, 0.089, 1.82 is 38 by 89 by 1820 mm. The first
// row doubles as the fallback for unknown types, so its place matters.
constexpr TypeDefaults TYPE_DEFAULTS[] = {
    {"lumber", {0.038, 0.089, 1.82}, 0.5, 1},  {"board", {0.3, 0.012, 0.9}, 0.5, 2},
    {"cylinder", {0.01, 0.01, 1}, 0.5, 1},     {"roundBoard", {0.3, 0.3, 0.018}, 0.5, 2},
    {"tube", {0.018, 0.018, 1}, 0.82, 5},      {"waveBoard", {0.655, 0.012, 1.82}, 1.2, 0},
    {"wireMesh", {0.45, 0.002, 1}, 7.85, 5},   {"steelProfile", {0.02, 0.02, 1}, 7.85, 5},
};

const TypeDefaults& defaultsFor(std::string_view targetType) {
    for (const TypeDefaults& d : TYPE_DEFAULTS) {
        if (d.targetType == targetType) {
            return d;
        }
    }
    return TYPE_DEFAULTS[0];
}

}  // namespace

// "board" and "Pine" give "board::Pine"; the same name under another type is a separate group.
std::string standardGroupKey(std::string_view targetType, std::string_view name) {
    return std::string(targetType) + "::" + std::string(name);
}

std::vector<StandardGroup> groupStandards(const std::vector<Standard>& standards) {
    std::vector<StandardGroup> groups;
    std::map<std::string, std::size_t> byKey;
    for (const Standard& s : standards) {
        const std::string key = standardGroupKey(s.targetType, s.name);
        // The map holds positions, not pointers, because groups may move in memory as it grows.
        // groups.size() is the position the new group gets from the push_back below; for a known
        // key it is ignored.
        const auto [it, added] = byKey.try_emplace(key, groups.size());
        if (added) {
            groups.push_back({key, s.name, s.targetType, {}});
        }
        groups[it->second].standards.push_back(s);
    }
    for (StandardGroup& group : groups) {
        // The stable sort keeps standards that compare as equal in their input order.
        std::stable_sort(group.standards.begin(), group.standards.end(),
                         [](const Standard& a, const Standard& b) { return compareStandardSizes(a, b) < 0; });
    }
    return groups;
}

StandardGroupFields commonGroupFields(const StandardGroup& group) {
    StandardGroupFields out;
    out.name = group.name;
    // An empty group has no first standard for copyAgreed to compare with, so only the name is
    // returned.
    if (group.standards.empty()) {
        return out;
    }
    copyAgreed(group, out, TEXT_GROUP_FIELDS);
    copyAgreed(group, out, NUMBER_GROUP_FIELDS);
    copyAgreed(group, out, INT_GROUP_FIELDS);
    copyAgreed(group, out, COLOR_GROUP_FIELDS);
    return out;
}

std::vector<Standard> applyGroupFields(const StandardGroup& group, const StandardGroupFields& fields) {
    std::vector<Standard> out;
    // Each standard is taken by value, which leaves the group itself unchanged. The id stays as it
    // was, and the standards keep their order.
    for (Standard s : group.standards) {
        s.name = fields.name;
        applyFields(fields, s, TEXT_GROUP_FIELDS);
        applyFields(fields, s, NUMBER_GROUP_FIELDS);
        applyFields(fields, s, INT_GROUP_FIELDS);
        applyFields(fields, s, COLOR_GROUP_FIELDS);
        out.push_back(std::move(s));
    }
    return out;
}

Vec3 defaultStandardSize(std::string_view targetType) { return defaultsFor(targetType).size; }
double defaultSpecificGravity(std::string_view targetType) {
    return defaultsFor(targetType).specificGravity;
}
int defaultTextureId(std::string_view targetType) { return defaultsFor(targetType).textureId; }

// Sets the values common to all types first, then those of the four types with extra fields. The
// category and type have to be filled in before the id, which is made from them. The name is left
// for the user, so a fresh standard fails the name check of validateStandardDraft until one is
// entered.
Standard newStandardForType(std::string_view targetType) {
    Standard s;
    s.category = categoryForTargetType(targetType);
    s.targetType = std::string(targetType);
    s.id = newUserStandardId(s.category, s.targetType);
    s.size = defaultStandardSize(targetType);
    s.specificGravity = defaultSpecificGravity(targetType);
    s.unitPrice = 0;
    s.textureId = defaultTextureId(targetType);
    s.diffuseColor = ColorRgb{1, 1, 0.8};
    if (targetType == "tube") {
        s.tubeSubType = "pvc";
        s.tubeThickness = 0.005;
        s.specular = 0;
    } else if (targetType == "waveBoard") {
        s.waveSubType = "sineSmall";
        s.waveThickness = 0.0007;
        s.specular = 0.5;
    } else if (targetType == "wireMesh") {
        s.wireMeshSubType = "hex";
        s.wireMeshCellSize = 0.02;
    } else if (targetType == "steelProfile") {
        s.steelShape = "lAngle";
        s.steelMaterial = "steel";
        s.steelThickness = 0.003;
        // Replaces the general colour set above.
        s.diffuseColor = ColorRgb{0.1, 0.1, 0.2};
    }
    return s;
}

std::array<std::string_view, 3> sizeFieldLabelKeys(std::string_view targetType) {
    const std::string_view y =
        targetType == "board" ? "catalog.fieldBoardThickness" : "catalog.fieldHeight";
    return {"catalog.fieldWidth", y, "catalog.fieldLength"};
}

// Gathers message keys first and translates them at the end; an empty result means that every
// check passed. Optional numbers are checked only when present, so a missing gravity, price or
// tube thickness is accepted.
std::vector<std::string> validateStandardDraft(const Standard& s,
                                               const std::vector<std::string>& existingIds,
                                               const std::string& ownId) {
    std::vector<std::string> keys;
    const auto check = [&keys](bool fails, const char* key) {
        if (fails) {
            keys.push_back(std::string("catalog.stdValidation.") + key);
        }
    };
    // Also true for an empty name, so a name of nothing but white space counts as missing.
    check(s.name.find_first_not_of(" \t\n\r\f\v") == std::string::npos, "nameRequired");
    check(!positive(s.size.x), "sizeXPositive");
    check(!positive(s.size.y), "sizeYPositive");
    check(!positive(s.size.z), "sizeZPositive");
    check(s.specificGravity && !positive(*s.specificGravity), "gravityPositive");
    // Unlike the sizes, a price may be 0, which is what newStandardForType sets.
    check(s.unitPrice && !(std::isfinite(*s.unitPrice) && *s.unitPrice >= 0), "unitPriceNonNegative");
    // An edited standard still finds its own id in the list, so a match with ownId is no
    // duplicate.
    check(std::any_of(existingIds.begin(), existingIds.end(),
                      [&](const std::string& id) { return id == s.id && id != ownId; }),
          "duplicateId");
    if (s.targetType == "tube") {
        check(!s.tubeSubType, "tubeSubTypeRequired");
        check(s.tubeThickness && !positive(*s.tubeThickness), "thicknessPositive");
    }
    check(s.targetType == "waveBoard" && !s.waveSubType, "waveSubTypeRequired");
    check(s.targetType == "wireMesh" && !s.wireMeshSubType, "wireMeshPatternRequired");
    check(s.targetType == "steelProfile" && !s.steelShape, "steelShapeRequired");
    check(s.targetType == "steelProfile" && !s.steelMaterial, "steelMaterialRequired");
    std::vector<std::string> messages;
    for (const std::string& key : keys) {
        messages.push_back(t(key));
    }
    return messages;
}

// The size is in metres: lumber of 0.038 by 0.089 gives 0.003382 square metres. Missing wall
// values come from default-constructed records, so they follow any change made to the records.
double standardSectionArea(const Standard& standard) {
    const Vec3& s = standard.size;
    if (standard.targetType == objectTypeText(ObjectType::Tube)) {
        return tubeSectionArea(s.x, standard.tubeThickness.value_or(TubeRecord{}.thickness));
    }
    if (standard.targetType == objectTypeText(ObjectType::SteelProfile)) {
        const SteelProfileRecord defaults;
        return steelSectionArea(standard.steelShape.value_or(defaults.shape), s.x, s.y,
                                standard.steelThickness.value_or(defaults.thickness));
    }
    return s.x * s.y;
}

namespace {

double pieceVolumeCm3(const Standard& standard) {
    const Vec3& s = standard.size;
    if (!positive(s.x) || !positive(s.y) || !positive(s.z)) {
        return 0;
    }
    return standardSectionArea(standard) * s.z * 1'000'000;
}

}  // namespace

double standardWeight(std::optional<double> specificGravity, const Standard& standard) {
    if (!specificGravity || !std::isfinite(*specificGravity)) {
        return 0;
    }
    const double volumeCm3 = pieceVolumeCm3(standard);
    // Needed although the sizes were checked, as the section area also depends on the wall
    // thickness and may not come out positive.
    if (!positive(volumeCm3)) {
        return 0;
    }
    return *specificGravity * volumeCm3;
}

// The inverse of standardWeight: 3077.62 g over 6155.24 cm3 gives back 0.5. The volume check also
// prevents a division by zero.
std::optional<double> specificGravityFromWeight(double grams, const Standard& standard) {
    const double volumeCm3 = pieceVolumeCm3(standard);
    if (!positive(grams) || !positive(volumeCm3)) {
        return std::nullopt;
    }
    return grams / volumeCm3;
}

std::string millimetreText(double metres) {
    if (!std::isfinite(metres)) {
        return "?";
    }
    std::string text = toFixed(metres * 1000, 2);
    // Zeros are stripped only behind a decimal point; "100" would otherwise shrink to "1". "38.00"
    // becomes "38" and "12.50" becomes "12.5".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative value that rounds to "-0.00" is stripped to "-0", which is shown without its
    // sign.
    return text == "-0" ? "0" : text;
}

std::string standardSizeMmLabel(const Vec3& size) {
    return millimetreText(size.x) + "×" + millimetreText(size.y) + "×" + millimetreText(size.z);
}

// Only the last length carries the unit. With imperial units the length is formatted in feet and
// inches, and so is the width of a board, while the middle value stays in the plain format.
std::string standardSizeLabel(const Vec3& size, std::string_view targetType) {
    const bool imperial = resolveLengthUnit() == UnitSystem::Imperial;
    LengthFormat plain = DEFAULT_LENGTH_FORMAT;
    plain.withUnit = false;
    LengthFormat width = plain;
    if (imperial && targetType == "board") {
        width.feetInches = true;
    }
    LengthFormat length;
    length.withUnit = true;
    length.feetInches = imperial;
    return formatLength(size.x, width) + " × " + formatLength(size.y, plain) + " × " +
           formatLength(size.z, length);
}

}  // namespace tevro
