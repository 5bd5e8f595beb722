// Checking imported standards member by member.
#include "core/catalog/validateStandard.h"
#include "core/catalog/catalogText.h"
#include "core/records/ObjectRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace tevro {
namespace {

using catalog::endsWith;
using catalog::nonEmptyText;

// Checks JSON that claims to be a standard and copies only what passes into a fresh Standard.
// Small helpers each read one member and return nothing when it is absent, of the wrong type or
// out of bounds; validateStandard refuses the whole value when a required one is empty and
// otherwise stores the empty result as an unset member. validateStoredStandard builds on it and
// puts back a few members from a second reading. compareStandardSizes stands apart and orders
// sizes that are already built.
constexpr double MAX_SAFE_INTEGER = 9007199254740991.0;  // 2^53 - 1

// `in` has to be an object. A number written as text, such as "5", is not converted and counts as
// missing.
std::optional<double> finiteNumber(const Json& in, const char* key) {
    const auto it = in.find(key);
    if (it == in.end() || !it->is_number()) {
        return std::nullopt;
    }
    const double v = it->get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// A finite number with lo <= v <= hi, and above lo when `aboveLow`.
std::optional<double> numberIn(const Json& in, const char* key, double lo, double hi,
                               bool aboveLow = false) {
    const auto v = finiteNumber(in, key);
    // `aboveLow` makes the lower bound exclusive: with a bound of 0, an opacity of 0 passes but a
    // thickness of 0 does not.
    if (!v || *v < lo || *v > hi || (aboveLow && *v <= lo)) {
        return std::nullopt;
    }
    return v;
}

// The comparison is exact, so "Pipe" is refused where "pipe" passes.
template <std::size_t N>
std::optional<std::string> oneOf(const Json& in, const char* key,
                                 const std::array<std::string_view, N>& values) {
    const auto text = nonEmptyText(in, key);
    if (!text || std::find(values.begin(), values.end(), *text) == values.end()) {
        return std::nullopt;
    }
    return text;
}

// The printer sets' "rightTriangle" and "freeform" are not importable.
constexpr std::array<std::string_view, 11> IMPORTABLE_EXTRUDE_SHAPES = {
    "panel",  "square",           "circle",    "cone",          "frustum", "sphere",
    "quadrantCylinder", "roundHole", "hexagonalHole", "pipe",    "text"};

// All three sides must pass, since one bad side makes the size unusable, and validateStandard then
// refuses the standard. The upper limit itself is allowed.
std::optional<Vec3> validSize(const Json& in) {
    const auto it = in.find("size");
    if (it == in.end() || !it->is_object()) {
        return std::nullopt;
    }
    const auto x = numberIn(*it, "x", 0, STANDARD_MAX_SIZE_M, true);
    const auto y = numberIn(*it, "y", 0, STANDARD_MAX_SIZE_M, true);
    const auto z = numberIn(*it, "z", 0, STANDARD_MAX_SIZE_M, true);
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return Vec3{*x, *y, *z};
}

// Components run from 0 to 1, so a colour given as 255, 0, 0 is dropped whole. The standard itself
// survives, as its colour is optional.
std::optional<ColorRgb> validColor(const Json& in) {
    const auto it = in.find("diffuseColor");
    if (it == in.end() || !it->is_object()) {
        return std::nullopt;
    }
    const auto r = numberIn(*it, "r", 0, 1);
    const auto g = numberIn(*it, "g", 0, 1);
    const auto b = numberIn(*it, "b", 0, 1);
    if (!r || !g || !b) {
        return std::nullopt;
    }
    return ColorRgb{*r, *g, *b};
}

}  // namespace

std::optional<Standard> validateStandard(const Json& in) {
    if (!in.is_object()) {
        return std::nullopt;
    }
    const auto id = nonEmptyText(in, "id");
    const auto name = nonEmptyText(in, "name");
    const auto category = nonEmptyText(in, "category");
    const auto targetType = nonEmptyText(in, "targetType");
    const auto size = validSize(in);
    // A category or target type must be one the program knows as well as present; the isStandard
    // calls come after the tests for empty values because they read through them.
    if (!id || !name || !category || !isStandardCategory(*category) || !targetType ||
        !isStandardTargetType(*targetType) || !size) {
        return std::nullopt;
    }
    Standard s;
    s.id = *id;
    s.name = *name;
    s.category = *category;
    s.targetType = *targetType;
    s.size = *size;
    s.specificGravity = numberIn(in, "specificGravity", 0, 100, true);
    // Zero is a valid price, and a fraction such as 12.5 passes too. Up to this limit a double
    // holds every whole number exactly.
    s.unitPrice = numberIn(in, "unitPrice", 0, MAX_SAFE_INTEGER);
    s.brandName = nonEmptyText(in, "brandName");
    s.remarks = nonEmptyText(in, "remarks");
    // The range is tested before rounding down, so 6.9 becomes 6 while 7.2 is dropped and not
    // turned into 7.
    if (const auto texture = numberIn(in, "textureId", 0, 7)) {
        s.textureId = static_cast<int>(std::floor(*texture));
    }
    s.diffuseColor = validColor(in);
    s.opacity = numberIn(in, "opacity", 0, 1);
    s.tubeThickness = numberIn(in, "tubeThickness", 0, STANDARD_MAX_SIZE_M, true);
    s.waveThickness = numberIn(in, "waveThickness", 0, STANDARD_MAX_SIZE_M, true);
    s.wireMeshCellSize = numberIn(in, "wireMeshCellSize", 0, STANDARD_MAX_SIZE_M, true);
    s.steelThickness = numberIn(in, "steelThickness", 0, STANDARD_MAX_SIZE_M, true);
    s.extrudeHoleDiameter = numberIn(in, "extrudeHoleDiameter", 0, STANDARD_MAX_SIZE_M, true);
    s.extrudeTopDiameter = numberIn(in, "extrudeTopDiameter", 0, STANDARD_MAX_SIZE_M, true);
    s.specular = numberIn(in, "specular", 0, 1);
    s.tubeSubType = oneOf(in, "tubeSubType", TUBE_SUB_TYPES);
    s.waveSubType = oneOf(in, "waveSubType", WAVE_SUB_TYPES);
    s.wireMeshSubType = oneOf(in, "wireMeshSubType", WIRE_SUB_TYPES);
    s.steelShape = oneOf(in, "steelShape", STEEL_SHAPES);
    s.steelMaterial = oneOf(in, "steelMaterial", STEEL_MATERIALS);
    s.extrudeShape = oneOf(in, "extrudeShape", IMPORTABLE_EXTRUDE_SHAPES);
    s.extrudeText = nonEmptyText(in, "extrudeText");
    return s;
}

std::optional<Standard> validateStoredStandard(const Json& in) {
    std::optional<Standard> s = validateStandard(in);
    if (!s) {
        return std::nullopt;
    }
    // validateStandard has dropped these members by now, so they are read from the JSON again.
    // This comes after the check, and a value that failed it never gets here.
    const Standard stored = standardFromJson(in);
    // The shape is still looked up in the full list, so one that is in neither list stays unset.
    if (stored.extrudeShape && std::find(EXTRUDE_SHAPES.begin(), EXTRUDE_SHAPES.end(),
                                         *stored.extrudeShape) != EXTRUDE_SHAPES.end()) {
        s->extrudeShape = stored.extrudeShape;
    }
    s->extrudeSvgPath = stored.extrudeSvgPath;
    s->extrudeSvgLabel = stored.extrudeSvgLabel;
    return s;
}

// Sizes of 1 x 2 x 3 and 3 x 2 x 1 (x, y, z) have the same volume of 6, so z decides: 3 against 1
// gives 1, and the first sorts after the second.
int compareStandardSizes(const Standard& a, const Standard& b) {
    const double va = a.size.x * a.size.y * a.size.z;
    const double vb = b.size.x * b.size.y * b.size.z;
    // The tolerance grows with the larger volume, because the same sides multiplied in another
    // order can differ in the last bits; an exact test would then never reach the comparison by
    // sides.
    const double tolerance =
        std::max({std::abs(va), std::abs(vb), std::numeric_limits<double>::denorm_min()}) * 1e-9;
    // Converting the difference straight to int would turn 0.003 into 0 and make unequal sides
    // look equal.
    const auto sign = [](double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    if (std::abs(va - vb) > tolerance) {
        return sign(va - vb);
    }
    if (a.size.z != b.size.z) {
        return sign(a.size.z - b.size.z);
    }
    if (a.size.x != b.size.x) {
        return sign(a.size.x - b.size.x);
    }
    return sign(a.size.y - b.size.y);
}

}  // namespace tevro
