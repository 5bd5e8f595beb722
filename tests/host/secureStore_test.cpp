// The secure store's limits and message texts over the in-memory backend.
#include <gtest/gtest.h>

#include "host/secureStore.h"

namespace tevro {
namespace {

// Runs the secure store's get, set and delete functions over a backend in memory and checks their
// limits and error texts. Set and delete return an error text, or nothing on success; get returns
// a value and an error separately, so a missing entry has neither.
TEST(SecureStore, MissingEntriesAreNotErrors) {
    MemorySecretBackend backend;
    const SecureGet got = secureStoreGet(backend, "never");
    EXPECT_TRUE(got.error.empty());
    EXPECT_FALSE(got.value);
    EXPECT_FALSE(secureStoreDelete(backend, "never"));
}

TEST(SecureStore, ValueLimitIsCountedInUtf16Units) {
    MemorySecretBackend backend;
    const std::string fits(SECURE_STORE_MAX_VALUE_UNITS, 'a');
    EXPECT_FALSE(secureStoreSet(backend, "k", fits));
    // 640 characters outside the basic plane are 1280 units; one more is too many.
    std::string astral;
    for (int i = 0; i < 640; ++i)
        astral += "🪵";
    // This text takes 2560 bytes in UTF-8, twice its count in units, so it tells the two ways of
    // counting apart.
    EXPECT_FALSE(secureStoreSet(backend, "k2", astral));
    const auto refused = secureStoreSet(backend, "k", fits + "b");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->starts_with("keyring set 'k' failed: ")) << *refused;
    // A refused set leaves the earlier value in place.
    EXPECT_EQ(secureStoreGet(backend, "k").value, fits);
    EXPECT_EQ(utf16Units("a棚🪵"), 4u);
}

TEST(SecureStore, KeyLimitRefusesEveryCommandWithTheOpenText) {
    MemorySecretBackend backend;
    const std::string fits(SECURE_STORE_MAX_KEY_BYTES, 'k');
    EXPECT_FALSE(secureStoreSet(backend, fits, "v"));
    const std::string tooLong = fits + "k";
    // An overlong key is reported as a failed open, whichever of the three operations was asked
    // for.
    const std::string prefix = "keyring open '" + tooLong + "' failed: ";
    EXPECT_TRUE(secureStoreGet(backend, tooLong).error.starts_with(prefix));
    EXPECT_TRUE(secureStoreSet(backend, tooLong, "v")->starts_with(prefix));
    EXPECT_TRUE(secureStoreDelete(backend, tooLong)->starts_with(prefix));
    // Only the key of exactly the allowed length was stored.
    EXPECT_EQ(backend.size(), 1u);
}

TEST(SecureStore, StoreFailuresUseTheirTemplates) {
    MemorySecretBackend backend;
    backend.failFor("bad", "locked");
    EXPECT_EQ(secureStoreGet(backend, "bad").error, "keyring get 'bad' failed: locked");
    EXPECT_EQ(secureStoreSet(backend, "bad", "v"), "keyring set 'bad' failed: locked");
    EXPECT_EQ(secureStoreDelete(backend, "bad"), "keyring delete 'bad' failed: locked");
}

TEST(SecureStore, DeleteKeysGoesOnAndReportsOnlyTheLastFailure) {
    MemorySecretBackend backend;
    for (const char* key : {"first", "second", "third"})
        ASSERT_FALSE(secureStoreSet(backend, key, "v"));
    backend.failFor("first", "e1");
    backend.failFor("third", "e3");
    // The failure of "first" does not stop the loop: "second" is deleted, and the later error of
    // "third" replaces e1.
    EXPECT_EQ(secureStoreDeleteKeys(backend, {"first", "second", "third"}),
              "delete 'third': keyring delete 'third' failed: e3");
    EXPECT_FALSE(backend.has(SECURE_STORE_SERVICE, "second"));
    // With no keys there is nothing to fail, so no error is returned.
    EXPECT_FALSE(secureStoreDeleteKeys(backend, {}));
}

}  // namespace
}  // namespace tevro
