// Slide flights on the real view: an orthographic slide reached from the
// perspective view switches without a jump in size, and a perspective slide
// leaves the orthographic view before the camera moves.
#include <QVector3D>

#include <cmath>
#include <vector>

#include "app/motion/SceneSlideView.h"
#include "app/motion/slidePlayback.h"
#include "app/scene/gizmoViewFixture.h"

namespace tevro::scene {
namespace {

// The live view, noting after every camera write how wide a 1 m bar across
// the target shows on screen.
struct MeasuringView : SceneSlideView {
    // The controller is kept here as well as in the base, because measuring needs its active
    // camera. It must outlive this view.
    explicit MeasuringView(SceneController& s) : SceneSlideView(s), scene(s) {}
    // The write goes first, so the width belongs to the new camera. The mode is noted with it,
    // which lets a test find the write where the projection changed.
    void setCameraState(const SlideCameraState& state) override {
        SceneSlideView::setCameraState(state);
        widths.push_back({isOrthographicView(), barWidth(state.target)});
    }
    // Projects two points half a metre either side of the target along x. Projected x runs from -1
    // to 1 across the view, so half the difference times VIEW_W gives pixels: a difference of 0.5
    // is a quarter of the width.
    double barWidth(const Vec3& at) const {
        render::Camera& camera = scene.getActiveCamera();
        camera.updateWorldMatrix();
        const QVector3D c(float(at.x), float(at.y), float(at.z));
        const QVector3D a = camera.project(c - QVector3D(0.5f, 0, 0));
        const QVector3D b = camera.project(c + QVector3D(0.5f, 0, 0));
        return std::abs(b.x() - a.x()) / 2 * VIEW_W;
    }
    struct Width {
        bool ortho;
        double px;
    };
    SceneController& scene;
    std::vector<Width> widths;
};

class SlideFlightTest : public GizmoViewTest {};

TEST_F(SlideFlightTest, OrthographicSlideFromPerspectiveEndsWithoutAJump) {
    MeasuringView view(scene());
    SlideFlights flights(view, stores->editor, stores->layers);
    SlideRecord slide;
    slide.camera.position = {0, 0.3, 4};
    slide.camera.target = {0, 0.3, 0};
    slide.camera.fov = 40;
    slide.camera.isOrthographic = true;
    slide.camera.presetView = "front";
    slide.camera.zoom = 1.5;
    slide.camera.orthoFrustum = OrthoFrustum{-2, 2, 1, -1};  // taken in a 2:1 view
    bool arrived = false;
    flights.playSlide(slide, [&](bool a) { arrived = a; });
    ASSERT_TRUE(test::waitUntil([&] { return arrived; }));
    settle();

    ASSERT_TRUE(view.isOrthographicView());
    EXPECT_EQ(scene().orthoLockedFace(), "front");
    const render::OrthographicCamera& ortho = scene().orthoCamera();
    EXPECT_FLOAT_EQ(ortho.zoom, 1.5f);
    const double aspect = double(VIEW_W) / VIEW_H;
    // The slide's frustum is 2 high, and that height is kept while the width follows this view:
    // top stays 1 and right becomes the aspect ratio, not the stored 2.
    EXPECT_NEAR(ortho.top, 1, 1e-5);
    EXPECT_NEAR(ortho.right, aspect, 1e-5);
    EXPECT_EQ(stores->editor.state().perspectiveStrength, PerspectiveStrength::Medium);

    // Minus one means not seen yet. The perspective width is overwritten until the last such
    // write, while only the first orthographic one is kept, so the pair straddles the switch.
    double lastPerspective = -1;
    double firstOrtho = -1;
    for (const auto& w : view.widths) {
        if (!w.ortho) {
            lastPerspective = w.px;
        } else if (firstOrtho < 0) {
            firstOrtho = w.px;
        }
    }
    // Without these checks two unset values of -1 would differ by 0 and pass as a smooth switch.
    ASSERT_GT(lastPerspective, 0);
    ASSERT_GT(firstOrtho, 0);
    EXPECT_LT(std::abs(lastPerspective - firstOrtho), 1.0)
        << lastPerspective << " px before, " << firstOrtho << " px after";
    // The perspective camera keeps the matching fov, not the slide's.
    EXPECT_GT(std::abs(scene().camera().fov - 40), 1);
}

TEST_F(SlideFlightTest, PerspectiveSlideLeavesOrthographicFirst) {
    scene().enterOrthographic(std::string("top"));
    settle();
    MeasuringView view(scene());
    SlideFlights flights(view, stores->editor, stores->layers);
    SlideRecord slide;
    slide.camera.position = {2, 1, 3};
    slide.camera.target = {0, 0.3, 0};
    slide.camera.isOrthographic = false;
    bool arrived = false;
    flights.playSlide(slide, [&](bool a) { arrived = a; });
    // Checked before waiting: starting the flight already writes the camera once, and that first
    // write must find the view in perspective.
    ASSERT_FALSE(view.widths.empty());
    EXPECT_FALSE(view.widths.front().ortho);
    ASSERT_TRUE(test::waitUntil([&] { return arrived; }));
    EXPECT_FALSE(view.isOrthographicView());
    EXPECT_FALSE(stores->editor.state().isOrthographic);
    const QVector3D at = scene().camera().position;
    EXPECT_NEAR(at.x(), 2, 1e-4);
    EXPECT_NEAR(at.z(), 3, 1e-4);
}

}  // namespace
}  // namespace tevro::scene
