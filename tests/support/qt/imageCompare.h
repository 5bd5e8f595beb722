// Golden-image comparison for render and widget tests.
#pragma once

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace tevro::test {

struct ImageDiff {
    bool sameSize = false;
    int maxChannelDelta = 0;     // largest difference of one channel, 0..255
    double meanChannelDelta = 0; // mean over all channels of all pixels
    int pixelsOver = 0;          // pixels with a channel further apart than the tolerance
};

ImageDiff compareImages(const QImage& actual, const QImage& expected, int tolerance);

// Compares with tests/<golden>; writes the actual image beside the artefacts so that
// a person can look at it. With TEVRO_UPDATE_GOLDENS=1 the golden is (re)written.
// Passes when at most maxPixelsOver pixels differ by more than tolerance.
::testing::AssertionResult matchesGolden(const QImage& actual, const QString& golden,
                                         int tolerance, int maxPixelsOver);

}  // namespace tevro::test
