// The video export dialog's settings: defaults, sizes, clamping, the format
// prediction against the real encoders, and the slide length estimate.
#include <gtest/gtest.h>

#include "app/motion/mp4ExportSettings.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Checks the plain functions and the settings record behind the export dialog, with no widget
// involved. The opening values depend on the number of slides, and sizeInUse() and durationSec()
// then work out from the current fields what would be recorded.
TEST(Mp4ExportSettingsTest, OpeningValuesAndSizeInUse) {
    const Mp4ExportSettings empty = mp4ExportSettingsOnOpening(0);
    EXPECT_EQ(empty.source, VideoSource::Turntable);
    EXPECT_EQ(mp4ExportSettingsOnOpening(2).source, VideoSource::Slides);
    EXPECT_EQ(empty.fps, 60);
    EXPECT_EQ(empty.mbitPerSec, 8);
    EXPECT_EQ(empty.durationSec(), 6);
    EXPECT_EQ(empty.sizeInUse(), std::make_pair(1280, 720));
    Mp4ExportSettings s = empty;
    s.sizeId = "reels";
    EXPECT_EQ(s.sizeInUse(), std::make_pair(720, 1280));
    // An unknown id does not fail; it gives the opening size of 1280×720.
    s.sizeId = "nonsense";
    EXPECT_EQ(s.sizeInUse(), std::make_pair(1280, 720));
    s.sizeId = "custom";
    s.customWidth = 1001;
    // Only the width was set, so the height is the custom height's opening value.
    EXPECT_EQ(s.sizeInUse(), std::make_pair(1001, 720));
    s.customDuration = true;
    EXPECT_EQ(s.durationSec(), 15);
}

TEST(Mp4ExportSettingsTest, TypedValuesClampToTheirRange) {
    EXPECT_EQ(clampCustomDuration(70), 60);
    EXPECT_EQ(clampCustomDuration(0), 1);
    // The bounds for a side are 64 and 1920.
    EXPECT_EQ(clampCustomSize(20), 64);
    EXPECT_EQ(clampCustomSize(5000), 1920);
    EXPECT_EQ(clampCustomSize(720), 720);
}

TEST(Mp4ExportSettingsTest, FormatPredictionFollowsTheCodecChoice) {
    EXPECT_EQ(predictVideoFormat(1920, 1080, 60), PredictedVideoFormat::Webm);
    EXPECT_EQ(predictVideoFormat(1920, 1080, 30), PredictedVideoFormat::Mp4);
    EXPECT_EQ(predictVideoFormat(1920, 1920, 60), PredictedVideoFormat::Webm);
    EXPECT_EQ(predictVideoFormat(1920, 1920, 30), PredictedVideoFormat::Webm);
    EXPECT_EQ(predictVideoFormat(1, 720, 30), PredictedVideoFormat::Unknown);
    // The last argument replaces the check for a usable encoder. When it refuses everything,
    // neither format can be promised.
    EXPECT_EQ(predictVideoFormat(640, 360, 30, [](auto&&...) { return false; }),
              PredictedVideoFormat::Unknown);
}

TEST(Mp4ExportSettingsTest, SlideLengthEstimate) {
    I18n::getInstance().setLanguage("en");
    // 3 × 2 + 3 × 1.5 = 10.5, one transition for each slide.
    EXPECT_EQ(slideLengthEstimate(3, 2, 1.5, false), "3 slides × 2s + 4.5s transitions ≈ 10.5s");
    EXPECT_EQ(slideLengthEstimate(3, 2, 1.5, true), "Varies with motion length");
}

}  // namespace
}  // namespace tevro
