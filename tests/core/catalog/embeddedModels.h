// The part models the build wrote, read from their folder as the program
// reads them from its asset table.
#pragma once

#include "core/catalog/dmeshResolver.h"
#include "core/geometry/AssetSource.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tevro::test {

class BuiltModelFolder : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        static constexpr std::string_view PREFIX = "/mesh/";
        if (path.rfind(PREFIX, 0) != 0) {
            return std::nullopt;
        }
        std::ifstream in(std::filesystem::path(TEVRO_DMESH_DIR) / path.substr(PREFIX.size()),
                         std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

// Makes the built models the program's embedded ones for this test run.
inline void useBuiltModels() {
    static BuiltModelFolder folder;
    setDmeshAssetSource(&folder);
}

}  // namespace tevro::test
