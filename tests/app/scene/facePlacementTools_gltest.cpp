// The screw and picture tools on a real view: the screw preview narrowed to
// the part behind the face (or the whole face when that part is hidden or
// locked), rebuilt only on another face, the click's one undo step; pictures
// fitted to faces and the floor in quarter turns, a broken image placed with
// a blank preview, previews gone with their tool.
#include <QBuffer>
#include <QImage>

#include <variant>

#include "app/scene/FacePlacementTools.h"
#include "core/geometry/pictureData.h"
#include "gizmoViewFixture.h"

namespace tevro::scene {
namespace {

// Lengths here are in metres, so this allows one thousandth of a millimetre.
constexpr double PLACE_EPS = 1e-6;

// The image goes through the PNG writer and encodeImageBytes, so the aspect ratio comes from a
// real picture: 200 x 100 gives 2. std::get throws if the encoding returned its other alternative,
// which fails the test at once.
PictureData pictureOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const std::vector<std::uint8_t> bytes(png.begin(), png.end());
    const auto encoded = encodeImageBytes(bytes, "image/png");
    const auto& e = std::get<EncodedImage>(encoded);
    return PictureData{e.imageBase64, e.imageMimeType, e.aspectRatio, "garden.png"};
}

// The helpers work through the store and through mouse events at projected world points, and
// settle after each one, so a test can read the tools' state right after a call.
class FacePlacementToolsTest : public GizmoViewTest {
  protected:
    FacePlacementTools& tools() { return *scene().faceTools(); }
    void setTool(ToolMode mode) {
        stores->editor.setToolMode(mode);
        settle();
    }
    void hoverAt(const Vec3& world) {
        hover(screenOf(QVector3D(float(world.x), float(world.y), float(world.z))));
        settle();
    }
    void clickAt(const Vec3& world) {
        click(screenOf(QVector3D(float(world.x), float(world.y), float(world.z))));
        settle();
    }
    // A 12 mm board lying on a 45 mm wide lumber along x.
    void boardOnLumber() {
        // The lumber's top is at 0.05 + 0.05 = 0.1 and the board reaches from 0.1 to 0.112, so
        // they touch, and the tests aim at y = 0.112. In z the contact covers 45 mm of the board's
        // 200 mm.
        lumber = add(ObjectType::Lumber, {0, 0.05, 0}, {0.3, 0.1, 0.045});
        board = add(ObjectType::Board, {0, 0.106, 0}, {0.3, 0.012, 0.2});
    }
    std::string lumber, board;
};

TEST_F(FacePlacementToolsTest, TheScrewFrameIsAsDeepAsThePartBehindAndCentredOnTheContact) {
    boardOnLumber();
    setTool(ToolMode::AddScrew);
    // z = 0.01 is inside the contact strip, which ends at 0.0225, but off its middle, so a frame
    // centred on the pointer would fail the z check below.
    hoverAt({0.05, 0.112, 0.01});
    ASSERT_TRUE(tools().screwPlacement());
    const ScrewFacePlacement& p = *tools().screwPlacement();
    EXPECT_EQ(p.faceKey, "+Y");
    EXPECT_EQ(p.mateObjectId, lumber);
    EXPECT_NEAR(p.thickness, 0.012, PLACE_EPS);
    EXPECT_NEAR(p.depth, 0.045, PLACE_EPS) << "as deep as the lumber";
    EXPECT_NEAR(p.faceCenter.z, 0, PLACE_EPS) << "centred on the contact";
    EXPECT_NEAR(p.suggestedLengthM, 0.025, PLACE_EPS);
    ASSERT_TRUE(tools().screwPreview());
    EXPECT_TRUE(tools().screwPreview()->node()->parent()) << "in the scene";

    // Across the same face the preview only moves.
    const int builds = tools().screwPreviewBuilds();
    // Still the same face with the same lumber behind it. The build count is compared because a
    // preview rebuilt at each mouse move would look just the same.
    hoverAt({-0.05, 0.112, -0.01});
    EXPECT_EQ(tools().screwPreviewBuilds(), builds);

    const std::size_t before = steps();
    clickAt({-0.05, 0.112, -0.01});
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Move);
    // The new object is the last in the list. Its size.z takes the frame's depth of 45 mm, while
    // the 25 mm length is a field of its own.
    const BaseModel& screw = *stores->objects.objects().back();
    ASSERT_EQ(screw.type(), ObjectType::Screw);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{screw.id()});
    EXPECT_NEAR(screw.record().size.z, 0.045, PLACE_EPS);
    EXPECT_NEAR(screw.record().as<ScrewRecord>().screwLength, 0.025, PLACE_EPS);
    EXPECT_FALSE(tools().screwPreview()) << "gone with the tool";
}

TEST_F(FacePlacementToolsTest, AHiddenOrLockedPartBehindLeavesTheWholeFace) {
    boardOnLumber();
    for (const char* field : {"visible", "locked"}) {
        SCOPED_TRACE(field);
        // The value that takes the lumber out of play: visible = false or locked = true. The
        // update at the end of the round writes the opposite, so each round tests one field alone.
        const bool value = std::string_view(field) == "locked";
        stores->objects.runInHistoryStep(
            [&] { stores->objects.updateObject(lumber, Json{{field, value}}); });
        scene().applyAllObjectVisibilities();
        setTool(ToolMode::AddScrew);
        hoverAt({0.05, 0.112, 0.01});
        ASSERT_TRUE(tools().screwPlacement());
        EXPECT_FALSE(tools().screwPlacement()->mateObjectId);
        EXPECT_NEAR(tools().screwPlacement()->depth, 0.2, PLACE_EPS) << "the whole face";
        setTool(ToolMode::Move);
        stores->objects.runInHistoryStep(
            [&] { stores->objects.updateObject(lumber, Json{{field, !value}}); });
        scene().applyAllObjectVisibilities();
    }
}

