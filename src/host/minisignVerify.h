// Checks a file against a minisign signature and public key with OpenSSL:
// the key id, Ed25519 over the file ("Ed") or over its BLAKE2b-512 digest
// ("ED"), and the global signature over the signature and its trusted comment.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tevro {

struct MinisignKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> publicKey{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": the file's BLAKE2b-512 digest is signed
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature{};
};

template <typename T>
struct MinisignRead {
    std::optional<T> value;
    std::string error;  // why there is no value
};

// The text of a public key file: an untrusted comment line, then the key in base64.
MinisignRead<MinisignKey> readMinisignPublicKey(std::string_view keyFile);
// The updater's setting: the whole key file, itself in base64.
MinisignRead<MinisignKey> readMinisignKeySetting(std::string_view base64KeyFile);
// minisign's own limits on the comment lines.
inline constexpr std::size_t MINISIGN_COMMENT_MAX_BYTES = 1024;
inline constexpr std::size_t MINISIGN_TRUSTED_COMMENT_MAX_BYTES = 8192;
// The longest a signature file can be: both comments at their limits with
// their prefixes, the two base64 lines and four line ends.
inline constexpr std::size_t MINISIGN_SIGNATURE_MAX_BYTES =
    19 + MINISIGN_COMMENT_MAX_BYTES + 100 + 17 + MINISIGN_TRUSTED_COMMENT_MAX_BYTES + 88 + 4 * 2;

// The four lines of a signature file; a longer text is refused unread.
MinisignRead<MinisignSignature> readMinisignSignature(std::string_view signatureFile);

// The version a trusted comment signs: its tab-separated field "version:<v>"
// (minisign's own fields, such as "timestamp:" and "file:", may stand beside
// it); nothing when there is none.
std::optional<std::string> signedVersionOf(std::string_view trustedComment);

// Empty when the file at `path` is signed by `key`; otherwise why it is not.
[[nodiscard]] std::string verifyMinisignFile(const MinisignKey& key, const MinisignSignature& signature,
                               const std::string& path);

}  // namespace tevro
