// Annotation texts drawn in the 3D view: comment, dimension and text-board
// texts as distance-field meshes at their pixel size, comments' leaders and
// arrow markers in world space following their edits, and the overlay nodes
// leaving with their comment or preview.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/manipulators/dragMath.h"
#include "app/manipulators/snapping.h"
#include "app/render/Drawable.h"
#include "app/scene/sceneTexts.h"
#include "core/geometry/sdfText.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"
#include "gizmoViewFixture.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Depth-first search that tests a node before its children, so the starting node itself can be the
// answer and an outer match wins over a nested one. The result points into the tree without owning
// it, and is null when nothing matches.
render::Node* findNode(render::Node& from, const std::function<bool(render::Node&)>& match) {
    if (match(from)) {
        return &from;
    }
    for (const auto& child : from.children()) {
        if (render::Node* found = findNode(*child, match)) {
            return found;
        }
    }
    return nullptr;
}

// Takes null so that a failed root() lookup can be passed straight in and reported by the caller's
// own assertion. The static_cast is valid because the predicate accepts nothing but nodes that
// pass the dynamic_cast to Drawable. Just the first material is asked whether it is a distance
// field.
render::Drawable* textDrawable(render::Node* root) {
    if (!root) {
        return nullptr;
    }
    return static_cast<render::Drawable*>(findNode(*root, [](render::Node& n) {
        auto* d = dynamic_cast<render::Drawable*>(&n);
        return d && !d->materials.empty() && d->materials.front()->distanceField;
    }));
}

// Compares addresses among the scene's direct children and does not read through `node`. A node
// hanging deeper, say under a comment's root, counts as not in the scene.
bool inScene(render::Scene& scene, const render::Node* node) {
    const auto& children = scene.children();
    return std::any_of(children.begin(), children.end(),
                       [&](const auto& child) { return child.get() == node; });
}

// Positions are a flat array with three floats per point, so point 1 starts at index 3. `which` is
// not checked against the array's length.
QVector3D firstPoint(const render::Drawable& line, int which) {
    const auto& p = line.geometry->data().positions;
    return QVector3D(p[3 * which], p[3 * which + 1], p[3 * which + 2]);
}

class AnnotationTextsTest : public GizmoViewTest {
  protected:
    // The parent test keeps the search to the object's top-level node, so a nested node carrying
    // the same id is passed over. Null means that nothing is drawn for the object.
    render::Node* root(const std::string& id) {
        return findNode(scene().getScene(),
                        [&](render::Node& n) { return n.tags.objectId == id && n.parent() == &scene().getScene(); });
    }
    // The new id is read from the end of the object list, so it must be taken before anything else
    // is added. Settling afterwards lets the callers look up the drawn nodes at once.
    std::string addComment(const std::string& text, Vec3 position, Vec3 arrow) {
        stores->objects.addComment(text, {position, arrow, IDENTITY_QUATERNION});
        const std::string id = stores->objects.objects().back()->id();
        settle();
        return id;
    }
};

