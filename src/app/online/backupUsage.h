// The usage row under the backup tiles: the sizes' sum against the autosave
// limit, and whether the bar is drawn in the warning colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevro {

struct BackupUsage {
    std::string used;   // the sum in the size format of the tiles
    std::string limit;  // "{limit} MB"
    int percent = 0;    // 0..100; 0 when the limit is 0
    bool warning = false;  // from 90 % on
};

BackupUsage backupUsage(const std::vector<std::int64_t>& sizes, int limitMb);

}  // namespace tevro
