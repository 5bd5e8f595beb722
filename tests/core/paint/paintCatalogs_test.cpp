// The built-in catalogues as the tables give them, the palette, and new ids.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/paint/paintCatalogs.h"

namespace tevro {
namespace {

// Counts the paints of each finish. A finish that no paint uses gets no entry, so comparing the
// whole map also fails when an unexpected finish turns up.
std::map<std::string, int> finishCounts(const PaintShelf& shelf) {
    std::map<std::string, int> counts;
    for (const Paint& p : shelf.paints) {
        ++counts[p.finish];
    }
    return counts;
}

// Returns a reference into the shelf's own paints, valid as long as the shelf is. It throws on an
// unknown id, which ends the test as failed instead of handing back a wrong paint.
const Paint& withId(const PaintShelf& shelf, const std::string& id) {
    for (const Paint& p : shelf.paints) {
        if (p.id == id) {
            return p;
        }
    }
    throw std::runtime_error("no paint " + id);
}

TEST(StandardPalette, HoldsTheMonoSwatchesThen22HuesOfEightShades) {
    const std::vector<Paint> paints = standardPalettePaints();
    // 2 mono swatches and 22 × 8 = 176 shades make 178. The check is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(paints.size(), 178u);
    EXPECT_EQ(paints[0].id, "standard-white");
    EXPECT_EQ(paints[1].id, "standard-black");
    EXPECT_EQ(paints[2].id, "standard-slate-200");
    EXPECT_EQ(paints.back().id, "standard-rose-900");
    for (const Paint& p : paints) {
        EXPECT_EQ(p.finish, "wood") << p.id;
        ASSERT_EQ(p.specs.size(), 1u) << p.id;
        EXPECT_EQ(p.specs[0], PaintSpec{}) << p.id;
        EXPECT_EQ("standard-" + p.name, p.id);
        // These members must be absent, not merely empty; an optional that holds "" would count as
        // set here.
        EXPECT_FALSE(p.maker || p.url || p.notes || p.category) << p.id;
    }
    const auto red = std::find_if(paints.begin(), paints.end(),
                                  [](const Paint& p) { return p.id == "standard-red-500"; });
    // Stops the test before the iterator is dereferenced, as end() must not be.
    ASSERT_NE(red, paints.end());
    // Channels are bytes divided by 255 and rounded to four decimals: 239 / 255 = 0.93725 gives
    // 0.9373, and 68 / 255 gives 0.2667.
    EXPECT_EQ(red->color, (ColorRgb{0.9373, 0.2667, 0.2667}));
}

TEST(PaintByteChannel, RoundsToFourDecimals) {
    EXPECT_EQ(paintByteChannel(0), 0);
    EXPECT_EQ(paintByteChannel(255), 1);
    // 128 / 255 = 0.50196 rounds to 0.502, and 212 / 255 = 0.83137 to 0.8314. The comparison is
    // exact, so the function has to return the double nearest to the rounded decimal.
    EXPECT_EQ(paintByteChannel(0x80), 0.502);
    EXPECT_EQ(paintByteChannel(0xD4), 0.8314);
}

TEST(DiyPaintCatalog, NumbersRunFrom001To071InTenCategories) {
    const PaintShelf& diy = DIY_PAINT_CATALOG;
    EXPECT_EQ(diy.id, "preset.diy");
    EXPECT_EQ(diy.name, "DIY 塗料カタログ");
    EXPECT_TRUE(diy.isPreset);
    EXPECT_EQ(diy.createdAt, "2026-05-01T00:00:00Z");
    ASSERT_EQ(diy.paints.size(), 71u);
    std::set<std::string> categories;
    // The number in an id is the paint's place in the table counted from 1, so inserting or
    // reordering paints changes the ids after that point.
    for (std::size_t i = 0; i < diy.paints.size(); ++i) {
        const Paint& p = diy.paints[i];
        // 24 bytes hold the longest 64-bit size_t, 20 digits, with its terminating zero.
        char number[24];
        std::snprintf(number, sizeof number, "%03zu", i + 1);
        EXPECT_EQ(p.id, "preset-diy-" + std::string(number) + "-" + *p.category + "-" + p.name);
        // Unlike the palette's, these paints have a url and notes that are set but empty, while
        // the maker is absent. A missing url would not equal "".
        EXPECT_EQ(p.url, "");
        EXPECT_EQ(p.notes, "");
        EXPECT_FALSE(p.maker);
        EXPECT_TRUE(p.specs.empty());
        EXPECT_TRUE(paintCategoryId(*p.category)) << *p.category;
        categories.insert(*p.category);
    }
    EXPECT_EQ(categories.size(), 10u);
    // 41 + 4 + 26 = 71, so the three finishes account for the whole catalogue.
    EXPECT_EQ(finishCounts(diy), (std::map<std::string, int>{{"flat", 41}, {"rough", 4}, {"wood", 26}}));
    EXPECT_EQ(diy.paints[0].id, "preset-diy-001-木材用ステイン-ナチュラル");
    EXPECT_EQ(diy.paints[0].color, (ColorRgb{0.8314, 0.7216, 0.5882}));
}

// Two paints may share a name, so code that looks one up by name could find the wrong one. The
// running number keeps their ids apart.
TEST(DiyPaintCatalog, RepeatedNamesAreDistinctPaints) {
    for (const std::string name : {"チーク", "ライトグレー"}) {
        std::vector<const Paint*> found;
        for (const Paint& p : DIY_PAINT_CATALOG.paints) {
            if (p.name == name) {
                found.push_back(&p);
            }
        }
        ASSERT_EQ(found.size(), 2u) << name;
        EXPECT_NE(found[0]->id, found[1]->id);
        EXPECT_NE(found[0]->color, found[1]->color);
    }
}

TEST(UsMakerPaints, HoldTheTablesPaints) {
    const PaintShelf& us = US_MAKER_PAINTS;
    EXPECT_EQ(us.id, "us-maker-paints");
    EXPECT_EQ(us.region, "en-US");
    EXPECT_EQ(us.createdAt, "2026-05-12T00:00:00Z");
    ASSERT_EQ(us.paints.size(), 25u);
    for (const Paint& p : us.paints) {
        // An ASSERT, since the next lines dereference url and notes.
        ASSERT_TRUE(p.maker && p.url && p.notes && p.category) << p.id;
        EXPECT_TRUE(p.url->starts_with("https://")) << p.id;
        // The bounds are in bytes, as std::string::size counts them, not in characters.
        EXPECT_GE(p.notes->size(), 46u) << p.id;
        EXPECT_LE(p.notes->size(), 120u) << p.id;
        EXPECT_FALSE(p.specs.empty()) << p.id;
    }
    const Paint& navy = withId(us, "us-maker-003-behr-marquee-navy");
    EXPECT_EQ(navy.name, "Marquee Navy");
    EXPECT_EQ(navy.finish, "smooth");
    EXPECT_EQ(navy.color, (ColorRgb{0.13, 0.2, 0.36}));
    EXPECT_EQ(navy.specs, (std::vector<PaintSpec>{{946.353, 11, 27.98}, {3785.412, 44, 44.98}}));
    const Paint& natural = withId(us, "us-maker-025-minwax-natural");
    EXPECT_EQ(natural.category, "Minwax Wood Finish");
    EXPECT_EQ(natural.specs[0], (PaintSpec{236.588, 8, 7.98}));
}

TEST(LegacyMakerPaints, HoldTheTablesPaints) {
    const PaintShelf& legacy = LEGACY_MAKER_PAINTS;
    EXPECT_EQ(legacy.name, "旧版同梱メーカー塗料カタログ");
    EXPECT_EQ(legacy.region, "ja-JP");
    ASSERT_EQ(legacy.paints.size(), 56u);
    // 30 + 8 + 18 = 56, the size of the whole catalogue.
    EXPECT_EQ(finishCounts(legacy), (std::map<std::string, int>{{"flat", 30}, {"rough", 8}, {"wood", 18}}));
    EXPECT_EQ(legacy.paints[0].id, "legacy-maker-001-ターナー色彩㈱-スノーホワイト");
    for (const Paint& p : legacy.paints) {
        ASSERT_TRUE(p.maker && p.url && p.notes && p.category) << p.id;
        EXPECT_GE(p.specs.size(), 1u);
        EXPECT_LE(p.specs.size(), 4u);
    }
    const Paint& dark = withId(legacy, "legacy-maker-056-北三㈱-ダークウォルナット");
    EXPECT_EQ(dark.finish, "wood");
    // The expected channels go through paintByteChannel because the catalogue holds rounded
    // values: 0xA5 is 165 / 255, kept as 0.6471, and would not equal the unrounded quotient.
    EXPECT_EQ(dark.color, (ColorRgb{paintByteChannel(0xA5), paintByteChannel(0x77), paintByteChannel(0x4E)}));
    EXPECT_EQ(dark.specs, (std::vector<PaintSpec>{
                              {200, 2, 1595}, {1000, 10, 4070}, {3600, 36, 10747}, {16000, 160, 40051}}));
}

TEST(NewPaintId, IsAVersion4UuidAndNeverACatalogueId) {
    std::set<std::string> catalogue;
    // Gathers the ids of the three catalogues and, below, of the palette, so a new id is checked
    // against each built-in paint.
    for (const PaintShelf* shelf : {&DIY_PAINT_CATALOG, &US_MAKER_PAINTS, &LEGACY_MAKER_PAINTS}) {
        for (const Paint& p : shelf->paints) {
            catalogue.insert(p.id);
        }
    }
    for (const Paint& p : standardPalettePaints()) {
        catalogue.insert(p.id);
    }
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = newPaintId();
        ASSERT_EQ(id.size(), 36u);
        // Index 14 opens the third group of a UUID (8 digits, hyphen, 4 digits, hyphen) and holds
        // the version.
        EXPECT_EQ(id[14], '4');
        // Index 19 opens the fourth group. Its top two bits are fixed at 10, which leaves 8, 9, a
        // or b, here in lower case.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
        EXPECT_FALSE(catalogue.count(id));
        // insert reports false in second when the id is already in the set, so this catches a
        // repeat within the 200.
        EXPECT_TRUE(seen.insert(id).second);
    }
}

}  // namespace
}  // namespace tevro
