// Size-axis labels and rotation angles of the Transform section.
#include "app/panels/propertyAxes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/i18n/I18n.h"
#include "core/records/poseMath.h"

namespace tevro {
namespace {

using Axes = std::array<SizeAxisEntry, 3>;

// Makes entries whose texts are the ends of text keys, not labels. They are views, so the texts
// passed in must outlive them, as literals do.
constexpr Axes keyed(std::string_view x, std::string_view y, std::string_view z) {
    return {SizeAxisEntry{x, false}, SizeAxisEntry{y, false}, SizeAxisEntry{z, false}};
}

constexpr double DEG_PER_RAD = 180.0 / std::numbers::pi;

}  // namespace

std::array<SizeAxisEntry, 3> sizeAxisEntries(ObjectType type) {
    // There is no default case, so a compiler that checks enum switches can point out a type not
    // listed. Types that break out get plain X, Y and Z.
    switch (type) {
        case ObjectType::Lumber: return keyed("width", "height", "length");
        case ObjectType::Board: return keyed("width", "boardThickness", "length");
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard: return keyed("diameter", "diameter", "length");
        case ObjectType::Screw:
            return keyed("screwPlacementWidth", "height", "screwPlacementDepth");
        case ObjectType::Picture:
        case ObjectType::TextBoard: return keyed("width", "thickness", "height");
        case ObjectType::Protractor: return keyed("diameter", "none", "diameter");
        case ObjectType::Tube: return keyed("outerDiameter", "outerDiameter", "length");
        case ObjectType::WaveBoard:
        case ObjectType::WireMesh:
        case ObjectType::Extrude: return keyed("width", "thickness", "length");
        case ObjectType::SteelProfile: return keyed("sectionWidth", "sectionHeight", "length");
        case ObjectType::Dimension:
        case ObjectType::Comment:
        case ObjectType::Polygon:
        case ObjectType::Boolean:
        case ObjectType::Merged: break;
    }
    return {SizeAxisEntry{"X", true}, SizeAxisEntry{"Y", true}, SizeAxisEntry{"Z", true}};
}

// The axis must be 0, 1 or 2, as it indexes the array directly.
std::string sizeAxisLabel(ObjectType type, int axis) {
    const SizeAxisEntry entry = sizeAxisEntries(type)[static_cast<std::size_t>(axis)];
    if (entry.literal) {
        return std::string(entry.text);
    }
    return t("panel.property.axisLabel." + std::string(entry.text));
}

// Turns the z axis by q and measures its angle to the horizontal plane, from 0 to 90 without a
// sign: a turned y of -0.5 gives 30. The cap at 1 matters because rounding can push y just past
// it, where asin gives NaN.
double tiltAngleDeg(const Quat& q) {
    const Vec3 v = rotate(q, Vec3{0, 0, 1});
    return std::asin(std::min(1.0, std::abs(v.y))) * DEG_PER_RAD;
}

// The quaternion must have unit length, since the formulas do not divide by it.
Vec3 eulerAnglesDeg(const Quat& q) {
    // The rotation matrix's entries that the XYZ decomposition reads.
    const double m11 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const double m12 = 2 * (q.x * q.y - q.z * q.w);
    const double m13 = 2 * (q.x * q.z + q.y * q.w);
    const double m22 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const double m23 = 2 * (q.y * q.z - q.x * q.w);
    const double m32 = 2 * (q.y * q.z + q.x * q.w);
    const double m33 = 1 - 2 * (q.x * q.x + q.y * q.y);
    Vec3 out;
    out.y = std::asin(std::clamp(m13, -1.0, 1.0));
    // Near 90 degrees about y, the x and z turns share one line and cannot be told apart, and both
    // atan2 calls here would get values near 0. The other branch sets z to 0 and gives x the whole
    // turn.
    if (std::abs(m13) < 0.9999999) {
        out.x = std::atan2(-m23, m33);
        out.z = std::atan2(-m12, m11);
    } else {
        out.x = std::atan2(m32, m22);
        out.z = 0;
    }
    return out * DEG_PER_RAD;
}

}  // namespace tevro
