// Physically based parts under the view's lights and environment, the shadow
// of a box on the shadow catcher switched on and off at run time and kept while
// only the view turns, the program
// cache (one program per feature set, saturation included), colour, normal and
// roughness maps, the room environment and emissive colour.
#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <memory>

#include "app/render/Environment.h"
#include "app/render/Renderer.h"
#include "glTestContext.h"
#include "renderTestScenes.h"
#include "support/qt/imageCompare.h"

namespace tevro::render {
namespace {

using test::expectColor;
using test::material;
using test::screenPoint;

using test::VIEW_SIZE;

const std::shared_ptr<Environment>& roomEnvironment() {
    static const std::shared_ptr<Environment> room = makeRoomEnvironment();
    return room;
}

class LightingTest : public test::RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        camera.position = QVector3D(2.6f, 2.2f, 3.2f);
        camera.lookAt(QVector3D(0, 0.25f, 0));
        camera.updateWorldMatrix();
    }

    PerspectiveCamera camera{30, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
};

std::shared_ptr<Material> standard(std::uint32_t rgb, float roughness, float metalness = 0) {
    auto m = material(Shading::Standard, rgb);
    m->roughness = roughness;
    m->metalness = metalness;
    return m;
}

TEST_F(LightingTest, BoxWithSixFaceMaterials) {
    Scene scene;
    scene.background = colorFromHex(0xE8E8E8);
    test::addViewLights(scene);
    scene.environment = roomEnvironment();
    scene.environmentIntensity = 0.25f;
    // +x red, -x green, +y white (glossy), -y black, +z blue (metal), -z yellow.
    std::vector<std::shared_ptr<Material>> faces = {
        standard(0xCC3333, 0.7f), standard(0x33AA55, 0.7f),       standard(0xF0F0F0, 0.3f),
        standard(0x202020, 0.7f), standard(0x3355CC, 0.4f, 0.6f), standard(0xDDCC22, 0.7f)};
    auto mesh = makeMesh(std::make_shared<Geometry>(boxMeshData(0.8f, 0.5f, 0.6f)), faces);
    mesh->position = QVector3D(-0.5f, 0.25f, 0.3f);
    mesh->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, -20);
    scene.add(mesh);
    // The same box half a turn about (1, -1, 0): -x up, -y to the right, -z in front.
    auto flipped = makeMesh(mesh->geometry, faces);
    flipped->position = QVector3D(0.55f, 0.35f, -0.35f);
    flipped->quaternion =
        QQuaternion::fromAxisAndAngle(0, 1, 0, -20) * QQuaternion::fromAxisAndAngle(1, -1, 0, 180);
    scene.add(flipped);
    renderer.render(scene, camera);
    const QImage image = renderer.readPixels();
    EXPECT_TRUE(tevro::test::matchesGolden(image, "app/render/data/sixFaceBox.png",
                                           tevro::test::RENDER_PICTURE));

    // Each visible face shows its own colour: red on +x, blue on +z, white on top,
    // and on the turned box black on top, yellow in front, green on the right.
    mesh->updateWorldMatrix();
    auto faceCentre = [&](const QVector3D& local) {
        return screenPoint(camera, mesh->worldMatrix().map(local), VIEW_SIZE);
    };
    const QColor px = image.pixelColor(faceCentre(QVector3D(0.4f, 0, 0)));
    const QColor pz = image.pixelColor(faceCentre(QVector3D(0, 0, 0.3f)));
    const QColor py = image.pixelColor(faceCentre(QVector3D(0, 0.25f, 0)));
    EXPECT_GT(px.red(), px.green() + 60);
    EXPECT_GT(pz.blue(), pz.red() + 40);
    EXPECT_GT(py.red(), 180);
    EXPECT_NEAR(py.red(), py.blue(), 6);  // the room's light is neutral
    flipped->updateWorldMatrix();
    auto flippedCentre = [&](const QVector3D& local) {
        return screenPoint(camera, flipped->worldMatrix().map(local), VIEW_SIZE);
    };
    const QColor nx = image.pixelColor(flippedCentre(QVector3D(-0.4f, 0, 0)));
    const QColor ny = image.pixelColor(flippedCentre(QVector3D(0, -0.25f, 0)));
    const QColor nz = image.pixelColor(flippedCentre(QVector3D(0, 0, -0.3f)));
    EXPECT_GT(nx.green(), nx.red() + 40);
    EXPECT_LT(ny.red(), 90);
    EXPECT_GT(nz.red(), nz.blue() + 60);
}

