// Clipboard text is whatever another program left there. The first byte picks
// what the rest is: the clipboard text itself, or a body sealed with the key so
// that the payload and record checks behind the cipher are reached too. Either
// way decoding refuses or gives records, never crashes; records it gives encode
// into an envelope that decodes to the same records.
#include "core/model/clipboardEnvelope.h"
#include "core/records/writeObjectRecord.h"

#include <cstdlib>
#include <string>

namespace {

const std::vector<std::uint8_t> KEY(32, 0x5A);
constexpr double NOW = 1'800'000'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string envelope = rest;
    if (data[0] & 1) {
        const auto sealed = tevro::encryptClipboardText(rest, KEY, NOW);
        if (!sealed) {
            std::abort();
        }
        envelope = *sealed;
    }
    (void)tevro::isClipboardPayloadText(envelope);
    const auto records = tevro::decodeClipboardObjects(envelope, KEY, NOW);
    if (!records) {
        return 0;
    }
    const auto encoded = tevro::encodeClipboardObjects(*records, KEY, NOW);
    if (!encoded || !tevro::isClipboardPayloadText(*encoded)) {
        std::abort();
    }
    const auto again = tevro::decodeClipboardObjects(*encoded, KEY, NOW);
    if (!again || again->size() != records->size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < records->size(); ++i) {
        if (tevro::writeObjectRecord((*again)[i]) != tevro::writeObjectRecord((*records)[i])) {
            std::abort();
        }
    }
    return 0;
}