TEST_F(AnnotationTextsTest, ACommentDrawsItsTextAndItsLeaderInWorldSpaceFollowingEdits) {
    const std::string id = addComment("Hello", {0.3, 0.6, 0}, {0, 0.3, 0});
    render::Node* comment = root(id);
    ASSERT_TRUE(comment);
    render::Drawable* text = textDrawable(comment);
    ASSERT_TRUE(text) << "the laid-out text is a mesh of glyph quads";
    EXPECT_TRUE(text->materials.front()->map);
    // Each glyph is a quad of four corners with three coordinates, so "Hello" needs at least 5 x 4
    // x 3 = 60 floats.
    EXPECT_GE(text->geometry->data().positions.size(), 5u * 4 * 3) << "five glyphs";

    // The order of this list matters below: 0 is the leader, 1 the marker on the tip, 2 the arrow
    // handle and 3 the middle handle.
    const auto overlays = comment->tags.overlayChildren;
    ASSERT_EQ(overlays.size(), 4u) << "leader, marker, arrow and middle handles";
    for (const auto& overlay : overlays) {
        EXPECT_TRUE(inScene(scene().getScene(), overlay.get())) << "beside the comment";
    }
    auto* leader = dynamic_cast<render::Drawable*>(overlays[0].get());
    ASSERT_TRUE(leader);
    expectNear(firstPoint(*leader, 0), QVector3D(0.3f, 0.6f, 0));
    expectNear(firstPoint(*leader, 1), QVector3D(0, 0.3f, 0));
    expectNear(overlays[1]->position, QVector3D(0, 0.3f, 0));  // the marker on the tip

    // Just the arrow point is in the update, so the text stays at (0.3, 0.6, 0) and the later
    // checks see one end moved.
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(id, Json{{"arrowPoint", jsonVec3({-0.2, 0.1, 0.1})}});
    });
    select({id});
    // Looked up again instead of reusing the earlier pointer, so the checks do not depend on the
    // node outliving the edit.
    comment = root(id);
    ASSERT_TRUE(comment);
    // A copy of the list, because it is still read after the comment has been removed.
    const auto moved = comment->tags.overlayChildren;
    ASSERT_EQ(moved.size(), 4u);
    leader = dynamic_cast<render::Drawable*>(moved[0].get());
    ASSERT_TRUE(leader);
    expectNear(firstPoint(*leader, 1), QVector3D(-0.2f, 0.1f, 0.1f));
    expectNear(moved[1]->position, QVector3D(-0.2f, 0.1f, 0.1f));
    expectNear(moved[2]->position, QVector3D(-0.2f, 0.1f, 0.1f));  // the arrow handle
    // Halfway between text and tip: x (0.3 - 0.2) / 2 = 0.05, y (0.6 + 0.1) / 2 = 0.35, z (0 +
    // 0.1) / 2 = 0.05.
    expectNear(moved[3]->position, QVector3D(0.05f, 0.35f, 0.05f));  // the middle handle
    EXPECT_TRUE(moved[2]->visible) << "shown while selected in the move tool";

    stores->objects.removeObject(id);
    settle();
    for (const auto& overlay : moved) {
        EXPECT_FALSE(inScene(scene().getScene(), overlay.get())) << "gone with its comment";
    }
}

TEST_F(AnnotationTextsTest, DimensionValuesKeepTheirPixelSize) {
    const std::string id = stores->objects.addDimensionByPoints({-0.2, 0.3, 0.3}, {0.2, 0.3, 0.3});
    settle();
    render::Drawable* text = textDrawable(root(id));
    ASSERT_TRUE(text);
    // The em of a 0.015 m value at the medium size: 15 x 0.75 pixels on screen.
    const auto emOnScreen = [&] {
        // The text's world matrix is read right after this, so it has to be current for the
        // present camera first.
        scene().getScene().updateWorldMatrix(false, true);
        const QVector3D a = text->worldMatrix().map(QVector3D(0, 0, 0));
        const QVector3D b = text->worldMatrix().map(QVector3D(0.015f, 0, 0));
        const QPointF d = screenOf(b) - screenOf(a);
        // The length of the difference is used, not its x part, so the measure holds however the
        // text is turned on screen.
        return std::hypot(d.x(), d.y());
    };
    EXPECT_NEAR(emOnScreen(), 11.25, 1.5);
    // This puts the camera about 7.1 m from its target. A text of fixed world size would change
    // its pixel size with the distance; this one has to be rescaled, which is why the view settles
    // before the second measurement.
    scene().restoreCamera(Vec3{1.2, 3.2, 6.4}, Vec3{0, 0.3, 0});
    settle();
    EXPECT_NEAR(emOnScreen(), 11.25, 1.5) << "the same after zooming out";
}

// A comment of font size 28 has an em of 28 x the text scale on screen.
TEST_F(AnnotationTextsTest, CommentTextsKeepTheirPixelSizeForTheTextSizeSetting) {
    const std::string id = addComment("Edge", {0.1, 0.4, 0.2}, {0, 0.3, 0});
    struct Case {
        AnnotationTextSize size;
        double emPx;
    };
    // The em is 28 x 0.75 = 21 pixels at medium and 28 x 1 = 28 at large. With a tolerance of 1.5
    // the two ranges do not overlap, so a setting without effect fails one of the cases.
    for (const Case c : {Case{AnnotationTextSize::Medium, 21}, Case{AnnotationTextSize::Large, 28}}) {
        SCOPED_TRACE(c.emPx);
        textSize.setTextSize(c.size);
        settle();
        // Fetched anew in each round, since a pointer from before the setting changed may no
        // longer be the drawn text.
        render::Drawable* text = textDrawable(root(id));
        ASSERT_TRUE(text);
        scene().getScene().updateWorldMatrix(false, true);
        const QPointF a = screenOf(text->worldMatrix().map(QVector3D(0, 0, 0)));
        // Font size 28 is 0.028 in the text's own units, so the two mapped points lie one em
        // apart.
        const QPointF b = screenOf(text->worldMatrix().map(QVector3D(0.028f, 0, 0)));
        EXPECT_NEAR(std::hypot(b.x() - a.x(), b.y() - a.y()), c.emPx, 1.5);
    }
}

