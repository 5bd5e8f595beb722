// The 3D view on a real window: mounting, unmounting and mounting again keep
// one canvas, one loop and one set of listeners; the shelf fixture opened as
// the program opens a file from its command line shows lit, shadowed and
// outlined; dragging with the right button orbits the camera; the view follows
// the folders while mounted; the view draws only the frames a change needs; on
// the software path an orbit draws at a lower resolution than the view at rest.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/render/GlView.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AdaptivePixelRatio.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"
#include "core/model/DesignStores.h"
#include "core/model/layerList.h"
#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"
#include "host/hostSessionTesting.h"
#include "sceneProjectFlows.h"
#include "sceneViewOwner.h"
#include "support/qt/frameWaiting.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

const std::string FIXTURE = std::string(TEVRO_TEST_DIR) + "/data/shelf.tevro4";

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// Frames drawn while the events run for `ms`.
std::uint64_t framesDuring(SceneController& scene, int ms) {
    const std::uint64_t before = scene.framesRendered();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return scene.framesRendered() - before;
}

// Lets the view come to rest: no frame for a quarter of a second.
bool settle(SceneController& scene) {
    return waitUntil([&] { return framesDuring(scene, 250) == 0; });
}

// The pixel ratio of each frame the loop draws, read in the same frame, just after it.
class FrameRatios {
  public:
    explicit FrameRatios(SceneController& scene) : _scene(scene), _seen(scene.framesRendered()) {
        watch();
    }
    ~FrameRatios() {
        if (_scene.canvas()) {
            _scene.canvas()->frames().cancelFrame(_handle);
        }
    }
    std::vector<float> ratios;

  private:
    void watch() {
        _handle = _scene.canvas()->frames().waitForFrame([this](double) {
            if (_scene.framesRendered() != _seen) {
                _seen = _scene.framesRendered();
                ratios.push_back(_scene.getCurrentPixelRatio().value_or(0));
            }
            watch();
        });
    }
    SceneController& _scene;
    std::uint64_t _seen;
    int _handle = 0;
};

class ViewportTest : public ::testing::Test, protected SceneViewOwner {
  protected:
    void SetUp() override {
        _view = std::make_unique<SceneController>();
        settings = std::make_unique<SettingsStore>(storage, SettingsEnvironment{"en", "en", 1.0});
        stores = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores({&stores->objects, &stores->editor, &stores->layers, &stores->appMode,
                               settings.get(), &textSize});
        project = std::make_unique<test::SceneProjectFlows>(storage, *stores, textSize, *settings,
                                                              scene());
    }
    void TearDown() override {
        window.reset();
        project.reset();
        _view.reset();
        stores.reset();
    }


