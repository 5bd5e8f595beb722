// Screen-space fat lines (pixel widths at any output size, dashes, stencil)
// and constant-size point sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/render/Renderer.h"
#include "glTestContext.h"
#include "renderTestScenes.h"

namespace tevro::render {
namespace {

using test::expectColor;
using test::material;
using test::screenPoint;

using test::VIEW_SIZE;

// How many pixels of a column a dark line on white covers, antialiased edges summed.
double coverage(const QImage& image, int x) {
    // Black adds 1, white 0, and an edge pixel with red 128 adds 127 / 255, about 0.5. A 4 px line
    // therefore sums to about 4 even when it lies between pixel rows.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        sum += (255 - image.pixelColor(x, y).red()) / 255.0;
    }
    return sum;
}

class LinesTest : public test::RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // coverage() takes white as zero, so a darker background would add to the sum of every
        // column.
        scene.background = colorFromHex(0xFFFFFF);
    }

    // Six floats make one segment, as two xyz ends; twelve make two separate segments, not a
    // joined strip. The drawable is already in the scene when it is returned, so a test can still
    // change its material or geometry before the next render.
    std::shared_ptr<Drawable> addLine(std::vector<float> points, float width) {
        MeshData segments;
        segments.positions = std::move(points);
        auto m = material(Shading::Unlit, 0x000000);
        m->lineWidth = width;
        auto line = makeFatLines(std::make_shared<Geometry>(std::move(segments)), m);
        scene.add(line);
        return line;
    }

    Scene scene;
    PerspectiveCamera camera{40, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
};

TEST_F(LinesTest, WidthIsInPixelsOfEveryOutputSize) {
    addLine({-1, 0.1f, 0, 1, 0.1f, 0}, 4);
    camera.position = QVector3D(0, 0, 2);
    renderer.render(scene, camera);
    EXPECT_NEAR(coverage(renderer.readPixels(), 128), 4, 0.35);

    RenderTarget large(QSize(640, 480));
    camera.aspect = 640.0f / 480;
    camera.updateProjectionMatrix();
    renderer.setRenderTarget(&large);
    renderer.render(scene, camera);
    EXPECT_NEAR(coverage(renderer.readPixels(), 320), 4, 0.35);
    // The renderer belongs to the fixture and outlives this local target, so it must let go of it
    // here; the render below also has to go to the renderer's own output again.
    renderer.setRenderTarget(nullptr);

    // At pixel ratio 2 a 4 px line covers 8 device pixels.
    camera.aspect = float(VIEW_SIZE.width()) / VIEW_SIZE.height();
    camera.updateProjectionMatrix();
    renderer.setPixelRatio(2);
    renderer.render(scene, camera);
    EXPECT_NEAR(coverage(renderer.readPixels(), 256), 8, 0.5);
}

TEST_F(LinesTest, WidthDoesNotChangeWithDistanceOrSlope) {
    // Two level lines, one 15 m further away, and one at 45 degrees on screen.
    addLine({-1, 0.15f, 0, 1, 0.15f, 0}, 4);
    // This line is 17 m from the eye, so it appears at -1.5 / 17 = -0.09, below the centre, while
    // the near one appears at 0.15 / 2 = 0.075, above it. Its ends at 10 / 17 = 0.59 reach further
    // out on screen than the near line's 1 / 2 = 0.5, so a column that crosses the near line
    // crosses both.
    addLine({-10, -1.5f, -15, 10, -1.5f, -15}, 4);
    addLine({-0.6f, -0.6f, 0, 0.2f, 0.2f, 0}, 4);
    camera.position = QVector3D(0, 0, 2);
    renderer.render(scene, camera);
    const QImage image = renderer.readPixels();
    // Columns crossing only the level lines: 4 px each; the slanted one spans 4 x sqrt(2) per
    // column.
    const int rightColumn = screenPoint(camera, QVector3D(0.7f, 0, 0), VIEW_SIZE).x();
    EXPECT_NEAR(coverage(image, rightColumn), 8, 0.6);
    const int slantColumn = screenPoint(camera, QVector3D(-0.3f, -0.3f, 0), VIEW_SIZE).x();
    // A vertical cut through a 4 px band at 45 degrees is 4 / cos 45 = 5.66 px long, which makes
    // 13.66 in all. The column must stay clear of the places where the slanted line crosses the
    // level ones, near x = 0.15 and x = -0.18, because shared pixels would count only once.
    EXPECT_NEAR(coverage(image, slantColumn), 8 + 4 * std::sqrt(2.0), 0.8);
}

