// AES-256-GCM envelopes for copied objects.
#include "core/model/clipboardEnvelope.h"

#include "core/base/base64.h"
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <memory>

namespace tevro {

namespace {

// Turns object records into encrypted clipboard text and back. Copying writes the records into a
// JSON payload with a marker and version, wraps that text with a timestamp, and seals it under a
// random IV. Pasting undoes these layers in reverse order and gives up with nullopt at the first
// one that does not fit. Both directions need the same 32-byte key, and the caller passes in the
// clock the age check relies on.
constexpr int IV_BYTES = 12;
// The tag travels as the last 16 bytes of the sealed data, a layout that seal and open must share.
constexpr int TAG_BYTES = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The deleter frees the context on every return path. The pointer is null when allocation fails,
// so callers test it before use.
CipherContext newContext() {
    return {EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
}

// Returns the ciphertext followed by the tag. GCM adds no padding, so 100 bytes of text become
// 116. The iv must hold IV_BYTES bytes, as its length is not checked here.
std::optional<std::vector<std::uint8_t>> seal(const std::string& plain,
                                              const std::vector<std::uint8_t>& key,
                                              const std::vector<std::uint8_t>& iv) {
    CipherContext ctx = newContext();
    std::vector<std::uint8_t> out(plain.size() + TAG_BYTES);
    int written = 0;
    int last = 0;
    // The order matters: the null and key length tests come before any call that reads them, and
    // the tag can be fetched only once EVP_EncryptFinal_ex has finished.
    if (!ctx || key.size() != 32 ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data(), &written,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES,
                            out.data() + written + last) != 1) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> open(const std::vector<std::uint8_t>& sealed,
                                const std::vector<std::uint8_t>& key,
                                const std::vector<std::uint8_t>& iv) {
    // The IV and the sealed bytes come from clipboard text, so their lengths are checked first.
    // With fewer than TAG_BYTES bytes, textBytes would be negative and the tag iterator would
    // point before the start of the buffer.
    if (key.size() != 32 || iv.size() != IV_BYTES || sealed.size() < TAG_BYTES) {
        return std::nullopt;
    }
    const int textBytes = static_cast<int>(sealed.size()) - TAG_BYTES;
    CipherContext ctx = newContext();
    std::string out(static_cast<size_t>(textBytes), '\0');
    std::vector<std::uint8_t> tag(sealed.end() - TAG_BYTES, sealed.end());
    int written = 0;
    int last = 0;
    // EVP_DecryptFinal_ex is the step that compares the tag, so the tag has to be set before it.
    // Until it succeeds the decrypted bytes are unverified, which is why out is returned only
    // after the whole chain has passed.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                          sealed.data(), textBytes) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                            &last) != 1) {
        return std::nullopt;
    }
    return out;
}

// Bytes that are not UTF-8 (a broken name) become U+FFFD instead of failing the copy.
std::string dumpLenient(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The false argument turns parse exceptions off, so malformed text yields a discarded value
// instead of a throw. Arrays and bare values are refused too, which lets callers look up keys
// directly.
std::optional<Json> parseObject(std::string_view text) {
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> clipboardKeyFromBase64(std::string_view text) {
    auto key = decodeBase64(text);
    if (!key || key->size() != 32) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::string> encryptClipboardText(const std::string& body,
                                                const std::vector<std::uint8_t>& key,
                                                double nowMs) {
    // Every envelope gets its own IV, because GCM loses its protection when an IV repeats under
    // the same key. The IV is not secret and is sent beside the ciphertext.
    std::vector<std::uint8_t> iv(IV_BYTES);
    if (RAND_bytes(iv.data(), IV_BYTES) != 1) {
        return std::nullopt;
    }
    // The timestamp sits inside the encrypted part, so changing it makes the tag check fail.
    const Json inner = {{"ts", nowMs}, {"body", body}};
    const auto sealed = seal(dumpLenient(inner), key, iv);
    if (!sealed) {
        return std::nullopt;
    }
    return Json{{"ciphertext", encodeBase64(*sealed)}, {"iv", encodeBase64(iv)}}.dump();
}

std::optional<std::string> decryptClipboardText(std::string_view envelope,
                                                const std::vector<std::uint8_t>& key,
                                                double nowMs) {
    if (!isClipboardPayloadText(envelope)) {
        return std::nullopt;
    }
    // The check above has already parsed this text and found both strings, so the dereference and
    // the two get calls cannot fail. Indexing a const Json with a missing key is undefined, so
    // that check must stay ahead of this.
    const Json outer = *parseObject(envelope);
    const auto sealed = decodeBase64(outer["ciphertext"].get<std::string>());
    const auto iv = decodeBase64(outer["iv"].get<std::string>());
    if (!sealed || !iv) {
        return std::nullopt;
    }
    const auto plain = open(*sealed, key, *iv);
    if (!plain) {
        return std::nullopt;
    }
    // Invalid UTF-8 fails the parse.
    const auto inner = parseObject(*plain);
    if (!inner || !inner->contains("ts") || !(*inner)["ts"].is_number() ||
        !inner->contains("body") || !(*inner)["body"].is_string()) {
        return std::nullopt;
    }
    const double ts = (*inner)["ts"].get<double>();
    // With ts 1000000 and nowMs 2800000 the age is exactly 30 minutes and still accepted; one
    // millisecond more is refused. A timestamp ahead of nowMs gives a negative age and is refused
    // as well.
    const double ageMin = (nowMs - ts) / 60000;
    if (!std::isfinite(ts) || ageMin < 0 || ageMin > CLIPBOARD_MAX_AGE_MIN) {
        return std::nullopt;
    }
    return (*inner)["body"].get<std::string>();
}

bool isClipboardPayloadText(std::string_view text) {
    const auto parsed = parseObject(text);
    return parsed && parsed->contains("ciphertext") && (*parsed)["ciphertext"].is_string() &&
           parsed->contains("iv") && (*parsed)["iv"].is_string();
}

std::optional<std::string> encodeClipboardObjects(const std::vector<ObjectRecord>& records,
                                                  const std::vector<std::uint8_t>& key,
                                                  double nowMs) {
    Json objects = Json::array();
    for (const auto& record : records) {
        objects.push_back(writeObjectRecord(record));
    }
    const Json payload = {
        {"app", CLIPBOARD_APP_MARKER}, {"version", CLIPBOARD_FORMAT_VERSION}, {"objects", objects}};
    return encryptClipboardText(dumpLenient(payload), key, nowMs);
}

std::optional<std::vector<ObjectRecord>> decodeClipboardObjects(
    std::string_view envelope, const std::vector<std::uint8_t>& key, double nowMs) {
    const auto body = decryptClipboardText(envelope, key, nowMs);
    const auto payload = body ? parseObject(*body) : std::nullopt;
    // A missing "app" reads as null, which differs from the marker. Versions are compared as
    // numbers, so 1 and lower pass while 1.5 or 2 is refused.
    if (!payload || payload->value("app", Json()) != CLIPBOARD_APP_MARKER ||
        !payload->contains("version") || !(*payload)["version"].is_number() ||
        !((*payload)["version"].get<double>() <= CLIPBOARD_FORMAT_VERSION) ||
        !payload->contains("objects") || !(*payload)["objects"].is_array()) {
        return std::nullopt;
    }
    std::vector<ObjectRecord> records;
    for (const auto& plain : (*payload)["objects"]) {
        // A refused record is skipped without failing the rest, so the result may be shorter than
        // the copied list, or present but empty.
        if (auto read = readObjectRecord(plain)) {
            records.push_back(std::move(*read.record));
        }
    }
    return records;
}

}  // namespace tevro
