// Where loaders get the files the program ships (textures, fonts): a request
// path such as "/textures/texRough.bmp" in, the file's bytes out. The embedded
// asset table implements it in the program, a fake in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The whole file, or nothing when there is no such file or it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& path) = 0;
};

}  // namespace tevro
