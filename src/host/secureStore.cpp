// Secure store commands. Secrets never reach a message or a log.
#include "host/secureStore.h"

namespace tevro {
namespace {

// The three single-key commands call this before the backend and go on only when it answers
// nothing. The limit counts bytes, not characters: 171 characters of three bytes make exactly 513
// and pass, and one more byte is refused. An empty key passes.
std::optional<std::string> openEntry(const std::string& key) {
    if (key.size() > SECURE_STORE_MAX_KEY_BYTES) {
        return "keyring open '" + key + "' failed: the key is longer than the limit of " +
               std::to_string(SECURE_STORE_MAX_KEY_BYTES) + " bytes";
    }
    return std::nullopt;
}

}  // namespace

std::size_t utf16Units(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length of a sequence. 0xC3 shifted right by 5 is 0x6, so
        // two bytes and one unit; 0xF0 shifted by 3 is 0x1E, so four bytes and two units, a
        // surrogate pair. A stray byte counts as one unit and one step, so the loop always
        // advances.
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 1;
        units += length == 4 ? 2 : 1;
        // A sequence cut off at the end can carry i past the size; the loop's less-than test still
        // ends it.
        i += length;
    }
    return units;
}

SecureGet secureStoreGet(SecretBackend& backend, const std::string& key) {
    if (auto error = openEntry(key))
        return {std::nullopt, *error};
    SecretRead read = backend.read(SECURE_STORE_SERVICE, key);
    // A missing entry gives neither value nor error, which is how a caller tells it from an empty
    // stored value.
    switch (read.status) {
        case SecretStatus::Ok:
            return {std::move(read.value), {}};
        case SecretStatus::NotFound:
            return {std::nullopt, {}};
        case SecretStatus::Failed:
            break;
    }
    return {std::nullopt, "keyring get '" + key + "' failed: " + read.error};
}

std::optional<std::string> secureStoreSet(SecretBackend& backend, const std::string& key,
                                          const std::string& value) {
    if (auto error = openEntry(key))
        return error;
    if (utf16Units(value) > SECURE_STORE_MAX_VALUE_UNITS) {
        return "keyring set '" + key + "' failed: the value is longer than the limit of " +
               std::to_string(SECURE_STORE_MAX_VALUE_UNITS) + " UTF-16 units";
    }
    const SecretChange change = backend.write(SECURE_STORE_SERVICE, key, value);
    if (change.status == SecretStatus::Failed)
        return "keyring set '" + key + "' failed: " + change.error;
    return std::nullopt;
}

std::optional<std::string> secureStoreDelete(SecretBackend& backend, const std::string& key) {
    if (auto error = openEntry(key))
        return error;
    const SecretChange change = backend.remove(SECURE_STORE_SERVICE, key);
    // NotFound passes as success, so deleting a key twice gives no error.
    if (change.status == SecretStatus::Failed)
        return "keyring delete '" + key + "' failed: " + change.error;
    return std::nullopt;
}

std::optional<std::string> secureStoreDeleteKeys(SecretBackend& backend,
                                                 const std::vector<std::string>& keys) {
    std::optional<std::string> failure;
    for (const auto& key : keys) {
        // A failure does not end the loop. The text wraps the inner one, as in "delete 'a':
        // keyring delete 'a' failed: ...", and a later failure replaces it.
        if (auto error = secureStoreDelete(backend, key))
            failure = "delete '" + key + "': " + *error;
    }
    return failure;
}

}  // namespace tevro