TEST_F(LinesTest, DashesLeaveGaps) {
    auto line = addLine({-1, 0, 0, 1, 0, 0}, 4);
    line->materials.front()->dashed = true;
    line->materials.front()->dashSize = 0.1f;
    line->materials.front()->gapSize = 0.1f;
    OrthographicCamera flat(-1, 1, 0.75f, -0.75f, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    renderer.render(scene, flat);
    const QImage image = renderer.readPixels();
    // Dashes every 0.2 m: the first from x = -1 to -0.9, a gap to -0.8.
    EXPECT_NEAR(coverage(image, screenPoint(flat, QVector3D(-0.95f, 0, 0), VIEW_SIZE).x()), 4, 0.4);
    // Both sampled columns lie in the middle of their dash or gap, 0.05 from either end, so that
    // blending at the dash ends does not disturb the sums.
    EXPECT_LT(coverage(image, screenPoint(flat, QVector3D(-0.85f, 0, 0), VIEW_SIZE).x()), 0.2);
}

TEST_F(LinesTest, LinesFollowTheStencilAndDepthOfTheScene) {
    OrthographicCamera flat(-1, 1, 0.75f, -0.75f, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    // A wall in front of the line's right half.
    scene.add(test::quad(1, 1.5f, QVector3D(0.5f, 0, 1), material(Shading::Unlit, 0xFFFFFF)));
    // The wall has the background's white and stands at z = 1, nearer to the camera than the line
    // at z = 0. Where depth hides the line, a column therefore reads as empty, not as covered by
    // the wall.
    addLine({-1, 0, 0, 1, 0, 0}, 4);
    renderer.render(scene, flat);
    const QImage image = renderer.readPixels();
    EXPECT_NEAR(coverage(image, 64), 4, 0.4);
    EXPECT_LT(coverage(image, 192), 0.1);
}

TEST_F(LinesTest, LinePointsCanChangeEveryFrame) {
    auto line = addLine({-1, 0.3f, 0, 1, 0.3f, 0}, 4);
    OrthographicCamera flat(-1, 1, 0.75f, -0.75f, 0.1f, 10);
    flat.position = QVector3D(0, 0, 5);
    renderer.render(scene, flat);
    // The new list has twelve floats where the old had six, so the geometry grows as well as
    // moves. The second segment stands upright at x = 0, away from the columns sampled below. The
    // edit is made in place and then reported with changed().
    line->geometry->mutableData().positions = {-1, -0.3f, 0, 1, -0.3f, 0, 0, -0.7f, 0, 0, 0.7f, 0};
    line->geometry->changed();
    renderer.render(scene, flat);
    const QImage image = renderer.readPixels();
    const int upper = screenPoint(flat, QVector3D(0.5f, 0.3f, 0), VIEW_SIZE).y();
    const int lower = screenPoint(flat, QVector3D(0.5f, -0.3f, 0), VIEW_SIZE).y();
    // The row of the old position must be pure background again, so nothing of the first upload
    // may still be drawn.
    EXPECT_EQ(image.pixelColor(192, upper).red(), 255);
    EXPECT_LT(image.pixelColor(192, lower).red(), 40);
    EXPECT_NEAR(coverage(image, 64), 4, 0.4);  // the horizontal segment
    // Segments are counted, not drawables, and only those of the latest render: a running sum over
    // both renders would give 1 + 2 = 3.
    EXPECT_EQ(renderer.info().lines, 2);
}

// The width of the sprite's coloured run through its centre row.
int spriteWidth(const QImage& image, QPoint centre) {
    // Blue tells the sprite from the white background: 0xFACC15 has blue 21 against 255, while its
    // red of 250 would hardly differ. All matching pixels of the row count, so nothing else
    // coloured may lie on it.
    int width = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, centre.y()).blue() < 128) {
            ++width;
        }
    }
    return width;
}

TEST_F(LinesTest, SpritesKeepTheirPixelSizeAtAnyDistance) {
    QImage dot(16, 16, QImage::Format_RGBA8888);
    dot.fill(Qt::white);
    // The map is plain white, so multiplying it by this colour leaves the colour itself, which the
    // centre pixel is checked against.
    auto m = material(Shading::Unlit, 0xFACC15);
    m->map = std::make_shared<Texture>(dot);
    m->pointSize = 14;
    m->depthTest = false;
    m->transparent = true;
    MeshData one;
    one.positions = {0, 0, 0};
    auto sprite = makePoints(std::make_shared<Geometry>(one), m);
    scene.add(sprite);
    // Under perspective scaling, a sprite 14 px wide at distance 1 would shrink to 14 / 20 = 0.7
    // px at distance 20.
    for (float distance : {1.0f, 20.0f}) {
        camera.position = QVector3D(0.0f, 0.0f, distance);
        renderer.render(scene, camera);
        const QImage image = renderer.readPixels();
        const QPoint centre = screenPoint(camera, QVector3D(), VIEW_SIZE);
        EXPECT_EQ(spriteWidth(image, centre), 14) << distance;
        expectColor(image.pixelColor(centre), 0xFACC15, 1, "tinted sprite");
    }
}

}  // namespace
}  // namespace tevro::render
