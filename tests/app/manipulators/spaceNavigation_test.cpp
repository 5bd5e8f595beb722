// The navigation cube without a view: which face a point picks in each mode,
// the hover highlight, the outlines, following the main camera and the labels.
#include <gtest/gtest.h>

#include <QQuaternion>

#include "app/manipulators/SpaceNavigation.h"
#include "app/render/Drawable.h"
#include "app/render/Material.h"
#include "support/core/interfaceLanguage.h"

namespace tevro::manipulators {
namespace {

// Where a point of the cube in world space appears in the cube camera's view.
QVector2D cubeNdc(SpaceNavigation& cube, const QVector3D& world) {
    // The camera's world matrix is refreshed first, because projecting with one from before the
    // last move would give the point's old place in the view.
    render::Camera& camera = cube.camera();
    camera.updateWorldMatrix();
    const QVector3D p = camera.project(world);
    return QVector2D(p.x(), p.y());
}

TEST(SpaceNavigationTest, FacesAndStripsPickTheirFaceInEachMode) {
    SpaceNavigation cube;
    // On the front face, the strip next to the top and its centre.
    const QVector3D frontTopStrip(0, 3.5f, 5);
    const QVector3D frontCentre(0, 0, 5);
    // From the front, above and slightly to the right, both the front and the top face are
    // visible, so points on either can be picked.
    cube.followMainCamera(QVector3D(1, 1.5f, 4), QVector3D());
    EXPECT_EQ(cube.CheckFaceClick(cubeNdc(cube, frontTopStrip)), "front") << "the whole face counts";
    EXPECT_EQ(cube.CheckFaceClick(cubeNdc(cube, QVector3D(0, 5, 0))), "top");
    EXPECT_EQ(cube.CheckFaceClick(QVector2D(0.95f, 0.95f)), std::nullopt) << "beside the cube";

    // Locked views see their face head on: the face spans half the square.
    struct Case {
        const char* face;
        QVector2D ndc;
        std::optional<std::string> picked;
    };
    // A locked view offers only the neighbouring faces: a strip picks the face it borders and the
    // centre picks nothing. Left and right depend on the side looked from, so x = -0.35 picks
    // "right" from the back but "left" from the top.
    const Case cases[] = {
        {"front", {0, 0.35f}, "top"},
        {"front", {0, 0}, std::nullopt},
        {"front", {0.35f, 0}, "right"},
        {"back", {-0.35f, 0}, "right"},
        {"back", {0.35f, 0}, "left"},
        {"top", {-0.35f, 0}, "left"},
        {"top", {0.35f, 0}, "right"},
        {"top", {0, -0.35f}, "front"},
        {"top", {0, 0.35f}, "back"},
        {"top", {0.9f, 0.9f}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " locked");
        // One cube serves all the cases, so each call must fully replace the face locked before
        // it.
        cube.SetViewMode(true, c.face);
        EXPECT_EQ(cube.CheckFaceClick(c.ndc), c.picked);
    }
    cube.SetViewMode(true, "top");
    for (const char* face : {"front", "back", "left", "right", "bottom"}) {
        EXPECT_FALSE(cube.isOutlineVisible(face)) << face;
    }
    EXPECT_TRUE(cube.isOutlineVisible("top"));
    // Outlines belong to locked views; unlocking must remove the one shown for the top.
    cube.SetViewMode(false);
    EXPECT_FALSE(cube.isOutlineVisible("top"));
}

TEST(SpaceNavigationTest, HoverLightsTheWholeFaceOrOneStrip) {
    SpaceNavigation cube;
    cube.followMainCamera(QVector3D(1, 1.5f, 4), QVector3D());
    cube.UpdateHover(cubeNdc(cube, QVector3D(0, 3.5f, 5)));
    // Each face has five pieces: 0 is the centre and 1 to 4 are the strips. The pointer is over a
    // strip, yet in a free view all five light up, matching the click that takes the whole face.
    for (int piece = 0; piece < 5; ++piece) {
        EXPECT_FLOAT_EQ(cube.pieceOpacity("front", piece), NAV_CUBE_HOVER_OPACITY) << piece;
    }
    EXPECT_FLOAT_EQ(cube.pieceOpacity("top", 0), NAV_CUBE_OPACITY);
    cube.UpdateHover(QVector2D(0.95f, 0.95f));
    EXPECT_FLOAT_EQ(cube.pieceOpacity("front", 0), NAV_CUBE_OPACITY) << "off the cube: none";

    cube.SetViewMode(true, "front");
    cube.UpdateHover(QVector2D(0, 0));
    EXPECT_FLOAT_EQ(cube.pieceOpacity("front", 0), NAV_CUBE_OPACITY) << "the centre stays";
    cube.UpdateHover(QVector2D(0, 0.35f));
    // In a locked view only the strip under the pointer lights up. Piece 1 is the one towards the
    // top, where y = 0.35 lies.
    EXPECT_FLOAT_EQ(cube.pieceOpacity("front", 1), NAV_CUBE_HOVER_OPACITY);
    EXPECT_FLOAT_EQ(cube.pieceOpacity("front", 2), NAV_CUBE_OPACITY);
    cube.ClearHover();
    EXPECT_FLOAT_EQ(cube.pieceOpacity("front", 1), NAV_CUBE_OPACITY);
}

TEST(SpaceNavigationTest, FollowsTheMainViewAtItsFixedDistanceButNotFromItsTarget) {
    SpaceNavigation cube;
    // The value equals 10.5 / tan(10°), where 10° is half of the 20 passed in.
    EXPECT_NEAR(navCubeCameraDistance(20), 59.548, 1e-3);
    cube.followMainCamera(QVector3D(3, 2.5f, 3), QVector3D());
    // Only the direction from target to main camera is taken over. The length of (3, 2.5, 3) is
    // normalised away, so zooming the main view leaves the cube's size alone.
    const QVector3D expected = QVector3D(3, 2.5f, 3).normalized() * navCubeCameraDistance(20);
    EXPECT_NEAR((cube.camera().position - expected).length(), 0, 1e-4);
    const QQuaternion before = cube.camera().quaternion;
    // With camera and target on one spot there is no direction to follow, so the last orientation
    // has to stay.
    cube.followMainCamera(QVector3D(1, 1, 1), QVector3D(1, 1, 1));
    EXPECT_EQ(cube.camera().quaternion, before) << "a camera on its target keeps the orientation";
}

TEST(SpaceNavigationTest, LabelsFitTheirShareOfTheWidth) {
    struct Case {
        const char* text;
        double share;
    };
    // The share does not simply grow with length: the two-character labels get 0.7, while both the
    // single character and the longer ones get 0.9.
    const Case cases[] = {{"正面", 0.7}, {"平面", 0.7}, {"左側面", 0.9}, {"前", 0.9}, {"Bottom", 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_DOUBLE_EQ(navCubeLabelMaxWidth(text), NAV_CUBE_LABEL_PX * c.share);
        const int px = fitNavCubeLabelPx(text);
        EXPECT_GE(px, 12);
        EXPECT_LE(px, 128);
        // The same bold font and pixel size are set up here to measure the text independently of
        // the function that chose the size.
        QFont font(QStringLiteral("sans-serif"));
        font.setBold(true);
        font.setPixelSize(px);
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        EXPECT_LE(width, navCubeLabelMaxWidth(text));
        if (px < 128) {
            // Two pixels more must overflow, so the chosen size is within 2 px of the largest that
            // fits. At 128 the cap stops the growth, and the text may still have room.
            font.setPixelSize(px + 2);
            EXPECT_GT(QFontMetricsF(font).horizontalAdvance(text), navCubeLabelMaxWidth(text))
                << "as large as fits";
        }
    }
}

TEST(SpaceNavigationTest, ALanguageChangeRedrawsTheLabels) {
    test::InterfaceLanguage english("en");
    SpaceNavigation cube;
    // This image is drawn before the second language is set, so the same face yields two images
    // that differ through the language alone.
    const QImage before = SpaceNavigation::createFaceLabelImage("front");
    test::InterfaceLanguage japanese("ja");
    EXPECT_NE(SpaceNavigation::createFaceLabelImage("front"), before);
    // The background colour at a corner, the text in the middle.
    EXPECT_EQ(before.pixelColor(2, 2), QColor("#7ECEF4"));
}

}  // namespace
}  // namespace tevro::manipulators
