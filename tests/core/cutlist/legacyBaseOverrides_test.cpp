// Legacy stock lengths as the cut list's entries: which stock each goes to.
#include <gtest/gtest.h>

#include "core/cutlist/cutListStandardKey.h"
#include "core/cutlist/legacyBaseOverrides.h"
#include "core/records/recordFactories.h"

namespace tevro {
namespace {

const Vec3 TWO_BY_FOUR{0.089, 0.089, 1.82};

// The piece itself is 0.8 long; size.z is the length of its stock, which stays only in
// legacyStandardSize once standardRef is cleared. The aggregated flag is stored inverted, as
// noAggregated.
ObjectRecord lumber(const std::string& name, const Vec3& size, bool aggregated = true) {
    ObjectRecord r = createLumberRecord(Json{{"name", name}});
    r.size = {size.x, size.y, 0.8};
    r.as<LumberRecord>().standardRef.reset();
    r.as<LumberRecord>().legacyStandardSize = size;
    r.noAggregated = !aggregated;
    return r;
}

LegacyBaseOverride length(const std::string& name, const Vec3& size, int baseId, long long mm) {
    return {name, size, "eModelTypeLumber", baseId, mm};
}

TEST(LegacyBaseOverrides, EachLengthGoesToTheFirstStockOfItsNameAndSize) {
    const std::vector<ObjectRecord> objects{
        lumber("2x4材", TWO_BY_FOUR, false),        // kept out of the cut list
        lumber("1x4材", {0.019, 0.089, 1.82}),      // another name
        lumber("2x4材", {0.089, 0.089, 3.65}),      // another size
        lumber("2x4材", {0.0894, 0.0886, 1.8204}),  // within half a millimetre
        lumber("2x4材", TWO_BY_FOUR)};
    // The first three objects each fail one condition. This one is 0.0004 off on every side,
    // within the half millimetre, and wins over the exact match after it because order decides,
    // not closeness.
    const std::string key = cutListStandardKey(objects[3]);
    const auto out = baseOverridesFromLegacy(
        objects, {length("2x4材", TWO_BY_FOUR, 2, 900), length("2x4材", TWO_BY_FOUR, 1, 1200),
                  length("杉材", TWO_BY_FOUR, 0, 600), length("2x4材", TWO_BY_FOUR, 3, 0)});
    // Two of the four lengths remain, in the order they were given: base 2 stays ahead of base 1.
    const std::vector<CutListBaseOverride> expected{{key, 2, 900}, {key, 1, 1200}};
    EXPECT_EQ(out, expected) << "no stock for the unknown name, nothing for no length";
}

TEST(LegacyBaseOverrides, TheCutListsOwnLengthOfAPieceWins) {
    const std::vector<ObjectRecord> objects{lumber("2x4材", TWO_BY_FOUR)};
    const std::string key = cutListStandardKey(objects[0]);
    const auto out = withLegacyBaseOverrides(
        {{key, 1, 1500}}, objects,
        {length("2x4材", TWO_BY_FOUR, 1, 1200), length("2x4材", TWO_BY_FOUR, 2, 900)});
    // Entries clash only when both key and base agree. For base 1 the list's own 1500 stands
    // against 1200; base 2 has no entry yet, so its 900 is added behind.
    const std::vector<CutListBaseOverride> expected{{key, 1, 1500}, {key, 2, 900}};
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace tevro