    Viewport* show(int w, int h) {
        window = std::make_unique<QWidget>();
        window->resize(w, h);
        auto* viewport = new Viewport(viewSource(), window.get());
        viewport->setGeometry(0, 0, w, h);
        window->show();
        EXPECT_TRUE(waitUntil(
            [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        return viewport;
    }

    // As the program opens the file named on its command line.
    bool openStartupFile(const std::string& path) {
        std::optional<OpenResult> result;
        project->flows.openStartupFile(path, [&](OpenResult r) { result = r; });
        return waitUntil([&] { return result.has_value(); }) && *result == OpenResult::Opened;
    }

    test::TestHost host;
    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<DesignStores> stores;
    std::unique_ptr<test::SceneProjectFlows> project;
    std::unique_ptr<QWidget> window;
};

TEST_F(ViewportTest, MountUnmountAndMountAgainKeepOneCanvasLoopAndListenerSet) {
    Viewport* first = show(320, 240);
    ASSERT_TRUE(scene().isMounted());
    render::GlView* canvas = scene().canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->parentWidget(), first);
    EXPECT_TRUE(scene().isLoopRunning());
    EXPECT_EQ(scene().listenerSets(), 1);
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    EXPECT_EQ(scene().getRenderer()->size(), QSize(320, 240));

    delete first;  // the view goes away: the controller is unmounted
    EXPECT_FALSE(scene().isMounted());
    EXPECT_FALSE(scene().isLoopRunning());
    EXPECT_EQ(scene().listenerSets(), 0);
    EXPECT_EQ(scene().canvas(), canvas) << "the canvas survives the unmount";

    auto* second = new Viewport(viewSource(), window.get());
    second->setGeometry(0, 0, 400, 300);
    second->show();
    ASSERT_TRUE(scene().isMounted());
    EXPECT_EQ(scene().canvas(), canvas);
    EXPECT_EQ(canvas->parentWidget(), second);
    EXPECT_EQ(scene().listenerSets(), 1);
    ASSERT_TRUE(test::waitFrames(scene(), 3)) << "the loop runs again on the new context";
    EXPECT_EQ(scene().getRenderer()->size(), QSize(400, 300));

    // Mounting the mounted view again changes nothing.
    scene().mount(second);
    EXPECT_EQ(scene().listenerSets(), 1);

    // The settings are followed once, whatever the number of mounts.
    ASSERT_NE(scene().outlineRenderer(), nullptr);
    EXPECT_FALSE(scene().outlineRenderer()->isEnabled());
    settings->setOutlineEnabled(true);
    EXPECT_TRUE(scene().outlineRenderer()->isEnabled());
    settings->setOutlineEnabled(false);
    EXPECT_FALSE(scene().outlineRenderer()->isEnabled());

    // The container's size reaches the cameras and the renderer.
    second->resize(600, 300);
    EXPECT_EQ(scene().getRenderer()->size(), QSize(600, 300));
    EXPECT_FLOAT_EQ(scene().camera().aspect, 2);
    second->resize(600, 0);
    EXPECT_EQ(scene().getRenderer()->size(), QSize(600, 300)) << "a collapsed view keeps its size";
}

TEST_F(ViewportTest, TheShelfFixtureShowsLitShadowedAndOutlined) {
    settings->setOutlineEnabled(true);
    settings->setGraphicsQuality(GraphicsQuality::Manual);
    settings->setManualPixelRatioStep(1);
    scene().setSoftwarePath(false);  // the picture a GPU shows
    show(480, 360);
    ASSERT_TRUE(openStartupFile(FIXTURE));
    EXPECT_EQ(stores->objects.objects().size(), 6u);
    EXPECT_FALSE(stores->editor.state().isDirty);
    EXPECT_EQ(project->dialogs.state().lastSavedPath, FIXTURE) << "Save writes back to it";
    EXPECT_NEAR(scene().getCameraTarget().y(), 0.4f, 1e-4f);
    // Let the damping settle before the picture is taken.
    ASSERT_TRUE(test::waitFrames(scene(), 30));
    EXPECT_EQ(scene().outlineRenderer()->size(), 6u);
    const QImage frame = scene().captureFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(test::matchesGolden(frame, "app/scene/data/shelfFixture.png",
                                    test::VIEW_PICTURE.withBudget(600)));

    // The shadows are part of that picture: without them a good part of it changes.
    scene().setShadowEnabled(false);
    const QImage unshadowed = scene().captureFrame();
    scene().setShadowEnabled(true);
    EXPECT_GT(test::compareImages(unshadowed, frame, 8).pixelsOver, 1000);
}

TEST_F(ViewportTest, TheSoftwarePathDiffersOnlyInAntialiasing) {
    settings->setOutlineEnabled(true);
    settings->setGraphicsQuality(GraphicsQuality::Manual);
    settings->setManualPixelRatioStep(1);
    show(480, 360);
    EXPECT_TRUE(scene().isSoftwarePathActive()) << "the tests run on llvmpipe";
    EXPECT_EQ(scene().getRenderer()->samples(), 0);
    ASSERT_TRUE(openStartupFile(FIXTURE));
    ASSERT_TRUE(test::waitFrames(scene(), 30));
    const QImage software = scene().captureFrame();
    ASSERT_FALSE(software.isNull());
    EXPECT_TRUE(test::matchesGolden(software, "app/scene/data/shelfFixtureSoftware.png",
                                    test::VIEW_PICTURE.withBudget(600)));

    scene().setSoftwarePath(false);
    EXPECT_EQ(scene().getRenderer()->samples(), 4);
    const QImage hardware = scene().captureFrame();
    // Edges only: a few per cent of the pixels, none of the shading or the shadows.
    const test::ImageDiff diff = test::compareImages(software, hardware, 24);
    EXPECT_LT(diff.pixelsOver, software.width() * software.height() / 25);
    EXPECT_LT(diff.meanChannelDelta, 2.0);
}

TEST_F(ViewportTest, AProjectOpenedBeforeTheViewIsShownKeepsItsView) {
    // As at start-up: the file on the command line is read before the window shows.
    ASSERT_TRUE(openStartupFile(FIXTURE));
    show(200, 150);
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    EXPECT_NEAR(scene().getCameraTarget().y(), 0.4f, 1e-4f);
    EXPECT_NEAR(scene().camera().position.x(), 2.9f, 1e-3f);
    EXPECT_EQ(scene().registeredIds().size(), 6u);
}

// The view works in float; a file opened and saved again must not change.
TEST_F(ViewportTest, OpenAndSaveDoNotDriftTheSavedCamera) {
    show(320, 240);
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    const test::TempDir dir;
    const std::string path = (dir.path() / "shelf.tevro4").string();
    // The fixture in the writer's own form; its camera (2.9, 2.1, 3.6) is no float.
    auto fixture = parseProjectJson(test::readFile(FIXTURE));
    ASSERT_TRUE(fixture) << fixture.error;
    // Opening repairs the fixture's grey folder and fills in the slides and the
    // cut list; with those as the program writes them, only the camera may move.
    ProjectFile& written = *fixture.project;
    ASSERT_TRUE(written.layers && !written.layers->empty());
    written.layers->front().color = layerPaletteColor(0);
    written.snaps.emplace();
    written.cutList.emplace();
    written.cutList->packingMode = "guillotine";
    const std::string first = stringifyProject(written);
    test::writeFile(path, first);

    const auto openAndSave = [&] {
        std::optional<OpenResult> opened;
        project->flows.openProjectFromPath(path, [&](OpenResult r) { opened = r; });
        EXPECT_TRUE(waitUntil([&] { return opened.has_value(); }));
        EXPECT_EQ(opened, OpenResult::Opened);
        EXPECT_TRUE(test::waitFrames(scene(), 10)) << "the orbit controls run in between";
        std::optional<SaveResult> saved;
        project->flows.saveProject(false, [&](SaveResult r) { saved = r; });
        EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }));
        EXPECT_EQ(saved, SaveResult::Saved);
        return test::readFile(path);
    };
    const std::string once = openAndSave();
    const std::string twice = openAndSave();
    EXPECT_EQ(once, twice);

    auto saved = parseProjectJson(once);
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_TRUE(saved.project->thumbnail) << "a thumbnail was rendered";
    saved.project->thumbnail.reset();
    EXPECT_EQ(stringifyProject(*saved.project), first);
}

