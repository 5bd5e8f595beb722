// The standard-set store: its actions, their silent refusals, the active-set
// preference and the start-up merge with the user's sets.
#include <gtest/gtest.h>

#include "core/base/i18n/I18n.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/standardIds.h"

namespace tevro {
namespace {

// A set with one standard borrowed from the US preset under an id made from the set's own:
// "user.a" holds "user.a.spf", so sets with different ids share no standard id. The region decides
// which built-in set takes over when this one is deleted while active or does not fit the
// interface language.
StandardSet userSet(const std::string& id, const std::string& region = "ja-JP") {
    StandardSet set;
    set.id = id;
    set.name = "Mine " + id;
    set.version = "4.0";
    set.region = region;
    Standard spf = PRESET_BASIC_US_SET.standards.front();
    spf.id = id + ".spf";
    spf.name = "SPF 2x4";
    set.standards.push_back(spf);
    return set;
}

std::vector<std::string> setIds(const StandardSetStore& store) {
    std::vector<std::string> ids;
    for (const StandardSetPtr& set : store.state().sets) {
        ids.push_back(set->id);
    }
    return ids;
}

// The store is given the address of the storage, so the storage is declared first: it is built
// before the store and destroyed after it. preference() reads the stored value past the store and
// gives "" for a missing key.
struct StoreFixture : ::testing::Test {
    LocalStorage storage;
    StandardSetStore store{&storage};
    std::string preference() const { return storage.getItem(ACTIVE_STANDARD_SET_KEY).value_or(""); }
};

TEST_F(StoreFixture, StartsWithTheBuiltInSetsAndStoresNothing) {
    EXPECT_EQ(setIds(store), std::vector<std::string>(BUILTIN_STANDARD_SET_IDS.begin(),
                                                       BUILTIN_STANDARD_SET_IDS.end()));
    EXPECT_EQ(store.state().activeSetId, "preset.basic");
    EXPECT_EQ(preference(), "");
}

TEST(StandardSetStorePreference, StartsOnAStoredBuiltInSetOnly) {
    LocalStorage storage;
    storage.setItem(ACTIVE_STANDARD_SET_KEY, "preset.basic.us");
    EXPECT_EQ(StandardSetStore(&storage).state().activeSetId, "preset.basic.us");
    // "user.gone" is no built-in set, so the store falls back to preset.basic but leaves the
    // stored id alone; mergeUserStandardSets can still pick such a set once the user's sets are
    // loaded.
    storage.setItem(ACTIVE_STANDARD_SET_KEY, "user.gone");
    EXPECT_EQ(StandardSetStore(&storage).state().activeSetId, "preset.basic");
    EXPECT_EQ(readActiveSetPreference(&storage), "user.gone");
    // An empty value counts like a missing one, and so does having no storage at all.
    storage.setItem(ACTIVE_STANDARD_SET_KEY, "");
    EXPECT_EQ(readActiveSetPreference(&storage), "preset.basic");
    EXPECT_EQ(readActiveSetPreference(nullptr), "preset.basic");
}

TEST_F(StoreFixture, RefusedActionsChangeNothing) {
    store.addSet(userSet("user.a"));
    // This copies the list of set pointers, not the sets, so the comparison at the end also
    // catches an action that puts an equal set in place of the old one.
    const StandardSetStoreState before = store.state();
    const std::string prefBefore = preference();
    Standard extrude = PRINTER_PARTS_STANDARDS.front();
    Standard known = before.sets.back()->standards.front();
    Standard unknown = known;
    unknown.id = "user.nope";

    store.setActiveSet("user.unknown");
    store.restoreSets({});
    store.addSet(userSet("user.a"));  // id present
    store.deleteSet("preset.basic");
    store.deleteSet("user.unknown");
    store.updateSetMeta("preset.basic", {"Renamed", std::nullopt});
    // A name of blanks refuses the whole change, so the version 9.9 is not taken either.
    store.updateSetMeta("user.a", {"   ", "9.9"});
    store.addStandard("user.a", extrude);
    store.addStandard("user.a", known);       // id already in the set
    store.addStandard("preset.basic", unknown);  // read only
    store.addStandard("user.unknown", unknown);
    store.updateStandard("user.a", unknown);  // id not in the set
    Standard extrudeWithKnownId = extrude;
    // With an id the set does hold, the refusal can only come from the printer part itself and not
    // from an unknown id.
    extrudeWithKnownId.id = known.id;
    store.updateStandard("user.a", extrudeWithKnownId);
    store.deleteStandard("user.a", "user.nope");
    store.deleteStandard("preset.basic", "lumber.spf.2x4.6f");
    store.deleteStandard("preset.printerParts", "printerParts.panel");
    EXPECT_FALSE(store.duplicateStandard("preset.basic", "lumber.spf.2x4.6f"));
    EXPECT_FALSE(store.duplicateStandard("preset.printerParts", "printerParts.panel"));
    EXPECT_FALSE(store.duplicateStandard("user.a", "user.nope"));

    EXPECT_EQ(store.state().sets, before.sets) << "the very same set objects";
    EXPECT_EQ(store.state().activeSetId, before.activeSetId);
    EXPECT_EQ(preference(), prefBefore);
}

TEST_F(StoreFixture, TheLastSetIsNeverDeleted) {
    // restoreSets replaces the whole list, the built-in sets included, so this one is the last.
    store.restoreSets({userSet("user.only")});
    store.deleteSet("user.only");
    EXPECT_EQ(setIds(store), std::vector<std::string>{"user.only"});
}

TEST_F(StoreFixture, AddSetCopiesWithoutPrinterPartsAndEditable) {
    StandardSet given = userSet("user.p");
    given.editable = false;
    // The printer part sits between two ordinary standards. The copy holds the other two in their
    // order, so the standard that was third is found at index 1.
    given.standards.push_back(PRINTER_PARTS_STANDARDS[0]);
    given.standards.push_back(PRESET_BASIC_SET.standards[5]);
    store.addSet(given);
    const StandardSetPtr added = store.getSet("user.p");
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->editable);
    ASSERT_EQ(added->standards.size(), 2u);
    EXPECT_EQ(added->standards[1].id, PRESET_BASIC_SET.standards[5].id);
    EXPECT_TRUE(store.getStandardsByCategory("printerParts").empty());
}

TEST_F(StoreFixture, ChangesShareTheUntouchedSets) {
    store.addSet(userSet("user.a"));
    const auto before = store.state().sets;
    store.updateSetMeta("user.a", {"  Shop list  ", "5.1"});
    const auto& after = store.state().sets;
    EXPECT_EQ(after[0], before[0]);
    // Index 4 is the first place after the four built-in sets. A change puts a new set object
    // there while the other pointers stay the same, so a list copied earlier still shows the old
    // name.
    EXPECT_NE(after[4], before[4]);
    EXPECT_EQ(after[4]->name, "Shop list");
    EXPECT_EQ(after[4]->version, "5.1");
    EXPECT_EQ(before[4]->name, "Mine user.a") << "the old state is left as it was";
}

TEST_F(StoreFixture, StandardActionsInPlaceAndAtTheEnd) {
    store.addSet(userSet("user.a"));
    Standard board = PRESET_BASIC_SET.standards[30];
    store.addStandard("user.a", board);
    Standard changed = store.getSet("user.a")->standards[0];
    changed.unitPrice = 7;
    store.updateStandard("user.a", changed);
    const StandardSetPtr set = store.getSet("user.a");
    ASSERT_EQ(set->standards.size(), 2u);
    EXPECT_EQ(set->standards[0].unitPrice, 7);
    EXPECT_EQ(set->standards[1].id, board.id);
    EXPECT_EQ(store.getStandard("user.a", board.id), board);
    store.deleteStandard("user.a", board.id);
    EXPECT_FALSE(store.getStandard("user.a", board.id));
}

TEST_F(StoreFixture, DuplicateAppendsACopyNamedInTheInterfaceLanguage) {
    StandardSet set = userSet("user.a");
    set.standards.push_back(PRESET_BASIC_US_SET.standards[3]);
    store.addSet(set);
    I18n::getInstance().setLanguage("en");
    const auto id = store.duplicateStandard("user.a", "user.a.spf");
    // The language is shared by the whole process, so it is set back before the first ASSERT,
    // which would leave the test early.
    I18n::getInstance().setLanguage("ja");
    ASSERT_TRUE(id);
    const StandardSetPtr after = store.getSet("user.a");
    ASSERT_EQ(after->standards.size(), 3u);
    const Standard& copy = after->standards.back();
    EXPECT_EQ(copy.id, *id);
    EXPECT_EQ(copy.name, "SPF 2x4 (Copy)");
    EXPECT_EQ(copy.id.rfind("user.lumber.lumber.", 0), 0u);
    EXPECT_EQ(copy.size, after->standards[0].size);
}

TEST_F(StoreFixture, DeletingTheActiveSetFallsBackToItsRegionsDefault) {
    store.addSet(userSet("user.us", "en-US"));
    store.addSet(userSet("user.jp"));
    store.setActiveSet("user.us");
    store.deleteSet("user.us");
    // The deleted set was of en-US, so the fallback is preset.basic.us and not preset.basic, the
    // set a new store starts on. The fallback is also stored.
    EXPECT_EQ(store.state().activeSetId, "preset.basic.us");
    EXPECT_EQ(preference(), "preset.basic.us");
    // An inactive set goes without touching the active one or the preference.
    storage.setItem(ACTIVE_STANDARD_SET_KEY, "marker");
    store.deleteSet("user.jp");
    EXPECT_EQ(store.state().activeSetId, "preset.basic.us");
    // "marker" is no set's id, so it is still there only if the deletion wrote nothing.
    EXPECT_EQ(preference(), "marker");
}

TEST_F(StoreFixture, ByCategoryReadsTheActiveSet) {
    EXPECT_EQ(store.getStandardsByCategory("lumber").size(), 26u);
    EXPECT_EQ(store.getStandardsByCategory("cylinder").size(), 12u);
    EXPECT_TRUE(store.getStandardsByCategory("printerParts").empty());
    store.setActiveSet("preset.printerParts");
    EXPECT_EQ(store.getStandardsByCategory("printerParts").size(), 13u);
}

TEST_F(StoreFixture, UnusedSetIdIsDrawnAgainWhenTaken) {
    int draws = 0;
    // 0.5 and 0.25 are "0.i" and "0.9" in base 36; the clock adds "0".
    IdSource previous = setIdSource({[&draws] { return ++draws == 1 ? 0.5 : 0.25; },
                                     [] { return std::int64_t{0}; }});
    // This takes the id the first draw leads to: "i" from 0.5 and "0" from the clock. The second
    // draw, 0.25, gives "user.90".
    store.addSet(userSet("user.i0"));
    EXPECT_EQ(store.unusedSetId(), "user.90");
    EXPECT_EQ(draws, 2);
    // The source is shared by the whole process and its lambda refers to the local counter, so it
    // must be replaced before the test ends.
    setIdSource(std::move(previous));
}

struct MergeCase {
    const char* name;
    const char* storedPreference;  // nullptr: none
    std::vector<std::pair<std::string, std::string>> loaded;  // id, region
    const char* interfaceRegion;
    const char* activeAfter;
    const char* preferenceAfter;
};

TEST(MergeUserStandardSets, StartUpCases) {
    // A stored user set stays active if it is loaded and its region is that of the interface;
    // otherwise the built-in set of the interface region becomes active. With nothing loaded, a
    // stored "user.gone" is kept, while with other sets loaded it is overwritten by
    // "preset.basic".
    const MergeCase cases[] = {
        {"stored US set, Japanese interface", "preset.basic.us", {}, "ja-JP", "preset.basic",
         "preset.basic"},
        {"stored user set loaded, same region", "user.b", {{"user.a", "ja-JP"}, {"user.b", "ja-JP"}},
         "ja-JP", "user.b", "user.b"},
        {"stored user set of the other region", "user.b", {{"user.b", "en-US"}}, "ja-JP",
         "preset.basic", "preset.basic"},
        {"stored user set gone, others loaded", "user.gone", {{"user.a", "ja-JP"}}, "ja-JP",
         "preset.basic", "preset.basic"},
        {"stored user set gone, nothing loaded", "user.gone", {}, "ja-JP", "preset.basic", "user.gone"},
        {"English interface", nullptr, {{"user.a", "ja-JP"}}, "en-US", "preset.basic.us",
         "preset.basic.us"},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LocalStorage storage;
        // The store reads the preference when it is built, so the value has to be stored first.
        if (c.storedPreference) {
            storage.setItem(ACTIVE_STANDARD_SET_KEY, c.storedPreference);
        }
        StandardSetStore store(&storage);
        std::vector<StandardSet> loaded;
        for (const auto& [id, region] : c.loaded) {
            loaded.push_back(userSet(id, region));
        }
        mergeUserStandardSets(store, loaded, c.interfaceRegion);
        EXPECT_EQ(store.state().activeSetId, c.activeAfter);
        EXPECT_EQ(storage.getItem(ACTIVE_STANDARD_SET_KEY).value_or(""), c.preferenceAfter);
        EXPECT_EQ(store.state().sets.size(), 4 + c.loaded.size());
        for (std::size_t i = 0; i < c.loaded.size(); ++i) {
            EXPECT_EQ(store.state().sets[4 + i]->id, c.loaded[i].first);
        }
    }
}

TEST(SyncActiveSetWithLanguage, KeepsAUserSetOfTheRightRegion) {
    LocalStorage storage;
    StandardSetStore store(&storage);
    store.addSet(userSet("user.us", "en-US"));
    store.setActiveSet("user.us");
    // The user set already has this region, so it is kept rather than swapped for preset.basic.us;
    // the change to ja-JP then switches to the default of that region and stores it.
    store.syncActiveSetWithLanguage("en-US");
    EXPECT_EQ(store.state().activeSetId, "user.us");
    store.syncActiveSetWithLanguage("ja-JP");
    EXPECT_EQ(store.state().activeSetId, "preset.basic");
    EXPECT_EQ(storage.getItem(ACTIVE_STANDARD_SET_KEY), "preset.basic");
}

}  // namespace
}  // namespace tevro
