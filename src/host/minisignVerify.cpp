// The minisign formats, read strictly, and the three checks in their order.
#include "host/minisignVerify.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "core/base/base64.h"

namespace tevro {
namespace {

// Reads minisign keys and signatures from text and checks a file against them. A caller first
// reads the key and the signature, each coming back as a value or a reason, and then passes both
// to verifyMinisignFile. That compares key ids, verifies the file's bytes or digest, and last
// verifies the global signature that binds the trusted comment. The version in that comment means
// something only after this has succeeded.
constexpr std::string_view UNTRUSTED_PREFIX = "untrusted comment: ";
constexpr std::string_view TRUSTED_PREFIX = "trusted comment: ";
// Two algorithm letters, an 8-byte key id and the 32-byte key: 42 bytes in all. A signature has
// the same head before its 64 bytes, making 74.
constexpr std::size_t KEY_BYTES = 2 + 8 + 32;
constexpr std::size_t SIGNATURE_BYTES = 2 + 8 + 64;
constexpr std::size_t READ_CHUNK = 1 << 16;

using KeyHandle = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Lines without their "\r\n" or "\n" ends.
std::vector<std::string_view> splitLines(std::string_view text) {
    // The views point into text, which must outlive them. "a\r\nb\n" gives "a" and "b"; a final
    // line end adds no empty line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// N comes from the target array. No bounds are checked here, so callers test the decoded size
// first.
template <std::size_t N>
void copyBytes(const std::vector<std::uint8_t>& from, std::size_t offset, std::array<std::uint8_t, N>& to) {
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(offset), N, to.begin());
}

bool ed25519Verify(const std::array<std::uint8_t, 32>& publicKey, const std::uint8_t* signature,
                   const std::uint8_t* message, std::size_t length) {
    KeyHandle key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(),
                                              publicKey.size()),
                  &EVP_PKEY_free);
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing, and OpenSSL refuses an
    // explicit one.
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Ed25519 works in one shot over the complete message, so signature must point to 64 bytes.
    // Only a result of 1 is a match; 0 and negative values both count as failure.
    return EVP_DigestVerify(context.get(), signature, 64, message, length) == 1;
}

// The file's bytes as Ed25519 signs them: whole, or as their BLAKE2b-512 digest.
std::optional<std::vector<std::uint8_t>> signedMessage(const std::string& path, bool prehashed) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> whole;
    DigestContext digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (prehashed && (!digest || EVP_DigestInit_ex(digest.get(), EVP_blake2b512(), nullptr) != 1)) {
        return std::nullopt;
    }
    std::vector<char> chunk(READ_CHUNK);
    // The last read usually falls short and ends the stream, yet gcount still tells how many bytes
    // arrived, so they are used before the loop tests the stream again.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (prehashed) {
            if (EVP_DigestUpdate(digest.get(), chunk.data(), got) != 1) {
                return std::nullopt;
            }
        } else {
            whole.insert(whole.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        }
    }
    // Tells a real read error from the normal end of the file; without it a partly read file would
    // pass as a complete message.
    if (in.bad()) {
        return std::nullopt;
    }
    if (!prehashed) {
        return whole;
    }
    std::vector<std::uint8_t> hash(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(digest.get(), hash.data(), &length) != 1) {
        return std::nullopt;
    }
    // The buffer has room for the largest digest; BLAKE2b-512 reports its length as 64.
    hash.resize(length);
    return hash;
}

}  // namespace

MinisignRead<MinisignKey> readMinisignPublicKey(std::string_view keyFile) {
    const std::vector<std::string_view> lines = splitLines(keyFile);
    if (lines.size() < 2 || !lines[0].starts_with(UNTRUSTED_PREFIX)) {
        return {std::nullopt, "the public key is not a minisign key file"};
    }
    const auto bytes = decodeBase64(lines[1]);
    // The size test comes before the letters are read, and it makes the fixed offsets 2 and 10
    // below valid.
    if (!bytes || bytes->size() != KEY_BYTES || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        return {std::nullopt, "the public key is not an Ed25519 minisign key"};
    }
    MinisignKey key;
    copyBytes(*bytes, 2, key.keyId);
    copyBytes(*bytes, 10, key.publicKey);
    return {key, {}};
}