TEST_F(AnnotationTextsTest, TheArrowHandleDragsOnlyTheTipAndSnapsOntoACorner) {
    // The box reaches 0.05 from its centre along each axis, which puts one corner at (0.45, 0.1,
    // 0.05), the snap target used below.
    add(ObjectType::Lumber, {0.5, 0.05, 0}, {0.1, 0.1, 0.1});
    const std::string id = addComment("Tip", {0.2, 0.5, 0}, {0, 0.3, 0});
    select({id});
    // Clicking the handle makes it the active one, so the gizmo then moves the tip alone. The
    // click must not change the selection, which is checked next.
    click(screenOf(QVector3D(0, 0.3f, 0)));  // the arrow handle on the tip
    settle();
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{id});
    // Counted after the click and before the press, so that the difference at the end belongs to
    // the drag alone.
    const std::size_t before = steps();
    const QPointF tip = arrowTip(0);
    press(tip);
    ASSERT_TRUE(scene().isGizmoDragging());
    // The drag is started with a real press, but the positions go straight to the gizmo's
    // callback. That gives exact world points, free of pixel rounding.
    gizmo().onPositionChange(Vec3{0.1, 0.3, 0});
    expectNear(record(id).as<CommentRecord>().arrowPoint, {0.1, 0.3, 0});
    expectNear(record(id).position, {0.2, 0.5, 0});
    // With snapping on, a tip 2 mm off the box's corner lands on it.
    settings->setSnapEnabled(true);
    gizmo().onPositionChange(Vec3{0.452, 0.098, 0.048});
    // The point passed in is 0.002 off on each axis. The tolerance of 1e-9 therefore accepts the
    // snapped corner and not the raw position.
    expectNear(record(id).as<CommentRecord>().arrowPoint, {0.45, 0.1, 0.05}, 1e-9);
    expectNear(record(id).position, {0.2, 0.5, 0});
    release(tip);
    settle();
    // Two position changes within one press and release make a single history step.
    EXPECT_EQ(steps(), before + 1);
    expectNear(record(id).position, {0.2, 0.5, 0});
    const auto overlays = root(id)->tags.overlayChildren;
    ASSERT_EQ(overlays.size(), 4u);
    expectNear(overlays[1]->position, QVector3D(0.45f, 0.1f, 0.05f));  // the marker follows

    // Without an active handle the middle one drags both ends.
    select({});
    // Selecting again after an empty selection drops the active arrow handle, which would
    // otherwise keep the gizmo on the tip.
    select({id});
    press(arrowTip(0));
    ASSERT_TRUE(scene().isGizmoDragging());
    // Snapping is still on from the first drag and could pull the moved point to the nearby box.
    settings->setSnapEnabled(false);
    // The gizmo stands at the middle, (0.325, 0.3, 0.025). Moving it up by 0.1 has to raise both
    // ends by the same 0.1: the text from 0.5 to 0.6 and the tip from 0.1 to 0.2.
    const Vec3 middle = (record(id).position + record(id).as<CommentRecord>().arrowPoint) * 0.5;
    gizmo().onPositionChange(middle + Vec3{0, 0.1, 0});
    expectNear(record(id).position, {0.2, 0.6, 0});
    expectNear(record(id).as<CommentRecord>().arrowPoint, {0.45, 0.2, 0.05});
    release(arrowTip(0));
}

