// The round-edge editor without a window: one ring always selected, ring picks
// through real ray casts, cone drags held by the mode's and the other end's
// limits, wheel notches and a resize that carries everything to the new ends.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include <vector>

#include "app/manipulators/RoundEdgeEditor.h"
#include "app/manipulators/gizmoParts.h"
#include "app/render/Camera.h"
#include "app/render/Raycaster.h"
#include "app/render/Scene.h"

namespace tevro::manipulators {
namespace {

// Runs the round-edge editor against a perspective camera and a raycaster limited to the gizmo
// layer, with a plain widget as host for its panel. Tests show the editor for a cylinder size and
// a list of cuts, then choose a ring, drag a cone, turn the wheel or click a mode button, and
// compare the editor's values with the expected distances. Sizes are in metres, and the constant
// here converts millimetres. Cone positions depend on the camera, so scale and world matrices are
// refreshed before one is projected.
constexpr double RING_MM = 0.001;
constexpr double RING_VIEW_W = 800;
constexpr double RING_VIEW_H = 600;
// 20 mm across and 300 mm long, so the end rings have a radius of 0.01 and lie at z = 0.15 and z =
// -0.15.
const Vec3 DOWEL{0.02, 0.02, 0.3};

class RoundEdgeEditorTest : public ::testing::Test {
  protected:
    RoundEdgeEditorTest() {
        scene.add(editor.group);
        editor.onEdgeCutChange = [this](const RoundEdgeCut& c) { changes.push_back(c); };
        // The rays test the gizmo layer alone, so other layers cannot take a pick.
        raycaster.layers.set(GIZMO_LAYER);
        // The widget has the same size as the one press() hands to onMouseDown, which keeps panel
        // and pointer in one pixel space.
        view.resize(int(RING_VIEW_W), int(RING_VIEW_H));
        editor.attachPanelTo(&view);
        camera.position = QVector3D(0.3f, 0.2f, 0.6f);
        camera.lookAt(QVector3D(0, 0, 0));
        camera.updateProjectionMatrix();
        camera.updateWorldMatrix();
    }
    QVector2D ndcOf(const QVector3D& world) {
        const QVector3D p = camera.project(world);
        return QVector2D(p.x(), p.y());
    }
    QPointF pixelsOf(QVector2D ndc) {
        return QPointF((ndc.x() + 1) / 2 * RING_VIEW_W, (1 - ndc.y()) / 2 * RING_VIEW_H);
    }
    // Refreshes the scale, then the world matrices, and only then maps a point on the carrier's
    // own y axis, chosen to fall on the cone. Skipping either step would aim at an outdated place.
    QVector2D coneNdc(EdgeCone cone) {
        editor.updateScale(camera);
        scene.updateWorldMatrix(false, true);
        return ndcOf(editor.coneCarrier(cone)->worldMatrix().map(QVector3D(0, 0.0933f, 0)));
    }
    bool press(QVector2D ndc) {
        raycaster.setFromCamera(ndc, camera);
        editor.onMouseMove(raycaster);
        return editor.onMouseDown(raycaster, pixelsOf(ndc), {RING_VIEW_W, RING_VIEW_H});
    }
    // Drags a cone far along its own way and lets go.
    void dragFar(EdgeCone cone) {
        const QVector2D start = coneNdc(cone);
        ASSERT_TRUE(press(start));
        ASSERT_TRUE(editor.isDragging());
        const QVector2D probe = coneNdc(cone);
        const QVector3D base = editor.coneCarrier(cone)->worldMatrix().map(QVector3D(0, 0, 0));
        const QVector2D towards = (probe - ndcOf(base)).normalized();
        // The y sign flips because pixels run downwards. 4000 pixels is five times the view's
        // width, so the limit decides where the drag ends.
        editor.onDrag(pixelsOf(start) + QPointF(towards.x(), -towards.y()) * 4000, camera);
        editor.onMouseUp();
    }

