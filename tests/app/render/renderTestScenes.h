// Small building blocks of the renderer's GL tests: materials, boxes, quads,
// the view's lights, colour checks, where a world point lands on screen, and a
// fixture with a current context and a renderer of the usual test size.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <memory>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Light.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/primitives.h"
#include "glTestContext.h"

namespace tevro::render::test {

inline std::shared_ptr<Material> material(Shading shading, std::uint32_t rgb) {
    return std::make_shared<Material>(shading, colorFromHex(rgb));
}

inline std::shared_ptr<Drawable> box(float size, const QVector3D& at, std::shared_ptr<Material> m) {
    auto mesh = makeMesh(std::make_shared<Geometry>(boxMeshData(size, size, size)), std::move(m));
    mesh->position = at;
    return mesh;
}

inline std::shared_ptr<Drawable> quad(float w, float h, const QVector3D& at,
                                      std::shared_ptr<Material> m) {
    auto mesh = makeMesh(std::make_shared<Geometry>(planeMeshData(w, h)), std::move(m));
    mesh->position = at;
    return mesh;
}

// Ambient 0.65, a key light 1.0 from (5, 8, 5) and a fill light 0.55 from (0, 5, 5).
inline std::shared_ptr<Light> addViewLights(Scene& scene) {
    scene.add(std::make_shared<Light>(LightKind::Ambient, QVector3D(1, 1, 1), 0.65f));
    auto key = std::make_shared<Light>(LightKind::Directional, QVector3D(1, 1, 1), 1.0f);
    key->position = QVector3D(5, 8, 5);
    scene.add(key);
    auto fill = std::make_shared<Light>(LightKind::Directional, QVector3D(1, 1, 1), 0.55f);
    fill->position = QVector3D(0, 5, 5);
    scene.add(fill);
    return key;
}

// The light casts shadows over a 10 x 10 square around its target.
inline void castShadows(Light& light, int mapSize) {
    light.castShadow = true;
    light.shadow.mapSize = mapSize;
    OrthographicCamera& frustum = light.shadow.camera;
    frustum.left = -5;
    frustum.right = 5;
    frustum.top = 5;
    frustum.bottom = -5;
    frustum.near = 0.1f;
    frustum.far = 30;
    frustum.updateProjectionMatrix();
    light.shadow.bias = -0.0005f;
    light.shadow.normalBias = 0.02f;
}

// Where a world point lands in an image of the given size (top row 0).
inline QPoint screenPoint(const Camera& camera, const QVector3D& world, QSize size) {
    const QVector3D ndc = camera.project(world);
    return QPoint(int((ndc.x() + 1) / 2 * size.width()), int((1 - ndc.y()) / 2 * size.height()));
}

inline void expectColor(const QColor& got, std::uint32_t rgb, int tolerance, const char* what) {
    const QColor want = QColor::fromRgb(rgb);
    EXPECT_NEAR(got.red(), want.red(), tolerance) << what;
    EXPECT_NEAR(got.green(), want.green(), tolerance) << what;
    EXPECT_NEAR(got.blue(), want.blue(), tolerance) << what;
}

constexpr QSize VIEW_SIZE(256, 192);

class RendererFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(_gl.ok());
        ASSERT_TRUE(renderer.initialize());
        renderer.setSize(VIEW_SIZE);
    }
    void TearDown() override {
        EXPECT_TRUE(renderer.shaderError().empty()) << renderer.shaderError();
    }

    GlTestContext _gl;
    Renderer renderer;
};

}  // namespace tevro::render::test
