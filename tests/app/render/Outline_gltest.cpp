// The stencil outline: two touching boxes show one outer contour and no line
// along the face they share; a mirrored part is outlined where it is drawn;
// hidden parts and skipped types get none; the width override scales it for
// other outputs.
#include <gtest/gtest.h>

#include <memory>

#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "glTestContext.h"
#include "renderTestScenes.h"
#include "support/qt/imageCompare.h"

namespace tevro::render {
namespace {

using test::material;
using test::screenPoint;

using test::VIEW_SIZE;

class OutlineTest : public test::RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        scene.background = colorFromHex(0xE8E8E8);
        test::addViewLights(scene);
        left = test::box(0.5f, QVector3D(-0.25f, 0.25f, 0), material(Shading::Lambert, 0xF0F0F0));
        right = test::box(0.5f, QVector3D(0.25f, 0.25f, 0), material(Shading::Lambert, 0xF0F0F0));
        scene.add(left);
        scene.add(right);
        camera.position = QVector3D(1.0f, 1.8f, 3.6f);
        camera.lookAt(QVector3D(0, 0.25f, 0));
        camera.updateWorldMatrix();
        outline.setEnabled(true);
        outline.add(*left, "board");
        outline.add(*right, "lumber");
    }

    QImage frame() {
        renderer.render(scene, camera);
        outline.syncTransforms({left.get(), right.get()});
        renderer.autoClear = false;
        outline.renderOutline(camera);
        renderer.autoClear = true;
        return renderer.readPixels();
    }
    // Dark at the point's pixel moved by the offset (outwards: the lines' inner
    // half lies under the silhouette).
    bool dark(const QImage& image, const QVector3D& world, QPoint offset = QPoint()) {
        return image.pixelColor(screenPoint(camera, world, VIEW_SIZE) + offset).red() < 0x70;
    }

    Scene scene;
    PerspectiveCamera camera{30, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
    OutlineRenderer outline{&renderer, {4, colorFromHex(0x333333), 1}};
    std::shared_ptr<Drawable> left, right;
};

TEST_F(OutlineTest, TouchingBoxesShowOnlyTheirOuterContour) {
    const QImage image = frame();
    EXPECT_TRUE(tevro::test::matchesGolden(image, "app/render/data/outlineTwoBoxes.png",
                                           tevro::test::RENDER_PICTURE));
    // On the contour: the outer left edge of the front face, the top back edge.
    EXPECT_TRUE(dark(image, QVector3D(-0.5f, 0.25f, 0.25f), QPoint(-1, 0)));
    EXPECT_TRUE(dark(image, QVector3D(0.25f, 0.5f, -0.25f), QPoint(0, -1)));
    // Inside it: the shared face's front edge and top edge, the top front edge.
    EXPECT_FALSE(dark(image, QVector3D(0, 0.25f, 0.25f)));
    EXPECT_FALSE(dark(image, QVector3D(0, 0.5f, 0)));
    EXPECT_FALSE(dark(image, QVector3D(-0.25f, 0.5f, 0.25f)));
}

TEST_F(OutlineTest, DisabledHiddenAndSkippedPartsDrawNothing) {
    const QPoint edge =
        screenPoint(camera, QVector3D(-0.5f, 0.25f, 0.25f), VIEW_SIZE) - QPoint(1, 0);
    outline.setEnabled(false);
    EXPECT_GT(frame().pixelColor(edge).red(), 0x70);
    outline.setEnabled(true);
    left->visible = false;
    EXPECT_GT(frame().pixelColor(edge).red(), 0x70);
    left->visible = true;
    EXPECT_LT(frame().pixelColor(edge).red(), 0x70);

    auto note = test::box(0.2f, QVector3D(), material(Shading::Unlit, 0));
    outline.add(*note, "dimension");
    outline.add(*note, "");
    EXPECT_FALSE(outline.has(*note));
    left->tags.skipOutline = true;
    outline.refresh(*left, "board");
    EXPECT_FALSE(outline.has(*left));
    EXPECT_EQ(outline.size(), 1u);
}

// Regression: the outline took a mirrored part's pose apart into a rotation and
// positive scales, so it outlined the part's unmirrored twin.
TEST_F(OutlineTest, AMirroredPartIsOutlinedWhereItIsDrawn) {
    left->visible = false;
    right->visible = false;
    MeshData offCentre = boxMeshData(0.5f, 0.5f, 0.5f);
    for (std::size_t i = 0; i < offCentre.positions.size(); i += 3) {
        offCentre.positions[i] += 0.3f;  // x from 0.05 to 0.55 in the part's own frame
    }
    auto mirrored = makeMesh(std::make_shared<Geometry>(std::move(offCentre)),
                             material(Shading::Lambert, 0xF0F0F0));
    mirrored->position = QVector3D(0, 0.25f, 0);
    mirrored->scale = QVector3D(-1, 1, 1);  // drawn from x -0.55 to -0.05
    scene.add(mirrored);
    outline.add(*mirrored, "board");
    renderer.render(scene, camera);
    outline.syncTransforms({left.get(), right.get(), mirrored.get()});
    renderer.autoClear = false;
    outline.renderOutline(camera);
    renderer.autoClear = true;
    const QImage image = renderer.readPixels();
    EXPECT_TRUE(dark(image, QVector3D(-0.55f, 0.25f, 0.25f), QPoint(-1, 0))) << "its outer left edge";
    EXPECT_TRUE(dark(image, QVector3D(-0.3f, 0.5f, -0.25f), QPoint(0, -1))) << "its top back edge";
    EXPECT_FALSE(dark(image, QVector3D(0.3f, 0.5f, -0.25f), QPoint(0, -1))) << "no line where its twin would be";
}

TEST_F(OutlineTest, OverriddenWidthIsRestored) {
    const QPoint edge = screenPoint(camera, QVector3D(-0.5f, 0.25f, 0.25f), VIEW_SIZE);
    // Columns of dark pixels left of the outer edge, at the edge's height.
    auto darkRun = [&](const QImage& image) {
        int run = 0;
        for (int x = edge.x() - 12; x <= edge.x() + 12; ++x) {
            run += image.pixelColor(x, edge.y()).red() < 0x60 ? 1 : 0;
        }
        return run;
    };
    const int normal = darkRun(frame());
    auto restore = outline.overrideLinewidth(8);
    const int wide = darkRun(frame());
    restore();
    EXPECT_GE(wide, normal + 2);  // half of each line lies under the silhouette
    EXPECT_EQ(darkRun(frame()), normal);
    EXPECT_EQ(outline.getLinewidth(), 4);
}

}  // namespace
}  // namespace tevro::render