// The handles stand in the scene beside their comment (not under it): the hover
// pick still finds them first, in front of a part, and names the comment.
TEST_F(AnnotationTextsTest, AHandleOfTheSelectedCommentOverAPartIsTheHoverTarget) {
    // The box's front face lies at z = -0.2 + 0.05 = -0.15, behind the tip at z = 0.
    const std::string box = add(ObjectType::Lumber, {0, 0.3, -0.2}, {0.4, 0.4, 0.1});
    const std::string id = addComment("Tip", {0.2, 0.5, 0}, {0, 0.3, 0});
    select({id});
    settle();
    const QPointF tip = screenOf(QVector3D(0, 0.3f, 0));  // the arrow handle
    // Pixels become normalized coordinates from -1 to 1. The y axis is flipped because it grows
    // downwards on screen: the top row gives 1 and the bottom -1.
    const QPointF ndc(tip.x() / VIEW_W * 2 - 1, 1 - tip.y() / VIEW_H * 2);
    scene().updateHoverHighlight(ndc, VIEW_W, VIEW_H, false);
    const manipulators::HoverTarget* target = scene().hoverTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->objectId, id);
    EXPECT_TRUE(target->isAnnotationHandle);
    ASSERT_NE(target->annotationHandleObject, nullptr);
    EXPECT_TRUE(target->annotationHandleObject->tags.isCommentHandle);

    // Beside the handle the part is what lies under the pointer.
    const QPointF beside = screenOf(QVector3D(0.15f, 0.2f, -0.15f));
    scene().updateHoverHighlight(QPointF(beside.x() / VIEW_W * 2 - 1, 1 - beside.y() / VIEW_H * 2),
                                 VIEW_W, VIEW_H, false);
    ASSERT_NE(scene().hoverTarget(), nullptr);
    EXPECT_EQ(scene().hoverTarget()->objectId, box);
    EXPECT_FALSE(scene().hoverTarget()->isAnnotationHandle);
}

// The counterpart of textDrawable() for the scene description instead of the render nodes. It too
// tests an object before its children and returns a pointer into the tree it was given, or null.
const SceneObject* firstText(const SceneObject& object) {
    if (object.kind == SceneObjectKind::Text) {
        return &object;
    }
    for (const SceneObject& child : object.children) {
        if (const SceneObject* found = firstText(child)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(AnnotationTextsTest, AScrewsDimensionTextsKeepTheirPixelSizeLikeTheOthers) {
    const std::string screw =
        stores->objects.addScrewAt({0, 0.3, 0}, IDENTITY_QUATERNION, {0.2, 0.02, 0.1}, 0.025);
    settle();
    const SceneObject* text = firstText(mesh(screw));
    ASSERT_TRUE(text);
    render::Drawable* drawn = textDrawable(root(screw));
    ASSERT_TRUE(drawn);
    // The em is taken from the text's own options, so the test does not depend on which size a
    // screw's dimensions use.
    const float em = float(text->text->options.fontSize);
    const auto emOnScreen = [&] {
        scene().getScene().updateWorldMatrix(false, true);
        const QPointF a = screenOf(drawn->worldMatrix().map(QVector3D(0, 0, 0)));
        const QPointF b = screenOf(drawn->worldMatrix().map(QVector3D(em, 0, 0)));
        return std::hypot(b.x() - a.x(), b.y() - a.y());
    };
    const double near = emOnScreen();
    // The font size is in metres: 0.015, for instance, would give 15 x 0.75 = 11.25 pixels.
    EXPECT_NEAR(near, em * 1000 * 0.75, 1.5);
    scene().restoreCamera(Vec3{1.2, 3.2, 6.4}, Vec3{0, 0.3, 0});
    settle();
    // Compared with the first measurement and not with the formula, so this checks that the size
    // stays constant.
    EXPECT_NEAR(emOnScreen(), near, 1.5) << "the same after zooming out";
}

TEST_F(AnnotationTextsTest, WithBillboardsForAllACommentFacesTheCamera) {
    const std::string id = addComment("Face me", {0.3, 0.5, 0}, {0, 0.3, 0});
    settings->setAnnotationBillboardMode(AnnotationBillboardMode::All);
    settle();
    const SceneObject& comment = mesh(id);
    const QVector3D eye = scene().getActiveCamera().worldPosition();
    const Vec3 toEye = normalized(Vec3{eye.x() - comment.position.x, eye.y() - comment.position.y,
                                       eye.z() - comment.position.z});
    // The comment's front is its local +Z axis, turned here into world space.
    const Vec3 facing = rotate(comment.quaternion, {0, 0, 1});
    // A dot product within 1e-4 of 1 means less than about 0.82 degrees between the two
    // directions. A roll around the line of sight is not covered.
    EXPECT_NEAR(dot(facing, toEye), 1, 1e-4);
}

TEST_F(AnnotationTextsTest, TextBoardTextsAreDrawn) {
    // Set before the board is added, because the default text depends on the interface language
    // and the glyph count below expects the four letters of "Text".
    test::InterfaceLanguage english("en");
    const std::string id = stores->objects.addTextBoardAt({{0, 0.2, 0}, IDENTITY_QUATERNION});
    scene().restoreCamera(Vec3{0, 0.8, 0.05}, Vec3{0, 0.2, 0});  // over the board, lying flat
    settle();
    render::Drawable* text = textDrawable(root(id));
    ASSERT_TRUE(text);
    // The board's default text, "Text": four glyph quads of four corners each.
    const auto& corners = text->geometry->data().positions;
    ASSERT_EQ(corners.size(), 4u * 4 * 3);
    EXPECT_TRUE(text->materials.front()->map);
    // And it reaches the picture: black glyphs on the white board, where the quads lie.
    text->updateWorldMatrix(true, false);
    QRectF glyphs;
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        const QPointF at = screenOf(text->worldMatrix().map(QVector3D(corners[i], corners[i + 1], corners[i + 2])));
        // The one-pixel size matters: QRectF::united ignores a null rectangle, so corners added as
        // bare points would be lost.
        glyphs = glyphs.isNull() ? QRectF(at, QSizeF(1, 1)) : glyphs.united(QRectF(at, QSizeF(1, 1)));
    }
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    // Clipping to the picture keeps pixel() within its bounds. If the glyphs lay wholly outside,
    // the area would be empty and the final check would fail, as 0 is not greater than 0.
    const QRect area = glyphs.toAlignedRect() & picture.rect();
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            dark += qGray(picture.pixel(x, y)) < 80;
        }
    }
    EXPECT_GT(dark, area.width() * area.height() / 10) << "glyph strokes cover part of their quads";
}

