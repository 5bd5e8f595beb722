// The 3D view on a real window with its stores, and the scripted pointer and
// key events the gizmo tests drive it with.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/manipulators/Manipulator.h"
#include "app/panels/TimerSource.h"
#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "core/records/writeObjectRecord.h"
#include "sceneViewOwner.h"
#include "support/qt/frameWaiting.h"

namespace tevro::scene {

// The angle in radians that turns one orientation into the other.
inline double turnBetween(const Quat& a, const Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the turn between them. The
    // absolute value is needed because q and -q are the same orientation; without it, equal
    // orientations of opposite sign would read as a full turn.
    const double d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can push the dot product slightly above 1, where acos gives NaN, so it is capped.
    // For a quarter turn d is about 0.7071, acos gives 0.7854 and doubling gives 1.5708.
    return 2 * std::acos(std::min(1.0, d));
}

inline void expectNear(const Vec3& a, const Vec3& b, double eps = 1e-6) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// The tolerance is wider than in the double version because single precision carries only about
// seven significant digits.
inline void expectNear(const QVector3D& a, const QVector3D& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x(), b.x(), eps);
    EXPECT_NEAR(a.y(), b.y(), eps);
    EXPECT_NEAR(a.z(), b.z(), eps);
}

// screenOf() scales by these same numbers, so the viewport must keep exactly this size for
// computed pixels to hit their targets.
constexpr int VIEW_W = 640;
constexpr int VIEW_H = 480;

