/*
 * Drives the cut list settings store through its setters and checks the resulting state, the text
 * written to storage and the number of notifications. The store reads the price per cut from the
 * LocalStorage it is built on, so a second store on the same storage shows what was kept. Changes
 * of kerf and packing mode call onDocumentDirty, while pane width and price do not. Values out of
 * range are clamped, and those that are not finite fall back to a fixed value.
 */
#include "core/cutlist/CutListSettingsStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace tevro {
namespace {

// Stored text may hold anything, so a negative, unreadable or infinite price is read as 0, as is a
// missing key.
TEST(CutListSettingsStore, PricePerCutIsReadDefensively) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"120", 120}, {"12.5", 12.5}, {"-5", 0}, {"abc", 0}, {"Infinity", 0}, {"", 0}};
    for (const auto& c : cases) {
        LocalStorage storage;
        storage.setItem(CUT_UNIT_PRICE_KEY, c.text);
        EXPECT_EQ(CutListSettingsStore(storage).state().cutUnitPrice, c.expected) << c.text;
    }
    LocalStorage empty;
    EXPECT_EQ(CutListSettingsStore(empty).state().cutUnitPrice, 0);
}

TEST(CutListSettingsStore, KerfAndPackingModeMarkTheDocumentDirty) {
    LocalStorage storage;
    CutListSettingsStore store(storage);
    int dirty = 0;
    store.onDocumentDirty = [&] { ++dirty; };
    store.setCutWidthMm(3.2);  // rounds to the current 3
    EXPECT_EQ(dirty, 0);
    store.setCutWidthMm(25);
    EXPECT_EQ(store.state().cutWidthMm, 20);
    // NaN gives the default 3, not the 20 held just before.
    store.setCutWidthMm(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store.state().cutWidthMm, 3);
    store.setCutWidthMm(-2.5);
    EXPECT_EQ(store.state().cutWidthMm, 0);
    store.setPackingMode(PackingMode::Guillotine);
    store.setPackingMode(PackingMode::Adjacent);
    // The kerf changes to 20, 3 and 0 make three. The store starts in Guillotine, so setting that
    // adds nothing, and Adjacent is the fourth.
    EXPECT_EQ(dirty, 4);
    // Neither is a preference.
    EXPECT_EQ(storage.getItem(CUT_UNIT_PRICE_KEY), std::nullopt);
}

TEST(CutListSettingsStore, PaneWidthAndPrice) {
    LocalStorage storage;
    CutListSettingsStore store(storage);
    int dirty = 0;
    store.onDocumentDirty = [&] { ++dirty; };
    store.setPaneWidthPx(2000);
    EXPECT_EQ(store.state().paneWidthPx, 1600);
    store.setPaneWidthPx(100.4);
    EXPECT_EQ(store.state().paneWidthPx, 320);
    store.setCutUnitPrice(0.55);
    EXPECT_EQ(storage.getItem(CUT_UNIT_PRICE_KEY), "0.55");
    store.setCutUnitPrice(-1);
    EXPECT_EQ(store.state().cutUnitPrice, 0);
    EXPECT_EQ(storage.getItem(CUT_UNIT_PRICE_KEY), "0");
    EXPECT_EQ(dirty, 0);
    // A new store reads back the "0" written above, so the earlier 0.55 is gone.
    EXPECT_EQ(CutListSettingsStore(storage).state().cutUnitPrice, 0);
}

TEST(CutListSettingsStore, SetterCases) {
    constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    // Rounding comes before the comparison with the current value: 2.6 and 2.5 both become 3 and
    // change nothing, while 7.49 becomes 7. Infinity falls back to 3 instead of being clamped to
    // 20.
    const struct {
        double given;
        int kerf;
        bool dirty;  // from the starting 3 mm
    } kerfs[] = {{2.6, 3, false},          {3, 3, false},   {25, 20, true},  {-1, 0, true},
                 {NOT_A_NUMBER, 3, false}, {INF, 3, false}, {2.5, 3, false}, {7.49, 7, true}};
    for (const auto& c : kerfs) {
        LocalStorage storage;
        CutListSettingsStore store(storage);
        int dirty = 0;
        store.onDocumentDirty = [&] { ++dirty; };
        store.setCutWidthMm(c.given);
        EXPECT_EQ(store.state().cutWidthMm, c.kerf) << c.given;
        EXPECT_EQ(dirty, c.dirty ? 1 : 0) << c.given;
    }

    const struct {
        double given;
        int width;
    } panes[] = {{100, 320}, {5000, 1600}, {640.5, 641}, {NOT_A_NUMBER, 320}, {-INF, 320}};
    for (const auto& c : panes) {
        LocalStorage storage;
        CutListSettingsStore store(storage);
        // Starting from 1000 shows that NaN leads to the minimum of 320 and does not leave the old
        // width in place.
        store.setPaneWidthPx(1000);
        store.setPaneWidthPx(c.given);
        EXPECT_EQ(store.state().paneWidthPx, c.width) << c.given;
    }

    // The written column is empty where the cleaned price equals the current one: from 0, -5
    // becomes 0 and nothing is stored, but from 40 it is a change and "0" is written.
    const struct {
        double start;
        double given;
        double price;
        std::optional<std::string> written;
    } prices[] = {{0, -5, 0, std::nullopt}, {0, 0, 0, std::nullopt},
                  {40, -5, 0, "0"},         {40, 0, 0, "0"},
                  {0, 12.5, 12.5, "12.5"},  {0, NOT_A_NUMBER, 0, std::nullopt},
                  {40, INF, 0, "0"},        {12.5, 12.5, 12.5, std::nullopt}};
    for (const auto& c : prices) {
        LocalStorage storage;
        CutListSettingsStore store(storage);
        store.setCutUnitPrice(c.start);
        // Setting the start price may have written the key itself; with it removed, whatever is
        // found later comes from the second call.
        storage.removeItem(CUT_UNIT_PRICE_KEY);
        store.setCutUnitPrice(c.given);
        EXPECT_EQ(store.state().cutUnitPrice, c.price) << c.start << " " << c.given;
        EXPECT_EQ(storage.getItem(CUT_UNIT_PRICE_KEY), c.written) << c.start << " " << c.given;
    }
}

TEST(CutListSettingsStore, PackingModeIsStoredAsGiven) {
    LocalStorage storage;
    CutListSettingsStore store(storage);
    int dirty = 0;
    int told = 0;
    store.onDocumentDirty = [&] { ++dirty; };
    const auto subscription = store.subscribe([&](const CutListSettingsState&) { ++told; });
    for (const PackingMode mode :
         {PackingMode::Shelf, PackingMode::Shelf, PackingMode::Adjacent, PackingMode::Guillotine}) {
        store.setPackingMode(mode);
        EXPECT_EQ(store.state().packingMode, mode);
    }
    // Four calls but three changes, since the second Shelf repeats the first.
    EXPECT_EQ(dirty, 3);
    // An equal count also shows that subscribing does not call the listener by itself.
    EXPECT_EQ(told, 3);
    // Without a listener the change is still made.
    store.onDocumentDirty = nullptr;
    // 5 differs from the starting 3, so this does reach the point where the document would be
    // marked dirty.
    store.setCutWidthMm(5);
    EXPECT_EQ(store.state().cutWidthMm, 5);
}

}  // namespace
}  // namespace tevro
