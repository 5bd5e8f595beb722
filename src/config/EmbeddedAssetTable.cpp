// Lookup and on-request decoding of the embedded files.
#include "config/EmbeddedAssetTable.h"

#include <brotli/decode.h>

#include <algorithm>
#include <atomic>

namespace tevro {
namespace {

std::atomic<std::size_t> g_decodes{0};

constexpr std::size_t BUFFER_BYTES = 4096;

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBrotli(const std::uint8_t* data, std::size_t size,
                                                      std::size_t expectedSize) {
    ++g_decodes;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return std::nullopt;
    std::vector<std::uint8_t> output;
    output.reserve(expectedSize);
    std::uint8_t buffer[BUFFER_BYTES];
    std::size_t inputLeft = 0;
    std::size_t offset = 0;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
    bool failed = false;
    while (true) {
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
            if (offset >= size) {
                failed = true;  // the stream ended early
                break;
            }
            inputLeft = std::min(BUFFER_BYTES, size - offset);
        }
        const std::uint8_t* next = data + offset;
        const std::size_t before = inputLeft;
        std::size_t outLeft = BUFFER_BYTES;
        std::uint8_t* out = buffer;
        result = BrotliDecoderDecompressStream(state, &inputLeft, &next, &outLeft, &out, nullptr);
        offset += before - inputLeft;
        output.insert(output.end(), buffer, out);
        if (output.size() > expectedSize || result == BROTLI_DECODER_RESULT_ERROR) {
            failed = true;
            break;
        }
        if (result == BROTLI_DECODER_RESULT_SUCCESS)
            break;
    }
    BrotliDecoderDestroyInstance(state);
    if (failed || output.size() != expectedSize)
        return std::nullopt;
    return output;
}

EmbeddedAssetTable::EmbeddedAssetTable(std::vector<EmbeddedAsset> entries)
    : _entries(std::move(entries)) {
    std::sort(_entries.begin(), _entries.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
}

EmbeddedAssetTable EmbeddedAssetTable::builtIn() {
    return EmbeddedAssetTable(builtInAssetEntries());
}

std::size_t EmbeddedAssetTable::decodeCount() {
    return g_decodes.load();
}

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view key) const {
    const auto it =
        std::lower_bound(_entries.begin(), _entries.end(), key,
                         [](const EmbeddedAsset& a, std::string_view k) { return a.path < k; });
    return it != _entries.end() && it->path == key ? &*it : nullptr;
}

bool EmbeddedAssetTable::contains(std::string_view key) const {
    return find(key) != nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
    const EmbeddedAsset* entry = find(key);
    if (!entry)
        return std::nullopt;
    return decodeBrotli(entry->data, entry->size, entry->decodedSize);
}

}  // namespace tevro
