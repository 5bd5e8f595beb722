/*
 * The tests cover print choices that are read one by one from storage, each with its own default,
 * and written back when changed. Slide selection lives only in the store's state, and
 * resetForEntry clears it while reading the stored choices again.
 */
#include "core/base/prefs/PrintOptionsStore.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

TEST(PrintOptionsStore, StoredValuesOutsideTheirListGiveTheDefaults) {
    LocalStorage storage;
    storage.setItem("tevro4.printMode", "projection");
    storage.setItem("tevro4.printThirdView", "top");
    storage.setItem("tevro4.printIncludeCurrent", "yes");
    storage.setItem("tevro4.printLayout", "1up");
    // "top" and "yes" are not accepted texts, so those two fields take their defaults; the valid
    // mode and layout beside them still count.
    PrintOptionsStore store(storage);
    EXPECT_EQ(store.state().mode, PrintMode::Projection);
    EXPECT_EQ(store.state().thirdView, PrintThirdView::RightIsome);
    EXPECT_TRUE(store.state().includeCurrent);
    EXPECT_EQ(store.state().layout, PrintLayout::OneUp);
}

TEST(PrintOptionsStore, ChoicesAreStoredButSlidesOnlyRememberedForTheVisit) {
    LocalStorage storage;
    PrintOptionsStore store(storage);
    store.setThirdView(PrintThirdView::LeftIsome);
    store.setLayout(PrintLayout::OneUp);
    store.toggleIncludeCurrent();
    store.toggleSlideSelected("3");
    EXPECT_TRUE(store.state().selectedSlideIds.at("3"));
    EXPECT_EQ(storage.getItem("tevro4.printThirdView"), "left-isome");
    EXPECT_EQ(storage.getItem("tevro4.printLayout"), "1up");
    EXPECT_EQ(storage.getItem("tevro4.printIncludeCurrent"), "false");

    // Changes the stored mode behind the store's back, so that only a fresh read in resetForEntry
    // can explain the new value.
    storage.setItem("tevro4.printMode", "projection");
    store.resetForEntry();
    EXPECT_EQ(store.state().mode, PrintMode::Projection);
    EXPECT_FALSE(store.state().includeCurrent);
    EXPECT_TRUE(store.state().selectedSlideIds.empty());
}

}  // namespace
}  // namespace tevro
