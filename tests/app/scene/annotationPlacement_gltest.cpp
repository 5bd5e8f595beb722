// Comments, text boards and protractors placed with scripted pointer events:
// previews, orientations, the records added, and the comment text box.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <cmath>
#include <numbers>

#include "app/panels/uiTheme.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/CommentPlacementPopup.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"
#include "gizmoViewFixture.h"
#include "support/qt/widgetEvents.h"

namespace tevro::scene {
namespace {

// Drives the placement tools with pointer and key events and reads the outcome from the stores,
// the previews and the text box. The usual path is to choose a tool through the editor store,
// hover to get a preview, right click to turn it and left click to place it, after which the tool
// is Move again. A comment takes one step more: the click only stores a pending placement and
// opens the text box, and confirming the text adds the record. Helpers turn world points into view
// positions and list placed objects in store order.
class AnnotationPlacementTest : public GizmoViewTest {
  protected:
    AnnotationPlacementTools& tools() { return *scene().annotationTools(); }
    CommentPlacementPopup& popup() { return *scene().commentPopup(); }
    // Settles before returning so that the pointer events that follow meet the new tool.
    void setTool(ToolMode tool) {
        stores->editor.setToolMode(tool);
        settle();
    }
    ToolMode tool() { return stores->editor.state().toolMode; }
    QPointF at(const Vec3& w) { return screenOf(QVector3D(float(w.x), float(w.y), float(w.z))); }
    // Hovers first so that the press happens where the pointer already is. On release no button is
    // held any more, hence NoButton as the last argument.
    void rightPress(QPointF p) {
        hover(p);
        mouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }
    // The pointers are borrowed from the store and keep its order; the text board test relies on
    // that order to find the second board.
    std::vector<const BaseModel*> objectsOf(ObjectType type) {
        std::vector<const BaseModel*> out;
        for (const auto& m : stores->objects.objects()) {
            if (m->type() == type) {
                out.push_back(m.get());
            }
        }
        return out;
    }
    // Opens the text box with a click on the part's front face.
    void openCommentBox() {
        setTool(ToolMode::AddComment);
        click(at({0.02, 0.27, 0.05}));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(stores->editor.state().pendingCommentPlacement);
        ASSERT_TRUE(popup().isVisible());
    }
};

TEST(AnnotationOrientations, PatternsTurnAsTheirTablesSay) {
    // A quarter turn, so 2 * q is half a turn and 3 * q three quarters.
    const double q = std::numbers::pi / 2;
    struct Case {
        int pattern;
        Quat comment;
        Quat protractor;
    };
    // In a product the right factor turns first: pattern 6 turns a comment a quarter about Z in
    // its own plane, then tips it about X. Pattern 8 does the same with three quarters.
    const Case cases[] = {
        {1, IDENTITY_QUATERNION, IDENTITY_QUATERNION},
        {3, axisAngle({0, 1, 0}, 2 * q), axisAngle({0, 1, 0}, 2 * q)},
        {5, axisAngle({1, 0, 0}, -q), axisAngle({1, 0, 0}, q)},
        {6, axisAngle({1, 0, 0}, -q) * axisAngle({0, 0, 1}, q),
         axisAngle({1, 0, 0}, q) * axisAngle({0, 1, 0}, q)},
        {8, axisAngle({1, 0, 0}, -q) * axisAngle({0, 0, 1}, 3 * q),
         axisAngle({1, 0, 0}, q) * axisAngle({0, 1, 0}, 3 * q)},
        {10, IDENTITY_QUATERNION, axisAngle({0, 0, 1}, -q) * axisAngle({0, 1, 0}, q)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Patterns above 8 are checked for the protractor alone, so the comment value given for
        // pattern 10 is not used.
        if (c.pattern <= 8) {
            EXPECT_LT(turnBetween(quaternionFromCommentDispPattern(c.pattern), c.comment), 1e-9);
        }
        EXPECT_LT(turnBetween(dispPatternQuaternion(c.pattern), c.protractor), 1e-9);
    }
    // The last pattern, 12, wraps round to 1, not 0.
    EXPECT_EQ(nextDispPattern(12), 1);
    EXPECT_EQ(nextDispPattern(5), 6);
    EXPECT_EQ(faceKeyFromMaterialIndex(4), "+Z");
    // An index outside the known faces and a missing index both fall back to the top face.
    EXPECT_EQ(faceKeyFromMaterialIndex(9), "+Y");
    EXPECT_EQ(faceKeyFromMaterialIndex(std::nullopt), "+Y");
}

TEST(AnnotationOrientations, TextBoardPreviewKeysCompareByKindFaceAndStep) {
    const TextBoardPreviewKey face{true, "a", "+X", 0};
    const TextBoardPreviewKey floor{false, {}, {}, 0};
    EXPECT_TRUE(isSameTextBoardPreviewKey(std::nullopt, std::nullopt));
    EXPECT_FALSE(isSameTextBoardPreviewKey(face, std::nullopt));
    EXPECT_TRUE(isSameTextBoardPreviewKey(face, face));
    EXPECT_FALSE(isSameTextBoardPreviewKey(face, TextBoardPreviewKey{true, "a", "-X", 0}));
    EXPECT_FALSE(isSameTextBoardPreviewKey(face, floor));
    EXPECT_FALSE(isSameTextBoardPreviewKey(floor, TextBoardPreviewKey{false, {}, {}, 1}));
    // For the floor only the step counts, so a different id and face still make the same key.
    EXPECT_TRUE(isSameTextBoardPreviewKey(floor, TextBoardPreviewKey{false, "x", "+Y", 0}));
}

TEST_F(AnnotationPlacementTest, TextBoardsLieFlatOnTheFloorAndStandOutwardOnAWall) {
    add(ObjectType::Lumber, {0, 0.25, 0}, {0.1, 0.5, 0.1});
    setTool(ToolMode::AddTextBoard);
    // The front face (+Z) of the post, off its snap points.
    const QPointF onWall = at({0.02, 0.4, 0.05});
    hover(onWall);
    ASSERT_NE(tools().textBoardPreview(), nullptr);
    // Read after the first hover has built the preview, so the small move below must leave it
    // unchanged.
    const int builds = tools().textBoardPreviewBuilds();
    hover(onWall + QPointF(3, 2));
    EXPECT_EQ(tools().textBoardPreviewBuilds(), builds) << "the same face only moves the preview";
    const std::size_t before = steps();
    click(onWall);
    const auto boards = objectsOf(ObjectType::TextBoard);
    ASSERT_EQ(boards.size(), 1u);
    // The board's local Y axis is its outward direction: it points along +Z on the front face, and
    // stays upward on the floor, where the board turns about Y only.
    expectNear(rotate(boards[0]->record().quaternion, {0, 1, 0}), {0, 0, 1}, 1e-5);
    EXPECT_NEAR(boards[0]->record().position.z, 0.05, 1e-4);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(tool(), ToolMode::Move);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{boards[0]->id()});
    EXPECT_EQ(tools().textBoardPreview(), nullptr);

    setTool(ToolMode::AddTextBoard);
    const QPointF onFloor(VIEW_W * 0.2, VIEW_H * 0.8);
    // The step runs 1, 2, 3 and wraps to 0. Ending on 1 leaves a single quarter turn, which the
    // placed board must show.
    for (int step : {1, 2, 3, 0, 1}) {
        rightPress(onFloor);
        EXPECT_EQ(tools().textBoardRotationStep(), step);
    }
    click(onFloor);
    const auto after = objectsOf(ObjectType::TextBoard);
    ASSERT_EQ(after.size(), 2u);
    const ObjectRecord& flat = after[1]->record();
    EXPECT_NEAR(flat.position.y, FLOOR_Y_M, 0.003);
    EXPECT_LT(turnBetween(flat.quaternion, axisAngle({0, 1, 0}, std::numbers::pi / 2)), 1e-6);
    // Placing the board resets the turn, unlike the protractor's pattern, which is kept for the
    // next use.
    EXPECT_EQ(tools().textBoardRotationStep(), 0);
}

TEST_F(AnnotationPlacementTest, ProtractorPatternSixStandsUpAndIsKeptForTheNextUse) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    setTool(ToolMode::AddProtractor);
    const Vec3 corner{0.05, 0.3, 0.05};
    hover(at(corner));
    ASSERT_NE(tools().protractorPreview(), nullptr);
    // Kept only to compare addresses: the same node after five turns means that the preview was
    // turned and not built anew.
    const render::Node* preview = tools().protractorPreview()->node().get();
    // Five presses lead from pattern 1 to pattern 6.
    for (int i = 0; i < 5; ++i) {
        rightPress(at(corner));
    }
    EXPECT_EQ(tools().protractorDispPattern(), 6);
    EXPECT_EQ(tools().protractorPreview()->node().get(), preview) << "built once per use";
    click(at(corner));
    const auto placed = objectsOf(ObjectType::Protractor);
    ASSERT_EQ(placed.size(), 1u);
    expectNear(placed[0]->record().position, corner);
    EXPECT_LT(turnBetween(placed[0]->record().quaternion, dispPatternQuaternion(6)), 1e-9);
    EXPECT_EQ(tool(), ToolMode::Move);
    EXPECT_EQ(tools().protractorPreview(), nullptr);
    setTool(ToolMode::AddProtractor);
    EXPECT_EQ(tools().protractorDispPattern(), 6);
    // Twelve presses go once round all the patterns: 6 up to 12, then 1 up to 6 again.
    for (int i = 0; i < 12; ++i) {
        rightPress(at(corner));
    }
    EXPECT_EQ(tools().protractorDispPattern(), 6);
}

TEST_F(AnnotationPlacementTest, ThePreviewSnapsToAVertexWhileTheClickUsesTheRayHit) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    setTool(ToolMode::AddComment);
    const Vec3 corner{0.05, 0.3, 0.05};
    // Four pixels left and down of the corner, so the ray meets the front face while the vertex is
    // still close enough to snap to.
    const QPointF nearCorner = at(corner) + QPointF(-4, 4);
    hover(nearCorner);
    ASSERT_NE(tools().commentPreview(), nullptr);
    expectNear(tools().commentPreview()->model().record().as<CommentRecord>().arrowPoint, corner);
    // Eight presses run through all the comment patterns and end on 1, so the click below happens
    // with the first orientation again.
    for (int pattern : {2, 3, 4, 5, 6, 7, 8, 1}) {
        rightPress(nearCorner);
        EXPECT_EQ(tools().commentDispPattern(), pattern);
    }
    click(nearCorner);
    const auto& pending = stores->editor.state().pendingCommentPlacement;
    ASSERT_TRUE(pending);
    EXPECT_GT(length(pending->arrowPoint - corner), 0.002) << "the hit on the face, not the vertex";
    // The front face lies at z = 0.05, so the hit must be on it even though it is away from the
    // vertex.
    EXPECT_NEAR(pending->arrowPoint.z, 0.05, 1e-4);
    // The text starts at a fixed offset from the arrow point, so it follows the ray hit as well
    // and not the snapped preview.
    expectNear(pending->position, pending->arrowPoint + COMMENT_TEXT_OFFSET);
    EXPECT_NEAR(pending->screen.x, nearCorner.x(), 1e-9);
}

