// Copied objects on the system clipboard.
#include "core/model/ObjectClipboard.h"

#include "core/model/clipboardEnvelope.h"

#include <chrono>

namespace tevro {

// The clipboard is held by pointer and never owned, so it has to outlive this object or be
// replaced by another connect.
void ObjectClipboard::connect(SystemClipboard& clipboard, std::function<std::string()> keyBase64,
                              std::function<double()> nowMs) {
    _clipboard = &clipboard;
    _key = std::move(keyBase64);
    _clock = std::move(nowMs);
}

double ObjectClipboard::now() const {
    if (_clock) {
        return _clock();
    }
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

bool ObjectClipboard::write(const std::vector<ObjectRecord>& records) {
    if (!_clipboard) {
        return false;
    }
    // The key is asked for on every write and read, so a changed setting counts from the next copy
    // or paste.
    const auto key = clipboardKeyFromBase64(_key ? _key() : std::string());
    const auto text = key ? encodeClipboardObjects(records, *key, now()) : std::nullopt;
    return text && _clipboard->writeText(*text);
}

std::optional<std::vector<ObjectRecord>> ObjectClipboard::read(bool& readFailed) {
    const std::optional<std::string> text =
        _clipboard ? _clipboard->readText() : std::optional<std::string>();
    // Only the read itself decides this flag. Text that was read but has no usable key returns
    // nothing with the flag false, which paste reports as an empty clipboard, not as a failure.
    readFailed = !text;
    const auto key = clipboardKeyFromBase64(_key ? _key() : std::string());
    if (!text || !key) {
        return std::nullopt;
    }
    return decodeClipboardObjects(*text, *key, now());
}

}  // namespace tevro
