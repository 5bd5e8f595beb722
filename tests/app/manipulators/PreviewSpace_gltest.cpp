// The preview drawn over the design: after a depth-only clear it stands in
// front of a part that lies between it and the camera.
#include <gtest/gtest.h>

#include "app/manipulators/PreviewSpace.h"
#include "app/render/Camera.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/renderTestScenes.h"
#include "support/qt/imageCompare.h"

namespace tevro::manipulators {
namespace {

using render::test::VIEW_SIZE;

// Renders a main scene to pixels, reads the colour where the preview should stand, then draws the
// preview on top and reads the same point again. The fixture supplies the renderer, so both passes
// go into one picture. The second reading only means something because the first has shown that
// the wall fills that point.
class PreviewDrawing : public render::test::RendererFixture {};

TEST_F(PreviewDrawing, ThePreviewIsDrawnInFrontOfPartsBetweenItAndTheCamera) {
    render::Scene main;
    main.background = render::colorFromHex(0xE8E8E8);
    render::test::addViewLights(main);
    // A wall right in front of the preview, seen from the camera.
    auto wall = render::test::box(0.6f, QVector3D(0, 0.35f, 1.2f),
                                  render::test::material(render::Shading::Unlit, 0x3355CC));
    main.add(wall);
    render::PerspectiveCamera camera{40, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
    camera.position = QVector3D(0, 0.4f, 4);
    camera.lookAt(QVector3D(0, 0.3f, 0));
    // Refreshed after the position and the aim are set, so the matrix holds the final pose for the
    // projection below.
    camera.updateWorldMatrix();

    PreviewSpace preview;
    PreviewViewLink link;
    link.cameraTarget = [] { return QVector3D(0, 0, 0); };
    preview.setViewLink(link);
    Standard board;
    board.targetType = "board";
    board.id = "ply";
    // The board is 0.1 high and hovers 0.3 over the target, so its centre is at 0.05 + 0.3 = 0.35,
    // level with the wall's centre.
    board.size = {0.4, 0.1, 0.4};
    board.diffuseColor = ColorRgb{0.9, 0.6, 0.2};
    preview.setStandard(board, "preset.basic");
    ASSERT_TRUE(preview.visible());

    renderer.render(main, camera);
    const QPoint centre = render::test::screenPoint(camera, preview.previewMesh()->position, VIEW_SIZE);
    const QColor before = renderer.readPixels().pixelColor(centre);
    render::test::expectColor(before, 0x3355CC, 2, "the wall hides the preview's place");
    preview.drawOver(renderer, camera, main);
    const QImage image = renderer.readPixels();
    // The wall's blue is 0xCC, or 204, so the board has to pull it below about 144 to pass.
    EXPECT_GT(std::abs(image.pixelColor(centre).blue() - before.blue()), 60)
        << "the preview covers the wall";
    EXPECT_TRUE(tevro::test::matchesGolden(image, "app/manipulators/data/previewInFront.png",
                                           tevro::test::RENDER_PICTURE));
}

}  // namespace
}  // namespace tevro::manipulators