TEST_F(AnnotationTextsTest, TheCommentPreviewShowsItsLeaderAndLeavesWithTheTool) {
    add(ObjectType::Lumber, {0, 0.25, 0}, {0.4, 0.1, 0.4});
    stores->editor.setToolMode(ToolMode::AddComment);
    settle();
    // The box's top is at 0.25 + 0.05 = 0.3, so the pointer is over its upper face, where the tool
    // shows its preview.
    hover(screenOf(QVector3D(0.05f, 0.3f, 0.05f)));
    settle();
    const auto leaders = [&] {
        std::vector<render::Node*> out;
        for (const auto& child : scene().getScene().children()) {
            // Any top-level line segments without an object id match, not just the preview's
            // leader. The test therefore compares the counts before and after the tool change and
            // expects no fixed number.
            if (child->tags.objectId.empty() && dynamic_cast<render::Drawable*>(child.get()) &&
                child->kind() == render::NodeKind::LineSegments) {
                out.push_back(child.get());
            }
        }
        return out;
    };
    const std::size_t withPreview = leaders().size();
    stores->editor.setToolMode(ToolMode::Move);
    settle();
    EXPECT_EQ(leaders().size() + 1, withPreview) << "the preview's leader goes with the tool";
}

TEST_F(AnnotationTextsTest, TextsAreLaidOutInTheInstalledFontTheSettingsChose) {
    // The font has to be installed at this path on the machine that runs the test.
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    settings->setText3dLocalFontUrl(dejaVu);
    settings->setText3dFontFamily("local:DejaVuSans");
    const std::string id = addComment("Glue", {0.3, 0.6, 0}, {0, 0.3, 0});
    const SceneObject* text = nullptr;
    // The text is looked for exactly two levels down, inside a group of the comment's mesh. With
    // several texts the last one would be kept.
    for (const SceneObject& group : mesh(id).children) {
        for (const SceneObject& child : group.children) {
            if (child.kind == SceneObjectKind::Text) {
                text = &child;
            }
        }
    }
    ASSERT_TRUE(text && text->text->layout());
    EXPECT_EQ(text->text->options.font, dejaVu);
    const SdfTextLayout& layout = *text->text->layout();
    EXPECT_EQ(layout.glyphCount, 4);
    // Atlases are compared by font: sharing the default font's atlas would mean that the chosen
    // font was ignored.
    EXPECT_NE(layout.atlas, programTextEngine().atlasFor(resolveText3dFontUrl(DEFAULT_TEXT3D_FONT_ID, false)))
        << "not the built-in font";
}

