// Golden-image comparison for render and widget tests.
#pragma once

#include <QImage>
#include <QRect>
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

// How far a picture may stray from its golden and still match: a channel tolerance
// for the noise of the way it is drawn, and a budget of pixels past that tolerance.
// A test whose picture shows a feature of a known size gives a budget below that
// size, so that the picture without the feature cannot pass.
struct GoldenProfile {
    int tolerance = 0;
    int maxPixelsOver = 0;
    constexpr GoldenProfile withBudget(int pixels) const { return {tolerance, pixels}; }
};

// Flat colours drawn by the renderer itself, without text: llvmpipe rounds a shade or
// an edge pixel differently between builds by a level or two, nothing more.
inline constexpr GoldenProfile RENDER_PICTURE{3, 150};
// Widgets drawn by Qt's raster engine: glyph edges move by a few levels between
// FreeType and Qt builds; the budget holds a few glyphs' worth of edge pixels.
inline constexpr GoldenProfile WIDGET_PICTURE{8, 150};
// The 3D view on llvmpipe: lit and shadowed surfaces, multisampled edges and the
// painter's labels over them differ by up to a tenth of the range along edges.
inline constexpr GoldenProfile VIEW_PICTURE{24, 400};
// A PDF page rendered back to pixels (about 1.6 px per mm): the rasteriser's hinting
// of the embedded fonts moves whole glyph edges, so tables are asserted as figures
// and the picture holds the layout only.
inline constexpr GoldenProfile PDF_PAGE{40, 400};

// Compares with tests/<golden>; writes the actual image beside the artefacts so that
// a person can look at it. Passes when at most profile.maxPixelsOver pixels differ by
// more than profile.tolerance. With TEVRO_UPDATE_GOLDENS=1 the golden is (re)written
// and the check fails, naming the file written, so that a run with the variable left
// set cannot pass.
::testing::AssertionResult matchesGolden(const QImage& actual, const QString& golden,
                                         const GoldenProfile& profile);
// The same over one region of the picture (in the picture's pixels), for a test that
// names a feature drawn there.
::testing::AssertionResult matchesGoldenIn(const QImage& actual, const QString& golden,
                                           const QRect& region, const GoldenProfile& profile);

}  // namespace tevro::test