// A box casting on a shadow catcher over the floor, under the view's lights.
struct ShadowScene {
    Scene scene;
    std::shared_ptr<Light> key;
    std::shared_ptr<Drawable> part;

    ShadowScene() {
        scene.background = colorFromHex(0xE8E8E8);
        key = test::addViewLights(scene);
        test::castShadows(*key, 2048);
        scene.add(key->target);

        auto plane = std::make_shared<Geometry>(planeMeshData(20, 20));
        auto floor = makeMesh(plane, material(Shading::Unlit, 0xF2F2F2));
        floor->quaternion = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
        floor->position = QVector3D(0, -0.002f, 0);
        scene.add(floor);
        auto catcherMaterial = material(Shading::ShadowOnly, 0x000000);
        catcherMaterial->opacity = 0.3f;
        auto catcher = makeMesh(plane, catcherMaterial);
        catcher->quaternion = floor->quaternion;
        catcher->position = QVector3D(0, -0.001f, 0);
        catcher->receiveShadow = true;
        scene.add(catcher);
        part = test::box(0.4f, QVector3D(0, 0.3f, 0), standard(0xC8A070, 0.7f));
        part->castShadow = true;
        part->receiveShadow = true;
        scene.add(part);
    }
};

TEST_F(LightingTest, ShadowOnTheCatcherFollowsTheSwitch) {
    ShadowScene shadowScene;
    Scene& scene = shadowScene.scene;

    // The key light shines along -(5, 8, 5): the box's shadow falls towards -x, -z.

    // From above on the far side of the light, where the shadow shows.
    camera.position = QVector3D(-1.5f, 3, 1.5f);
    camera.lookAt(QVector3D(0, 0.2f, 0));
    camera.updateWorldMatrix();
    const QPoint spot = screenPoint(camera, QVector3D(-0.3f, 0, -0.3f), VIEW_SIZE);
    const QPoint open = screenPoint(camera, QVector3D(0.9f, 0, -0.6f), VIEW_SIZE);
    renderer.shadowsEnabled = true;
    renderer.render(scene, camera);
    const QImage withShadow = renderer.readPixels();
    EXPECT_TRUE(tevro::test::matchesGolden(withShadow, "app/render/data/shadowOn.png",
                                           tevro::test::RENDER_PICTURE));
    expectColor(withShadow.pixelColor(open), 0xF2F2F2, 1, "lit floor");
    // 30 % black over 0xF2F2F2 in full shadow.
    EXPECT_LT(withShadow.pixelColor(spot).red(), 0xF2 - 50);

    renderer.shadowsEnabled = false;
    renderer.render(scene, camera);
    const QImage without = renderer.readPixels();
    expectColor(without.pixelColor(spot), 0xF2F2F2, 1, "no shadow after switching off");
    expectColor(without.pixelColor(open), 0xF2F2F2, 1, "lit floor without shadows");

    renderer.shadowsEnabled = true;
    renderer.render(scene, camera);
    EXPECT_EQ(renderer.readPixels(), withShadow);
}

