// Area capture without a view: the rectangle on the drawing buffer, the logo's
// size and place, the luminance that picks the logo, and the picture composed
// from a stand-in frame.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <map>
#include <set>

#include "app/scene/captureImage.h"
#include "core/geometry/AssetSource.h"
#include "support/core/capturedLog.h"

namespace tevro::scene {
namespace {

TEST(AreaCapture, TheRectangleMapsOntoTheBufferAndIsCutToIt) {
    struct Case {
        const char* name;
        QRectF rect;
        QSizeF logical;
        QSize buffer;
        std::optional<QRect> expected;
    };
    const Case cases[] = {
        {"same size", {10, 20, 30, 40}, {640, 480}, {640, 480}, QRect(10, 20, 30, 40)},
        {"pixel ratio 2", {10, 20, 100, 50}, {320, 240}, {640, 480}, QRect(20, 40, 200, 100)},
        {"ratio 0.75 rounds", {10, 10, 11, 11}, {400, 400}, {300, 300}, QRect(8, 8, 8, 8)},
        {"beyond the right and bottom", {600, 400, 100, 200}, {640, 480}, {640, 480},
         QRect(600, 400, 40, 80)},
        {"above and left of the view", {-50, -30, 100, 60}, {640, 480}, {640, 480},
         QRect(0, 0, 50, 30)},
        {"wholly outside", {700, 10, 20, 20}, {640, 480}, {640, 480}, std::nullopt},
        {"no width", {10, 10, 0, 20}, {640, 480}, {640, 480}, std::nullopt},
        {"no view", {10, 10, 20, 20}, {0, 0}, {640, 480}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapCaptureRect(c.rect, c.logical, c.buffer), c.expected) << c.name;
    }
}

TEST(AreaCapture, TheLogoTakesItsShareOfTheWidthWithinItsBounds) {
    struct Case {
        QSize picture;
        std::optional<QRect> expected;
    };
    // The logo is 836 x 256, as the program's.
    const Case cases[] = {
        // 22 % of 400 is 88: raised to 96 px, 6 px from the edges.
        {{400, 300}, QRect(400 - 96 - 6, 300 - 29 - 6, 96, 29)},
        // 22 % of 2000 is 440: capped at 320 px, 16 px from the edges.
        {{2000, 1000}, QRect(2000 - 320 - 16, 1000 - 98 - 16, 320, 98)},
        // Half of 90 is 45, below 48: none.
        {{90, 300}, std::nullopt},
        // 96 wide needs 29.4 px: more than half of 50 is too tall.
        {{400, 50}, std::nullopt},
        {{400, 60}, QRect(298, 60 - 29 - 6, 96, 29)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeCaptureLogo(c.picture, {836, 256}), c.expected) << c.picture.width();
    }
    EXPECT_EQ(placeCaptureLogo({400, 300}, {0, 256}), std::nullopt);
}

TEST(AreaCapture, MeanLuminanceSamplesEveryFourthPixelAndPicksTheLogo) {
    // Pixels 0 and 4 are taken: white and black average to half of 255.
    std::vector<std::uint8_t> rgba(6 * 4, 0);
    for (int i = 0; i < 4; ++i) {
        rgba[std::size_t(i)] = 255;
    }
    for (int i = 4; i < 16; ++i) {
        rgba[std::size_t(i)] = 255;  // pixels 1..3, never sampled
    }
    EXPECT_NEAR(meanLuminance(rgba.data(), 6), 127.5, 1e-9);
    EXPECT_EQ(meanLuminance(rgba.data(), 0), 255);
    const std::uint8_t green[4] = {0, 255, 0, 255};
    EXPECT_NEAR(meanLuminance(green, 1), 0.7152 * 255, 1e-9);

    EXPECT_STREQ(captureLogoFor(128), "/v4-main-logo-w.png");
    EXPECT_STREQ(captureLogoFor(127.9), "/v4-main-logo-b.png");
}

// Logos as plain coloured pictures: the one for bright pictures is green, the
// one for dark pictures magenta. Listed paths fail, and each read is counted.
class LogoFiles : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        ++reads[path];
        if (failing.count(path)) {
            return std::nullopt;
        }
        QImage logo(836, 256, QImage::Format_RGBA8888);
        logo.fill(path == CAPTURE_LOGO_BRIGHT ? QColor(0, 255, 0) : QColor(255, 0, 255));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        return std::vector<std::uint8_t>(png.begin(), png.end());
    }
    std::map<std::string, int> reads;
    std::set<std::string> failing;
};