class GizmoViewTest : public ::testing::Test, protected SceneViewOwner {
  protected:
    // The order matters: the timer source goes in first, the stores are built and connected before
    // the Viewport is created, and frames are awaited only once the window is exposed. A failed
    // ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        _view = std::make_unique<SceneController>();
        scene().setTimerSource(timerSource);
        settings = std::make_unique<SettingsStore>(storage, SettingsEnvironment{"en", "en", 1.0});
        settings->setGraphicsQuality(GraphicsQuality::Manual);
        settings->setSnapEnabled(false);
        leftPanel = std::make_unique<LeftPanelStore>(storage);
        stores = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores(connectedStores());
        window = std::make_unique<QWidget>();
        window->resize(VIEW_W, VIEW_H);
        // The window is the parent and deletes the viewport, so no member holds it. Placed at the
        // origin with the window's full size, it makes window and viewport coordinates agree.
        auto* viewport = new Viewport(viewSource(), window.get());
        viewport->setGeometry(0, 0, VIEW_W, VIEW_H);
        window->show();
        // windowHandle() is null until the native window exists, hence the check before
        // isExposed().
        ASSERT_TRUE(test::waitUntil(
            [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        // A fixed camera makes the pixel positions that the helpers compute repeatable from run to
        // run.
        scene().restoreCamera(Vec3{0.6, 1.6, 3.2}, Vec3{0, 0.3, 0});
        ASSERT_TRUE(test::waitFrames(scene(), 2));
    }
    // Teardown goes from user to used: the window with its viewport, then the controller, then the
    // stores whose addresses the controller was given.
    void TearDown() override {
        window.reset();
        _view.reset();
        stores.reset();
    }

    // The stores the view follows; a test adds its own before the view is mounted.
    virtual SceneStores connectedStores() {
        // SetUp() calls this once settings, leftPanel and stores exist, so an override may use
        // them but must have created its own stores by then.
        return {&stores->objects, &stores->editor, &stores->layers, &stores->appMode,
                settings.get(), &textSize, leftPanel.get()};
    }
    manipulators::Manipulator& gizmo() { return *scene().manipulator(); }

    std::string add(ObjectType type, Vec3 position, Vec3 size = {0.1, 0.1, 0.1}) {
        // The new id is read from the back of the list, which relies on the new object being the
        // last one there.
        stores->objects.addObject(type);
        const std::string id = stores->objects.objects().back()->id();
        stores->objects.runInHistoryStep([&] {
            stores->objects.updateObject(id, Json{{"position", jsonVec3(position)},
                                                  {"size", jsonVec3(size)}});
        });
        // Rebuilding at once lets mesh() and the gizmo helpers see the new position and size
        // without waiting for a frame.
        scene().rebuildMesh(id);
        return id;
    }
    const ObjectRecord& record(const std::string& id) {
        return stores->objects.findObject(id)->record();
    }
    const SceneObject& mesh(const std::string& id) { return *scene().getMesh(id); }
    // This is the depth of the whole undo stack, setup included, so compare it before and after an
    // action.
    std::size_t steps() { return stores->history.state().undoStack.size(); }

    void select(const std::vector<std::string>& ids, ToolMode tool = ToolMode::Move) {
        stores->editor.setToolMode(tool);
        stores->editor.selectObjects(ids);
        settle();
    }
    // A failed ASSERT leaves only this helper; the calling test records the failure and runs on.
    void settle() {
        ASSERT_TRUE(test::waitTextsLaidOut(scene()));
        ASSERT_TRUE(test::waitFrames(scene(), 2));
    }

    // project() yields coordinates from -1 to 1 with y upwards, while pixels count downwards, so y
    // is flipped. (0, 0) lands on (320, 240) and (0.5, 0.5) on (480, 120).
    QPointF screenOf(const QVector3D& world) {
        render::Camera& camera = scene().getActiveCamera();
        camera.updateWorldMatrix();
        const QVector3D p = camera.project(world);
        return QPointF((p.x() + 1) / 2 * VIEW_W, (1 - p.y()) / 2 * VIEW_H);
    }
    QPointF arrowTip(int axis) {
        scene().getScene().updateWorldMatrix(false, true);
        return screenOf(gizmo().moveGizmo().handle(axis).coneWorldCentre());
    }
    // Where the pointer goes to carry the arrow's cone by a world offset.
    QPointF arrowTipMovedBy(int axis, const QVector3D& offset) {
        // The offset is added in world space before projecting, since under perspective one world
        // distance covers different pixel distances at different depths.
        scene().getScene().updateWorldMatrix(false, true);
        return screenOf(gizmo().moveGizmo().handle(axis).coneWorldCentre() + offset);
    }
    QPointF resizeArrow(int direction) {
        scene().getScene().updateWorldMatrix(false, true);
        return screenOf(gizmo().resizeHandles().handle(direction).coneWorldCentre());
    }
    QPointF ringHandle(int axis) {
        scene().getScene().updateWorldMatrix(false, true);
        return screenOf(gizmo().rotationGizmo().ringHandleWorldPoint(axis));
    }
    QPointF protractorHandle() {
        scene().getScene().updateWorldMatrix(false, true);
        return screenOf(gizmo().protractorAngleHandle().handle().coneWorldCentre());
    }
    // `button` is the one that changed and `held` is the state after the event, so a press
    // includes its button and a release does not. sendEvent delivers synchronously, so the event
    // can live on the stack and its handlers have run on return.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        render::GlView* canvas = scene().canvas();
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void key(QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, k, modifiers);
        QCoreApplication::sendEvent(scene().canvas(), &event);
    }
    void hover(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void press(QPointF at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The pointer arrives before the button goes down, as with a real mouse, so hover handling
        // sees the position first.
        hover(at);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, m);
    }
    void moveTo(QPointF from, QPointF to, Qt::KeyboardModifiers m = Qt::NoModifier, int n = 6) {
        // Counting from 1 skips the starting point and ends exactly on `to`: from x = 100 to 160
        // in six steps gives 110, 120 and so on to 160. With n below 1 nothing is sent.
        for (int i = 1; i <= n; ++i) {
            mouse(QEvent::MouseMove, from + (to - from) * (double(i) / n), Qt::NoButton,
                  Qt::LeftButton, m);
        }
    }
    void release(QPointF at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, m);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        hover(at);
        mouse(QEvent::MouseButtonPress, at, button, button);
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    // The wheel's commit and the balloon's repeat run on it when set before SetUp.
    TimerSource* timerSource = nullptr;
    // Declared ahead of the stores built on it, so it is destroyed after them.
    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<LeftPanelStore> leftPanel;
    std::unique_ptr<DesignStores> stores;
    std::unique_ptr<QWidget> window;
};

}  // namespace tevro::scene
