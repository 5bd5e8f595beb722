// The encrypted text copied objects travel in through the system clipboard:
// {ciphertext, iv}, AES-256-GCM over {ts, body}, pasteable for 30 minutes.
// Everything read back is untrusted: any failure gives no text.
#pragma once

#include "core/records/ObjectRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

inline constexpr std::string_view CLIPBOARD_APP_MARKER = "tevrona-v4";
inline constexpr int CLIPBOARD_FORMAT_VERSION = 1;
inline constexpr double CLIPBOARD_MAX_AGE_MIN = 30;

// The key as 44 base64 characters; none when it does not decode to 32 bytes.
std::optional<std::vector<std::uint8_t>> clipboardKeyFromBase64(std::string_view text);

// The envelope text for a body text at `nowMs` (ms since 1970, UTC); none
// when the key is unusable.
std::optional<std::string> encryptClipboardText(const std::string& body,
                                                const std::vector<std::uint8_t>& key, double nowMs);
// The body text, or none for anything but an intact, current envelope.
std::optional<std::string> decryptClipboardText(std::string_view envelope,
                                                const std::vector<std::uint8_t>& key, double nowMs);
// Whether the text looks like an envelope; nothing is decrypted.
bool isClipboardPayloadText(std::string_view text);

std::optional<std::string> encodeClipboardObjects(const std::vector<ObjectRecord>& records,
                                                  const std::vector<std::uint8_t>& key,
                                                  double nowMs);
// The records, read as strictly as a project file's; none when the envelope
// or its payload is refused. Single records the reader refuses are dropped.
std::optional<std::vector<ObjectRecord>> decodeClipboardObjects(
    std::string_view envelope, const std::vector<std::uint8_t>& key, double nowMs);

}  // namespace tevro
