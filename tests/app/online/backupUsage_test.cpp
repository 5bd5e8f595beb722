// The backup usage bar and its warning colour.
#include <gtest/gtest.h>

#include "app/online/backupUsage.h"

namespace tevro {
namespace {

TEST(BackupUsage, ShareOfTheLimitAndTheWarningFromNinetyPercent) {
    constexpr std::int64_t MB = 1024 * 1024;
    struct Case {
        std::vector<std::int64_t> sizes;
        int limitMb;
        int percent;
        bool warning;
        const char* used;
    };
    // 60 + 35 MB of 100 gives 95 percent. 89 and 90 sit on either side of the warning threshold.
    // 300 of 100 stops at 100 percent while the text still says 300.0 MB. A limit of 0 gives 0
    // percent instead of a division by zero. The negative size is left out of the sum: 512 B, not
    // 508.
    const Case cases[] = {
        {{60 * MB, 35 * MB}, 100, 95, true, "95.0 MB"},
        {{89 * MB}, 100, 89, false, "89.0 MB"},
        {{90 * MB}, 100, 90, true, "90.0 MB"},
        {{300 * MB}, 100, 100, true, "300.0 MB"},
        {{5 * MB}, 0, 0, false, "5.0 MB"},
        {{-4, 0, 512}, 100, 0, false, "512 B"},
    };
    for (const Case& c : cases) {
        const BackupUsage usage = backupUsage(c.sizes, c.limitMb);
        EXPECT_EQ(usage.percent, c.percent) << c.used;
        EXPECT_EQ(usage.warning, c.warning) << c.used;
        EXPECT_EQ(usage.used, c.used);
        EXPECT_EQ(usage.limit, std::to_string(c.limitMb) + " MB");
    }
}

}  // namespace
}  // namespace tevro