TEST_F(ViewportTest, DraggingWithTheRightButtonOrbitsAndTheWheelZoomsIn) {
    Viewport* viewport = show(400, 300);
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    render::GlView* canvas = scene().canvas();
    const QVector3D start = scene().camera().position;
    const QVector3D target = scene().getCameraTarget();
    const float radius = (start - target).length();

    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, {200, 150}, Qt::RightButton, Qt::RightButton);
    for (int x = 210; x <= 280; x += 10) {
        send(QEvent::MouseMove, {double(x), 150}, Qt::NoButton, Qt::RightButton);
    }
    send(QEvent::MouseButtonRelease, {280, 150}, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(test::waitFrames(scene(), 20));
    const QVector3D orbited = scene().camera().position;
    EXPECT_GT((orbited - start).length(), 0.5f) << "an 80 px drag turns the view visibly";
    EXPECT_NEAR((orbited - target).length(), radius, 1e-3f) << "orbiting keeps the distance";
    EXPECT_NEAR(orbited.y(), start.y(), 1e-3f) << "a horizontal drag turns about the vertical";

    // The left button does nothing to the camera.
    send(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {260, 190}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {260, 190}, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(test::waitFrames(scene(), 5));
    EXPECT_LT((scene().camera().position - orbited).length(), 1e-4f);

    // Three wheel steps away from the user bring the camera closer.
    const QPointF centre(200, 150);
    QWheelEvent wheel(centre, canvas->mapToGlobal(centre), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &wheel);
    ASSERT_TRUE(test::waitFrames(scene(), 10));
    EXPECT_LT((scene().camera().position - scene().getCameraTarget()).length(), radius * 0.9f);
    (void)viewport;
}

TEST_F(ViewportTest, WhileMountedTheViewFollowsFoldersAndObjects) {
    show(200, 150);
    const int folder = stores->layers.addLayer(std::string("Drawers")).id;
    stores->objects.addObject(ObjectType::Board);
    const std::string id = stores->objects.objects().back()->id();
    stores->objects.updateObject(id, Json{{"layerId", folder}});
    ASSERT_TRUE(scene().getMesh(id)->visible);

    stores->layers.toggleLayerVisible(folder);
    EXPECT_FALSE(scene().getMesh(id)->visible);
    stores->layers.toggleLayerVisible(folder);
    EXPECT_TRUE(scene().getMesh(id)->visible);

    stores->objects.updateObject(id, Json{{"visible", false}});
    EXPECT_FALSE(scene().getMesh(id)->visible);
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    EXPECT_FALSE(scene().getRenderNode(id)->visible);
}

TEST_F(ViewportTest, AnIdleViewDrawsNoFramesAndEachChangeDrawsWhatItNeeds) {
    Viewport* viewport = show(320, 240);
    const int folder = stores->layers.addLayer(std::string("Doors")).id;
    stores->objects.addObject(ObjectType::Board);
    const std::string id = stores->objects.objects().back()->id();
    stores->objects.updateObject(id, Json{{"layerId", folder}});
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    ASSERT_TRUE(settle(scene())) << "the view comes to rest";
    EXPECT_EQ(framesDuring(scene(), 1000), 0u) << "an idle second draws nothing";
    EXPECT_TRUE(scene().isLoopRunning()) << "the loop keeps waiting for changes";

    // A part hidden, shown, tinted by its folder's colour: one frame each.
    stores->objects.updateObject(id, Json{{"visible", false}});
    EXPECT_EQ(framesDuring(scene(), 300), 1u);
    stores->objects.updateObject(id, Json{{"visible", true}});
    EXPECT_EQ(framesDuring(scene(), 300), 1u);
    LayerPatch tint;
    tint.color = colorFromHex(0xCC3311);
    tint.colorMode = true;
    stores->layers.updateLayer(folder, tint);
    EXPECT_EQ(framesDuring(scene(), 300), 1u);

    // A resized canvas draws, then rests.
    viewport->resize(300, 200);
    EXPECT_GE(framesDuring(scene(), 300), 1u);
    ASSERT_TRUE(settle(scene()));

    // An animation draws exactly the frames it asks for.
    int left = 5;
    std::function<void(double)> step = [&](double) {
        if (--left > 0) {
            scene().canvas()->frames().requestFrame(step);
        }
    };
    scene().canvas()->frames().requestFrame(step);
    EXPECT_EQ(framesDuring(scene(), 500), 5u);

    // An orbit draws while the damping runs, and rests after it.
    render::GlView* canvas = scene().canvas();
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, {150, 100}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {190, 100}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {190, 100}, Qt::RightButton, Qt::NoButton);
    EXPECT_GT(framesDuring(scene(), 300), 2u) << "the damping runs on by itself";
    ASSERT_TRUE(settle(scene())) << "and ends";
    EXPECT_EQ(framesDuring(scene(), 1000), 0u);
}

