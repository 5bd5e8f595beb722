// What the per-kind conversions of legacy object elements share: reading an
// element's members, and the placement, names and colours every kind takes.
#pragma once

#include "core/project/legacyObjectConversion.h"
#include "core/project/legacyValueForms.h"

// Members holds its node by value, so the complete type is needed here.
#include <pugixml.hpp>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro::legacy {

// The members of one object element, looked up anywhere below it.
class Members {
  public:
    explicit Members(pugi::xml_node node) : _node(node) {}

    pugi::xml_node node() const { return _node; }
    pugi::xml_node element(const char* name) const { return inside(_node, name); }
    std::optional<std::string> text(const char* name) const { return textInside(_node, name); }
    std::string trimmed(const char* name) const { return trim(text(name).value_or("")); }
    bool isTrue(const char* name) const { return isTrueText(text(name)); }
    bool isFalse(const char* name) const { return isFalseText(text(name)); }

    std::optional<double> number(const char* name) const {
        const auto t = text(name);
        return t ? leadingNumber(*t) : std::nullopt;
    }
    std::optional<double> positive(const char* name) const {
        const auto v = number(name);
        return v && *v > 0 ? v : std::nullopt;
    }
    std::optional<long long> integer(const char* name) const {
        const auto t = text(name);
        return t ? leadingInteger(*t) : std::nullopt;
    }
    int smallInteger(const char* name, int fallback) const {
        const auto v = integer(name);
        return v && *v >= INT_MIN && *v <= INT_MAX ? static_cast<int>(*v) : fallback;
    }
    // A whole number above 0 (texture ids), else 0.
    int positiveWhole(const char* name) const {
        const auto v = number(name);
        if (v && *v > 0 && *v <= INT_MAX && std::floor(*v) == *v) {
            return static_cast<int>(*v);
        }
        return 0;
    }
    std::optional<Vec3> vector(const char* name) const {
        const auto t = text(name);
        return t ? parseVectorText(*t) : std::nullopt;
    }
    std::optional<ColorRgba> color(const char* name) const {
        const auto t = text(name);
        return t ? parseColorText(*t) : std::nullopt;
    }
    std::optional<std::vector<double>> numbers(const char* name, std::size_t count) const {
        const auto t = text(name);
        return t ? parseNumberList(*t, count) : std::nullopt;
    }

  private:
    pugi::xml_node _node;
};

ColorRgb rgbOf(const ColorRgba& c);

// Opacity from a colour's alpha, only when it is below 1.
std::optional<double> opacityOf(const std::optional<ColorRgba>& color);

std::optional<std::string> newPaintId(const Members& m, const ConversionContext& context);

// Quaternion, visibility, group and folder: what every kind reads.
void applyPlacement(ObjectRecord& r, const Members& m, const ConversionContext& context);

// The comment text, or the default name under that text key when there is none.
std::string nameOr(const Members& m, std::string_view defaultKey);

struct Pose {
    Vec3 position;
    Vec3 size;
};

// Nothing when position or size is missing.
std::optional<Pose> poseOf(const Members& m);

}  // namespace tevro::legacy