MinisignRead<MinisignKey> readMinisignKeySetting(std::string_view base64KeyFile) {
    const auto keyFile = decodeBase64(base64KeyFile);
    if (!keyFile) {
        return {std::nullopt, "the configured update key is not base64"};
    }
    // The view into the decoded bytes is needed only during this call, as the key copies what it
    // keeps.
    return readMinisignPublicKey(std::string_view(reinterpret_cast<const char*>(keyFile->data()),
                                                  keyFile->size()));
}

MinisignRead<MinisignSignature> readMinisignSignature(std::string_view signatureFile) {
    // Refuses an overlong text before any splitting or decoding. The limit adds up to 19 + 1024 +
    // 100 + 17 + 8192 + 88 + 8 = 9448 bytes.
    if (signatureFile.size() > MINISIGN_SIGNATURE_MAX_BYTES) {
        return {std::nullopt, "the signature is longer than a minisign signature file can be"};
    }
    const std::vector<std::string_view> lines = splitLines(signatureFile);
    if (lines.size() < 4 || !lines[0].starts_with(UNTRUSTED_PREFIX) ||
        !lines[2].starts_with(TRUSTED_PREFIX)) {
        return {std::nullopt, "the signature is not a minisign signature file"};
    }
    // The prefixes were matched above, so these subtractions cannot wrap below zero.
    if (lines[0].size() - UNTRUSTED_PREFIX.size() > MINISIGN_COMMENT_MAX_BYTES ||
        lines[2].size() - TRUSTED_PREFIX.size() > MINISIGN_TRUSTED_COMMENT_MAX_BYTES) {
        return {std::nullopt, "a comment of the signature is longer than minisign allows"};
    }
    const auto bytes = decodeBase64(lines[1]);
    const auto global = decodeBase64(lines[3]);
    // The second letter may be 'd' or 'D', unlike in a key, where it is 'd' alone. The global
    // signature is 64 bare bytes with no letters or key id.
    if (!bytes || bytes->size() != SIGNATURE_BYTES || (*bytes)[0] != 'E' ||
        ((*bytes)[1] != 'd' && (*bytes)[1] != 'D') || !global || global->size() != 64) {
        return {std::nullopt, "the signature is not an Ed25519 minisign signature"};
    }
    MinisignSignature signature;
    signature.prehashed = (*bytes)[1] == 'D';
    copyBytes(*bytes, 2, signature.keyId);
    copyBytes(*bytes, 10, signature.signature);
    // Stored without its prefix, since the global signature covers the comment text alone.
    signature.trustedComment = std::string(lines[2].substr(TRUSTED_PREFIX.size()));
    copyBytes(*global, 0, signature.globalSignature);
    return {signature, {}};
}

// Takes the first matching field: "timestamp:5\tversion:2.4.0" gives "2.4.0". A field with nothing
// after the colon gives an empty text, not an absent value. No signature is checked here, so
// verifyMinisignFile has to succeed first.
std::optional<std::string> signedVersionOf(std::string_view trustedComment) {
    constexpr std::string_view FIELD = "version:";
    while (!trustedComment.empty()) {
        const std::size_t end = trustedComment.find('\t');
        const std::string_view field = trustedComment.substr(0, end);
        if (field.starts_with(FIELD)) {
            return std::string(field.substr(FIELD.size()));
        }
        if (end == std::string_view::npos) {
            break;
        }
        trustedComment.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string verifyMinisignFile(const MinisignKey& key, const MinisignSignature& signature,
                               const std::string& path) {
    // A cheap comparison that spares reading the file and gives a clearer reason. The id proves
    // nothing by itself; the signature check below does.
    if (key.keyId != signature.keyId) {
        return "the package is signed with another key";
    }
    // The signature's own letters decide the form: prehashed files are read in chunks of 65536
    // bytes into a digest, others are held in memory whole.
    const auto message = signedMessage(path, signature.prehashed);
    if (!message) {
        return "the downloaded package could not be read";
    }
    if (!ed25519Verify(key.publicKey, signature.signature.data(), message->data(), message->size())) {
        return "the package signature does not match";
    }
    // The signed bytes are the 64 of the file signature followed directly by the comment. This
    // ties the comment to this one signature, so a comment taken from another does not verify.
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
    if (!ed25519Verify(key.publicKey, signature.globalSignature.data(), global.data(), global.size())) {
        return "the trusted comment of the signature does not match";
    }
    return {};
}

}  // namespace tevro