// With every frame taking 100 ms, an orbit on the software path draws at half
// resolution once it has measured a frame, and the view at rest draws one frame
// at the full ratio, with damping or without; on the other path every frame has
// the full ratio.
TEST_F(ViewportTest, OnTheSoftwarePathAnOrbitDrawsAtHalfResolutionAndRestsAtTheFullRatio) {
    show(320, 240);
    stores->objects.addObject(ObjectType::Board);
    scene().setClock([this] { return double(scene().framesRendered()) * 100; });
    render::GlView* canvas = scene().canvas();
    struct Case {
        bool software;
        bool damping;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.software ? "software" : "hardware") +
                     (c.damping ? ", damping" : ", no damping"));
        scene().setSoftwarePath(c.software);
        scene().controls()->enableDamping = c.damping;
        ASSERT_TRUE(test::waitFrames(scene(), 2));
        ASSERT_TRUE(settle(scene()));
        const float full = *scene().getCurrentPixelRatio();
        FrameRatios drawn(scene());
        // As a drag turns the view, without the events that ask for frames of their own.
        for (int step = 0; step < 4; ++step) {
            const std::uint64_t before = scene().framesRendered();
            scene().controls()->rotateByPixels(QPointF(20, 0), QSizeF(320, 240));
            canvas->frames().wake();
            ASSERT_TRUE(waitUntil([&] { return scene().framesRendered() > before; }));
        }
        ASSERT_TRUE(settle(scene()));
        EXPECT_EQ(framesDuring(scene(), 1000), 0u) << "at rest nothing more is drawn";
        ASSERT_GT(drawn.ratios.size(), 3u);
        EXPECT_EQ(*scene().getCurrentPixelRatio(), full);
        EXPECT_EQ(drawn.ratios.back(), full) << "the frame at rest has the full ratio";
        const auto lowest = *std::min_element(drawn.ratios.begin(), drawn.ratios.end());
        if (!c.software) {
            EXPECT_EQ(lowest, full);
            continue;
        }
        EXPECT_EQ(lowest, float(AdaptivePixelRatio::MOVING_FLOOR));
        // Exactly one frame at the full ratio after the last one below it.
        const auto lastLow = std::find_if(drawn.ratios.rbegin(), drawn.ratios.rend(),
                                          [&](float r) { return r < full; });
        EXPECT_EQ(lastLow - drawn.ratios.rbegin(), 1);
    }
}