TEST_F(LightingTest, AKeptShadowMapIsDrawnAgainOnlyWhenTheLightOrTheCastersChange) {
    ShadowScene f;
    renderer.shadowsEnabled = true;
    const auto frame = [&](bool autoUpdate) {
        renderer.shadowMapAutoUpdate = autoUpdate;
        renderer.beginFrame();
        renderer.render(f.scene, camera);
        return renderer.readPixels();
    };
    const auto fresh = [&] {
        renderer.invalidateShadowMap();
        return frame(true);
    };
    frame(false);
    EXPECT_GT(renderer.frameCounters().draws(RenderPass::Shadow), 0);

    // Turning the view keeps the map, and the picture is the one a fresh map gives.
    camera.position = QVector3D(-1.5f, 3, 1.5f);
    camera.lookAt(QVector3D(0, 0.2f, 0));
    camera.updateWorldMatrix();
    const QImage kept = frame(false);
    EXPECT_EQ(renderer.frameCounters().draws(RenderPass::Shadow), 0);
    EXPECT_EQ(kept, fresh());

    // A moved caster is drawn again once reported; a moved light by itself.
    f.part->position = QVector3D(0.3f, 0.3f, 0);
    frame(false);
    EXPECT_EQ(renderer.frameCounters().draws(RenderPass::Shadow), 0) << "not reported yet";
    renderer.invalidateShadowMap();
    const QImage reported = frame(false);
    EXPECT_GT(renderer.frameCounters().draws(RenderPass::Shadow), 0);
    EXPECT_EQ(reported, fresh());
    f.key->target->position = QVector3D(0.5f, 0, 0);
    frame(false);
    EXPECT_GT(renderer.frameCounters().draws(RenderPass::Shadow), 0) << "the light moved";
}

