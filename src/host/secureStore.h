// The secure store commands over a secret backend: the size limits, checked
// before the backend is asked, and the message texts of each failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/SecretBackend.h"

namespace tevro {

// The key at most 513 bytes of UTF-8; the value at most 1280 UTF-16 units.
constexpr std::size_t SECURE_STORE_MAX_KEY_BYTES = 513;
constexpr std::size_t SECURE_STORE_MAX_VALUE_UNITS = 1280;

// Each answers an error text, or nothing on success. A missing entry is not an error.
struct SecureGet {
    std::optional<std::string> value;
    std::string error;
};
SecureGet secureStoreGet(SecretBackend& backend, const std::string& key);
std::optional<std::string> secureStoreSet(SecretBackend& backend, const std::string& key,
                                          const std::string& value);
std::optional<std::string> secureStoreDelete(SecretBackend& backend, const std::string& key);
// Deletes every key it can; reports only the last failure.
std::optional<std::string> secureStoreDeleteKeys(SecretBackend& backend,
                                                 const std::vector<std::string>& keys);

std::size_t utf16Units(const std::string& utf8);

}  // namespace tevro
