// Picking and selecting with scripted mouse events on a real view: clicks on
// groups with and without Ctrl, re-prioritising, empty space, the edge tool,
// a flat dimension over a board, locked and hidden folders; the click and box
// thresholds, the locked modes, orbiting and zooming, reset rotation; the box
// selection; the hover marks and the rectangle as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/SnapRenderer.h"
#include "app/render/GlView.h"
#include "app/render/WorldBounds.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "core/records/writeObjectRecord.h"
#include "sceneViewOwner.h"
#include "support/core/testPaths.h"
#include "support/qt/frameWaiting.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Sends mouse and wheel events straight to the canvas of a shown view and checks what they leave
// in the editor store, the models, the camera and the picture. The fixture lays out a fixed row of
// parts before a camera that looks straight at them, so helpers can turn world points into pixels
// and aim at a part by its id. Input passes from the canvas through the scene controller into the
// stores, and most checks read the stores right after the event. Camera motion and pictures need
// frames first. Several tests are tables whose steps build on each other, so their order is part
// of the test.
constexpr int VIEW_W = 480;
constexpr int VIEW_H = 360;

// The gizmo is hidden by the set-up; a test that examines it has to show it again. Parts a, b and
// c share group 1, and the others stand alone.
class PointerSelectionTest : public ::testing::Test, protected SceneViewOwner {
  protected:
    void SetUp() override {
        // The controller comes first because the stores are constructed with the scene, and they
        // in turn must exist before connectStores takes their addresses.
        _view = std::make_unique<SceneController>();
        settings = std::make_unique<SettingsStore>(storage, SettingsEnvironment{"en", "en", 1.0});
        settings->setGraphicsQuality(GraphicsQuality::Manual);
        settings->setManualPixelRatioStep(1);
        stores = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores({&stores->objects, &stores->editor, &stores->layers, &stores->appMode,
                               settings.get(), &textSize});
        window = std::make_unique<QWidget>();
        window->resize(VIEW_W, VIEW_H);
        // The window is the viewport's parent and so owns it; resetting the window deletes the
        // viewport, and there is no delete to write here.
        auto* viewport = new Viewport(viewSource(), window.get());
        viewport->setGeometry(0, 0, VIEW_W, VIEW_H);
        window->show();
        // Events and frames are of use only once the platform window is really on screen, so the
        // set-up waits for its exposure before going on.
        ASSERT_TRUE(test::waitUntil(
            [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        // The camera looks along -z at the height of the row. On screen, world x therefore runs
        // right and y runs up, which is what the pixel offsets in the tests rely on.
        scene().restoreCamera(Vec3{0, 0.5, 4}, Vec3{0, 0.5, 0});
        // The gizmo would stand over the parts these clicks and boxes aim at.
        scene().setManipulatorVisible(false);
        // A group of three, three single parts, and a board with a flat dimension on its face.
        a = add(ObjectType::Lumber, {-0.7, 0.5, 0}, 1);
        b = add(ObjectType::Lumber, {-0.5, 0.5, 0}, 1);
        c = add(ObjectType::Lumber, {-0.3, 0.5, 0}, 1);
        d = add(ObjectType::Lumber, {0, 0.5, 0});
        e = add(ObjectType::Lumber, {0.25, 0.5, 0});
        f = add(ObjectType::Lumber, {0.5, 0.5, 0});
        board = add(ObjectType::Board, {0, 0.95, 0}, 0, {0.5, 0.1, 0.1});
        DimensionOptions facing;  // flat in the board's front face
        // A quarter turn about x, with w as the last component. It tips the dimension's +y towards
        // +z, so that it faces the camera.
        facing.quaternion = Quat{std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
        // The board is 0.1 high around y = 0.95 and 0.1 deep around z = 0. The two points
        // therefore span its full height, from 1.0 to 0.9, exactly on its front face at z = 0.05.
        dimension = stores->objects.addDimensionByPoints({0, 1.0, 0.05}, {0, 0.9, 0.05}, facing);
        // Adding objects can change the selection and mark the document, so both are reset before
        // a test starts.
        stores->editor.selectObject(std::nullopt);
        stores->editor.setDirty(false);
        ASSERT_TRUE(test::waitFrames(scene(), 3));
    }
    // The order follows who uses whom: first the window with its viewport, then the controller,
    // and last the stores, to which the controller holds pointers.
    void TearDown() override {
        window.reset();
        _view.reset();
        stores.reset();
    }


    // Adds a part of the given type and then overwrites its position, size and group. A group of 0
    // stands for no group. The id is read from the end of the object list, where the newest object
    // stands, and the mesh is rebuilt so that picking sees the new size and place.
    std::string add(ObjectType type, Vec3 position, int group = 0, Vec3 size = {0.12, 0.12, 0.12}) {
        stores->objects.addObject(type);
        const std::string id = stores->objects.objects().back()->id();
        stores->objects.updateObject(id, Json{{"position", jsonVec3(position)},
                                              {"size", jsonVec3(size)},
                                              {"groupId", group}});
        scene().rebuildMesh(id);
        return id;
    }
    // Projects a world point and maps the result from -1..1 to pixels. The vertical axis is
    // flipped because widget coordinates grow downwards: (0, 0) gives (240, 180), and (1, 1) gives
    // the top right corner (480, 0).
    QPointF screenOf(const Vec3& world) {
        render::Camera& camera = scene().getActiveCamera();
        camera.updateWorldMatrix();
        const QVector3D p =
            camera.project(QVector3D(float(world.x), float(world.y), float(world.z)));
        return QPointF((p.x() + 1) / 2 * VIEW_W, (1 - p.y()) / 2 * VIEW_H);
    }
    // Aims at the middle of the part's front face, half its depth nearer to the camera than its
    // centre: for d that is z = 0.06. This holds for unturned parts seen from +z. The id must
    // exist, because the model is used unchecked.
    QPointF over(const std::string& id) {
        const BaseModel* model = stores->objects.findObject(id);
        Vec3 p = model->record().position;
        p.z += model->record().size.z / 2;
        return screenOf(p);
    }
    // sendEvent delivers at once, so the view has handled the event when this returns. As in Qt,
    // button is the one that caused the event and held is what is still down after it: a release
    // passes NoButton as held, and a move passes NoButton as button.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        render::GlView* canvas = scene().canvas();
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // A left drag from one point to another in steps, Shift as given during and at the end.
    void drag(QPointF from, QPointF to, bool shiftDuring, bool shiftAtRelease) {
        // Four moves at a quarter, half, three quarters and the whole of the way, the last one
        // landing on the end point. The release has its own modifier, so a test can press Shift
        // just for the end of the drag.
        const Qt::KeyboardModifiers during = shiftDuring ? Qt::ShiftModifier : Qt::NoModifier;
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, during);
        for (int i = 1; i <= 4; ++i) {
            mouse(QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::NoButton, Qt::LeftButton,
                  during);
        }
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton,
              shiftAtRelease ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // A reference to the live state, not a copy: each call after an event shows what the store
    // holds now.
    const std::vector<std::string>& selection() { return stores->editor.state().selectedObjectIds; }
    std::optional<std::string> primary() { return stores->editor.state().primarySelectionId; }
    // Makes a new folder on each call and puts the part into it, so locking or hiding that folder
    // touches no other part.
    int folderWith(const std::string& id) {
        const int folder =
            stores->layers.addLayer("f", std::optional<std::optional<int>>(std::nullopt)).id;
        stores->objects.moveObjectToLayer(id, folder, std::nullopt);
        return folder;
    }

    // Declared ahead of the settings and the stores that are built on it, so it is destroyed after
    // them.
    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<DesignStores> stores;
    std::unique_ptr<QWidget> window;
    std::string a, b, c, d, e, f, board, dimension;
};

TEST_F(PointerSelectionTest, ClicksSelectToggleAndRePrioritise) {
    using Ids = std::vector<std::string>;
    // The expected values are functions and are evaluated after the action. An empty prepare means
    // that the row works on what the row before it left behind.
    struct Row {
        const char* what;
        std::function<void()> prepare;  // store actions before the click, if any
        std::function<void()> act;
        std::function<Ids()> selected;
        std::function<std::optional<std::string>()> primaryId;
    };
    const auto none = [] { return std::optional<std::string>(); };
    // The rows form one sequence and cannot be reordered freely. The second row needs the group
    // selected by the first, the dimension row leaves the edge tool again, and folders locked or
    // hidden by a row stay so for the rest.
    const Row rows[] = {
        {"a click on a member of a group of three selects the group", {},
         [&] { click(over(b)); }, [&] { return Ids{a, b, c}; }, [&] { return a; }},
        {"Ctrl on a fully selected group removes it", {},
         [&] { click(over(c), Qt::ControlModifier); }, [] { return Ids{}; }, none},
        {"Ctrl on a partly selected group adds the rest",
         [&] { stores->editor.selectObjects({d, b}); },
         [&] { click(over(a), Qt::ControlModifier); }, [&] { return Ids{d, b, a, c}; },
         [&] { return d; }},
        {"a plain click on the second of two selected parts makes it primary",
         [&] { stores->editor.selectObjects({d, e}); }, [&] { click(over(e)); },
         [&] { return Ids{d, e}; }, [&] { return e; }},
        {"a click on an unselected part selects it alone", {}, [&] { click(over(f)); },
         [&] { return Ids{f}; }, [&] { return f; }},
        {"a click on empty space clears", {}, [&] { click(screenOf({0.8, -0.1, 0})); },
         [] { return Ids{}; }, none},
        {"in the edge tool a press on a lumber's face selects it for its edges",
         [&] { stores->editor.setToolMode(ToolMode::Edge); }, [&] { click(over(d)); },
         [&] { return Ids{d}; }, [&] { return d; }},
        {"a flat dimension on a board's face wins over the board",
         [&] { stores->editor.setToolMode(ToolMode::Move); },
         [&] { click(screenOf({0, 0.95, 0.05})); }, [&] { return Ids{dimension}; },
         [&] { return dimension; }},
        {"locking a folder that holds a selected part empties the selection",
         [&] {
             // The selection also holds e, which is not in the folder, yet locking empties all of
             // it. Hiding is milder: in a later row the board stays selected when the folder of e
             // is hidden.
             const int folder = folderWith(d);
             stores->editor.selectObjects({e, d});
             stores->layers.toggleLayerLocked(folder);
         },
         [] {}, [] { return Ids{}; }, none},
        {"parts in a hidden folder cannot be clicked",
         [&] {
             // With e selected beforehand, the click where f used to be must act as a click on
             // empty space and clear the selection, not merely fail to add f.
             stores->editor.selectObjects({e});
             stores->layers.toggleLayerVisible(folderWith(f));
         },
         [&] { click(over(f)); }, [] { return Ids{}; }, none},
        {"hiding a folder drops its parts from the selection and keeps the others",
         [&] {
             // The board is second in the selection, so it also has to take over as primary when e
             // drops out.
             stores->editor.selectObjects({e, board});
             stores->layers.toggleLayerVisible(folderWith(e));
         },
         [] {}, [&] { return Ids{board}; }, [&] { return board; }},
        {"hiding the folder of the whole selection empties it",
         [&] { stores->layers.toggleLayerVisible(folderWith(board)); }, [] {},
         [] { return Ids{}; }, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.prepare) {
            row.prepare();
        }
        // Reset after the preparation, whose folder changes may mark the document. Selecting must
        // not mark it.
        stores->editor.setDirty(false);
        row.act();
        EXPECT_EQ(selection(), row.selected());
        EXPECT_EQ(primary(), row.primaryId());
        EXPECT_FALSE(stores->editor.state().isDirty);
        // The models follow the store.
        for (const auto& model : stores->objects.objects()) {
            // The selected flag on each model is a second copy of the store's selection, and it
            // has to agree for the parts outside the selection as well.
            const bool selected = std::find(selection().begin(), selection().end(),
                                            model->id()) != selection().end();
            EXPECT_EQ(model->isSelected(), selected) << model->id();
        }
    }
}

TEST_F(PointerSelectionTest, ThresholdsLockedModesOrbitZoomAndResetRotation) {
    // With e selected and the presses made on d, a wrong click would show up as a change from e to
    // d.
    stores->editor.selectObjects({e});
    const QPointF at = over(d);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // There is no move event here, so the distance between press and release alone must be enough
    // to reject the click.
    mouse(QEvent::MouseButtonRelease, at + QPointF(4, 4), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), std::vector<std::string>{e}) << "4 px right and down: nothing";
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Five pixels along one axis fall between the two gestures: too far for a click, and yet no
    // box comes of it.
    mouse(QEvent::MouseMove, at + QPointF(5, 0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at + QPointF(5, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), std::vector<std::string>{e}) << "5 px without a box: nothing";
    EXPECT_FALSE(scene().isAreaSelecting());

    // In these two modes, clicks still select while hovering and box selection are off.
    for (const AppMode mode : {AppMode::CutList, AppMode::Print}) {
        stores->appMode.setAppMode(mode);
        stores->editor.selectObjects({e});
        click(over(d));
        EXPECT_EQ(selection(), std::vector<std::string>{d}) << "a click still selects";
        mouse(QEvent::MouseMove, over(e), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(scene().hoverTarget(), nullptr) << "no hover";
        // The press starts on empty space and the drag ends over f, a path that could start a box.
        // The selection must still be d after the release.
        mouse(QEvent::MouseButtonPress, screenOf({0.8, 1.1, 0}), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, over(f), Qt::NoButton, Qt::LeftButton);
        EXPECT_FALSE(scene().isAreaSelecting()) << "no box";
        EXPECT_FALSE(scene().selectionBoxRect());
        mouse(QEvent::MouseButtonRelease, over(f), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(selection(), std::vector<std::string>{d});
    }
    // The rest of the test needs the ordinary mode, so the locked one is left here.
    stores->appMode.setAppMode(AppMode::Design);

    // Right-drag orbits, the wheel zooms.
    const QVector3D before = scene().camera().position;
    const QPointF mid(VIEW_W / 2.0, VIEW_H / 2.0);
    mouse(QEvent::MouseButtonPress, mid, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, mid + QPointF(60, 0), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, mid + QPointF(60, 0), Qt::RightButton, Qt::NoButton);
    // The camera is read after some frames have been drawn, not directly after the drag.
    ASSERT_TRUE(test::waitFrames(scene(), 10));
    EXPECT_GT((scene().camera().position - before).length(), 0.1f);
    const float distance = (scene().camera().position - scene().getCameraTarget()).length();
    // An angle delta of 120 is one notch of an ordinary wheel. Turned this way it must bring the
    // camera nearer to its target, which the comparison with the earlier distance checks.
    QWheelEvent wheel(mid, scene().canvas()->mapToGlobal(mid), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene().canvas(), &wheel);
    ASSERT_TRUE(test::waitFrames(scene(), 10));
    EXPECT_LT((scene().camera().position - scene().getCameraTarget()).length(), distance);

    // Reset rotation of two turned parts: one step, undone at once.
    const Quat turned{0, std::sin(0.3), 0, std::cos(0.3)};
    for (const std::string& id : {d, e}) {
        stores->objects.updateObject(id, Json{{"quaternion", jsonQuat(turned)}});
    }
    stores->editor.selectObjects({d, e});
    scene().resetRotationOfSelection();
    for (const std::string& id : {d, e}) {
        // Record and mesh are both checked without drawing a frame, so the reset must reach the
        // two of them directly.
        EXPECT_EQ(stores->objects.findObject(id)->record().quaternion, (Quat{0, 0, 0, 1}));
        EXPECT_EQ(scene().getMesh(id)->quaternion, (Quat{0, 0, 0, 1}));
    }
    // A single undo has to bring back the turn of both parts. The y component is enough to tell:
    // it is about 0.296 when turned and 0 after the reset.
    stores->objects.undo();
    for (const std::string& id : {d, e}) {
        const Quat q = stores->objects.findObject(id)->record().quaternion;
        EXPECT_NEAR(q.y, turned.y, 1e-9) << id;
    }
}

TEST_F(PointerSelectionTest, TheResizeAndEdgeToolsFallBackToMove) {
    stores->editor.selectObjects({d});
    stores->editor.setToolMode(ToolMode::Edge);
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Edge);
    click(over(e), Qt::ShiftModifier);  // a second part: no edge editing of two
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Edge) << "the edge tool never selects";
    // Two parts selected through the store end the edge tool, which works on one part at a time.
    // The Shift click above did not get that far, because clicks in that tool do not extend the
    // selection.
    stores->editor.selectObjects({d, e});
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Move);
    // The resize tool is different: with two pieces of lumber selected it stays active.
    stores->editor.setToolMode(ToolMode::Scale);
    stores->editor.selectObjects({d, e});
    EXPECT_EQ(stores->editor.state().toolMode, ToolMode::Scale) << "lumber keeps its shape tools";
}

// While a side panel's splitter is dragged the view takes no box and no hover.
TEST_F(PointerSelectionTest, ASidePanelResizeDrawsNoBoxAndShowsNoHover) {
    // The view learns of the splitter drag from this property on the application object. The same
    // drag without it does draw a rectangle, as the picture test at the end of the file shows.
    qApp->setProperty("resizingSidePanel", true);
    const QPointF from = over(d) - QPointF(30, 30);
    const QPointF to = over(e) + QPointF(10, 10);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(scene().selectionBoxRect());
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(selection().empty());
    mouse(QEvent::MouseMove, over(d), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(scene().hoverTarget(), nullptr);
    // The application object outlives the test, so a property left on would switch off boxes and
    // hovering in later ones. The checks above do not abort the test, so this line is reached even
    // if one of them fails.
    qApp->setProperty("resizingSidePanel", false);
    mouse(QEvent::MouseMove, over(d), Qt::NoButton, Qt::NoButton);
    EXPECT_NE(scene().hoverTarget(), nullptr) << "the hover comes back after the drag";
}

TEST_F(PointerSelectionTest, TheBoxSelectsWhatItCrosses) {
    using Ids = std::vector<std::string>;
    const QPointF dAt = over(d);
    const QPointF eAt = over(e);
    // Shift is given separately for the drag and for the release, because the release alone
    // decides whether the box adds to the earlier selection or replaces it.
    struct Row {
        const char* what;
        Ids before;
        QPointF from, to;
        bool shiftDuring, shiftAtRelease;
        Ids after;
    };
    // Left of the parts: the navigation cube takes the top right.
    const QPointF empty = screenOf({-0.8, 1.15, 0});
    // In the second row, f was selected at the press and the box holds d, so Shift at the release
    // gives f and then d. In the third, a strip 6 pixels wide touches c alone; c comes first and
    // its group members a and b follow.
    const Row rows[] = {
        {"a box over two parts selects both", {f}, dAt - QPointF(20, 20), eAt + QPointF(5, 5),
         false, false, {d, e}},
        {"Shift only at the release adds to the selection at the press", {f},
         dAt - QPointF(20, 20), dAt + QPointF(5, 5), false, true, {f, d}},
        {"one touched member selects the group, after it", {}, over(c) - QPointF(3, 20),
         over(c) + QPointF(3, 0), false, false, {c, a, b}},
        {"an empty box clears the selection", {d}, empty, empty + QPointF(20, 20), false, false,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stores->editor.selectObjects(row.before);
        drag(row.from, row.to, row.shiftDuring, row.shiftAtRelease);
        EXPECT_EQ(selection(), row.after);
        EXPECT_FALSE(scene().isAreaSelecting());
        EXPECT_FALSE(scene().selectionBoxRect()) << "the rectangle is gone at the release";
    }
    // A move without the left button ends the box without selecting.
    stores->editor.selectObjects({f});
    // Plays a drag whose release never reaches the view, for example because the button came up
    // outside the window. The next move without a held button must close the box.
    mouse(QEvent::MouseButtonPress, dAt - QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, dAt + QPointF(5, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(scene().isAreaSelecting());
    // The box writes to the store while it is still open, so the selection has already changed
    // from f to d before any release.
    EXPECT_EQ(selection(), Ids{d}) << "the live preview";
    mouse(QEvent::MouseMove, dAt + QPointF(8, 8), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(scene().isAreaSelecting());
    EXPECT_FALSE(scene().selectionBoxRect());
}

// Each move of the box told the store again, so every listener (highlights, the
// gizmo over the whole selection) ran even when the box had taken in nothing new.
TEST_F(PointerSelectionTest, BoxMovesThatGiveTheSameIdsLeaveTheStoreAlone) {
    using Ids = std::vector<std::string>;
    int told = 0;
    // Kept in a named variable so that the subscription lasts for the whole test.
    const Subscription counting = stores->editor.subscribe([&](const EditorState&) { ++told; });
    const QPointF dAt = over(d);
    const QPointF start = dAt - QPointF(20, 20);
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    struct Step {
        const char* what;
        QPointF to;
        Ids selected;
        int toldAgain;
    };
    // Each step is compared with the ids of the step before. Moving one pixel with d alone tells
    // the store nothing, while taking in e and letting it go again count once each.
    const Step steps[] = {
        {"the box reaches d", dAt + QPointF(5, 5), {d}, 1},
        {"a pixel on, still d alone", dAt + QPointF(6, 6), {d}, 0},
        {"and again", dAt + QPointF(7, 5), {d}, 0},
        {"e joins", over(e) + QPointF(5, 5), {d, e}, 1},
        {"back to d alone", dAt + QPointF(5, 5), {d}, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before each move, so that toldAgain counts just the notifications of that one
        // step.
        const int before = told;
        mouse(QEvent::MouseMove, step.to, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(selection(), step.selected);
        EXPECT_EQ(told - before, step.toldAgain);
    }
    mouse(QEvent::MouseButtonRelease, dAt + QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), Ids{d});
    EXPECT_FALSE(stores->editor.state().isDirty);

    // The next box starts afresh: its first move tells the store, even with the
    // ids the last box left there.
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Read after the press, so whatever the press itself tells is not counted. The selection is
    // already d, and still the first move must give one notification: what the last box sent must
    // not be remembered across presses.
    const int before = told;
    mouse(QEvent::MouseMove, dAt + QPointF(5, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(told - before, 1);
    mouse(QEvent::MouseButtonRelease, dAt + QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), Ids{d});
}

// A box's moves keep each part's box for the gizmo's place while its drawn copy
// keeps its shape: a part moved, removed or added during the drag must count as
// it is now.
TEST_F(PointerSelectionTest, TheGizmoOverABoxFollowsPartsChangedDuringTheDrag) {
    using Ids = std::vector<std::string>;
    // The set-up hides the gizmo, and this test compares its position.
    scene().setManipulatorVisible(true);
    // Filled in by the last step. The lambdas capture it by reference, so that step's target and
    // expected ids see the id of the part its change has just added.
    std::string g;
    // For each step the change runs first, then the target point is worked out, and the expected
    // ids come last. An earlier evaluation would miss parts that the change adds or removes.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<QPointF()> to;
        std::function<Ids()> selected;
    };
    const Step steps[] = {
        {"the box takes in d and e", [] {}, [&] { return over(e) + QPointF(5, 5); },
         [&] { return Ids{d, e}; }},
        {"d rises, and f joins",
         [&] {
             // Moves the mesh without touching the record. With f joined, the heights run from
             // 0.44 to 0.59, so the centre lies at y = 0.515; a remembered box of d from before
             // the move would give 0.5.
             scene().getMesh(d)->position.y += 0.03;
             scene().requestRender();
         },
         [&] { return over(f) + QPointF(5, 5); }, [&] { return Ids{d, e, f}; }},
        {"e is removed", [&] { stores->objects.removeObject(e); },
         [&] { return over(f) + QPointF(6, 6); }, [&] { return Ids{d, f}; }},
        {"a new part joins", [&] { g = add(ObjectType::Lumber, {0.75, 0.5, 0}); },
         [&] { return over(g) + QPointF(5, 5); }, [&] { return Ids{d, f, g}; }},
    };
    mouse(QEvent::MouseButtonPress, over(d) - QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The button stays down through all the steps, so this is one long box and anything kept
        // between its moves is put to the test.
        mouse(QEvent::MouseMove, step.to(), Qt::NoButton, Qt::LeftButton);
        ASSERT_EQ(selection(), step.selected());
        // Outside a box's move the centre is worked out afresh from the meshes.
        const Vec3 centre = scene().computeSelectionCenter(selection());
        // The gizmo's place was set during the move, while the centre above is computed now. Any
        // leftover from before the change shows up as a difference between the two.
        const Vec3 gizmo = scene().manipulator()->moveGizmo().position();
        EXPECT_NEAR(gizmo.x, centre.x, 1e-9);
        EXPECT_NEAR(gizmo.y, centre.y, 1e-9);
        EXPECT_NEAR(gizmo.z, centre.z, 1e-9);
    }
    mouse(QEvent::MouseButtonRelease, over(g) + QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
}

// The gizmo's place over a selection is worked out from the document's meshes;
// it must be the box of what the renderer draws, turned and nested parts included.
TEST_F(PointerSelectionTest, TheSelectionCentreIsTheBoxOfWhatIsDrawn) {
    // Turns e by 0.6 radians about y and f by 0.4 about x. Their bounds along the world axes then
    // differ from their sizes, which a calculation from the records alone would get wrong.
    stores->objects.updateObject(
        e, Json{{"quaternion", jsonQuat(Quat{0, std::sin(0.3), 0, std::cos(0.3)})}});
    scene().rebuildMesh(e);
    stores->objects.updateObject(
        f, Json{{"quaternion", jsonQuat(Quat{std::sin(0.2), 0, 0, std::cos(0.2)})}});
    scene().rebuildMesh(f);
    struct Case {
        const char* what;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"one part", {d}},
        {"a turned part", {e}},
        {"two turned parts", {e, f}},
        {"a group and a board", {a, b, c, board}},
        {"an id without a mesh is passed over", {"gone", d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected box is built independently from the render nodes. Ids without a node add
        // nothing to it, as with the made-up id in the last case.
        render::Box3 drawn;
        for (const std::string& id : c.ids) {
            if (render::Node* node = scene().getRenderNode(id)) {
                // Matrices are refreshed for parents and children alike, since the box is taken in
                // world space and a part may have nested nodes.
                node->updateWorldMatrix(true, true);
                drawn.unite(render::worldBox(*node));
            }
        }
        const Vec3 centre = scene().computeSelectionCenter(c.ids);
        // The tolerance is wider than in the test before because the drawn box is in single
        // precision.
        EXPECT_NEAR(centre.x, drawn.center().x(), 1e-6);
        EXPECT_NEAR(centre.y, drawn.center().y(), 1e-6);
        EXPECT_NEAR(centre.z, drawn.center().z(), 1e-6);
    }
}

// ---------------------------------------------------------------- pictures

class HoverPictures : public PointerSelectionTest {
  protected:
    // Grabs the whole window after three frames, in a fixed pixel format for the comparison.
    // EXPECT is used because the fatal ASSERT form cannot stand in a function that returns a
    // value.
    QImage viewPicture() {
        EXPECT_TRUE(test::waitFrames(scene(), 3));
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(HoverPictures, AVertexDotAnEdgeAndTheSelectionRectangle) {
    // The dot shows with the tools that snap to vertices.
    stores->editor.setToolMode(ToolMode::AddDimension);
    const BaseModel& part = *stores->objects.findObject(d);
    // The parts have sides of 0.12, so half a side along each axis leads from the centre to the
    // top right front corner.
    const Vec3 corner = part.record().position + Vec3{0.06, 0.06, 0.06};
    // The pointer is a little off the corner, so the vertex has to be found by nearness and not by
    // an exact hit.
    mouse(QEvent::MouseMove, screenOf(corner) + QPointF(2, 1), Qt::NoButton, Qt::NoButton);
    ASSERT_NE(scene().hoverTarget(), nullptr);
    EXPECT_EQ(scene().hoverTarget()->kind, manipulators::HoverKind::Vertex);
    EXPECT_TRUE(scene().hoverRenderer()->vertexMarker().visible);
    // The markers draw the round dot, not square points.
    EXPECT_TRUE(scene().hoverRenderer()->vertexMarker().materials.front()->map);
    ASSERT_NE(scene().snapRenderer(), nullptr);
    EXPECT_TRUE(scene().snapRenderer()->points().materials.front()->map);
    // The dot and the edge line lie along the top front edge: compared there, each
    // picture must stray less from its golden than the two goldens differ.
    const QPointF edgeFrom = screenOf(part.record().position + Vec3{-0.06, 0.06, 0.06});
    const QPointF edgeTo = screenOf(corner);
    // Both ends of the edge have the same height on screen, so their rectangle is almost flat.
    // Twelve pixels on each side make room for the dot and the line.
    const QRect marks = QRectF(edgeFrom, edgeTo).normalized().toAlignedRect().adjusted(-12, -12, 12, 12);
    const QImage vertexGolden(QString::fromStdString((test::sourceRoot() / "app/scene/data/hoverVertex.png").string()));
    const QImage edgeGolden(QString::fromStdString((test::sourceRoot() / "app/scene/data/hoverEdge.png").string()));
    // Counts the pixels in which the two goldens differ within this area. A third of that is the
    // budget: with 90 differing pixels a picture may stray by 30, too few to turn the dot into the
    // line.
    const int apart = test::compareImages(vertexGolden.copy(marks), edgeGolden.copy(marks),
                                          test::VIEW_PICTURE.tolerance).pixelsOver;
    const test::GoldenProfile markerBudget = test::VIEW_PICTURE.withBudget(apart / 3);
    // Keeps the budget meaningful: at the smallest count that passes, 61, it is still 20 pixels.
    ASSERT_GT(apart, 60) << "the dot and the edge line look apart";
    const QImage vertexPicture = viewPicture();
    EXPECT_TRUE(test::matchesGoldenIn(vertexPicture, "app/scene/data/hoverVertex.png", marks, markerBudget));
    // The reverse check: the dot's picture must miss the edge golden by more than the budget that
    // it keeps to against its own.
    EXPECT_GT(test::compareImages(vertexPicture.copy(marks), edgeGolden.copy(marks), test::VIEW_PICTURE.tolerance)
                  .pixelsOver,
              markerBudget.maxPixelsOver)
        << "the dot's picture must not pass for the edge's";
    // The whole view is compared as well, with a larger budget, to catch changes outside the small
    // area.
    EXPECT_TRUE(test::matchesGolden(viewPicture(), "app/scene/data/hoverVertex.png",
                                    test::VIEW_PICTURE.withBudget(300)));

    // An edge as the hover marks draw it.
    stores->editor.setToolMode(ToolMode::Move);
    // The target is made by hand and given to the hover renderer directly, so this picture does
    // not depend on which edge the pointer would find.
    manipulators::HoverTarget edge(manipulators::HoverKind::Edge, d);
    edge.start = part.record().position + Vec3{-0.06, 0.06, 0.06};
    edge.end = part.record().position + Vec3{0.06, 0.06, 0.06};
    edge.point = edge.start;
    scene().hoverRenderer()->update(&edge, [this](const std::string& id) {
        return scene().getMesh(id);
    });
    EXPECT_TRUE(scene().hoverRenderer()->edgeLine().visible);
    EXPECT_FALSE(scene().hoverRenderer()->vertexMarker().visible) << "an edge, not a vertex";
    EXPECT_TRUE(test::matchesGoldenIn(viewPicture(), "app/scene/data/hoverEdge.png", marks, markerBudget));
    EXPECT_TRUE(test::matchesGolden(viewPicture(), "app/scene/data/hoverEdge.png",
                                    test::VIEW_PICTURE.withBudget(300)));
    // Clears the hand-made mark, so that it does not appear in the rectangle's picture.
    scene().hoverRenderer()->hide();

    // The rectangle over two parts, mid-drag.
    const QPointF from = over(d) - QPointF(30, 30);
    const QPointF to = over(e) + QPointF(10, 10);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(scene().selectionBoxRect());
    // The rectangle starts at the press point, rounded to whole pixels.
    EXPECT_EQ(scene().selectionBoxRect()->topLeft(), from.toPoint());
    EXPECT_TRUE(test::matchesGolden(viewPicture(), "app/scene/data/selectionRectangle.png",
                                    test::VIEW_PICTURE.withBudget(300)));
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), (std::vector<std::string>{d, e}));
}

}  // namespace
}  // namespace tevro::scene
