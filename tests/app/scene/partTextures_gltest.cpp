// Wood on parts in the view: the texture set's three maps reach the drawn
// materials with their repeat and turn, each file is read once between the
// core cache and the view's textures, and a textured board looks right. A
// picture shows its own colours.
#include "gizmoViewFixture.h"

#include "app/render/Material.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/ViewPainter.h"
#include "core/geometry/TextureCache.h"
#include "core/geometry/pictureData.h"
#include "support/qt/imageCompare.h"

#include <QBuffer>

#include <map>
#include <numbers>
#include <variant>

namespace tevro::scene {
namespace {

// The program's files, counted.
class CountingProgramFiles : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        ++reads[path];
        return programAssets().read(path);
    }
    std::map<std::string, int> reads;
};

class PartTexturesViewTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        setPartTextureCache(&cache);
        GizmoViewTest::SetUp();
    }
    void TearDown() override {
        GizmoViewTest::TearDown();
        setPartTextureCache(nullptr);
    }
    std::string textured(Vec3 position, int textureId) {
        const std::string id = add(ObjectType::Board, position, {0.8, 0.018, 0.5});
        stores->objects.runInHistoryStep(
            [&] { stores->objects.updateObject(id, Json{{"textureId", textureId}}); });
        scene().rebuildMesh(id);
        return id;
    }
    render::Drawable& drawn(const std::string& id) {
        return *dynamic_cast<render::Drawable*>(scene().getRenderNode(id));
    }

    CountingProgramFiles files;
    TextureCache cache{files};
};

TEST_F(PartTexturesViewTest, TheSetsMapsAreDrawnWithItsRepeatAndTurnAndReadOnce) {
    const std::string a = textured({-0.5, 0.3, 0}, 6);
    const std::string b = textured({0.5, 0.3, 0}, 6);
    settle();
    for (const std::string& id : {a, b}) {
        for (const auto& m : drawn(id).materials) {
            ASSERT_TRUE(m->map && m->normalMap && m->roughnessMap);
            EXPECT_FALSE(m->map->image().isNull());
            EXPECT_EQ(m->map->repeat, QVector2D(0.5f, 1));
            EXPECT_NEAR(m->map->rotation, std::numbers::pi / 2, 1e-6);
            EXPECT_EQ(m->map->center, QVector2D(0.5f, 0.5f));
            EXPECT_EQ(m->normalMap->colorSpace, render::ColorSpace::Linear);
        }
    }
    // Parts with the same set and repeat share the textures.
    EXPECT_EQ(drawn(a).materials[0]->map, drawn(b).materials[0]->map);
    // (New boards start with another set, read once too.)
    for (const auto& [path, count] : files.reads) {
        EXPECT_EQ(count, 1) << path;
    }
    EXPECT_EQ(files.reads.count("/textures/wood/plywood/normal.jpg"), 1u);
}

TEST_F(PartTexturesViewTest, APreviewKeepsTheMapOnlyUnderAWoodPaint) {
    const std::string a = textured({0, 0.3, 0}, 2);
    settle();
    const render::Material& face = *drawn(a).materials[2];
    const PaintLook wood{{0.6, 0.4, 0.2}, "wood"};
    const PaintLook flat{{0.6, 0.4, 0.2}, "flat"};
    EXPECT_EQ(ViewPainter::cloneMaterialAsPainted(face, &wood, {1, 1, 1})->map, face.map);
    EXPECT_EQ(ViewPainter::cloneMaterialAsPainted(face, &flat, {1, 1, 1})->map, nullptr);
    const auto unpainted = ViewPainter::cloneMaterialAsPainted(face, nullptr, {0.5, 0.5, 0.5});
    EXPECT_EQ(unpainted->map, face.map);
    EXPECT_EQ(unpainted->color, QVector3D(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(unpainted->normalMap, face.normalMap);
    render::Material line(render::Shading::Unlit);
    EXPECT_EQ(ViewPainter::cloneMaterialAsPainted(line, &wood, {1, 1, 1}), nullptr);
}

TEST_F(PartTexturesViewTest, PictureOfATexturedBoard) {
    textured({0, 0.3, 0}, 6);
    scene().restoreCamera(Vec3{0.3, 1.4, 1.4}, Vec3{0, 0.3, 0});
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(image, "app/scene/data/texturedBoard.png", test::VIEW_PICTURE));
}

// Regression: a picture drew as a white panel. Its surface is black and glows
// white, and only the glow's map (the picture itself) gives it its colours.
TEST_F(PartTexturesViewTest, APictureShowsItsOwnColoursNotAWhitePanel) {
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    const auto encoded =
        encodeImageBytes(std::vector<std::uint8_t>(png.begin(), png.end()), "image/png");
    ASSERT_TRUE(std::holds_alternative<EncodedImage>(encoded));
    const EncodedImage& image = std::get<EncodedImage>(encoded);
    const std::string id =
        stores->objects.addPicture({image.imageBase64, image.imageMimeType, 1, std::nullopt});
    const Vec3 at = record(id).position;
    scene().restoreCamera(at + Vec3{0, 0.8, 0.01}, at);  // it lies on the floor: from above
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    const render::Material& face = *drawn(id).materials.front();
    ASSERT_TRUE(face.map);
    EXPECT_EQ(face.emissiveMap, face.map);
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 90) << middle.name().toStdString();
    EXPECT_LT(middle.blue(), 90) << middle.name().toStdString();
}

}  // namespace
}  // namespace tevro::scene
