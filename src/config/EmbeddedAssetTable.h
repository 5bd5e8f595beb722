// The interface files compiled into the program, stored brotli-compressed
// under their request paths and decoded only when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct EmbeddedAsset {
    std::string_view path;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t decodedSize = 0;
};

class EmbeddedAssetTable {
  public:
    EmbeddedAssetTable() = default;
    explicit EmbeddedAssetTable(std::vector<EmbeddedAsset> entries);

    // The table built into this program.
    static EmbeddedAssetTable builtIn();

    // The decoded file at exactly this key, or nothing when absent or damaged.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
    bool contains(std::string_view key) const;
    std::size_t size() const { return _entries.size(); }
    const std::vector<EmbeddedAsset>& entries() const { return _entries; }

  private:
    const EmbeddedAsset* find(std::string_view key) const;

    std::vector<EmbeddedAsset> _entries;  // sorted by path
};

}  // namespace tevro