// A view whose frames are one colour, at twice its logical size.
struct FakeView {
    QColor colour{230, 230, 230};
    int frames = 0;
    CaptureCanvas canvas() {
        CaptureCanvas c;
        c.logicalSize = {400, 300};
        c.bufferSize = {800, 600};
        c.renderFrame = [this] {
            ++frames;
            QImage frame(800, 600, QImage::Format_RGBA8888);
            frame.fill(colour);
            // A mark to find where the cut began.
            frame.setPixelColor(200, 100, QColor(255, 0, 0));
            return frame;
        };
        return c;
    }
};

class AreaCaptureCompose : public ::testing::Test {
  protected:
    LogoFiles files;
    CaptureLogos logos{files};
    FakeView view;
    test::CapturedLog log;
};

TEST_F(AreaCaptureCompose, CutsTheAreaAtTheBuffersScaleAndStampsTheLogoForItsBrightness) {
    const CaptureCanvas canvas = view.canvas();
    CapturedPicture light = composeCapture({100, 50, 200, 100}, &canvas, logos);
    ASSERT_TRUE(light.error.empty()) << light.error;
    EXPECT_EQ(light.picture.size(), QSize(400, 200));
    EXPECT_EQ(light.picture.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(light.logo, CAPTURE_LOGO_BRIGHT);
    const QRect place = *placeCaptureLogo({400, 200}, {836, 256});
    // Drawn at 0.9 over the light grey.
    const QColor stamped = light.picture.pixelColor(place.center());
    EXPECT_NEAR(stamped.green(), 253, 2);
    EXPECT_NEAR(stamped.red(), 23, 2);

    view.colour = QColor(30, 20, 20);
    const CapturedPicture dark = composeCapture({100, 50, 200, 100}, &canvas, logos);
    EXPECT_EQ(dark.logo, CAPTURE_LOGO_DARK);
    EXPECT_GT(dark.picture.pixelColor(place.center()).blue(), 200);
    // Each logo file was read once over both captures.
    EXPECT_EQ(files.reads[CAPTURE_LOGO_BRIGHT], 1);
    EXPECT_EQ(files.reads[CAPTURE_LOGO_DARK], 1);
}

TEST_F(AreaCaptureCompose, APictureTooNarrowForTheLogoGoesWithoutOne) {
    const CaptureCanvas canvas = view.canvas();
    const CapturedPicture narrow = composeCapture({0, 0, 45, 200}, &canvas, logos);
    ASSERT_TRUE(narrow.error.empty());
    EXPECT_EQ(narrow.picture.size(), QSize(90, 400));
    EXPECT_TRUE(narrow.logo.empty());
    EXPECT_EQ(narrow.picture.pixelColor(80, 390), QColor(230, 230, 230));
}

TEST_F(AreaCaptureCompose, FailuresNameTheirReasonAndDrawNothingNeedlessly) {
    EXPECT_EQ(composeCapture({0, 0, 10, 10}, nullptr, logos).error, "renderer not ready");
    const CaptureCanvas canvas = view.canvas();
    EXPECT_EQ(composeCapture({500, 10, 20, 20}, &canvas, logos).error, "empty capture area");
    EXPECT_EQ(view.frames, 0);
    CaptureCanvas blank = canvas;
    blank.renderFrame = [] { return QImage(); };
    EXPECT_EQ(composeCapture({0, 0, 10, 10}, &blank, logos).error, "renderer not ready");
}

TEST_F(AreaCaptureCompose, ALogoThatFailedToLoadIsTriedAgainAtTheNextCapture) {
    const CaptureCanvas canvas = view.canvas();
    files.failing.insert(CAPTURE_LOGO_BRIGHT);
    const CapturedPicture without = composeCapture({0, 0, 200, 150}, &canvas, logos);
    ASSERT_TRUE(without.error.empty()) << "a missing logo never fails the capture";
    EXPECT_TRUE(without.logo.empty());
    EXPECT_TRUE(log.saw("[captureImage] logo compose skipped:"));
    files.failing.clear();
    const CapturedPicture with = composeCapture({0, 0, 200, 150}, &canvas, logos);
    EXPECT_EQ(with.logo, CAPTURE_LOGO_BRIGHT);
    EXPECT_EQ(files.reads[CAPTURE_LOGO_BRIGHT], 2);
}

TEST_F(AreaCaptureCompose, AFailingDarkLogoLeavesThePictureUnstamped) {
    view.colour = QColor(10, 10, 10);
    files.failing.insert(CAPTURE_LOGO_DARK);
    const CaptureCanvas canvas = view.canvas();
    const CapturedPicture picture = composeCapture({0, 0, 200, 150}, &canvas, logos);
    ASSERT_TRUE(picture.error.empty());
    EXPECT_TRUE(picture.logo.empty());
    const QRect place = *placeCaptureLogo({400, 300}, {836, 256});
    EXPECT_EQ(picture.picture.pixelColor(place.center()), QColor(10, 10, 10));
}

}  // namespace
}  // namespace tevro::scene