    render::Scene scene;
    render::PerspectiveCamera camera{20, float(RING_VIEW_W / RING_VIEW_H), 0.01f, 100};
    render::Raycaster raycaster;
    QWidget view;
    RoundEdgeEditor editor;
    std::vector<RoundEdgeCut> changes;
};

TEST_F(RoundEdgeEditorTest, OneRingIsAlwaysSelected) {
    editor.show({}, IDENTITY_QUATERNION, DOWEL, {});
    EXPECT_EQ(editor.selectedEdge(), 0);
    // An edge without a cut starts as round with zero distances and an angle of 45.
    EXPECT_EQ(editor.values(), (EdgeCutValues{"round", 0, 0, 45}));
    EXPECT_EQ(editor.pickRingCount(), 2u);
    ASSERT_NE(editor.highlightRing(), nullptr);
    EXPECT_FALSE(editor.panel()->isHidden());
    // The only cut belongs to edge 1, so the editor opens on that edge and not on 0.
    editor.show({}, IDENTITY_QUATERNION, DOWEL, {{1, "cut", 3 * RING_MM, 4 * RING_MM}});
    EXPECT_EQ(editor.selectedEdge(), 1);
    EXPECT_EQ(editor.values().mode, "cut");
    EXPECT_NEAR(editor.values().distB, 4 * RING_MM, 1e-12);
    // A press on the other ring picks it with its own (absent) cut.
    ASSERT_TRUE(press(ndcOf(QVector3D(0.01f, 0, 0.15f))));
    EXPECT_EQ(editor.selectedEdge(), 0);
    EXPECT_EQ(editor.values().mode, "round");
}

TEST_F(RoundEdgeEditorTest, DragsStopAtTheModesAndTheOtherEndsLimits) {
    struct Case {
        const char* name;
        Vec3 size;
        std::vector<RoundEdgeCut> cuts;
        std::string_view mode;
        EdgeCone cone;
        double expectA, expectB;
    };
    // Across the end, round stops at the radius of 10 mm and cut at the diameter of 20 mm. Along
    // the part both ends share the length: 100 mm less the other end's 30 leaves 70.
    const std::vector<Case> cases{
        {"round on a 20 mm dowel: 10 mm, B follows", DOWEL, {}, EDGE_MODE_ROUND, 'A', 10, 10},
        {"cut: up to the diameter", DOWEL, {}, EDGE_MODE_CUT, 'A', 20, 0},
        {"the other end's 30 mm leave 70 mm for B", {0.2, 0.2, 0.1},
         {{1, "cut", 0, 30 * RING_MM}}, EDGE_MODE_CUT, 'B', 0, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.show({}, IDENTITY_QUATERNION, c.size, c.cuts);
        // The third case has a cut on edge 1, which show() would select, so the edge is set
        // explicitly before the mode is chosen.
        editor.selectEdgeByIndex(0, nullptr);
        editor.panel()->modeButton(c.mode)->click();
        dragFar(c.cone);
        EXPECT_NEAR(editor.values().distA / RING_MM, c.expectA, 1e-9);
        EXPECT_NEAR(editor.values().distB / RING_MM, c.expectB, 1e-9);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().edgeIndex, 0);
    }
}

TEST_F(RoundEdgeEditorTest, WheelAndResize) {
    editor.show({}, IDENTITY_QUATERNION, DOWEL, {});
    editor.panel()->modeButton("cut")->click();
    EXPECT_TRUE(editor.applyWheelAdjustment('B', 1));
    EXPECT_NEAR(editor.values().distB, 0.5 * RING_MM, 1e-12);
    EXPECT_TRUE(editor.applyWheelAdjustment('B', -1));
    // One notch is 0.5 mm, so B goes from 0.5 to 0 and then stays there. The second notch down is
    // still accepted although the value is held at zero.
    EXPECT_TRUE(editor.applyWheelAdjustment('B', -1));
    EXPECT_EQ(editor.values().distB, 0);
    EXPECT_FALSE(editor.applyWheelAdjustment('B', 0));
    // A longer dowel: the cone of B moves to the new end.
    editor.updateScale(camera);
    const float before = editor.coneCarrier('B')->position.z();
    editor.update({}, IDENTITY_QUATERNION, {0.02, 0.02, 0.5}, {});
    // The end face moves from 0.3 / 2 to 0.5 / 2, which is 0.1 further out, and the cone moves by
    // the same amount while edge 0 stays selected.
    EXPECT_NEAR(editor.coneCarrier('B')->position.z() - before, 0.1f, 1e-6);
    EXPECT_EQ(editor.selectedEdge(), 0);
    editor.hide();
    // Once hidden, the editor refuses the wheel even for a cone and a notch it accepted before.
    EXPECT_FALSE(editor.applyWheelAdjustment('B', 1));
}

}  // namespace
}  // namespace tevro::manipulators
