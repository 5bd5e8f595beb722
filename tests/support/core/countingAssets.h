// A stand-in for the program's files in texture tests: every path has a file
// (its bytes are the path) unless listed as missing, and each read is counted,
// from any thread.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "core/geometry/AssetSource.h"

namespace tevro::test {

class CountingAssets : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        std::lock_guard lock(_mutex);
        ++reads[path];
        if (missing.count(path)) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(path.begin(), path.end());
    }
    std::map<std::string, int> reads;
    std::set<std::string> missing;

  private:
    std::mutex _mutex;
};

}  // namespace tevro::test