TEST_F(AnnotationPlacementTest, TheTextBoxKeeps300CharactersAndWidensUntilItsGripIsDragged) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    openCommentBox();
    QPlainTextEdit* text = popup().textArea();
    text->insertPlainText(QString(150, 'a'));
    EXPECT_EQ(text->width(), 440);
    text->insertPlainText(QString(250, 'b'));  // pasted past the limit
    // 150 + 250 = 400 characters were put in, and the surplus is cut so that 300 remain.
    EXPECT_EQ(text->toPlainText().size(), COMMENT_MAX_CHARS);
    EXPECT_TRUE(popup().hint()->text().contains("300/300"));
    EXPECT_EQ(text->width(), COMMENT_BOX_MAX_WIDTH);

    // Five pixels in from the corner lies on the grip. The point is mapped to the viewport because
    // a scroll area gets its mouse events there.
    const QPoint grip = text->viewport()->mapFrom(text, QPoint(text->width() - 5, text->height() - 5));
    test::sendMouse(text->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, grip);
    test::sendMouse(text->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, grip);
    // A press and release without any movement is enough to end the automatic sizing.
    EXPECT_FALSE(popup().isAutoSizing());
    // With automatic sizing still on, so short a text would not need the full width.
    text->setPlainText("short");
    EXPECT_EQ(text->width(), COMMENT_BOX_MAX_WIDTH) << "fixed once the user took the size";
}

