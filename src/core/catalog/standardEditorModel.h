// The standard editor's logic without a view: groups of sizes, the fields a
// group shares, new standards per target type, the draft checks and their
// messages, weight and specific gravity, size labels and the option lists.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/StandardSet.h"

namespace tevro {

// The standards of one set with the same target type and exactly the same name.
struct StandardGroup {
    std::string key;  // targetType "::" name
    std::string name;
    std::string targetType;
    std::vector<Standard> standards;  // by size order
};

// A group's shared fields; a field is present only when every size agrees on it.
struct StandardGroupFields {
    std::string name;
    std::optional<std::string> brandName;
    std::optional<std::string> remarks;
    std::optional<double> specificGravity;
    std::optional<int> textureId;
    std::optional<ColorRgb> diffuseColor;
    std::optional<double> specular;
    std::optional<double> opacity;
    std::optional<std::string> tubeSubType;
    std::optional<std::string> waveSubType;
    std::optional<std::string> wireMeshSubType;
    std::optional<std::string> steelShape;
    std::optional<std::string> steelMaterial;
    friend bool operator==(const StandardGroupFields&, const StandardGroupFields&) = default;
};

struct LabeledOption {
    std::string_view value;
    std::string_view labelKey;
};

inline constexpr std::array<LabeledOption, 5> TUBE_SUB_TYPE_OPTIONS = {{
    {"pvc", "catalog.tubeSubPvc"},
    {"steel", "catalog.tubeSubSteel"},
    {"coated", "catalog.tubeSubCoated"},
    {"plated", "catalog.tubeSubPlated"},
    {"copper", "catalog.tubeSubCopper"},
}};
inline constexpr std::array<LabeledOption, 3> WAVE_SUB_TYPE_OPTIONS = {{
    {"sineSmall", "catalog.waveSubSineSmall"},
    {"sineLarge", "catalog.waveSubSineLarge"},
    {"trapezoidal", "catalog.waveSubTrapezoidal"},
}};
inline constexpr std::array<LabeledOption, 3> WIRE_MESH_PATTERN_OPTIONS = {{
    {"hex", "catalog.wireSubHex"},
    {"square", "catalog.wireSubSquare"},
    {"diamond", "catalog.wireSubDiamond"},
}};
inline constexpr std::array<LabeledOption, 7> STEEL_SHAPE_OPTIONS = {{
    {"lAngle", "catalog.steelShapeLAngle"},
    {"flatBar", "catalog.steelShapeFlatBar"},
    {"squareTube", "catalog.steelShapeSquareTube"},
    {"channel", "catalog.steelShapeChannel"},
    {"hBeam", "catalog.steelShapeHBeam"},
    {"cBeam", "catalog.steelShapeCBeam"},
    {"tBeam", "catalog.steelShapeTBeam"},
}};
inline constexpr std::array<LabeledOption, 2> STEEL_MATERIAL_OPTIONS = {{
    {"steel", "catalog.steelMaterialSteel"},
    {"alumi", "catalog.steelMaterialAlumi"},
}};

std::string standardGroupKey(std::string_view targetType, std::string_view name);
// Groups in the order of their first members; each group's sizes by size order.
std::vector<StandardGroup> groupStandards(const std::vector<Standard>& standards);
StandardGroupFields commonGroupFields(const StandardGroup& group);
// Copies of the group's standards with the draft's group fields; a field the
// draft lacks is removed. Sizes, prices, thicknesses and mesh cells are kept.
std::vector<Standard> applyGroupFields(const StandardGroup& group, const StandardGroupFields& fields);

Vec3 defaultStandardSize(std::string_view targetType);
double defaultSpecificGravity(std::string_view targetType);
int defaultTextureId(std::string_view targetType);
// A new standard of that type with an empty name and the type's defaults.
Standard newStandardForType(std::string_view targetType);

// The label keys of the size fields x, y, z of lumber and boards.
std::array<std::string_view, 3> sizeFieldLabelKeys(std::string_view targetType);

// The failed checks' messages in the current interface language, in check order.
std::vector<std::string> validateStandardDraft(const Standard& standard,
                                               const std::vector<std::string>& existingIds,
                                               const std::string& ownId);

// Square metres across the length of the stock a standard makes, as its parts
// weigh: a tube's wall, a steel profile's section (each with its part's default
// wall where the standard names none), else width times thickness.
double standardSectionArea(const Standard& standard);
// Grams of one piece at the specific gravity (g/cm3), section times length as
// the parts it makes weigh; 0 when unknown. The gravity that gives `grams`.
double standardWeight(std::optional<double> specificGravity, const Standard& standard);
std::optional<double> specificGravityFromWeight(double grams, const Standard& standard);

// Millimetres with at most 2 decimals, joined by "×": 38×89×1820; "?" for a value that is not finite.
std::string standardSizeMmLabel(const Vec3& size);
// The three lengths joined by " × " in the length unit of the settings.
std::string standardSizeLabel(const Vec3& size, std::string_view targetType);
// Metres as millimetres with at most 2 decimals, no trailing zeros.
std::string millimetreText(double metres);

}  // namespace tevro
