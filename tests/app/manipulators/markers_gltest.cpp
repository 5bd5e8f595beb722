// Snap markers are drawn over the parts in front of them: a snap target behind a
// board still shows where the dragged part will land.
#include <gtest/gtest.h>

#include "app/manipulators/SnapRenderer.h"
#include "app/render/renderTestScenes.h"

namespace tevro::render {
namespace {

using test::VIEW_SIZE;

class SnapMarkerPicture : public test::RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        scene.background = colorFromHex(0xE8E8E8);
        scene.add(test::box(0.5f, QVector3D(0, 0, 0), test::material(Shading::Unlit, 0x202020)));
        camera.position = QVector3D(0, 0, 3);
        camera.lookAt(QVector3D(0, 0, 0));
        camera.updateWorldMatrix();
    }
    int redAt(const QVector3D& world) {
        renderer.render(scene, camera);
        return renderer.readPixels().pixelColor(test::screenPoint(camera, world, VIEW_SIZE)).red();
    }

    Scene scene;
    PerspectiveCamera camera{30, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
};

TEST_F(SnapMarkerPicture, AMarkerBehindAPartIsDrawnOverIt) {
    manipulators::SnapRenderer snaps(scene);
    const Vec3 behind{0, 0, -0.5};  // the box spans z -0.25 .. 0.25, between it and the camera
    const QVector3D at(0, 0, -0.5f);
    EXPECT_LT(redAt(at), 0x40) << "the box covers the point";
    manipulators::MoveSnapResult result;
    result.dstVertices.push_back(behind);
    snaps.showSnap(result);
    EXPECT_GT(redAt(at), 0xC0) << "the white marker shows through the box";
    snaps.showSnap({});
    EXPECT_LT(redAt(at), 0x40);
}

}  // namespace
}  // namespace tevro::render
