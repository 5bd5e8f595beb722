// The thumbnail drawn offscreen from a small scene: a 512 x 512 WebP data URL
// with a white background, and the view's camera exactly as it was.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include "../render/renderTestScenes.h"
#include "app/project/ProjectThumbnailRenderer.h"
#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Scene.h"

namespace tevro {
namespace {

// Checks the prefix, cuts it off and decodes the rest. A failure prints 40 characters at most,
// since the whole address holds an image. Data that is not WebP gives a null image, which the
// caller has to test for.
QImage decodeDataUrl(const std::string& url, const std::string& prefix) {
    EXPECT_TRUE(url.starts_with(prefix)) << url.substr(0, 40);
    const QByteArray bytes =
        QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size())));
    return QImage::fromData(bytes, "WEBP");
}

TEST(ProjectThumbnail, RendersASquareWebpAndRestoresTheCamera) {
    render::Scene scene;
    render::test::addViewLights(scene);
    // The camera looks at the middle of the box, so the centre pixel falls on it. Unlit shading
    // keeps the colour near 0xCC3333, red 204 and green 51, and the limits below leave room for
    // compression.
    scene.add(render::test::box(0.5f, QVector3D(0, 0.25f, 0),
                                render::test::material(render::Shading::Unlit, 0xCC3333)));
    render::PerspectiveCamera camera(40, 16.0f / 9.0f, 0.01f, 100);
    camera.position = QVector3D(2, 1.5f, 2);
    camera.lookAt(QVector3D(0, 0.25f, 0));
    camera.updateProjectionMatrix();

    ProjectThumbnailRenderer thumbnails;
    const std::string url = thumbnails.renderProjectThumbnail(&scene, &camera);
    const QImage image = decodeDataUrl(url, "data:image/webp;base64,");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(THUMBNAIL_SIZE_PX, THUMBNAIL_SIZE_PX));
    // A square picture needs another aspect than 16:9, so the old one has to be put back.
    EXPECT_FLOAT_EQ(camera.aspect, 16.0f / 9.0f);

    const QColor corner = image.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 240);
    // The box is red too, so the green value is what shows white here.
    EXPECT_GT(corner.green(), 240);
    const QColor centre = image.pixelColor(256, 256);
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 100);

    // Eight wide and two high, so a square picture does not fit this view either.
    render::OrthographicCamera ortho(-4, 4, 1, -1, 0.1f, 100);
    ortho.position = QVector3D(0, 0, 5);
    EXPECT_FALSE(thumbnails.renderProjectThumbnail(&scene, &ortho).empty());
    EXPECT_FLOAT_EQ(ortho.left, -4);
    EXPECT_FLOAT_EQ(ortho.right, 4);
}

TEST(ProjectThumbnail, NoSceneOrCameraGivesEmptyText) {
    ProjectThumbnailRenderer thumbnails;
    render::PerspectiveCamera camera;
    // A missing scene or camera gives an empty text and no crash.
    EXPECT_EQ(thumbnails.renderProjectThumbnail(nullptr, &camera), "");
    render::Scene scene;
    EXPECT_EQ(thumbnails.renderProjectThumbnail(&scene, nullptr), "");
}

}  // namespace
}  // namespace tevro
