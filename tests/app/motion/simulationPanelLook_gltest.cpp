// Movable mode as the user sees it: the simulation panel with a page holding a
// door's hinge and a drawer's slide, the door's group selected in its editor,
// beside the 3D view with the door half open; compared with a golden.
#include <QApplication>
#include <QPainter>

#include <numbers>

#include "app/motion/SimulationPanel.h"
#include "app/panels/uiTheme.h"
#include "core/records/poseMath.h"
#include "app/scene/gizmoViewFixture.h"
#include "core/model/AppModeStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "simulationTesting.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro::scene {
namespace {

// Renders the simulation panel and the 3D view from one set of stores and compares the two, side
// by side, with a stored picture. The test builds a cabinet from boards, adds a page with a hinge
// and a slider, selects the hinge, lets the view settle and then grabs both halves. The groups and
// slides belong to the fixture and are handed to the scene through connectedStores(), so a change
// made for the panel also moves the boards in the view.
class SimulationLook : public GizmoViewTest {
  protected:
    SceneStores connectedStores() override {
        SceneStores s = GizmoViewTest::connectedStores();
        s.movableGroups = &groups;
        s.slides = &slides;
        return s;
    }
    MovableGroupStore groups;
    SlideStore slides{groups, [] {}};
    test::ShowPlayer player;
    test::RecordingSimulationScene simScene;
};

TEST_F(SimulationLook, PageWithDoorAndDrawerAndTheDoorHalfOpen) {
    test::ThemedInterface theme{Theme::Light};
    test::InterfaceLanguage language{"ja"};
    const std::string left = add(ObjectType::Board, {-0.3, 0.4, 0}, {0.02, 0.8, 0.4});
    const std::string right = add(ObjectType::Board, {0.3, 0.4, 0}, {0.02, 0.8, 0.4});
    // 0.58 fits between the sides: they stand at ±0.3 and are 0.02 thick, which puts their inner
    // faces at ±0.29.
    const std::string top = add(ObjectType::Board, {0, 0.79, 0}, {0.58, 0.02, 0.4});
    const std::string bottom = add(ObjectType::Board, {0, 0.01, 0}, {0.58, 0.02, 0.4});
    const std::string door = add(ObjectType::Board, {0, 0.55, 0.21}, {0.6, 0.5, 0.02});
    const std::string drawer = add(ObjectType::Board, {0, 0.15, 0.21}, {0.56, 0.22, 0.02});
    (void)left, (void)right, (void)top, (void)bottom;
    SlideRecord slide;
    slide.name = "扉と引き出し";
    const int page = slides.addSlide(slide).id;
    groups.ensureRoot();
    // The axis runs through the door's left front edge: the door is 0.6 wide around x 0, so its
    // edge is at -0.3, and its front face is at 0.21 + 0.01 = 0.22.
    const std::string hinge = groups.addGroup("rotate", "扉の蝶番", std::string(ROOT_GROUP_ID),
                                              Vec3{-0.3, 0.55, 0.22});
    groups.updateGroup(hinge, [&](MovableGroupRecord& g) {
        // A quarter turn about X brings the local Z axis to the vertical.
        g.axisQuaternion = axisAngle({1, 0, 0}, std::numbers::pi / 2);
        g.targetObjectIds = {door};
        g.rotateCurrent = 45;
        g.triggerSlideId = page;
    });
    const std::string slider = groups.addGroup("move", "引き出し", std::string(ROOT_GROUP_ID),
                                               Vec3{0, 0.15, 0.22});
    groups.updateGroup(slider, [&](MovableGroupRecord& g) {
        g.targetObjectIds = {drawer};
        g.moveMax = 0.3;
        g.playTrigger = "withPrevious";
        g.triggerSlideId = page;
    });
    stores->appMode.setAppMode(AppMode::Movable);
    groups.setOpenPageKey(page);
    groups.setSelectedGroupId(hinge);
    settle();

    SimulationPanel panel(SimulationPanelSources{
        SimulationServices{groups, slides, *stores, player, simScene, {}}, {}});
    panel.resize(uiPx(SIM_OBJECT_COLUMN_PX + SIM_GROUP_COLUMN_PX), VIEW_H + 160);
    panel.show();
    panel.expandAll();
    // Expanding the rows may queue further layout work, so several rounds of events run before the
    // panel is grabbed.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    settle();
    const QImage side = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage view = scene().captureFrame().convertToFormat(QImage::Format_RGB32);
    // The shorter half leaves a strip free below it, which the white fill covers; a new QImage
    // starts with undefined pixels.
    QImage both(side.width() + view.width(), std::max(side.height(), view.height()),
                QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, side);
    p.drawImage(side.width(), 0, view);
    // The painter has to let go of the image before the comparison reads it.
    p.end();
    EXPECT_TRUE(test::matchesGolden(both, "app/motion/data/simulationPanelCabinet.png",
                                    test::VIEW_PICTURE.withBudget(900)));
}

}  // namespace
}  // namespace tevro::scene
