// Draws the seven wood kinds (colour, normal and roughness maps, and the
// legacy bitmap repeated 2 x 2) on one sheet in the build's artefact folder,
// so that a person can look at them.
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "core/geometry/textureKinds.h"
#include "core/geometry/woodTextures.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

// A QImage built over foreign pixels only refers to them; the copy gives it its own, so that the
// result may outlive `picture`.
QImage toQImage(const PixelImage& picture) {
    return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

TEST(ContactSheet, SevenWoodKindsAreDrawnSideBySide) {
    constexpr int cell = 360;
    constexpr int label = 28;
    // Four columns of 360 px and seven rows of 388 px make 1440 x 2716. An eighth kind would fall
    // below the edge, so the 7 must follow the table.
    QImage sheet(cell * 4, (cell + label) * 7, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    int row = 0;
    for (const PbrTextureSet& set : PBR_TEXTURE_SETS) {
        // Half the real resolution: fine enough to judge the grain.
        const WoodMaps maps =
            generateWoodMaps(set.id, set.width / 2, set.height / 2, set.physicalSize);
        ASSERT_FALSE(maps.color.empty()) << set.directory;
        // The lookup is dereferenced unchecked: each set's id needs a legacy texture.
        const PixelImage legacy = generateLegacyTexture(*findLegacyTexture(set.id));
        const int top = row * (cell + label);
        const QString title = QString("%1  %2 x %3 m")
                                  .arg(set.directory)
                                  .arg(set.physicalSize.longM)
                                  .arg(set.physicalSize.shortM);
        painter.setPen(Qt::black);
        painter.drawText(QRect(6, top, cell * 4, label), Qt::AlignVCenter,
                         title + "   colour / normal / roughness / legacy 2 x 2");
        // The height keeps the set's proportions: a map twice as wide as high gets 180 px. One
        // higher than wide would run into the next row.
        const int h = cell * set.height / set.width;
        const PixelImage* maps3[] = {&maps.color, &maps.normal, &maps.roughness};
        for (int c = 0; c < 3; ++c) {
            painter.drawImage(QRect(c * cell + 4, top + label, cell - 8, h - 8),
                              toQImage(*maps3[c]));
        }
        const QImage tile = toQImage(legacy);
        // The four tiles touch, so that a seam in the repeat shows. Each is 176 px wide; k counts
        // left to right, then down, with 3 at the lower right.
        const int half = (cell - 8) / 2;
        for (int k = 0; k < 4; ++k) {
            painter.drawImage(
                QRect(3 * cell + 4 + (k % 2) * half, top + label + (k / 2) * half, half, half),
                tile);
        }
        ++row;
    }
    // Painting must be finished before the sheet is saved.
    painter.end();
    const std::filesystem::path out = test::artifactDir() / "textures" / "wood-contact-sheet.png";
    // QImage::save does not create missing folders.
    std::filesystem::create_directories(out.parent_path());
    ASSERT_TRUE(sheet.save(QString::fromStdString(out.string())));
    EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace tevro
