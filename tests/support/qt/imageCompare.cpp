/*
 * Judges a drawn picture against a stored golden, whole or in one region. Both public matchers
 * lead to one routine that saves the actual picture first, then either rewrites the golden or
 * loads it, checks sizes and region, and has the cropped areas compared channel by channel. The
 * pixel count that comes back is held against the profile's budget. Apart from a match, every
 * outcome is a failure with its own message, the rewriting of a golden included.
 */
#include "support/qt/imageCompare.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "support/core/testPaths.h"

namespace tevro::test {

// Pictures of different size come back with sameSize false and all figures at zero, so a caller
// must look at sameSize, or check the sizes first, before reading pixelsOver as a match.
ImageDiff compareImages(const QImage& actual, const QImage& expected, int tolerance) {
    ImageDiff diff;
    if (actual.size() != expected.size()) {
        return diff;
    }
    diff.sameSize = true;
    // One common format gives both pictures four bytes per pixel in the same order, whatever they
    // were loaded or drawn as. Alpha counts like a colour.
    const QImage a = actual.convertToFormat(QImage::Format_RGBA8888);
    const QImage e = expected.convertToFormat(QImage::Format_RGBA8888);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pe = e.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // A pixel counts once, by its worst channel: deltas of 2, 5, 0 and 0 at tolerance 3
            // add one to pixelsOver and 7 to the sum.
            int pixelMax = 0;
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(int(pa[x * 4 + c]) - int(pe[x * 4 + c]));
                pixelMax = std::max(pixelMax, d);
                sum += d;
            }
            diff.maxChannelDelta = std::max(diff.maxChannelDelta, pixelMax);
            if (pixelMax > tolerance) {
                ++diff.pixelsOver;
            }
        }
    }
    diff.meanChannelDelta = sum / (double(a.width()) * a.height() * 4);
    return diff;
}

namespace {

::testing::AssertionResult compareWithGolden(const QImage& actual, const QString& golden,
                                             const std::optional<QRect>& region,
                                             const GoldenProfile& profile) {
    const QString goldenPath = QString::fromStdString((sourceRoot() / golden.toStdString()).string());
    // Only the file name of the golden is kept here, so goldens in different folders need
    // different names if both actual pictures are to remain.
    const QString actualPath = QString::fromStdString(
        (artifactDir() / QFileInfo(golden).fileName().toStdString()).string());
    // Saved ahead of the checks, so that the picture is there to look at whichever of them fails.
    actual.save(actualPath);
    if (qEnvironmentVariableIntValue("TEVRO_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(QFileInfo(goldenPath).absolutePath());
        if (!actual.save(goldenPath)) {
            return ::testing::AssertionFailure()
                   << "could not write the golden " << goldenPath.toStdString();
        }
        return ::testing::AssertionFailure() << "golden rewritten: " << goldenPath.toStdString()
                                             << " (nothing was compared; run again without "
                                                "TEVRO_UPDATE_GOLDENS)";
    }
    // The image is null when the file is missing and also when it cannot be decoded.
    QImage expected(goldenPath);
    if (expected.isNull()) {
        return ::testing::AssertionFailure() << "no golden at " << goldenPath.toStdString()
                                             << " (actual image at " << actualPath.toStdString() << ")";
    }
    // The whole pictures are measured before cropping: two crops of one area have equal sizes and
    // would hide the difference.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << " but golden is "
               << expected.width() << "x" << expected.height();
    }
    const QRect area = region.value_or(actual.rect());
    // An empty area has no pixel that could exceed the budget and would match anything;
    // QImage::copy would fill an area beyond the edge with blank pixels.
    if (!actual.rect().contains(area) || area.isEmpty()) {
        return ::testing::AssertionFailure() << "region outside the picture";
    }
    const ImageDiff d = compareImages(actual.copy(area), expected.copy(area), profile.tolerance);
    // The budget itself still passes: with maxPixelsOver at 150, 150 pixels match and 151 fail.
    if (d.pixelsOver > profile.maxPixelsOver) {
        return ::testing::AssertionFailure()
               << d.pixelsOver << " pixels differ by more than " << profile.tolerance
               << " (max delta " << d.maxChannelDelta << ", budget " << profile.maxPixelsOver
               << "); actual image at " << actualPath.toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult matchesGolden(const QImage& actual, const QString& golden,
                                         const GoldenProfile& profile) {
    return compareWithGolden(actual, golden, std::nullopt, profile);
}

::testing::AssertionResult matchesGoldenIn(const QImage& actual, const QString& golden,
                                           const QRect& region, const GoldenProfile& profile) {
    return compareWithGolden(actual, golden, region, profile);
}

}  // namespace tevro::test
