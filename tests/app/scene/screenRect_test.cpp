// The crossing tests of area selection: segments touching or lying on one line
// cross, a rectangle inside one large face selects nothing while one over its
// outline does, and triangles with a corner behind the camera are dropped.
#include <gtest/gtest.h>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Geometry.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include "app/scene/screenRect.h"

namespace tevro::scene {
namespace {

TEST(ScreenRect, SegmentsCrossWhenTouchingOrOnOneLine) {
    struct Case {
        QPointF a, b, c, d;
        bool cross;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},    // an X
        {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true},       // touching at an end
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, true},     // on one line, apart: still counts
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},     // parallel
        {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false},      // above
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segmentsCross(c.a, c.b, c.c, c.d), c.cross) << c.c.x() << "," << c.c.y();
    }
    const ScreenRect rect = ScreenRect::spanning({20, 20}, {10, 10});
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 20);
    EXPECT_TRUE(segmentIntersectsScreenRect({0, 15}, {30, 15}, rect)) << "passes through";
    EXPECT_TRUE(segmentIntersectsScreenRect({12, 12}, {14, 14}, rect)) << "inside";
    EXPECT_TRUE(segmentIntersectsScreenRect({0, 10}, {5, 10}, rect)) << "on a side's line";
    EXPECT_FALSE(segmentIntersectsScreenRect({0, 0}, {5, 25}, rect));
}

class MeshCrossing : public ::testing::Test {
  protected:
    void SetUp() override {
        camera.position = QVector3D(0, 0, 5);
        camera.lookAt(QVector3D(0, 0, 0));
        camera.updateProjectionMatrix();
        camera.updateWorldMatrix();
    }
    // A square of two triangles in the x-y plane at depth z.
    static std::shared_ptr<render::Drawable> square(float half, float z) {
        MeshData data;
        data.positions = {-half, -half, z, half, -half, z, half, half, z, -half, half, z};
        data.indices = {0, 1, 2, 0, 2, 3};
        auto mesh = render::makeMesh(std::make_shared<render::Geometry>(std::move(data)),
                                     std::make_shared<render::Material>(render::Shading::Unlit));
        mesh->updateWorldMatrix();
        return mesh;
    }
    bool crosses(const render::Node& mesh, ScreenRect rect) {
        return meshIntersectsScreenRect(mesh, rect, camera, 400, 400);
    }

    render::PerspectiveCamera camera{40, 1, 0.1f, 100};
};

TEST_F(MeshCrossing, InsideOneFaceSelectsNothingOverItsOutlineDoes) {
    const auto face = square(1, 0);  // about 240 px across, centred at (200, 200)
    EXPECT_FALSE(crosses(*face, {170, 150, 190, 170})) << "inside one triangle";
    EXPECT_TRUE(crosses(*face, {190, 190, 210, 210})) << "over the diagonal";
    EXPECT_TRUE(crosses(*face, {0, 150, 400, 160})) << "across the outline";
    EXPECT_TRUE(crosses(*face, {300, 300, 400, 400})) << "holding a corner";
    EXPECT_FALSE(crosses(*face, {380, 0, 400, 20})) << "beside it";
}

TEST_F(MeshCrossing, ATriangleWithACornerBehindTheCameraIsDropped) {
    MeshData data;
    // One triangle wholly in front, one reaching behind the camera (z 6 > 5).
    data.positions = {-0.2f, -0.2f, 0, 0.2f, -0.2f, 0, 0, 0.2f, 0,
                      1, 1, 0, 1.5f, 1, 0, 1, 1.5f, 6};
    auto mesh = render::makeMesh(std::make_shared<render::Geometry>(std::move(data)),
                                 std::make_shared<render::Material>(render::Shading::Unlit));
    mesh->updateWorldMatrix();
    EXPECT_TRUE(crosses(*mesh, {190, 190, 210, 210})) << "the front triangle";
    EXPECT_FALSE(crosses(*mesh, {0, 0, 400, 120})) << "only the dropped one lies there";
}

// The test skips parts whose projected box misses the rectangle; it must give
// the answer of the triangle-by-triangle test for every rectangle, also close
// to the outline and for a part reaching behind the camera.
TEST_F(MeshCrossing, TheBoxSkipGivesTheTriangleByTriangleAnswer) {
    const auto bruteForce = [&](const render::Drawable& mesh, const ScreenRect& rect) {
        const MeshData& d = mesh.geometry->data();
        const QMatrix4x4 toClip = camera.projectionMatrix() * camera.worldMatrix().inverted() *
                                  mesh.worldMatrix();
        for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
            QPointF s[3];
            bool front = true;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = d.indices[t + std::size_t(k)];
                const QVector3D p = toClip.map(
                    QVector3D(d.positions[i * 3], d.positions[i * 3 + 1], d.positions[i * 3 + 2]));
                front = front && p.z() >= -1 && p.z() <= 1;
                s[k] = QPointF(200 * (p.x() + 1), 200 * (1 - p.y()));
            }
            if (front && triangleIntersectsScreenRect(s[0], s[1], s[2], rect)) {
                return true;
            }
        }
        return false;
    };
    auto turned = square(1, 0);
    turned->quaternion = QQuaternion::fromEulerAngles(30, 40, 10);
    turned->updateWorldMatrix();
    auto reaching = square(3, 3);  // its far side lies behind the camera
    reaching->quaternion = QQuaternion::fromEulerAngles(70, 0, 0);
    reaching->updateWorldMatrix();
    int crossing = 0;
    for (const auto& mesh : {turned, reaching}) {
        for (int x = 0; x < 400; x += 7) {
            for (int y = 0; y < 400; y += 11) {
                const ScreenRect rect{double(x), double(y), x + 6.5, y + 4.5};
                const bool expected = bruteForce(*mesh, rect);
                crossing += expected ? 1 : 0;
                EXPECT_EQ(crosses(*mesh, rect), expected) << x << "," << y;
            }
        }
    }
    EXPECT_GT(crossing, 50) << "the rectangles reach the parts";
}

TEST_F(MeshCrossing, MeshesWithoutPositionsOrTrianglesNeverCross) {
    auto empty = render::makeMesh(std::make_shared<render::Geometry>(),
                                  std::make_shared<render::Material>(render::Shading::Unlit));
    EXPECT_FALSE(crosses(*empty, {0, 0, 400, 400}));
    render::Node group;
    EXPECT_FALSE(crosses(group, {0, 0, 400, 400}));
}

}  // namespace
}  // namespace tevro::scene