// The grip in the text area's corner resized nothing: the box kept the size it
// had given itself. Dragged, it now sizes the box within 320-560 by 60-420 px.
TEST_F(AnnotationPlacementTest, DraggingTheGripResizesTheTextBoxWithinItsBounds) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    openCommentBox();
    QPlainTextEdit* text = popup().textArea();
    // The sizes expected further down are counted from this start, so it has to hold first.
    ASSERT_EQ(text->size(), QSize(COMMENT_BOX_MIN_WIDTH, 60));
    QWidget* grip = popup().grip();
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(grip->isVisible());
    // The grip must begin within the last COMMENT_GRIP_PX pixels of the area, both across and
    // down.
    EXPECT_GT(grip->geometry().left(), text->width() - COMMENT_GRIP_PX);
    EXPECT_GT(grip->geometry().top(), text->height() - COMMENT_GRIP_PX);
    // The longest stroke runs through the icon's middle, in the accent colour.
    const QColor stroke = grip->grab().toImage().pixelColor(7, 7);
    const QColor accent = uiColor("accent");
    // The hue is compared because smoothing may blend the stroke with its background. The
    // saturation check rules out a grey, which has no real hue.
    EXPECT_NEAR(stroke.hueF(), accent.hueF(), 0.05);
    EXPECT_GT(stroke.saturationF(), 0.3);

    QWidget* area = text->viewport();
    const QPoint corner = area->mapFrom(text, QPoint(text->width() - 6, text->height() - 6));
    const QPoint global = area->mapToGlobal(corner);
    // `by` is measured from the press point and not from the event before. Local and global
    // positions shift together, so either one gives the same drag distance.
    const auto send = [&](QEvent::Type type, QPoint by, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(corner + by), QPointF(global + by),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    EXPECT_FALSE(popup().isAutoSizing());
    struct Step {
        QPoint by;
        QSize size;
    };
    // Each size is the start size plus the offset, held within the bounds. The last step gives 320
    // + 40 by 60 + 20, which shows that the overshoots before it leave nothing behind.
    const Step steps[] = {
        {{100, 80}, {420, 140}},                                     // 320 + 100, 60 + 80
        {{1000, 1000}, {COMMENT_BOX_MAX_WIDTH, COMMENT_BOX_MAX_HEIGHT}},  // held at the largest
        {{-1000, -1000}, {COMMENT_BOX_MIN_WIDTH, 60}},               // and at the smallest
        {{40, 20}, {360, 80}},
    };
    for (const Step& step : steps) {
        send(QEvent::MouseMove, step.by, Qt::LeftButton);
        EXPECT_EQ(text->size(), step.size) << step.by.x() << ", " << step.by.y();
    }
    send(QEvent::MouseButtonRelease, {40, 20}, Qt::NoButton);
    EXPECT_EQ(popup().size().width(), popup().sizeHint().width()) << "the box wraps the area";
    // The same 150 characters widen a box that still sizes itself, as the previous test shows.
    text->insertPlainText(QString(150, 'a'));
    EXPECT_EQ(text->size(), QSize(360, 80)) << "the user's size stays";
    // The grip keeps to the corner of the resized area.
    EXPECT_GT(grip->geometry().left(), text->width() - COMMENT_GRIP_PX);
    EXPECT_GT(grip->geometry().top(), text->height() - COMMENT_GRIP_PX);
}

