// The backup usage row.
#include "app/online/backupUsage.h"

#include <algorithm>
#include <cmath>

#include "core/project/runAutoSave.h"

namespace tevro {

// Sums the sizes, counting negative ones as zero, and describes the sum as text, a whole
// percentage capped at 100 and a warning flag.
BackupUsage backupUsage(const std::vector<std::int64_t>& sizes, int limitMb) {
    double used = 0;
    for (const std::int64_t size : sizes) {
        used += size > 0 ? double(size) : 0.0;
    }
    BackupUsage usage;
    usage.used = formatFileSize(used);
    usage.limit = std::to_string(limitMb) + " MB";
    if (limitMb > 0) {
        const double share = std::min(1.0, used / (double(limitMb) * 1024.0 * 1024.0));
        usage.percent = int(std::lround(100.0 * share));
    }
    // Tests the rounded figure: 179.5 MB of 200 is 89.75 %, and warns.
    usage.warning = usage.percent >= 90;
    return usage;
}

}  // namespace tevro
