// Legacy thumbnails: the stored bitmap comes back as a WebP data URL of the
// same size and colours; broken data gives the empty text.
#include "app/project/legacyThumbnailToWebp.h"
#include "core/base/base64.h"
#include "core/project/legacyPictureData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tevro {
namespace {

// Builds a small bitmap in memory, packs it as Base64 text of a raw deflate stream and runs
// legacyThumbnailToWebp on it, then decodes the answer with Qt to compare size and colours. The
// failure test shares the packing step, so that intact compression around bytes that are no bitmap
// is covered too.
void putLittle32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A 16 x 16 24-bit bitmap, red on the left half and blue on the right.
std::vector<std::uint8_t> redBlueBitmap() {
    constexpr std::uint32_t side = 16;
    // A row is 16 * 3 = 48 bytes, already a multiple of four as the format demands; a side of 15
    // would need padding after each row.
    constexpr std::uint32_t pixelBytes = side * side * 3;
    std::vector<std::uint8_t> bmp{'B', 'M'};
    // File size: 14 bytes of file header and 40 of info header make 54, plus 768 of pixels.
    putLittle32(bmp, 54 + pixelBytes);
    putLittle32(bmp, 0);
    putLittle32(bmp, 54);
    putLittle32(bmp, 40);
    putLittle32(bmp, side);
    putLittle32(bmp, side);
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    for (std::uint32_t v : {0u, pixelBytes, 2835u, 2835u, 0u, 0u}) {
        putLittle32(bmp, v);
    }
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const bool red = x < side / 2;
            // Pixels are stored blue, green, red.
            bmp.insert(bmp.end(), {std::uint8_t(red ? 0 : 255), 0, std::uint8_t(red ? 255 : 0)});
        }
    }
    return bmp;
}

std::string rawDeflatedBase64(const std::vector<std::uint8_t>& bytes) {
    const std::vector<std::uint8_t> zlib = legacy::deflateZlib(bytes);
    // Cuts the two-byte zlib header and the four-byte checksum, which leaves the bare deflate
    // stream.
    return encodeBase64(std::vector<std::uint8_t>(zlib.begin() + 2, zlib.end() - 4));
}

TEST(LegacyThumbnailToWebp, BitmapBecomesWebpDataUrl) {
    const std::string url = legacyThumbnailToWebp(rawDeflatedBase64(redBlueBitmap()));
    const std::string prefix = "data:image/webp;base64,";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const QByteArray webp =
        QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size())));
    const QImage image = QImage::fromData(webp, "WEBP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 16));
    // Columns 2 and 13 lie well away from the colour border at 8, and the wide limits leave room
    // for lossy compression.
    EXPECT_GT(qRed(image.pixel(2, 8)), 200);
    EXPECT_LT(qBlue(image.pixel(2, 8)), 60);
    EXPECT_GT(qBlue(image.pixel(13, 8)), 200);
    EXPECT_LT(qRed(image.pixel(13, 8)), 60);
}

TEST(LegacyThumbnailToWebp, BrokenDataGivesTheEmptyText) {
    EXPECT_EQ(legacyThumbnailToWebp(""), "");
    EXPECT_EQ(legacyThumbnailToWebp("%%%"), "");
    EXPECT_EQ(legacyThumbnailToWebp(rawDeflatedBase64({'n', 'o', 't', ' ', 'b', 'm', 'p'})), "");
}

}  // namespace
}  // namespace tevro