TEST_F(AnnotationPlacementTest, ConfirmingAddsTheTrimmedTextAndABlankTextAddsNothing) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    struct Case {
        const char* name;
        QString text;
        bool byBlur;
        std::size_t comments;
    };
    // The counts add up over the cases: the second text makes two comments, and the blank one
    // leaves them at two.
    const Case cases[] = {
        {"Ctrl+Enter", "  Sand the edges  ", false, 1},
        {"leaving the box", "Glue here", true, 2},
        {"blank", "   ", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, because finishing a comment closes the box and returns to the Move
        // tool.
        openCommentBox();
        popup().textArea()->setPlainText(c.text);
        if (c.byBlur) {
            // The focus event is sent straight to the text area, so the result does not depend on
            // the desktop handing focus over.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(popup().textArea(), &out);
        } else {
            test::sendKey(popup().textArea(), Qt::Key_Return, Qt::ControlModifier);
        }
        // These three checks hold for the blank text too: it ends the placement in the same way
        // and only adds no record.
        EXPECT_FALSE(stores->editor.state().pendingCommentPlacement);
        EXPECT_FALSE(popup().isVisible());
        EXPECT_EQ(tool(), ToolMode::Move);
        EXPECT_EQ(objectsOf(ObjectType::Comment).size(), c.comments);
    }
    EXPECT_EQ(objectsOf(ObjectType::Comment)[0]->record().as<CommentRecord>().text, "Sand the edges");
}

