// Deep equality of plain values.
#include "core/records/deepEqualIgnoringUndefined.h"

#include <cmath>

namespace tevro {

namespace {

// Both arguments must already be numbers, which the caller checks.
bool numbersEqual(const Json& a, const Json& b) {
    // Integers of the same signedness are compared directly, since a double cannot hold every
    // integer beyond 2^53.
    if (a.is_number_integer() && b.is_number_integer()) {
        return a.is_number_unsigned() == b.is_number_unsigned()
                   ? a == b
                   : a.get<double>() == b.get<double>();
    }
    const double x = a.get<double>();
    const double y = b.get<double>();
    // NaN counts as equal to NaN here, unlike with ==.
    if (std::isnan(x) || std::isnan(y)) {
        return std::isnan(x) && std::isnan(y);
    }
    // The sign bits keep 0.0 and -0.0 apart, which == alone would treat as equal.
    return x == y && std::signbit(x) == std::signbit(y);
}

// A discarded value plays the part of undefined, so {x: 1, y: discarded} counts one member, the
// same as {x: 1}.
std::size_t definedMembers(const Json& object) {
    std::size_t count = 0;
    for (const auto& member : object.items()) {
        count += member.value().is_discarded() ? 0 : 1;
    }
    return count;
}

}  // namespace

bool deepEqualIgnoringUndefined(const Json& a, const Json& b) {
    // Numbers come before the type check at the end, so that integer 1 equals 1.0.
    if (a.is_number() && b.is_number()) {
        return numbersEqual(a, b);
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!deepEqualIgnoringUndefined(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal counts make the one-way lookup below sufficient: once each defined member of a is
        // matched in b, b has no defined member left over.
        if (definedMembers(a) != definedMembers(b)) {
            return false;
        }
        for (const auto& member : a.items()) {
            if (member.value().is_discarded()) {
                continue;
            }
            const auto other = b.find(member.key());
            if (other == b.end() || !deepEqualIgnoringUndefined(member.value(), *other)) {
                return false;
            }
        }
        return true;
    }
    return a.type() == b.type() && a == b;
}

}  // namespace tevro
