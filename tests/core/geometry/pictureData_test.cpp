/*
 * Follows a picture from file bytes to its stored form and back to a data URL. Encoding reads the
 * size from the header, then deflates and base64-encodes the whole file; it returns either the
 * image or a message to show. Inflating reports failure as an empty string. Since sizes come from
 * headers, short handmade ones serve as pictures, and the last tests bound how far a stored stream
 * may grow.
 */
#include "core/geometry/pictureData.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "core/base/base64.h"
#include "support/core/testPaths.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace tevro {
namespace {

// The smallest PNG header that names a 3 x 2 picture.
std::vector<std::uint8_t> pngHeader(std::uint32_t w, std::uint32_t h) {
    // The eight signature bytes, then the IHDR chunk's length of 13 and its name. The two
    // arguments follow as width and height.
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {w, h}) {
        // PNG stores numbers with the high byte first, so 3 becomes 0, 0, 0, 3.
        for (int s = 24; s >= 0; s -= 8) {
            b.push_back(std::uint8_t(v >> s));
        }
    }
    // Five bytes complete the 13 of the chunk: 8 bits per channel, colour type 6 and three zeros.
    // The last four fill the place of the checksum without being one, so these tests rely on the
    // size being read without checking it.
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

// The extension is matched whatever its case, and an unknown or missing one falls back to PNG. The
// dot in "dir.v2/pic" belongs to the folder and must not start an extension.
TEST(PictureData, MimeTypeByFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.png", "image/png"},     {"photo.JPG", "image/jpeg"}, {"x.jpeg", "image/jpeg"},
        {"g.Gif", "image/gif"},     {"b.bmp", "image/bmp"},      {"w.webp", "image/webp"},
        {"scan.tiff", "image/png"}, {"noext", "image/png"},      {"dir.v2/pic", "image/png"},
    };
    for (auto [name, mime] : cases) {
        EXPECT_EQ(imageMimeFromFileName(name), mime) << name;
    }
}

TEST(PictureData, StoringAndShowingGivesTheBytesBack) {
    std::vector<std::uint8_t> file = pngHeader(3, 2);
    // A long run of one byte gives deflate something to shrink. Base64 of the plain 5000 bytes
    // would take 6668 characters.
    file.resize(5000, 0x42);
    const auto stored = encodeImageBytes(file, "image/png");
    // Stops here on a message, because std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<EncodedImage>(stored));
    const EncodedImage& image = std::get<EncodedImage>(stored);
    EXPECT_EQ(image.naturalWidth, 3);
    EXPECT_EQ(image.naturalHeight, 2);
    EXPECT_DOUBLE_EQ(image.aspectRatio, 1.5);
    EXPECT_LT(image.imageBase64.size(), 400u);  // deflated
    // The padding after the header must come back too, so the file is kept byte for byte rather
    // than redrawn from pixels.
    EXPECT_EQ(inflateStoredImage(image.imageBase64, "image/png"),
              "data:image/png;base64," + encodeBase64(file));
}

TEST(PictureData, EmptyAndUndecodableFilesHaveTheirMessages) {
    // The first message says that the image file is empty, the one used twice below that decoding
    // the image failed.
    EXPECT_EQ(std::get<std::string>(encodeImageBytes({}, "image/png")), "画像ファイルが空です");
    EXPECT_EQ(std::get<std::string>(encodeImageBytes({1, 2, 3, 4}, "image/png")),
              "画像のデコードに失敗しました");
    // A well-formed header with a width of 0 is refused like an undecodable file.
    EXPECT_EQ(std::get<std::string>(encodeImageBytes(pngHeader(0, 5), "image/png")),
              "画像のデコードに失敗しました");
}

