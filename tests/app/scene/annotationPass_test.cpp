// The screen-constant annotation pass on built meshes: text sizes in pixels
// for each text size setting, arrows inside or outside by length on screen,
// edge-on hiding, and a render of another height.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/render/Camera.h"
#include "app/scene/annotationPass.h"
#include "core/model/BaseModel.h"
#include "core/model/modelFromPlain.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {
namespace {

// Builds meshes from records, runs the dimension or comment update on them for a camera at a known
// distance, and reads the outcome from node scales and visible flags; nothing is drawn. Nodes are
// found by role or tag, so the tests do not depend on where they sit in the tree. Expected sizes
// are set against the pixel size that the same camera reports, which keeps them free of its
// distance and field of view. Each update writes into the mesh it is given, so cases start from a
// mesh of their own.
constexpr double VIEW_HEIGHT = 1000;

// A camera on +Z looking at the origin from `distance`.
struct PassCamera {
    explicit PassCamera(double distance) : camera(50, 1, 0.01f, 1000) {
        camera.position = QVector3D(0, 0, float(distance));
        camera.lookAt(QVector3D(0, 0, 0));
        camera.updateWorldMatrix();
    }
    // The height is a parameter so that one camera pose can serve renders of different heights.
    AnnotationCamera view(double height = VIEW_HEIGHT) const { return annotationCameraOf(camera, height); }
    double pixelSize(double height = VIEW_HEIGHT) const { return annotationPixelSize(view(height), {}); }
    render::PerspectiveCamera camera;
};

// Searches depth first, a node before its children, and returns the first match or null. It does
// not enter overlayChildren.
SceneObject* findRole(SceneObject& root, std::string_view role) {
    if (root.tags.hasRole(role)) {
        return &root;
    }
    for (SceneObject& c : root.children) {
        if (SceneObject* f = findRole(c, role)) {
            return f;
        }
    }
    return nullptr;
}

// Calls `fn` on a node before its children. Overlay children are left out, so a caller that needs
// them has to walk them as well.
void visitAll(SceneObject& root, const std::function<void(SceneObject&)>& fn) {
    fn(root);
    for (SceneObject& c : root.children) {
        visitAll(c, fn);
    }
}

// A dimension along X, lying in the view plane so that it is not edge-on.
SceneObject dimensionMesh(double length, double fontSize = 28) {
    // The ends lie at plus and minus half the length, which centres the dimension on the point the
    // camera looks at.
    ObjectRecord record = createDimensionRecord({-length / 2, 0, 0}, {length / 2, 0, 0},
                                                Json{{"fontSize", fontSize}});
    // std::acos(-1) is pi, so this is a quarter turn about X. Standing on the left, it is applied
    // after the record's own rotation.
    record.quaternion = axisAngle({1, 0, 0}, std::acos(-1) / 2) * record.quaternion;
    return modelFromPlain(record)->createMesh();
}

TEST(AnnotationPass, TextKeepsItsFontSizeInPixelsTimesTheTextSize) {
    const PassCamera camera(3);
    struct Case {
        double textScale;
        double pixels;  // of a font size 28 text
    };
    // The text size multiplies the font size: 28 * 0.75 = 21 px, and 28 * 0.5 = 14 px.
    for (const Case c : {Case{0.75, 21}, Case{1.0, 28}, Case{0.5, 14}}) {
        SCOPED_TRACE(c.textScale);
        SceneObject mesh = dimensionMesh(0.5);
        applyDimensionFixedScale(mesh, {mesh.position, mesh.quaternion}, camera.view(), c.textScale,
                                 false);
        const SceneObject* group = findRole(mesh, "dimensionTextGroup");
        ASSERT_NE(group, nullptr);
        // The text is built 0.001 m per font unit.
        EXPECT_NEAR(28 * 0.001 * group->scale.x / camera.pixelSize(), c.pixels, 1e-6);
    }
}

TEST(AnnotationPass, ArrowsGoInsideOnlyAbove48Pixels) {
    const PassCamera camera(3);
    const double p = camera.pixelSize();
    // The two lengths lie on either side of the 48 px limit.
    for (const auto& [pixels, inside] : {std::pair{40.0, false}, std::pair{50.0, true}}) {
        SCOPED_TRACE(pixels);
        // Pixels times the world size of one pixel gives the length that covers that many pixels
        // on screen.
        SceneObject mesh = dimensionMesh(pixels * p);
        applyDimensionFixedScale(mesh, {mesh.position, mesh.quaternion}, camera.view(), 0.75, false);
        int insideShown = 0, outsideShown = 0;
        visitAll(mesh, [&](SceneObject& o) {
            // Nodes without an arrow tag are passed over before the tag is read, and a variant
            // other than "inside" counts as outside.
            if (o.tags.arrowVariant && o.visible) {
                (*o.tags.arrowVariant == "inside" ? insideShown : outsideShown)++;
            }
        });
        EXPECT_EQ(insideShown > 0, inside);
        EXPECT_EQ(outsideShown > 0, !inside);
    }
}

TEST(AnnotationPass, AFlatAnnotationSeenEdgeOnHidesUnlessSelectedOrBillboarded) {
    const PassCamera camera(3);
    struct Case {
        const char* name;
        double tiltDeg;  // of the comment's plane away from the line of sight
        bool selected;
        bool billboard;
        bool shown;
    };
    // The first two cases enclose the angle at which hiding ends. The other two are exactly
    // edge-on, so only the selection or the billboard can keep them shown.
    const Case cases[] = {
        {"0.5 degrees: edge-on", 0.5, false, false, false},
        {"1 degree: shown", 1.0, false, false, true},
        {"edge-on but selected", 0.0, true, false, true},
        {"edge-on but billboarded", 0.0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A comment lies in its local XY plane: turned about Y it is seen edge-on at 90 degrees.
        ObjectRecord record = createCommentRecord("Note", {0, 0, 0});
        // A tilt of 0.5 degrees becomes a turn of 89.5 degrees, given in radians. At 90 degrees
        // the plane's normal points along X, square to the line of sight from +Z.
        record.quaternion = axisAngle({0, 1, 0}, (90 - c.tiltDeg) * std::acos(-1) / 180);
        SceneObject mesh = modelFromPlain(record)->createMesh();
        AnnotationObjectState state;
        state.selected = c.selected;
        state.billboard = c.billboard;
        applyCommentMeshUpdate(mesh, camera.view(), 0.75, state, {});
        EXPECT_EQ(mesh.visible, c.shown);
    }
}

TEST(AnnotationPass, AnOffscreenRenderScalesForItsHeightAndLeavesOutHandles) {
    const PassCamera camera(3);
    ObjectRecord record = createCommentRecord("Note", {0, 0, 0});
    // Two meshes come from one record because each update overwrites the scales and flags that are
    // compared below.
    SceneObject view = modelFromPlain(record)->createMesh();
    SceneObject print = modelFromPlain(record)->createMesh();
    AnnotationObjectState selected;
    selected.selected = true;
    applyCommentMeshUpdate(view, camera.view(1000), 0.75, selected, {});
    CommentUpdateOptions offscreen;
    offscreen.hideHandles = true;
    offscreen.hideSelectionRect = true;
    applyCommentMeshUpdate(print, camera.view(2000), 0.75, selected, offscreen);
    // At twice the height one pixel covers half the world length, so the same pixel size needs
    // half the scale.
    EXPECT_NEAR(findRole(print, "commentTextGroup")->scale.x,
                findRole(view, "commentTextGroup")->scale.x / 2, 1e-12);
    EXPECT_TRUE(findRole(view, "commentHandles")->visible);
    EXPECT_TRUE(findRole(view, "commentSelectionRect")->visible);
    // Both meshes are updated as selected, so it is the options alone that hide the handles and
    // the rectangle here.
    EXPECT_FALSE(findRole(print, "commentHandles")->visible);
    EXPECT_FALSE(findRole(print, "commentSelectionRect")->visible);
}

TEST(AnnotationPass, OnlyTheTextHandleShowsOutsideTheMoveTool) {
    const PassCamera camera(3);
    SceneObject mesh = modelFromPlain(createCommentRecord("Note", {0, 0, 0}))->createMesh();
    AnnotationObjectState selected;
    selected.selected = true;
    CommentUpdateOptions rotate;
    rotate.moveTool = false;
    applyCommentMeshUpdate(mesh, camera.view(), 0.75, selected, rotate);
    int shownHandles = 0;
    const auto count = [&](SceneObject& o) {
        if (o.tags.commentHandle && o.visible) {
            EXPECT_EQ(*o.tags.commentHandle, "text");
            ++shownHandles;
        }
    };
    visitAll(mesh, count);
    // visitAll does not enter overlay children, so a handle shown among them would go uncounted
    // without this loop.
    for (SceneObject& overlay : mesh.overlayChildren) {
        visitAll(overlay, count);
    }
    // The count also fails when no handle is shown, which the check inside the lambda would let
    // pass.
    EXPECT_EQ(shownHandles, 1);
}

// The frame's pass takes only these meshes to change, so only these are synced.
TEST(AnnotationPass, OnlyDimensionsAndProtractorsHaveDimensionNodes) {
    struct Case {
        const char* name;
        ObjectRecord record;
        bool has;
    };
    // The two screws differ only in showDimension, so the answer must follow the nodes that were
    // built and not the object type.
    const Case cases[] = {
        {"board", createBoardRecord(), false},
        {"screw with its dimensions", createScrewRecord(), true},
        {"screw without", createScrewRecord(Json{{"showDimension", false}}), false},
        {"comment", createCommentRecord("Note", {0, 0, 0}), false},
        {"dimension", createDimensionRecord({0, 0, 0}, {0.3, 0, 0}), true},
        {"protractor", createProtractorRecord(), true},
    };
    for (const Case& c : cases) {
        const SceneObject mesh = modelFromPlain(c.record)->createMesh();
        EXPECT_EQ(hasDimensionNodes(mesh), c.has) << c.name;
    }
}

}  // namespace
}  // namespace tevro::scene