TEST_F(LightingTest, ProgramsAreSharedPerFeatureSetIncludingSaturation) {
    Scene scene;
    OrthographicCamera flat(-1, 1, 1, -1, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    auto calm = material(Shading::Unlit, 0xFF0000);
    calm->saturation = 0.5f;
    auto calm2 = material(Shading::Unlit, 0x00FF00);
    calm2->saturation = 0.5f;
    auto full = material(Shading::Unlit, 0x0000FF);
    scene.add(test::quad(0.6f, 2, QVector3D(-0.7f, 0, 0), calm));
    scene.add(test::quad(0.6f, 2, QVector3D(0, 0, 0), calm2));
    scene.add(test::quad(0.6f, 2, QVector3D(0.7f, 0, 0), full));
    renderer.render(scene, flat);
    EXPECT_EQ(renderer.stats().programs, 2);
    const QImage image = renderer.readPixels();
    // mix(luminance, colour, 0.5) on the encoded red: L = 0.2126.
    const QColor red = image.pixelColor(screenPoint(flat, QVector3D(-0.7f, 0, 0), VIEW_SIZE));
    EXPECT_NEAR(red.red(), int(255 * (0.5 * 0.2126 + 0.5)), 2);
    EXPECT_NEAR(red.green(), int(255 * 0.5 * 0.2126), 2);
    expectColor(image.pixelColor(screenPoint(flat, QVector3D(0.7f, 0, 0), VIEW_SIZE)), 0x0000FF, 0,
                "full saturation");
}

TEST_F(LightingTest, ColourMapsAreSrgbRepeatAndFillLate) {
    Scene scene;
    OrthographicCamera flat(-1, 1, 1, -1, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    // Left half 0x808080, right half white; repeated twice across the quad.
    QImage image(4, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(0x808080));
    image.setPixelColor(1, 0, QColor(0x808080));
    image.setPixelColor(2, 0, QColor(Qt::white));
    image.setPixelColor(3, 0, QColor(Qt::white));
    auto texture = std::make_shared<Texture>(image);
    texture->minFilter = Filter::Nearest;
    texture->magFilter = Filter::Nearest;
    texture->repeat = QVector2D(2, 1);
    auto m = material(Shading::Unlit, 0xFFFFFF);
    m->map = texture;
    scene.add(test::quad(2, 2, QVector3D(), m));
    renderer.render(scene, flat);
    const QImage out = renderer.readPixels();
    // Quarters: grey, white, grey, white; sRGB in, sRGB out.
    expectColor(out.pixelColor(32, 96), 0x808080, 1, "first quarter");
    expectColor(out.pixelColor(96, 96), 0xFFFFFF, 0, "second quarter");
    expectColor(out.pixelColor(160, 96), 0x808080, 1, "third quarter");

    // A late image replaces the placeholder in place.
    QImage red(2, 2, QImage::Format_RGBA8888);
    red.fill(QColor(0xFF0000));
    texture->setImage(red);
    renderer.render(scene, flat);
    expectColor(renderer.readPixels().pixelColor(32, 96), 0xFF0000, 0, "late fill");
}

TEST_F(LightingTest, NormalRoughnessAndEnvironmentShapeTheLight) {
    OrthographicCamera flat(-1, 1, 1, -1, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    auto brightness = [&](const std::function<void(Scene&, Material&)>& setUp) {
        Scene scene;
        scene.background = colorFromHex(0x000000);
        auto m = standard(0xB0B0B0, 0.6f);
        setUp(scene, *m);
        scene.add(test::quad(2, 2, QVector3D(), m));
        renderer.render(scene, flat);
        return renderer.readPixels().pixelColor(128, 96).red();
    };
    auto sideLight = [](Scene& scene) {
        auto light = std::make_shared<Light>(LightKind::Directional, QVector3D(1, 1, 1), 2.0f);
        light->position = QVector3D(1, 0, 0.2f);
        scene.add(light);
    };
    auto flatColor = [](std::uint32_t rgb) {
        QImage image(2, 2, QImage::Format_RGBA8888);
        image.fill(QColor::fromRgb(rgb));
        return image;
    };
    // A normal map tilted towards +x catches a light from the side.
    const int plain = brightness([&](Scene& s, Material&) { sideLight(s); });
    const int tilted = brightness([&](Scene& s, Material& m) {
        sideLight(s);
        m.normalMap = std::make_shared<Texture>(flatColor(0xD080B0), ColorSpace::Linear);
    });
    EXPECT_GT(tilted, plain + 30);
    // A roughness map of zero makes a mirror: the highlight of a light behind
    // the eye, then, is far brighter than on the rough surface.
    auto frontLight = [](Scene& scene) {
        auto light = std::make_shared<Light>(LightKind::Directional, QVector3D(1, 1, 1), 1.0f);
        light->position = QVector3D(0, 0, 1);
        scene.add(light);
    };
    const int rough = brightness([&](Scene& s, Material&) { frontLight(s); });
    const int glossy = brightness([&](Scene& s, Material& m) {
        frontLight(s);
        m.roughnessMap = std::make_shared<Texture>(flatColor(0x000000), ColorSpace::Linear);
    });
    EXPECT_GT(glossy, rough + 40);
    // The room lights a part without any light in the scene, scaled by its intensity.
    const int dark = brightness([](Scene&, Material&) {});
    const int roomLit = brightness([](Scene& s, Material&) {
        s.environment = roomEnvironment();
        s.environmentIntensity = 0.25f;
    });
    const int brighter = brightness([](Scene& s, Material&) { s.environment = roomEnvironment(); });
    EXPECT_EQ(dark, 0);
    EXPECT_GT(roomLit, 40);
    EXPECT_GT(brighter, roomLit + 40);
}

TEST_F(LightingTest, EmissiveAloneShowsItsColour) {
    Scene scene;
    scene.background = colorFromHex(0x000000);
    OrthographicCamera flat(-1, 1, 1, -1, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    // No light at all: a dark part shows exactly its emissive colour.
    auto glow = standard(0x000000, 1);
    glow->emissive = colorFromHex(0xFFCC00);
    glow->emissiveIntensity = 0.4f;
    scene.add(test::quad(2, 2, QVector3D(), glow));
    renderer.render(scene, flat);
    const QColor c = renderer.readPixels().pixelColor(128, 96);
    // 0.4 x linear(0xFF) = 0.4 -> sRGB 170; 0.4 x linear(0xCC) = 0.241 -> 135.
    EXPECT_NEAR(c.red(), 170, 2);
    EXPECT_NEAR(c.green(), 135, 2);
    EXPECT_NEAR(c.blue(), 0, 1);
}

}  // namespace
}  // namespace tevro::render