TEST_F(FacePlacementToolsTest, OtherPartsTakeNoScrew) {
    // The cylinder's highest point is at 0.1 + 0.1 = 0.2, so the pointer is on the part and not
    // beside it; the click must still leave the history alone.
    add(ObjectType::Cylinder, {0, 0.1, 0}, {0.2, 0.2, 0.2});
    setTool(ToolMode::AddScrew);
    hoverAt({0, 0.2, 0});
    EXPECT_FALSE(tools().screwPlacement());
    const std::size_t before = steps();
    clickAt({0, 0.2, 0});
    EXPECT_EQ(steps(), before);
}

TEST_F(FacePlacementToolsTest, PicturesFitTheFloorAndFacesInQuarterTurns) {
    stores->editor.beginPicturePlacement(pictureOf(200, 100));
    settle();
    hoverAt({0.4, 0, 0.4});
    ASSERT_TRUE(tools().picturePreview());
    EXPECT_NEAR(tools().picturePreview()->tags.objectSize->x, 0.3, PLACE_EPS);
    EXPECT_NEAR(tools().picturePreview()->tags.objectSize->z, 0.15, PLACE_EPS);
    EXPECT_TRUE(tools().picturePreviewNode()->parent());
    // A right press and release at one point turns the picture by one step of 90 degrees. The
    // release passes NoButton because Qt no longer counts the released button as held.
    mouse(QEvent::MouseButtonPress, screenOf(QVector3D(0.4f, 0, 0.4f)), Qt::RightButton,
          Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, screenOf(QVector3D(0.4f, 0, 0.4f)), Qt::RightButton,
          Qt::NoButton);
    settle();
    EXPECT_EQ(stores->editor.state().picturePlacementRotationStep, 1);
    EXPECT_NEAR(turnBetween(tools().picturePreview()->quaternion, IDENTITY_QUATERNION),
                std::numbers::pi / 2, 1e-6);
    stores->editor.setToolMode(ToolMode::Move);
    settle();
    EXPECT_FALSE(tools().picturePreview());

    // A square picture on a 0.6 x 0.3 m face: 0.3 x 0.3 m in its middle.
    const std::string box = add(ObjectType::Board, {0, 0.01, 0}, {0.6, 0.02, 0.3});
    stores->editor.beginPicturePlacement(pictureOf(50, 50));
    settle();
    hoverAt({0.1, 0.02, 0.05});
    ASSERT_TRUE(tools().picturePreview());
    EXPECT_NEAR(tools().picturePreview()->tags.objectSize->x, 0.3, PLACE_EPS);
    EXPECT_NEAR(tools().picturePreview()->tags.objectSize->z, 0.3, PLACE_EPS);
    // The pointer is at x = 0.1, so 0 shows that the picture is centred on the face and does not
    // follow the pointer.
    EXPECT_NEAR(tools().picturePreview()->position.x, 0, PLACE_EPS);
    const int builds = tools().picturePreviewBuilds();
    hoverAt({-0.1, 0.02, -0.05});
    EXPECT_EQ(tools().picturePreviewBuilds(), builds) << "the same face keeps the preview";

    const std::size_t before = steps();
    clickAt({-0.1, 0.02, -0.05});
    EXPECT_EQ(steps(), before + 1);
    const BaseModel& picture = *stores->objects.objects().back();
    ASSERT_EQ(picture.type(), ObjectType::Picture);
    EXPECT_NEAR(picture.record().size.x, 0.3, PLACE_EPS);
    EXPECT_FALSE(stores->editor.state().pendingPictureData);
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Move);
    EXPECT_FALSE(tools().picturePreview());
}

TEST_F(FacePlacementToolsTest, AnImageThatCannotBeReadIsStillPlacedWithABlankPreview) {
    // The aspect ratio of 1 is given by hand, since this data does not pass through
    // encodeImageBytes as in pictureOf. A preview whose material has no map is the blank one.
    stores->editor.beginPicturePlacement(PictureData{"bm90IGFuIGltYWdl", "image/png", 1, "x.png"});
    settle();
    hoverAt({0.2, 0, 0.2});
    ASSERT_TRUE(tools().picturePreview());
    EXPECT_FALSE(tools().picturePreview()->materials.front().map);
    clickAt({0.2, 0, 0.2});
    ASSERT_EQ(stores->objects.objects().back()->type(), ObjectType::Picture);
}

TEST_F(FacePlacementToolsTest, EscapeLeavesThePictureToolAndDropsTheImage) {
    stores->editor.beginPicturePlacement(pictureOf(20, 10));
    settle();
    hoverAt({0.2, 0, 0.2});
    ViewKey escape;
    escape.key = "escape";
    // The key goes straight to the scene's handler, without a Qt key event. The handler has to
    // report it as taken, and leaving the tool has to drop the pending image too.
    EXPECT_EQ(scene().onKeyDownAfterLookup(escape), KeyOutcome::Taken);
    settle();
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Move);
    EXPECT_FALSE(stores->editor.state().pendingPictureData);
    EXPECT_FALSE(tools().picturePreview());
}

}  // namespace
}  // namespace tevro::scene
