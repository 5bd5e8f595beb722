#include "core/cutlist/CutListSettingsStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace tevro {
namespace {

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
    store.setCutWidthMm(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(store.state().cutWidthMm, 3);
    store.setCutWidthMm(-2.5);
    EXPECT_EQ(store.state().cutWidthMm, 0);
    store.setPackingMode(PackingMode::Guillotine);
    store.setPackingMode(PackingMode::Adjacent);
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
    EXPECT_EQ(CutListSettingsStore(storage).state().cutUnitPrice, 0);
}

}  // namespace
}  // namespace tevro
