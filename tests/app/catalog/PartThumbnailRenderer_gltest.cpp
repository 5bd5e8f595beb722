// Part thumbnails drawn offscreen: size, transparency, framing, a lost
// context, and every catalogue model whole inside its picture (the pictures
// also go to a contact sheet in the build folder for a person to look at).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include "app/catalog/PartThumbnailRenderer.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "core/catalog/dmeshCatalog.h"
#include "core/catalog/dmeshResolver.h"
#include "core/catalog/UserPartStore.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

// Cuts the 22 characters of the prefix and decodes the rest. Data that is no PNG gives a null
// image, which callers notice by its size or by isNull. A failed prefix check prints 40 characters
// at most, not the whole encoded picture.
QImage decodePng(const std::string& url) {
    static const std::string PREFIX = "data:image/png;base64,";
    EXPECT_TRUE(url.starts_with(PREFIX)) << url.substr(0, 40);
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(url.substr(PREFIX.size()))),
                            "PNG");
}

// A box of the size in centimetres, centred on (10, 10, 10) cm.
DmeshData box(double x, double y, double z) {
    DmeshData d;
    // The bits of i choose the corner: bit 0 the x side, bit 1 y, bit 2 z. For box(50, 30, 10),
    // corner 5 has bits 0 and 2 set and lies at (35, -5, 15).
    for (int i = 0; i < 8; ++i) {
        d.vertices.push_back({10 + ((i & 1) ? x : -x) / 2, 10 + ((i & 2) ? y : -y) / 2,
                              10 + ((i & 4) ? z : -z) / 2});
    }
    // The four corners of a face share one bit: 0, 4, 6, 2 all have bit 0 clear, the low x side.
    // Each runs counter-clockwise seen from outside, so the normals point outwards; keep that
    // order when changing a face.
    const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& q : quads) {
        d.faces.push_back(PolygonFace{{double(q[0]), double(q[1]), double(q[2]), double(q[3])}, {}, {}});
    }
    return d;
}

// Without a border the whole picture is counted, with one only the frame of that width. Any alpha
// above zero counts, so faint, smoothed edge pixels do too.
int opaquePixels(const QImage& image, int border = 0) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool edge = x < border || y < border || x >= image.width() - border ||
                              y >= image.height() - border;
            if ((border == 0 || edge) && qAlpha(image.pixel(x, y)) > 0) {
                ++count;
            }
        }
    }
    return count;
}

TEST(PartThumbnail, CameraStandsBackByTheHalfDiagonal) {
    // The half diagonal is sqrt(50² + 30² + 10²) / 2, about 29.6.
    EXPECT_NEAR(partThumbnailDistance({50, 30, 10}), 1.60, 0.01);
    // A tenth of the size would give about 0.16 in proportion. The expected 0.27 equals that of a
    // part without size, so small parts share a nearest distance.
    EXPECT_NEAR(partThumbnailDistance({5, 3, 1}), 0.27, 0.005);
    EXPECT_NEAR(partThumbnailDistance({0, 0, 0}), 0.27, 0.005);
}

TEST(PartThumbnail, TransparentAroundThePartUnlessABackgroundIsGiven) {
    PartThumbnailRenderer renderer;
    const QImage clear = decodePng(renderer.renderPartThumbnail(box(50, 30, 10)));
    // The size is asserted, not just expected, because the pixel reads below need a picture of 128
    // by 128.
    ASSERT_EQ(clear.size(), QSize(128, 128));
    ASSERT_TRUE(clear.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(127, 0), QPoint(0, 127), QPoint(127, 127)}) {
        EXPECT_EQ(qAlpha(clear.pixel(corner)), 0);
    }
    // The box is centred away from the origin, so an opaque middle also shows that the camera aims
    // at the part itself.
    EXPECT_EQ(qAlpha(clear.pixel(64, 64)), 255);
    PartThumbnailOptions options;
    options.background = ColorRgba{1, 1, 1, 1};
    const QImage backed = decodePng(renderer.renderPartThumbnail(box(50, 30, 10), PART_THUMBNAIL_COLOR, options));
    EXPECT_EQ(qAlpha(backed.pixel(0, 0)), 255);
    // A bound just under 255 leaves room for rounding in the drawn white.
    EXPECT_GT(qRed(backed.pixel(0, 0)), 250);
    options.width = 200;
    options.height = 100;
    EXPECT_EQ(decodePng(renderer.renderPartThumbnail(box(5, 3, 1), PART_THUMBNAIL_COLOR, options)).size(),
              QSize(200, 100));
}

TEST(PartThumbnail, NextPictureAfterALostContextSucceeds) {
    PartThumbnailRenderer renderer;
    // The first picture must succeed, so that the loss below hits a renderer that has already
    // drawn.
    ASSERT_FALSE(renderer.renderPartThumbnail(box(10, 10, 10)).empty());
    renderer.loseContext();
    const QImage again = decodePng(renderer.renderPartThumbnail(box(10, 10, 10)));
    ASSERT_FALSE(again.isNull());
    // A picture that decodes could still be blank, so the drawn pixels are counted as well.
    EXPECT_GT(opaquePixels(again), 500);
}

TEST(PartThumbnail, EveryCatalogueModelShowsWhole) {
    setDmeshAssetSource(&scene::programAssets());
    UserPartStore store;
    const DmeshResolver resolve = createDmeshResolver(store);
    PartThumbnailRenderer renderer;
    constexpr int CELL = 128;
    constexpr int COLUMNS = 8;
    // Eight rows of eight cells hold the 64 models expected at the end. When the catalogue grows,
    // the sheet's rows and that count have to change together.
    QImage sheet(COLUMNS * CELL, 8 * CELL, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int index = 0;
    for (const DmeshCatalogCategory& category : DMESH_CATALOG_JA().categories) {
        for (const DmeshCatalogEntry& entry : category.entries) {
            SCOPED_TRACE(entry.modelName);
            const auto model = resolve(entry.modelName);
            ASSERT_TRUE(model);
            const QImage image = decodePng(renderer.renderPartThumbnail(*model));
            ASSERT_EQ(image.size(), QSize(CELL, CELL));
            EXPECT_GT(opaquePixels(image), 100);
            // Nothing may touch the outer two pixels, which would mean that the model is cut off
            // or nearly so.
            EXPECT_EQ(opaquePixels(image, 2), 0);
            // Cells fill row by row: index 10 goes to column 2 of row 1, at (256, 128).
            painter.drawImage((index % COLUMNS) * CELL, (index / COLUMNS) * CELL, image);
            ++index;
        }
    }
    // Painting ends before the sheet is saved, so the painter no longer holds the image.
    painter.end();
    EXPECT_EQ(index, 64);
    sheet.save(QString::fromStdString((test::artifactDir() / "partThumbnails.png").string()));
}

}  // namespace
}  // namespace tevro