TEST_F(ViewportTest, TheFloorComesUpWhenTheFloorIsSeenEdgeOn) {
    show(200, 150);
    ASSERT_TRUE(test::waitFrames(scene(), 1));
    // 30 degrees above the horizon: full lift.
    scene().restoreCamera(QVector3D(0, 1, std::sqrt(3.0f)), QVector3D(0, 0, 0));
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    EXPECT_NEAR(scene().floor().position.y(), FLOOR_Y_M, 1e-6f);
    EXPECT_NEAR(scene().floorShadow().position.y(), FLOOR_SHADOW_Y_M, 1e-6f);
    // At the target's height: the floor and the shadow catcher come up to y = 0.
    scene().restoreCamera(QVector3D(0, 0, 3), QVector3D(0, 0, 0));
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    EXPECT_NEAR(scene().floorLiftScale(), 0, 1e-3f);
    EXPECT_NEAR(scene().floor().position.y(), 0, 1e-5f);
    EXPECT_NEAR(scene().floorShadow().position.y(), 0, 1e-5f);
}

// In the edges-only style a part shows the edge lines its type gives; steel
// profiles and wire mesh give none of their own, so they show nothing.
TEST_F(ViewportTest, EdgesOnlyDrawsTheEdgeLinesOfEachPartType) {
    settings->setGraphicsQuality(GraphicsQuality::Manual);
    settings->setManualPixelRatioStep(1);
    show(640, 400);
    std::vector<ObjectRecord> parts;
    for (auto create : {createLumberRecord, createBoardRecord, createCylinderRecord,
                        createRoundBoardRecord, createTubeRecord, createWaveBoardRecord,
                        createWireMeshRecord, createSteelProfileRecord, createScrewRecord,
                        createExtrudeRecord}) {
        parts.push_back(create(Json::object()));
    }
    parts.push_back(createTextBoardRecord());
    // On a grid, each standing on the floor (a text board keeps its own height).
    for (std::size_t slot = 0; slot < parts.size(); ++slot) {
        ObjectRecord& part = parts[slot];
        part.layerId = stores->layers.state().activeLayerId;
        const double y = part.type() == ObjectType::TextBoard ? part.position.y : part.size.y / 2;
        part.position = {double(slot % 6) * 0.8 - 2.0, y, double(slot / 6) * 2.2 - 1.1};
    }
    ASSERT_EQ(stores->objects.appendRecordsNoHistory(std::move(parts)).size(), 11u);
    stores->editor.clearSelection();
    // As the View menu sets it.
    stores->editor.setDrawMode(DrawMode::EdgeOnly);
    scene().setDrawMode(DrawMode::EdgeOnly);
    scene().restoreCamera(QVector3D(0, 5.5f, 6.5f), QVector3D(0, 0, 0.3f));
    ASSERT_TRUE(test::waitFrames(scene(), 30));
    const QImage frame = scene().captureFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(test::matchesGolden(frame, "app/scene/data/edgesOnlyEachType.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

}  // namespace
}  // namespace tevro::scene
