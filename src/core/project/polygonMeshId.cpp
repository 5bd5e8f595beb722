// Mesh-table keys of polygon parts.
#include "core/project/polygonMeshId.h"

#include <cmath>
#include <string>

#include "core/base/numberFormat.h"

namespace tevro {

namespace {

// One decimal, as the file has always written it: a value exactly halfway
// rounds away from zero (the C formatting would round it to even).
std::string oneDecimal(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    const std::string digits = formatFixed(value, 60);
    const auto dot = digits.find('.');
    const bool halfway = dot != std::string::npos && digits.size() > dot + 2 &&
                         digits[dot + 2] == '5' &&
                         digits.find_first_not_of('0', dot + 3) == std::string::npos;
    double rounded = value;
    if (halfway) {
        // value = k/10 + 1/20 exactly; step outward by a quarter of a tenth so
        // that the formatting has no tie left to break.
        rounded = value + (value < 0 ? -0.025 : 0.025);
    }
    return formatFixed(rounded, 1);
}

}  // namespace

std::string millimetresOneDecimal(double metres) {
    std::string text = oneDecimal(metres * 1000);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

std::string polygonMeshId(std::string_view name, const Vec3& size, std::string_view modelName) {
    std::string id(name);
    id += '|';
    id += millimetresOneDecimal(size.x) + " x " + millimetresOneDecimal(size.y) + " x " +
          millimetresOneDecimal(size.z);
    if (!modelName.empty()) {
        id += '|';
        id.append(modelName);
    }
    return id;
}

}  // namespace tevro
