// The codec choice and the encoder without a display: the candidate table, the
// files read back by FFmpeg's demuxer and decoder and by ffprobe, the odd-size crop, abort
// and injected encoder errors leaving nothing behind.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "app/motion/VideoEncoder.h"
#include "app/motion/videoCodec.h"
#include "app/motion/videoRecordErrors.h"
#include "app/motion/videoRecorder.h"
#include "ffprobeVideo.h"
#include "videoReadBack.h"

namespace tevro {
namespace {

// Refuses every candidate, so selectVideoCodec has to walk its whole list and the returned names
// show what it offers and in which order.
std::vector<std::string> triedCodecs(bool preferMp4, int width, int height, double fps) {
    std::vector<std::string> tried;
    selectVideoCodec(preferMp4, width, height, fps,
                     [&](const VideoCodecChoice& choice, int, int, int bits, double) {
                         // No bit rate is passed in above, so this is the value that
                         // selectVideoCodec fills in by itself.
                         EXPECT_EQ(bits, 4000000);
                         tried.push_back(choice.codec);
                         return false;
                     });
    return tried;
}

// In these codec strings 64, 4D and 42 stand for the H.264 profiles High, Main and Baseline, and
// the last two hex digits are ten times the level: 28 is 40, level 4.0. All fitting levels of one
// profile come before the next profile, and VP9 closes the list.
TEST(VideoCodecTest, CandidatesFollowProfilesThenFittingLevelsThenVp9) {
    struct Case {
        bool preferMp4;
        int width, height;
        double fps;
        std::vector<std::string> tried;
    };
    // H.264 counts in blocks of 16 × 16. Levels 4.0 and 4.1 allow 8192 blocks a picture and 245760
    // a second. 1280 × 720 has 3600, or 216000 a second at 60, and fits. 1920 × 1080 has 8160, or
    // 489600 at 60, too many a second. 1920 × 1920 has 14400, too many for one picture at any
    // rate, which leaves VP9 alone.
    const std::vector<Case> cases = {
        {true, 1280, 720, 60,
         {"avc1.640028", "avc1.640029", "avc1.4D0028", "avc1.4D0029", "avc1.420028",
          "avc1.420029", "vp09.00.10.08"}},
        {true, 1920, 1080, 60, {"vp09.00.10.08"}},
        {true, 1920, 1920, 60, {"vp09.00.10.08"}},
        {true, 1920, 1920, 30, {"vp09.00.10.08"}},
        {false, 640, 360, 30, {"vp09.00.10.08"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(triedCodecs(c.preferMp4, c.width, c.height, c.fps), c.tried)
            << c.width << "x" << c.height << "@" << c.fps;
    // Half the rate brings full HD back under the limit: 8160 × 30 = 244800 blocks a second, just
    // within level 4.0.
    const std::vector<std::string> fullHd30 = triedCodecs(true, 1920, 1080, 30);
    ASSERT_FALSE(fullHd30.empty());
    EXPECT_EQ(fullHd30.front(), "avc1.640028");
    // The small picture needs 920 × 30 = 27600 blocks a second, so a level as low as 3.0 (1E)
    // comes first.
    EXPECT_EQ(triedCodecs(true, 640, 360, 30).front(), "avc1.64001E");
}

// The probe throws for each High candidate, so the choice falls to the first Main one. 720p at 30
// needs 108000 blocks a second, exactly what level 3.1 (1F) allows.
TEST(VideoCodecTest, FirstAcceptedWinsAndAThrowingProbeRefuses) {
    const auto choice = selectVideoCodec(true, 1280, 720, 30,
                                         [](const VideoCodecChoice& c, int, int, int, double) {
                                             // An int is thrown, not a std::exception, so the
                                             // selection must catch anything a probe may throw.
                                             if (c.codec.starts_with("avc1.64")) throw 1;
                                             return true;
                                         });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->codec, "avc1.4D001F");
    EXPECT_EQ(choice->container, "mp4");
    EXPECT_EQ(choice->muxerCodec, "avc");
    // With every candidate refused, VP9 included, the result is an empty optional.
    EXPECT_FALSE(selectVideoCodec(true, 64, 64, 30, [](auto&&...) { return false; }));
}

// No probe is passed here, so the answer depends on the encoders present on the machine. Full HD
// at 60 shows that preferMp4 is a wish: with no fitting H.264 level the choice is WebM.
TEST(VideoCodecTest, RealEncodersOpenWhereTheTableSays) {
    ASSERT_TRUE(videoRecordingAvailable());
    const auto hd = selectVideoCodec(true, 1280, 720, 60);
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->codec, "avc1.640028");
    const auto fullHd60 = selectVideoCodec(true, 1920, 1080, 60);
    ASSERT_TRUE(fullHd60);
    EXPECT_EQ(fullHd60->container, "webm");
    EXPECT_EQ(fullHd60->muxerCodec, "vp9");
}

// A moving gradient so the encoder has real work.
QImage syntheticFrame(int width, int height, int index) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The hue moves by 3 degrees a frame and repeats after 120; the black bar moves by 7 pixels
    // and wraps at the right edge. Neighbouring frames therefore always differ, and a given index
    // always yields the same picture.
    painter.fillRect(image.rect(), QColor::fromHsv((index * 3) % 360, 120, 230));
    painter.fillRect((index * 7) % width, height / 3, width / 8, height / 3, Qt::black);
    return image;
}

// The same video twice: bytes for checks on the raw container, path for FFmpeg and ffprobe, which
// read from a file.
struct EncodeRun {
    QByteArray bytes;
    QString path;
};

class VideoEncoderTest : public ::testing::Test {
  protected:
    // Finished files go here and not into scratch, where scratchEmpty would count them as
    // leftovers.
    QTemporaryDir work;
    QTemporaryDir scratch;  // the encoder's temporaries only