TEST_F(AnnotationPlacementTest, EscapeWhileEditingKeepsTheTextAndTheTool) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    openCommentBox();
    popup().textArea()->setPlainText("Keep me");
    test::sendKey(popup().textArea(), Qt::Key_Return, Qt::ControlModifier);
    const BaseModel& comment = *objectsOf(ObjectType::Comment).at(0);
    // The id is copied and each later check looks the object up by it, so nothing rests on the
    // reference after an edit.
    const std::string id = comment.id();
    // A double click on the selected comment opens the box for an edit.
    select({id}, ToolMode::Rotate);
    const std::size_t before = steps();
    scene().openCommentEditor(QPointF(100, 120));
    ASSERT_TRUE(popup().isVisible());
    // A copy, because Escape ends the pending placement in the store and the same edit is begun
    // again below.
    const CommentPlacement edit = *stores->editor.state().pendingCommentPlacement;
    EXPECT_EQ(edit.editingId, id);
    EXPECT_EQ(popup().pos(), QPoint(100, 120));
    EXPECT_EQ(popup().textArea()->toPlainText(), "Keep me");
    popup().textArea()->setPlainText("Changed");
    test::sendKey(popup().textArea(), Qt::Key_Escape);
    EXPECT_EQ(stores->objects.findObject(id)->record().as<CommentRecord>().text, "Keep me");
    EXPECT_EQ(tool(), ToolMode::Rotate);
    // Cancelling must leave no step behind, although the text in the box had been changed.
    EXPECT_EQ(steps(), before);

    // Opens the same edit a second time, now to be confirmed, so the two endings are compared from
    // the same start.
    stores->editor.beginCommentPlacement(edit);
    popup().textArea()->setPlainText("Changed");
    test::sendKey(popup().textArea(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(stores->objects.findObject(id)->record().as<CommentRecord>().text, "Changed");
    // The object's name follows the comment's text, and both changes together make one step.
    EXPECT_EQ(stores->objects.findObject(id)->record().name, "Changed");
    EXPECT_EQ(steps(), before + 1);
}

// Regression: opened near the view's bottom or right edge, the box ran off the
// view (under the status bar), and grew further off it with its text.
TEST_F(AnnotationPlacementTest, TheTextBoxStaysWholeOverTheViewNearItsEdges) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    openCommentBox();
    // Copied so that the valid arrow point and position can be used again with other screen points
    // after Escape has ended this placement.
    CommentPlacement corner = *stores->editor.state().pendingCommentPlacement;
    const QWidget& view = *popup().parentWidget();
    // Ten pixels from the corner leave no room for a box at least 320 px wide, so it has to be
    // shifted back into the view.
    corner.screen = {double(view.width() - 10), double(view.height() - 10)};
    // Ends the first placement before the next one begins at another point.
    test::sendKey(popup().textArea(), Qt::Key_Escape);
    stores->editor.beginCommentPlacement(corner);
    settle();
    ASSERT_TRUE(popup().isVisible());
    EXPECT_TRUE(view.rect().contains(popup().geometry()))
        << popup().geometry().x() << "," << popup().geometry().y();
    // The longest text allowed makes the box grow while it is already at the edge, so its place
    // must be corrected again and not only on opening.
    popup().textArea()->setPlainText(QString(COMMENT_MAX_CHARS, QChar('w')));
    EXPECT_GT(popup().textArea()->width(), COMMENT_BOX_MIN_WIDTH);
    EXPECT_TRUE(view.rect().contains(popup().geometry()));
    // Where it fits, it opens at the point asked for.
    test::sendKey(popup().textArea(), Qt::Key_Escape);
    corner.screen = {40, 50};
    stores->editor.beginCommentPlacement(corner);
    settle();
    // The exact position shows that the shift applies only where the box would not fit.
    EXPECT_EQ(popup().pos(), QPoint(40, 50));
}

}  // namespace
}  // namespace tevro::scene
