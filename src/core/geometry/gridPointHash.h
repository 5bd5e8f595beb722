// The hash of the integer grid points that mesh passes match positions by
// (1 cm cells, 1e-4 corners), for hashed maps over large meshes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tevro {

using GridPoint = std::array<std::int64_t, 3>;

struct GridPointHash {
    std::size_t operator()(const GridPoint& point) const noexcept {
        // Each coordinate through the finaliser of SplitMix64: points one grid
        // step apart land far apart.
        std::uint64_t h = 0;
        for (const std::int64_t v : point) {
            h += static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull;
            h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
            h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
            h ^= h >> 31;
        }
        return static_cast<std::size_t>(h);
    }
};

}  // namespace tevro
