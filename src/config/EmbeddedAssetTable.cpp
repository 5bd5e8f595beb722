// Lookup and on-request decoding of the embedded files.
#include "config/EmbeddedAssetTable.h"

#include <algorithm>

namespace tevro {

// The sort is what makes the binary search in find() valid. Entries refer to their path and bytes
// without owning them, so both must outlive the table.
EmbeddedAssetTable::EmbeddedAssetTable(std::vector<EmbeddedAsset> entries)
    : _entries(std::move(entries)) {
    std::sort(_entries.begin(), _entries.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
}

EmbeddedAssetTable EmbeddedAssetTable::builtIn() {
    return {};
}

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view key) const {
    const auto it =
        std::lower_bound(_entries.begin(), _entries.end(), key,
                         [](const EmbeddedAsset& a, std::string_view k) { return a.path < k; });
    // The search stops at the first path not below the key, which for an absent key is a different
    // entry or the end; hence both tests. The pointer refers into _entries.
    return it != _entries.end() && it->path == key ? &*it : nullptr;
}

bool EmbeddedAssetTable::contains(std::string_view key) const {
    return find(key) != nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
    const EmbeddedAsset* entry = find(key);
    if (!entry)
        return std::nullopt;
    return std::vector<std::uint8_t>(entry->data, entry->data + entry->size);
}

}  // namespace tevro
