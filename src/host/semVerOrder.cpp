// Pre-release identifiers: numeric ones compare as numbers and rank below
// alphanumeric ones; a shorter list that is a prefix ranks lower.
#include "host/semVerOrder.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

namespace tevro {
namespace {

std::vector<std::string_view> identifiers(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(dot + 1);
    }
}

bool isNumeric(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::strong_ordering compareIdentifier(std::string_view a, std::string_view b) {
    const bool numericA = isNumeric(a), numericB = isNumeric(b);
    if (numericA && numericB) {
        // No leading zeros in a valid version: the longer number is the larger.
        if (a.size() != b.size()) {
            return a.size() <=> b.size();
        }
        return a.compare(b) <=> 0;
    }
    if (numericA != numericB) {
        return numericA ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering compareSemVer(const SemVer& a, const SemVer& b) {
    if (auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
        order != 0) {
        return order;
    }
    if (a.preRelease.empty() || b.preRelease.empty()) {
        return a.preRelease.empty() <=> b.preRelease.empty();
    }
    const auto partsA = identifiers(a.preRelease), partsB = identifiers(b.preRelease);
    for (std::size_t i = 0; i < std::min(partsA.size(), partsB.size()); ++i) {
        if (auto order = compareIdentifier(partsA[i], partsB[i]); order != 0) {
            return order;
        }
    }
    return partsA.size() <=> partsB.size();
}

}  // namespace tevro