    // The name only decides whether MP4 is preferred: anything but "vp9" asks for it. The size and
    // rate still rule, so "h264" with 1920 × 1080 at 60 would come back as a WebM choice.
    VideoEncoderSettings settings(const char* codec, int width, int height, double fps) {
        const auto choice = selectVideoCodec(std::string(codec) != "vp9", width, height, fps);
        EXPECT_TRUE(choice);
        VideoEncoderSettings s;
        // EXPECT_TRUE reports a missing choice but does not stop the function, and ASSERT cannot
        // be used where a value is returned, so an empty optional must not be dereferenced here.
        s.choice = choice.value_or(VideoCodecChoice{});
        s.width = width;
        s.height = height;
        s.fps = fps;
        s.bitsPerSec = 4000000;
        s.tempDirectory = scratch.path();
        return s;
    }
    // Runs one whole encode: frames in index order, finish for the bytes, then a copy on disk for
    // the readers. The pictures are drawn at the size in the settings because the encoder refuses
    // others.
    EncodeRun encode(VideoEncoderSettings s, int frames) {
        VideoEncoder encoder(s);
        for (int i = 0; i < frames; ++i) encoder.addFrame(syntheticFrame(s.width, s.height, i));
        EncodeRun run{encoder.finish(), {}};
        run.path = test::writeVideo(work.path(), run.bytes, "out." + QString::fromStdString(s.choice.container));
        return run;
    }
    bool scratchEmpty() const { return QDir(scratch.path()).isEmpty(); }
};

TEST_F(VideoEncoderTest, Mp4OfHdAt60ReadsBackAsH264HighWithItsIndexFirst) {
    const EncodeRun run = encode(settings("h264", 1280, 720, 60), 360);
    const test::VideoFacts facts = test::readVideo(run.path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.codecName, "h264");
    EXPECT_EQ(facts.profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(facts.width, 1280);
    EXPECT_EQ(facts.height, 720);
    EXPECT_EQ(facts.packets, 360);
    EXPECT_EQ(facts.decodedFrames, 360);
    EXPECT_TRUE(facts.firstIsKey);
    EXPECT_EQ(facts.colorSpace, AVCOL_SPC_BT709);
    EXPECT_NEAR(facts.frameRate, 60, 0.01);
    // A missing frame would show as a gap of 1/30 s; the two microseconds of tolerance only leave
    // room for rounded timestamps.
    for (std::size_t i = 1; i < facts.dtsSec.size(); ++i)
        ASSERT_NEAR(facts.dtsSec[i] - facts.dtsSec[i - 1], 1.0 / 60, 2e-6) << i;
    const std::vector<std::string> boxes = test::topLevelBoxes(run.bytes);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    // The index (moov) stands before the picture data (mdat), so a player can start before it has
    // the whole file. The two iterators point into one vector, which lets them be compared as
    // positions.
    EXPECT_LT(moov, mdat);
    EXPECT_TRUE(scratchEmpty());

    // A second reading by a separate program, so that a mistake in readVideo cannot confirm
    // itself.
    const test::ProbedVideo probed = test::probeVideo(run.path);
    ASSERT_TRUE(probed.read) << probed.error.toStdString();
    EXPECT_EQ(probed.codecName, "h264");
    EXPECT_EQ(probed.profile, "High");
    EXPECT_EQ(probed.width, 1280);
    EXPECT_EQ(probed.height, 720);
    EXPECT_EQ(probed.frames, 360);
    EXPECT_TRUE(probed.firstIsKey);
    ASSERT_EQ(probed.frameDurationsSec.size(), 360u);
    for (std::size_t i = 0; i < probed.frameDurationsSec.size(); ++i)
        ASSERT_NEAR(probed.frameDurationsSec[i], 1.0 / 60, 1e-5) << i;
}

TEST_F(VideoEncoderTest, WebmOfFullHdAt60ReadsBackAsVp9) {
    const VideoEncoderSettings s = settings("vp9", 1920, 1080, 60);
    // Checked before encoding: the file's extension and the checks below rest on this choice.
    EXPECT_EQ(s.choice.container, "webm");
    const EncodeRun run = encode(s, 12);
    EXPECT_TRUE(run.bytes.startsWith("\x1A\x45\xDF\xA3"));  // EBML
    const test::VideoFacts facts = test::readVideo(run.path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.codecName, "vp9");
    EXPECT_EQ(facts.width, 1920);
    EXPECT_EQ(facts.height, 1080);
    EXPECT_EQ(facts.decodedFrames, 12);
    EXPECT_TRUE(facts.firstIsKey);
    EXPECT_TRUE(scratchEmpty());

    const test::ProbedVideo probed = test::probeVideo(run.path);
    ASSERT_TRUE(probed.read) << probed.error.toStdString();
    EXPECT_EQ(probed.codecName, "vp9");
    EXPECT_EQ(probed.width, 1920);
    EXPECT_EQ(probed.height, 1080);
    EXPECT_EQ(probed.frames, 12);
}

// Each timestamp is rounded from its own index, not added up from durations: 2/60 s is 33333.3 and
// gives 33333, where two durations of 16667 would give 33334. Rounding errors so never pile up
// over a long video.
TEST(VideoFrameTimingTest, MicrosecondTimestampsAndDurations) {
    EXPECT_EQ(videoFrameTimestampUs(0, 60), 0);
    EXPECT_EQ(videoFrameTimestampUs(1, 60), 16667);
    EXPECT_EQ(videoFrameTimestampUs(2, 60), 33333);
    EXPECT_EQ(videoFrameDurationUs(60), 16667);
    EXPECT_EQ(videoFrameDurationUs(30), 33333);
}

// Allows less than 40 of 255 on each channel for the losses of coding. The colours compared in
// these tests are made of 0 and 255 only, so a swapped channel is far outside. Alpha is ignored.
bool near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

TEST_F(VideoEncoderTest, OddPictureIsCroppedNotRescaledAndKeepsItsCornerMarkers) {
    QImage picture(1001, 601, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Markers in the corners of the kept 1000 × 600; the dropped column and row are black.
    painter.fillRect(0, 0, 32, 32, Qt::red);
    painter.fillRect(1000 - 32, 0, 32, 32, Qt::blue);
    painter.fillRect(0, 600 - 32, 32, 32, Qt::green);
    painter.fillRect(1000 - 32, 600 - 32, 32, 32, QColor(255, 0, 255));
    painter.fillRect(1000, 0, 1, 601, Qt::black);
    painter.fillRect(0, 600, 1001, 1, Qt::black);
    // The painter has to let go of the picture before it is read and cropped.
    painter.end();
    const QImage frame = cropToEvenSize(picture);
    ASSERT_EQ(frame.size(), QSize(1000, 600));

    VideoEncoderSettings s = settings("h264", 1000, 600, 30);
    VideoEncoder encoder(s);
    // The encoder takes pictures of its set size only and does not crop by itself; 1001 × 601
    // against 1000 × 600 is refused. The refusal must leave it usable, as the same encoder gets
    // the real frames next.
    EXPECT_THROW(encoder.addFrame(picture), VideoRecordError);
    for (int i = 0; i < 3; ++i) encoder.addFrame(frame);
    const QByteArray bytes = encoder.finish();
    const test::VideoFacts facts = test::readVideo(test::writeVideo(work.path(), bytes, "odd.mp4"));
    ASSERT_EQ(facts.firstFrame.size(), QSize(1000, 600));
    const QImage& f = facts.firstFrame;
    // The four corner points lie 4 pixels from the edges, well inside the 32-pixel markers (968 to
    // 999 at the right), so colour bleeding at a marker's border does not reach them.
    EXPECT_TRUE(near(f.pixel(4, 4), Qt::red));
    EXPECT_TRUE(near(f.pixel(995, 4), Qt::blue));
    EXPECT_TRUE(near(f.pixel(4, 595), Qt::green));
    EXPECT_TRUE(near(f.pixel(995, 595), QColor(255, 0, 255)));
    EXPECT_TRUE(near(f.pixel(500, 300), Qt::white));
}

// The view's read-back is RGBA and goes to the converter as it is; painted
// frames are BGRA in memory; anything else is converted first. Red and blue
// must not swap on any of these roads.
TEST_F(VideoEncoderTest, EveryPictureLayoutKeepsItsColours) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32,
                                        QImage::Format_RGBA8888, QImage::Format_RGBX8888,
                                        QImage::Format_RGB888}) {
        SCOPED_TRACE(int(format));
        QImage picture(64, 64, format);
        picture.fill(Qt::blue);
        QPainter painter(&picture);
        // Red on the left and blue on the right: swapped channels would exchange the halves, and
        // both checks would fail.
        painter.fillRect(0, 0, 32, 64, Qt::red);
        painter.end();
        VideoEncoder encoder(settings("h264", 64, 64, 30));
        for (int i = 0; i < 3; ++i) encoder.addFrame(picture);
        const test::VideoFacts facts =
            test::readVideo(test::writeVideo(work.path(), encoder.finish(), "layout.mp4"));
        ASSERT_EQ(facts.firstFrame.size(), QSize(64, 64));
        EXPECT_EQ(facts.decodedFrames, 3);
        // The columns 8 and 56 keep away from the border at 32, where coding mixes the two
        // colours.
        EXPECT_TRUE(near(facts.firstFrame.pixel(8, 32), Qt::red));
        EXPECT_TRUE(near(facts.firstFrame.pixel(56, 32), Qt::blue));
    }
}

TEST_F(VideoEncoderTest, DroppedEncoderLeavesNoTemporary) {
    {
        VideoEncoder encoder(settings("h264", 320, 240, 30));
        for (int i = 0; i < 10; ++i) encoder.addFrame(syntheticFrame(320, 240, i));
        // Shows that a temporary exists while encoding; without it the check after the block would
        // also pass for an encoder that never wrote one.
        EXPECT_FALSE(scratchEmpty());
    }
    // The encoder left its scope without finish, so its destructor alone had to remove the file.
    EXPECT_TRUE(scratchEmpty());
}

TEST_F(VideoEncoderTest, InjectedEncoderErrorReachesTheCallerWithItsMessage) {
    // One failure in the middle and one at index 11, the last of the 12 frames, after which only
    // finish is left to report it.
    for (const int failAt : {3, 11}) {
        VideoEncoderSettings s = settings("h264", 320, 240, 30);
        s.beforeEncode = [failAt](int index) {
            if (index == failAt) throw VideoRecordError("encoder broke at " + std::to_string(index));
        };
        // Stays empty when nothing is thrown, and then the comparison below fails too.
        std::optional<std::string> message;
        try {
            // Constructed inside the try block, so it is destroyed before the catch runs and its
            // temporary must be gone by the scratch check.
            VideoEncoder encoder(s);
            for (int i = 0; i < 12; ++i) encoder.addFrame(syntheticFrame(320, 240, i));
            encoder.finish();
        } catch (const VideoRecordError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, "encoder broke at " + std::to_string(failAt));
        EXPECT_TRUE(scratchEmpty());
    }
}

TEST(DrawFrameToCanvasTest, ContainLeavesWhiteBandsAndCoverFillsTheFrame) {
    QImage view(1600, 900, QImage::Format_RGB32);
    view.fill(Qt::black);
    QImage frame(720, 1280, QImage::Format_RGB32);
    // The frame's memory is not filled beforehand, so the white bands have to come from this call.
    drawFrameToCanvas(frame, view, VideoFitMode::Contain);
    // 1600 × 900 scaled to 720 × 405, centred: white above 437 and below 843.
    EXPECT_EQ(frame.pixel(360, 10), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(360, 1270), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(360, 640), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(2, 640), qRgb(0, 0, 0));
    // The frame still holds the bands from before. Covering scales by 1280 / 900 to about 2276 ×
    // 1280 and cuts the sides, so black in the corners proves that the bands were painted over.
    drawFrameToCanvas(frame, view, VideoFitMode::Cover);
    for (const QPoint p : {QPoint(0, 0), QPoint(719, 1279), QPoint(360, 640), QPoint(0, 1279)})
        EXPECT_EQ(frame.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    // A null picture still clears the frame: the middle, black until now, turns white.
    drawFrameToCanvas(frame, QImage(), VideoFitMode::Cover);
    EXPECT_EQ(frame.pixel(360, 640), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace tevro