// The texts under a dimension or protractor that the drag labels stand in for.
std::vector<const SceneObject*> valueTexts(const SceneObject& mesh, const char* groupRole) {
    std::vector<const SceneObject*> out;
    for (const SceneObject& group : mesh.children) {
        // Just the direct text children of groups with this role are collected. The result is
        // empty when no group has it, so a loop over it then checks nothing.
        if (group.tags.hasRole(groupRole)) {
            for (const SceneObject& text : group.children) {
                if (text.kind == SceneObjectKind::Text) {
                    out.push_back(&text);
                }
            }
        }
    }
    return out;
}

TEST_F(AnnotationTextsTest, AResizedDimensionShowsItsLiveLengthInPlaceOfItsText) {
    const std::string id = stores->objects.addDimensionByPoints({-0.2, 0.3, 0}, {0.2, 0.3, 0});
    select({id}, ToolMode::Scale);
    const QPointF arrow = resizeArrow(manipulators::RESIZE_Z_PLUS);
    press(arrow);
    ASSERT_TRUE(scene().isGizmoDragging());
    const Vec3 size = record(id).size;
    // The dimension's length is its z size, so 0.5 m must read "500 mm" in the live label. The
    // other two sizes are passed on unchanged.
    gizmo().onSizeChange(Vec3{size.x, size.y, 0.5}, record(id).position);
    settle();
    ASSERT_EQ(scene().labelOverlay()->boxLabels().size(), 1u);
    EXPECT_EQ(scene().labelOverlay()->boxLabels().front().text, "500 mm");
    EXPECT_EQ(scene().labelOverlay()->boxLabels().front().fontPx, 14);
    for (const SceneObject* text : valueTexts(mesh(id), "dimensionTextGroup")) {
        EXPECT_FALSE(text->visible) << "the live label stands in for it";
    }
    release(arrow);
    settle();
    EXPECT_TRUE(scene().labelOverlay()->boxLabels().empty());
    // Collected again, because the release rebuilds the texts and earlier pointers may be stale.
    // The check that the list is not empty also guards against a wrong role name.
    const auto texts = valueTexts(mesh(id), "dimensionTextGroup");
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts.front()->visible);
    EXPECT_EQ(texts.front()->text->text, "500") << "rebuilt with the new length";
}

TEST_F(AnnotationTextsTest, AProtractorDraggedShowsItsLiveAngle) {
    stores->objects.addProtractorAt({0, 0.3, 0}, IDENTITY_QUATERNION);
    const std::string id = stores->objects.objects().back()->id();
    select({id}, ToolMode::Scale);
    const QPointF handle = protractorHandle();
    press(handle);
    ASSERT_TRUE(scene().isGizmoDragging());
    // Here the pointer itself moves, so the resulting angle is not known beforehand. The expected
    // label is formatted from the angle in the record instead.
    moveTo(handle, handle + QPointF(-30, -30));
    settle();
    ASSERT_EQ(scene().labelOverlay()->boxLabels().size(), 1u);
    const QString angle = scene().labelOverlay()->boxLabels().front().text;
    EXPECT_TRUE(angle.endsWith(QString::fromUtf8("\u00b0")));
    EXPECT_EQ(angle.toStdString(),
              formatProtractorAngleLabel(record(id).as<ProtractorRecord>().angle));
    for (const SceneObject* text : valueTexts(mesh(id), "protractorTextGroup")) {
        EXPECT_FALSE(text->visible);
    }
    release(handle + QPointF(-30, -30));
    settle();
    EXPECT_TRUE(scene().labelOverlay()->boxLabels().empty());
    for (const SceneObject* text : valueTexts(mesh(id), "protractorTextGroup")) {
        EXPECT_TRUE(text->visible);
    }
}

TEST_F(AnnotationTextsTest, PictureOfACommentWithItsLeaderAndADimension) {
    test::InterfaceLanguage english("en");
    // The box's top is at y = 0.1 and its front at z = 0.1, so the comment's tip touches the front
    // top edge. The dimension spans the box's full width, 0.05 in front of it.
    add(ObjectType::Lumber, {0, 0.05, 0}, {0.4, 0.1, 0.2});
    addComment("Sand the edges", {0.25, 0.55, 0.1}, {0.1, 0.1, 0.1});
    stores->objects.addDimensionByPoints({-0.2, 0.1, 0.15}, {0.2, 0.1, 0.15});
    settle();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(picture, "app/scene/data/commentAndDimensionTexts.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

}  // namespace
}  // namespace tevro::scene
