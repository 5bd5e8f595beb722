// Cameras: projection to OpenGL's -1..1 depth, project/unproject round trips
// (points behind the camera included), look-at and pixel sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/render/Camera.h"

namespace tevro::render {
namespace {

// Checks both kinds of camera against geometry worked out by hand, comparing each component within
// an absolute tolerance. Most tests take a posed camera from one helper and many loop over
// perspective and orthographic. A new position or orientation is followed by updateWorldMatrix and
// a new zoom by updateProjectionMatrix before anything is projected.
void expectNear(const QVector3D& a, const QVector3D& b, float eps) {
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
    EXPECT_NEAR(a.z(), b.z(), eps);
}

// Both kinds share the pose, the depth range 0.01 to 100 and the shape: 15 wide by 10 high is the
// same 1.5 as the perspective aspect.
std::unique_ptr<Camera> makeCamera(bool perspective) {
    std::unique_ptr<Camera> camera;
    if (perspective) {
        camera = std::make_unique<PerspectiveCamera>(20, 1.5f, 0.01f, 100);
    } else {
        camera = std::make_unique<OrthographicCamera>(-7.5f, 7.5f, 5, -5, 0.01f, 100);
    }
    camera->position = QVector3D(3, 2.5, 3);
    camera->lookAt(QVector3D(0, 0, 0));
    camera->updateWorldMatrix();
    return camera;
}

TEST(Camera, NearAndFarMapToMinusOneAndOne) {
    for (bool perspective : {true, false}) {
        auto camera = makeCamera(perspective);
        const QVector3D eye = camera->worldPosition();
        const QVector3D dir = camera->worldDirection();
        EXPECT_NEAR(camera->project(eye + dir * 0.01f).z(), -1, 1e-3) << perspective;
        EXPECT_NEAR(camera->project(eye + dir * 100.0f).z(), 1, 1e-3) << perspective;
        // The target lies on the view axis, so x and y must be 0. The depth is compared with
        // itself and so goes unchecked.
        expectNear(camera->project(QVector3D(0, 0, 0)),
                   QVector3D(0, 0, camera->project(QVector3D()).z()), 1e-5f);
    }
}

TEST(Camera, LookAtPointsTheViewDirectionAtTheTarget) {
    auto camera = makeCamera(true);
    expectNear(camera->worldDirection(), (QVector3D(0, 0, 0) - QVector3D(3, 2.5, 3)).normalized(),
               1e-5f);
    // Straight down the up vector still gives a defined orientation.
    PerspectiveCamera top(20, 1, 0.01f, 100);
    top.position = QVector3D(0, 10, 0);
    top.lookAt(QVector3D(0, 0, 0));
    top.updateWorldMatrix();
    expectNear(top.worldDirection(), QVector3D(0, -1, 0), 1e-5f);
}

TEST(Camera, ViewsAThousandthOffTheUpVectorKeepTheirSides) {
    // The top and bottom views stand a thousandth toward +z: +x stays on the right.
    struct Case {
        const char* name;
        QVector3D eye;
        QVector3D screenUp;
    };
    const Case cases[] = {
        {"top", QVector3D(0, 1, 0.001f) * 5, QVector3D(0, 0, -1)},
        {"bottom", QVector3D(0, -1, 0.001f) * 5, QVector3D(0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PerspectiveCamera camera(20, 1, 0.01f, 100);
        camera.position = c.eye;
        camera.lookAt(QVector3D(0, 0, 0));
        camera.updateWorldMatrix();
        expectNear(camera.quaternion.rotatedVector(QVector3D(1, 0, 0)), QVector3D(1, 0, 0), 1e-3f);
        // The looser limit allows for the tilt of the view: from the top the true screen up is
        // about (0, 0.001, -1), not exactly -z.
        expectNear(camera.quaternion.rotatedVector(QVector3D(0, 1, 0)), c.screenUp, 2e-3f);
    }
}

TEST(Camera, ProjectUnprojectRoundTrips) {
    const QVector3D points[] = {
        {0, 0, 0},    {0.4f, -0.2f, 0.9f}, {-1.5f, 0.5f, 0.25f},
        {6, 5, 6},     // behind the camera (it sits at 3, 2.5, 3 looking at the origin)
        {4, 3, 4.5f},  // behind and off-axis
        {-20, 1, 30},  // far to the side
    };
    for (bool perspective : {true, false}) {
        auto camera = makeCamera(perspective);
        for (const QVector3D& p : points) {
            const QVector3D ndc = camera->project(p);
            // The tolerance grows with the distance from the origin, as float error does: (-20, 1,
            // 30) is about 36 long and may be off by 0.072.
            expectNear(camera->unproject(ndc), p, 2e-3f * std::max(1.0f, p.length()));
        }
    }
}

TEST(Camera, PointsBehindAPerspectiveCameraLeaveTheDepthRange) {
    auto camera = makeCamera(true);
    // The point is twice the eye position, so it lies about 4.92 behind the camera. Dividing by
    // that negative depth gives z of about 1.004, just past the far plane's 1.
    const float z = camera->project(QVector3D(6, 5, 6)).z();
    EXPECT_GT(z, 1);  // what the box-selection test relies on to drop such corners
}

TEST(Camera, PixelSize) {
    PerspectiveCamera perspective(20, 1, 0.01f, 100);
    // Half of the 20 degree field is 10, so at distance 5 the view is 2 * 5 * tan(10°), about
    // 1.763 high, or 0.0029 per pixel over 600.
    const float expected = 2 * 5 * std::tan(10 * float(M_PI) / 180) / 600;
    EXPECT_NEAR(perspective.pixelSize(5, 600), expected, 1e-7);
    perspective.position = QVector3D(0, 0, 5);
    perspective.updateWorldMatrix();
    // The point is about 5.2 away but 5 deep along the view axis; matching the value above shows
    // that depth counts, not straight distance.
    EXPECT_NEAR(perspective.pixelSizeAt(QVector3D(1, 1, 0), 600), expected, 1e-7);

    OrthographicCamera ortho(-5, 5, 5, -5, 0.01f, 100);
    ortho.zoom = 2;
    ortho.updateProjectionMatrix();
    // Distance has no effect without perspective: the 42 drops out, and 10 / 2 / 500 gives 0.01.
    EXPECT_NEAR(ortho.pixelSize(42, 500), 10.0f / 2 / 500, 1e-7);
    // A viewport without height answers 0 instead of dividing by it.
    EXPECT_EQ(ortho.pixelSize(1, 0), 0);
}

TEST(Camera, OrthographicZoomNarrowsTheFrustum) {
    OrthographicCamera ortho(-5, 5, 5, -5, 0.01f, 100);
    ortho.position = QVector3D(0, 0, 10);
    ortho.updateWorldMatrix();
    EXPECT_NEAR(ortho.project(QVector3D(5, 0, 0)).x(), 1, 1e-5);
    ortho.zoom = 2;
    ortho.updateProjectionMatrix();
    // Zoom 2 halves the half-width from 5 to 2.5, so the right edge now falls there.
    EXPECT_NEAR(ortho.project(QVector3D(2.5f, 0, 0)).x(), 1, 1e-5);
}

}  // namespace
}  // namespace tevro::render