TEST(PictureData, HeaderSizesOfTheCommonKinds) {
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 20, 0};
    // GIF sizes are two bytes each, low byte first.
    EXPECT_EQ(decodeImageSize(gif), (std::pair{10, 20}));
    std::vector<std::uint8_t> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Width sits at byte 18 and height at byte 22, four bytes each with the low one first. A
    // negative height gives its absolute value.
    bmp[18] = 64;
    bmp[22] = 0xC0;  // -64: a top-down bitmap
    bmp[23] = bmp[24] = bmp[25] = 0xFF;
    EXPECT_EQ(decodeImageSize(bmp), (std::pair{64, 64}));
    // JPEG: SOI, an APP0 segment, then SOF0 with 480 x 640.
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    0, 0, 0xFF, 0xC0, 0,
                                            11,   8,    0x01, 0xE0, 0x02, 0x80, 3, 0, 0,    0};
    // The segment length of 4 counts its own two bytes, so two more are skipped to reach SOF0.
    // Height comes before width there: 0x01E0 is 480 and 0x0280 is 640.
    EXPECT_EQ(decodeImageSize(jpeg), (std::pair{640, 480}));
    // A segment length of 0 is less than the two bytes it occupies, so there is no sound step to a
    // next segment and no size is given.
    EXPECT_FALSE(decodeImageSize({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PictureData, BrokenOrHugeStoredPicturesShowNothing) {
    EXPECT_EQ(inflateStoredImage("", "image/png"), "");
    EXPECT_EQ(inflateStoredImage("not base64!", "image/png"), "");
    // Valid base64, but what it holds is not a deflate stream.
    EXPECT_EQ(inflateStoredImage(encodeBase64({1, 2, 3, 4, 5}), "image/png"), "");
    // A stream cut short is refused rather than shown half.
    std::vector<std::uint8_t> file(100000, 7);
    // compressBound gives the worst case, so the buffer cannot be too small; compress2 then
    // overwrites size with the bytes really used.
    uLongf size = compressBound(uLong(file.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, file.data(), uLong(file.size()), 9);
    packed.resize(size / 2);
    EXPECT_EQ(inflateStoredImage(encodeBase64(packed), "image/png"), "");
    // A bomb: more than the limit (here 1 MiB) from a few kilobytes.
    std::vector<std::uint8_t> zeros((std::size_t(1) << 20) + 1024, 0);
    size = compressBound(uLong(zeros.size()));
    packed.assign(size, 0);
    compress2(packed.data(), &size, zeros.data(), uLong(zeros.size()), 9);
    packed.resize(size);
    // The same bytes are refused at 1 MiB and shown at 2 MiB, so the limit alone makes the
    // difference.
    EXPECT_EQ(inflateStoredImage(encodeBase64(packed), "image/png", std::size_t(1) << 20), "");
    EXPECT_NE(inflateStoredImage(encodeBase64(packed), "image/png", std::size_t(2) << 20), "");
}

// Builds the stored form without encodeImageBytes, so the cases below test inflating on its own.
std::string stored(const std::vector<std::uint8_t>& file) {
    uLongf size = compressBound(uLong(file.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, file.data(), uLong(file.size()), 9);
    packed.resize(size);
    return encodeBase64(packed);
}

// A stored picture inflated up to 256 MB whatever it claimed to be: the
// fixture's 255 KB stream names a 1000 x 1000 PNG and inflates to 250 MB (and
// a data URL of 341 MB after it). The header's own size bounds it now:
// 1000 x 1000 x 4 bytes of pixels and 16 MiB for what else a file carries.
TEST(PictureData, AStoredPictureGrowingPastWhatItsHeaderNamesIsRefused) {
    const auto design = nlohmann::json::parse(test::readFile(
        std::filesystem::path(TEVRO_TEST_DIR) / "data" / "picture-inflates-to-250MB.tevro4"));
    const std::string picture = design["pictureImageTable"][0]["imageBase64"];
    EXPECT_EQ(inflateStoredImage(picture, "image/png"), "");

    struct Case {
        std::uint32_t width, height;
        // The size after inflating: the header followed by zeros.
        std::size_t fileBytes;
        bool shown;
    };
    // 1000 x 1000: 4,000,000 + 16,777,216 = 20,777,216 bytes at most.
    const Case cases[] = {{1000, 1000, 20'000'000, true},
                          {1000, 1000, 21'000'000, false},
                          {3, 2, 1'000'000, true}};
    // 21,000,000 bytes exceed the bound by 222,784. The 3 x 2 picture needs 24 bytes of pixels,
    // yet its 1,000,000 bytes pass because the 16 MiB allowance does not depend on the picture's
    // size.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.fileBytes) + " bytes");
        std::vector<std::uint8_t> file = pngHeader(c.width, c.height);
        file.resize(c.fileBytes, 0);
        EXPECT_EQ(inflateStoredImage(stored(file), "image/png").empty(), !c.shown);
    }
}

}  // namespace
}  // namespace tevro
