// Area capture over a real view: the picture on the system clipboard is the
// rendered area with the logo, at the buffer's scale, cut to the view.
#include "gizmoViewFixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/scene/captureImage.h"

namespace tevro::scene {
namespace {

// Fixture with one board in the view, so that a captured area has content. Areas are written in
// canvas coordinates and turned into screen coordinates for captureImage(), whose result is then
// read back from the system clipboard.
class AreaCaptureView : public GizmoViewTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, as adding the board needs the stores and the view.
        GizmoViewTest::SetUp();
        add(ObjectType::Board, {0, 0.3, 0}, {0.6, 0.02, 0.4});
        settle();
    }
    QRect global(QRect canvasArea) {
        // Just the corner is mapped; the size stays in logical pixels and is scaled to the buffer
        // later.
        return QRect(scene().canvas()->mapToGlobal(canvasArea.topLeft()), canvasArea.size());
    }
    QImage clipboardPicture() { return QGuiApplication::clipboard()->image(); }
    QSize bufferSize() { return scene().canvas()->renderer().drawingBufferSize(); }
};

// Whether two pictures of one size have the same pixels outside `skip`.
bool sameOutside(const QImage& a, const QImage& b, const QRect& skip) {
    // Compared first, because the loops read both pictures at the same coordinates.
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!skip.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(AreaCaptureView, TheClipboardHoldsTheRenderedAreaWithTheLogo) {
    const QRect area(100, 80, 420, 300);
    // An empty string means success; a failure comes back as its message.
    ASSERT_EQ(captureImage(viewSource(), global(area)), "");
    const QImage picture = clipboardPicture().convertToFormat(QImage::Format_RGBA8888);
    const std::optional<QRect> source = mapCaptureRect(area, scene().canvas()->size(), bufferSize());
    ASSERT_TRUE(source);
    ASSERT_EQ(picture.size(), source->size());
    // The same area cut from a frame without the logo, as the reference for the picture.
    const QImage frame = scene().captureFrame().copy(*source).convertToFormat(QImage::Format_RGBA8888);
    const std::optional<QRect> logo = placeCaptureLogo(picture.size(), {836, 256});
    ASSERT_TRUE(logo);
    EXPECT_TRUE(sameOutside(picture, frame, *logo));
    // An empty rectangle skips nothing, so this difference shows that the logo was really drawn.
    EXPECT_FALSE(sameOutside(picture, frame, {}));
}

TEST_F(AreaCaptureView, AtPixelRatioTwoTheAreaIsTwiceItsSizeAndIsCutToTheView) {
    settings->setManualPixelRatioStep(5);
    settle();
    ASSERT_EQ(bufferSize(), QSize(2 * VIEW_W, 2 * VIEW_H));
    ASSERT_EQ(captureImage(viewSource(), global({50, 60, 100, 50})), "");
    EXPECT_EQ(clipboardPicture().size(), QSize(200, 100));
    // Just 40 x 30 of the area lies inside the view, which makes 80 x 60 pixels at ratio two.
    ASSERT_EQ(captureImage(viewSource(), global({VIEW_W - 40, VIEW_H - 30, 200, 200})), "");
    EXPECT_EQ(clipboardPicture().size(), QSize(80, 60));
    // This area starts 10 beyond the right edge, so nothing is left after the cut.
    EXPECT_EQ(captureImage(viewSource(), global({VIEW_W + 10, 10, 50, 50})), "empty capture area");
}

TEST_F(AreaCaptureView, TheLogoFollowsTheBrightnessUnderIt) {
    std::optional<CaptureCanvas> canvas = programCaptureCanvas(viewSource());
    ASSERT_TRUE(canvas);
    // The light grey background.
    EXPECT_EQ(composeCapture({0, 0, 200, 100}, &*canvas, programCaptureLogos()).logo,
              "/v4-main-logo-w.png");
    scene().setBackgroundColor(QVector3D(0.08f, 0.08f, 0.1f));
    // The new background has to be rendered before the same canvas is read again.
    settle();
    EXPECT_EQ(composeCapture({0, 0, 200, 100}, &*canvas, programCaptureLogos()).logo,
              "/v4-main-logo-b.png");
}

TEST_F(AreaCaptureView, WithoutAViewTheRendererIsNotReady) {
    // With window and view gone there is no renderer to read from, and the capture reports that as
    // a message.
    window.reset();
    _view.reset();
    EXPECT_EQ(captureImage(viewSource(), {0, 0, 100, 100}), "renderer not ready");
}

}  // namespace
}  // namespace tevro::scene
