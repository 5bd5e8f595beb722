/*
 * Turns lengths from a legacy design into the cut list's own override entries. For each one it
 * looks for the first object whose display name and standard size match, and takes that object's
 * stock key; an entry with no match, or with a length of 0 or less, is dropped. The merge runs
 * this conversion itself and appends the results behind the caller's own entries, which win
 * wherever both name the same piece.
 */
#include "core/cutlist/legacyBaseOverrides.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/cutlist/cutListStandardKey.h"

namespace tevro {

namespace {

bool nearSize(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) <= LEGACY_STANDARD_SIZE_TOLERANCE_M &&
           std::fabs(a.y - b.y) <= LEGACY_STANDARD_SIZE_TOLERANCE_M &&
           std::fabs(a.z - b.z) <= LEGACY_STANDARD_SIZE_TOLERANCE_M;
}

std::optional<std::string> stockKeyFor(const std::vector<ObjectRecord>& objects,
                                       const LegacyBaseOverride& legacy) {
    for (const ObjectRecord& object : objects) {
        if (isCutListAggregatable(object) && cutListDisplayName(object) == legacy.partsName &&
            nearSize(cutListStandardSize(object), legacy.standardSizeM)) {
            return cutListStandardKey(object);
        }
    }
    return std::nullopt;
}

bool samePiece(const CutListBaseOverride& a, const CutListBaseOverride& b) {
    return a.standardKey == b.standardKey && a.baseId == b.baseId;
}

}  // namespace

std::vector<CutListBaseOverride> baseOverridesFromLegacy(
    const std::vector<ObjectRecord>& objects, const std::vector<LegacyBaseOverride>& legacy) {
    std::vector<CutListBaseOverride> out;
    for (const LegacyBaseOverride& entry : legacy) {
        if (entry.customLengthMm <= 0) {
            continue;
        }
        if (const auto key = stockKeyFor(objects, entry)) {
            out.push_back({*key, entry.baseId, double(entry.customLengthMm)});
        }
    }
    return out;
}

std::vector<CutListBaseOverride> withLegacyBaseOverrides(
    std::vector<CutListBaseOverride> own, const std::vector<ObjectRecord>& objects,
    const std::vector<LegacyBaseOverride>& legacy) {
    const std::size_t ownCount = own.size();
    for (CutListBaseOverride& entry : baseOverridesFromLegacy(objects, legacy)) {
        // The comparison covers the caller's own entries alone, so two legacy entries for one
        // piece both stay. The end is taken anew each round because push_back may move the
        // vector's storage.
        const auto end = own.begin() + static_cast<std::ptrdiff_t>(ownCount);
        if (std::none_of(own.begin(), end, [&](const auto& o) { return samePiece(o, entry); })) {
            own.push_back(std::move(entry));
        }
    }
    return own;
}

}  // namespace tevro
