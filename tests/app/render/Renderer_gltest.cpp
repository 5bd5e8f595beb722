// The renderer under Mesa: a fixture scene against its golden image, pixel
// ratio, offscreen targets, several passes per frame (depth-only and
// stencil-only clears, viewport and scissor), colour and stencil state, disposal
// back to zero GL objects and drawing again after a lost context; faces that
// draw alike share one draw call, transparent and mirrored parts stay right.
#include <gtest/gtest.h>

#include <QColor>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "app/render/Light.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/primitives.h"
#include "glTestContext.h"
#include "renderTestScenes.h"
#include "support/qt/imageCompare.h"

namespace tevro::render {
namespace {

using test::VIEW_SIZE;

using test::box;
using test::expectColor;
using test::material;
using test::quad;
using test::screenPoint;

// Three lit boxes on an unlit floor, a transparent pair in front of them and a
// marker at order 1000 without depth test, hidden behind the middle box.
struct FixtureScene {
    Scene scene;
    PerspectiveCamera camera{40, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
    // Kept as a member so that tests can project the marker's position and check the pixel there.
    std::shared_ptr<Drawable> overlay;

    // The order of the adds is part of the fixture: HiddenAndCulledNodesAreNotDrawn finds the
    // first box by its index among the scene's children. A node added before the boxes shifts that
    // index, and a further visible node changes the draw counts the tests expect.
    FixtureScene() {
        scene.background = colorFromHex(0xE8E8E8);
        test::addViewLights(scene);

        // The boxes stand on y = 0 (centre 0.25, half height 0.25). Setting the floor 0.002 lower
        // keeps it from sharing a plane with their undersides, where the depth test could go
        // either way.
        auto floor = quad(4, 4, QVector3D(0, -0.002f, 0), material(Shading::Unlit, 0xF2F2F2));
        // Turns the quad's front from +z to +y, so the floor is seen from above with a one-sided
        // material.
        floor->quaternion = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
        scene.add(floor);
        scene.add(box(0.5f, QVector3D(-0.8f, 0.25f, 0), material(Shading::Lambert, 0xCC3333)));
        scene.add(box(0.5f, QVector3D(0, 0.25f, 0), material(Shading::Lambert, 0x33AA55)));
        scene.add(box(0.5f, QVector3D(0.8f, 0.25f, 0), material(Shading::Lambert, 0x3355CC)));

        for (auto [rgb, at] : {std::pair{0xFFCC00u, QVector3D(0.5f, 0.45f, 1.0f)},
                               std::pair{0xCC33CCu, QVector3D(0.75f, 0.3f, 0.7f)}}) {
            auto m = material(Shading::Unlit, rgb);
            m->transparent = true;
            m->opacity = 0.5f;
            // The panes test depth but do not write it, so neither can hide the other and both
            // stay in the blend.
            m->depthWrite = false;
            m->side = Side::Double;
            auto pane = quad(0.6f, 0.4f, at, m);
            pane->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, 45);  // facing the camera
            scene.add(pane);
        }

        auto marker = material(Shading::Unlit, 0x2266FF);
        marker->depthTest = false;
        overlay = box(0.15f, QVector3D(0, 0.25f, -0.3f), marker);
        // Turning off the depth test is not enough by itself: the middle box, drawn later, would
        // paint over the marker. The high order puts it after everything else.
        overlay->renderOrder = 1000;
        scene.add(overlay);

        camera.position = QVector3D(3, 2.5f, 3);
        camera.lookAt(QVector3D(0, 0.3f, 0));
    }
};

class RendererTest : public test::RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // From z = 5, with near 0.1 and far 10, the camera sees z from 4.9 down to -5, which takes
        // in the quads the tests place at z = -1, 0 and 1.
        flat.position = QVector3D(0, 0, 5);
    }

    // Looks straight at the x/y plane, which fills the view from -1 to 1.
    OrthographicCamera flat{-1, 1, 1, -1, 0.1f, 10};
};

TEST_F(RendererTest, FixtureSceneMatchesGolden) {
    FixtureScene f;
    renderer.render(f.scene, f.camera);
    const QImage image = renderer.readPixels();
    ASSERT_EQ(image.size(), VIEW_SIZE);
    EXPECT_TRUE(renderer.shaderError().empty()) << renderer.shaderError();
    // Software rasterising is exact on one machine; the tolerance absorbs Mesa versions.
    EXPECT_TRUE(tevro::test::matchesGolden(image, "app/render/data/fixtureScene.png",
                                           tevro::test::RENDER_PICTURE));

    // The marker behind the middle box shows through it: drawn last, without depth test.
    const QPoint marker = screenPoint(f.camera, f.overlay->position, VIEW_SIZE);
    // No other object has this colour, so a match means the marker was neither covered by the box
    // nor blended with a pane.
    expectColor(image.pixelColor(marker), 0x2266FF, 1, "overlay");
    // The background is the scene's colour, as it is (sRGB).
    expectColor(image.pixelColor(QPoint(2, 2)), 0xE8E8E8, 1, "background");
    // One draw for each single-material object: the floor, three boxes, two panes and the marker,
    // 1 + 3 + 2 + 1.
    EXPECT_EQ(renderer.info().drawCalls, 7);
}

TEST_F(RendererTest, UnlitGreyReadsBackUnchanged) {
    Scene scene;
    auto m = material(Shading::Unlit, 0x808080);
    m->side = Side::Double;
    // Much larger than the view, so each pixel read is the quad and none is background.
    scene.add(quad(10, 10, QVector3D(), m));
    OrthographicCamera& camera = flat;
    renderer.render(scene, camera);
    // Tolerance 0: a colour conversion on only one side, writing or reading, would shift a middle
    // grey clearly.
    expectColor(renderer.readPixels().pixelColor(128, 96), 0x808080, 0, "unlit grey");
}

TEST_F(RendererTest, PixelRatioScalesTheDrawingBuffer) {
    FixtureScene f;
    renderer.setPixelRatio(2);
    renderer.render(f.scene, f.camera);
    const QImage image = renderer.readPixels();
    EXPECT_EQ(image.size(), VIEW_SIZE * 2);
    EXPECT_EQ(renderer.drawingBufferSize(), VIEW_SIZE * 2);
    // The picture is read at drawing buffer size, so the point has to be projected to the doubled
    // size too; at VIEW_SIZE it would land on another pixel.
    const QPoint marker = screenPoint(f.camera, f.overlay->position, VIEW_SIZE * 2);
    expectColor(image.pixelColor(marker), 0x2266FF, 1, "overlay at ratio 2");
}

TEST_F(RendererTest, OffscreenTargetsOfAnySizeShareUploads) {
    FixtureScene f;
    renderer.render(f.scene, f.camera);
    const QImage onScreen = renderer.readPixels();
    const GlStats before = renderer.stats();

    RenderTarget target(QSize(300, 101), 4);
    renderer.setRenderTarget(&target);
    // The projection must follow the target's shape, and changing aspect has no effect until
    // updateProjectionMatrix runs. screenPoint uses the same camera, so picture and expected point
    // agree.
    f.camera.aspect = 300.0f / 101;
    f.camera.updateProjectionMatrix();
    renderer.render(f.scene, f.camera);
    const QImage offscreen = renderer.readPixels();
    renderer.setRenderTarget(nullptr);
    EXPECT_EQ(offscreen.size(), QSize(300, 101));
    // Compared while the target is still alive, so sceneObjects has to count the scene's uploads
    // and not the target's own buffers.
    EXPECT_EQ(renderer.stats().sceneObjects(), before.sceneObjects());  // nothing uploaded twice
    expectColor(offscreen.pixelColor(screenPoint(f.camera, f.overlay->position, QSize(300, 101))),
                0x2266FF, 1, "overlay offscreen");
    // The canvas keeps its own frame.
    EXPECT_EQ(renderer.readPixels(), onScreen);
    target.dispose();
}

// Frames read on the reader's thread while later ones are drawn: each picture
// is the frame drawn before its read, in the order read, single- or multisampled.
TEST_F(RendererTest, FramesReadAsynchronouslyAreTheFramesDrawnBeforeTheirReads) {
    for (const int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        const unsigned colours[] = {0xCC3333, 0x33AA55, 0x3355CC};
        // Held by pointer because the renderer is given each target's address: the vector may move
        // its elements as it grows, the targets themselves stay put. They are kept until all reads
        // are done.
        std::vector<std::unique_ptr<RenderTarget>> targets;
        std::vector<std::pair<unsigned, QImage>> read;  // colour drawn, picture read
        // Guards both read and threads, which the callbacks fill from another thread.
        std::mutex readMutex;
        std::vector<QThread*> threads;
        for (const unsigned colour : colours) {
            // Scene, material and quad die at the end of each pass while their picture may still
            // be unread, so a read must not depend on them.
            Scene scene;
            auto m = material(Shading::Unlit, colour);
            m->side = Side::Double;
            scene.add(quad(10, 10, QVector3D(), m));
            targets.push_back(std::make_unique<RenderTarget>(QSize(64, 48), samples));
            renderer.setRenderTarget(targets.back().get());
            renderer.render(scene, flat);
            // The colour is captured by value because the loop variable ends with the pass. The
            // rest is captured by reference, so the callbacks must have run before those locals go
            // away.
            renderer.readPixelsAsync([&, colour](QImage image) {
                std::lock_guard lock(readMutex);
                read.emplace_back(colour, std::move(image));
                threads.push_back(QThread::currentThread());
            });
        }
        renderer.setRenderTarget(nullptr);
        // Has to come before the results are looked at: from here on no callback is running, so
        // the vectors can be read without the lock.
        renderer.waitForPixelReads();
        // Stops the test if a read is missing, before the lists are indexed by position.
        ASSERT_EQ(read.size(), std::size(colours));
        for (std::size_t i = 0; i < read.size(); ++i) {
            // Each entry carries the colour its callback was made with, so this checks the order
            // of the callbacks, and the pixel check below that each got its own frame.
            EXPECT_EQ(read[i].first, colours[i]);
            ASSERT_EQ(read[i].second.size(), QSize(64, 48));
            expectColor(read[i].second.pixelColor(32, 24), colours[i], 0, "frame read");
            EXPECT_NE(threads[i], QThread::currentThread()) << "read on the drawing thread";
        }
        for (auto& target : targets) {
            target->dispose();
        }
    }
}

// Letting GL go runs the reads still queued: none is lost or left to read freed memory.
TEST_F(RendererTest, ReleasingGlObjectsRunsTheQueuedReadsFirst) {
    Scene scene;
    auto m = material(Shading::Unlit, 0x808080);
    m->side = Side::Double;
    scene.add(quad(10, 10, QVector3D(), m));
    renderer.render(scene, flat);
    QImage picture;
    renderer.readPixelsAsync([&](QImage image) { picture = std::move(image); });
    // No wait comes first: the release itself has to finish the read. The callback writes to a
    // local without a lock, which holds only if it has ended when this call returns.
    renderer.releaseGlObjects();
    // A null picture would mean the read was dropped, and has no pixel to look at.
    ASSERT_FALSE(picture.isNull());
    expectColor(picture.pixelColor(128, 96), 0x808080, 0, "read before release");
}

TEST_F(RendererTest, SecondSceneAfterADepthOnlyClearDrawsInFront) {
    OrthographicCamera& camera = flat;
    Scene front;
    front.background = colorFromHex(0x000000);
    front.add(quad(2, 2, QVector3D(0, 0, 1), material(Shading::Unlit, 0xFF0000)));
    Scene behind;
    // Covers x from -1 to 0 only. Column 64 is in that half and shows which scene won; column 192
    // is outside it and shows whether the first scene's colour survived.
    behind.add(quad(1, 2, QVector3D(-0.5f, 0, -1), material(Shading::Unlit, 0x00FF00)));

    renderer.render(front, camera);
    // With automatic clearing on, the second render would wipe the colour and depth this test
    // relies on.
    renderer.autoClear = false;
    renderer.render(behind, camera);  // hidden by the depth of the first scene
    expectColor(renderer.readPixels().pixelColor(64, 96), 0xFF0000, 0, "depth kept");
    // Empties the depth buffer alone. The quad at z = -1 now passes where the red one at z = 1
    // used to block it, and the red stays wherever the second scene draws nothing.
    renderer.clearDepth();
    renderer.render(behind, camera);
    const QImage image = renderer.readPixels();
    expectColor(image.pixelColor(64, 96), 0x00FF00, 0, "after depth clear");
    expectColor(image.pixelColor(192, 96), 0xFF0000, 0, "colour kept");
}

TEST_F(RendererTest, StencilMaskAndColourWrite) {
    OrthographicCamera& camera = flat;
    Scene mask;
    mask.background = colorFromHex(0x000000);
    auto writeStencil = material(Shading::Unlit, 0xFFFFFF);
    // The mask must leave a trace in the stencil only. Colour would show as white, and depth would
    // put a second cause beside the stencil, since the paint quad lies at the same z = 0.
    writeStencil->colorWrite = false;
    writeStencil->depthWrite = false;
    // The test passes whatever is stored, and passing replaces the value with 1, so the left half
    // ends at 1 and the right half stays 0.
    writeStencil->stencil = {true,
                             CompareFunc::Always,
                             1,
                             0xFF,
                             0xFF,
                             StencilOp::Keep,
                             StencilOp::Keep,
                             StencilOp::Replace};
    mask.add(quad(1, 2, QVector3D(-0.5f, 0, 0), writeStencil));
    Scene paint;
    auto outside = material(Shading::Unlit, 0x0000FF);
    // Draws only where the stencil is still 0. The write mask of 0x00 leaves the mask as it was
    // for the next pass.
    outside->stencil = {
        true, CompareFunc::Equal, 0, 0xFF, 0x00, StencilOp::Keep, StencilOp::Keep, StencilOp::Keep};
    paint.add(quad(2, 2, QVector3D(), outside));

    renderer.render(mask, camera);
    // Set after the mask render, which still needs the automatic clear to start from an empty
    // stencil, and before the paint render, which must not lose the mask.
    renderer.autoClear = false;
    renderer.render(paint, camera);
    QImage image = renderer.readPixels();
    expectColor(image.pixelColor(64, 96), 0x000000, 0, "masked half");
    expectColor(image.pixelColor(192, 96), 0x0000FF, 0, "open half");

    // All values are 0 again, so the same paint scene now fills the left half too. Its depth is
    // still clear there because neither earlier pass wrote any.
    renderer.clearStencil();
    renderer.render(paint, camera);
    expectColor(renderer.readPixels().pixelColor(64, 96), 0x0000FF, 0, "after stencil clear");
}

TEST_F(RendererTest, ViewportAndScissorLimitARender) {
    OrthographicCamera& camera = flat;
    Scene base;
    base.background = colorFromHex(0x000000);
    // Fills the whole canvas with black, so any white outside the corner would come from the
    // second render.
    renderer.render(base, camera);

    Scene corner;
    corner.background = colorFromHex(0xFFFFFF);
    // Half the view wide, so in the 64-pixel viewport it covers columns 208 to 239 and leaves a
    // border of background on each side.
    corner.add(quad(1, 1, QVector3D(), material(Shading::Unlit, 0xFF0000)));
    renderer.setViewport(QRect(192, 0, 64, 64));  // bottom right, origin bottom left
    // The viewport only places the drawing; in GL it does not limit a clear. The scissor is what
    // keeps the automatic clear to white inside the corner.
    renderer.setScissor(QRect(192, 0, 64, 64));
    renderer.setScissorTest(true);
    renderer.render(corner, camera);
    renderer.setScissorTest(false);
    renderer.setViewport(QRect());
    const QImage image = renderer.readPixels();
    expectColor(image.pixelColor(10, 10), 0x000000, 0, "outside the scissor");
    // Image rows count from the top and the viewport from the bottom, so the high row numbers 190
    // and 160 belong to a rectangle that starts at y = 0. This pixel is in the border round the
    // quad, the next one at its centre.
    expectColor(image.pixelColor(194, 190), 0xFFFFFF, 0, "cleared inside");
    expectColor(image.pixelColor(224, 160), 0xFF0000, 0, "drawn inside");
}

TEST_F(RendererTest, TransparentItemsBlendBackToFrontWhateverTheSceneOrder) {
    OrthographicCamera& camera = flat;
    Scene scene;
    scene.background = colorFromHex(0x000000);
    auto red = material(Shading::Unlit, 0xFF0000);
    auto green = material(Shading::Unlit, 0x00FF00);
    for (auto& m : {red, green}) {
        // The loop copies the pointers, not the materials, so these settings reach the two quads
        // below.
        m->transparent = true;
        m->opacity = 0.5f;
    }
    scene.add(quad(2, 2, QVector3D(0, 0, 1), green));  // nearer, added first
    scene.add(quad(2, 2, QVector3D(0, 0, 0), red));
    renderer.render(scene, camera);
    const QColor c = renderer.readPixels().pixelColor(128, 96);
    // Red first, then green over it: green 0.5, red 0.25 (in the sRGB-encoded buffer).
    EXPECT_NEAR(c.green(), 128, 2);
    // Red starts at 128 over black and is halved by the green to 64, while green ends at 128.
    // Blending red last would leave red the stronger of the two.
    EXPECT_NEAR(c.red(), 64, 2);
}

TEST_F(RendererTest, HiddenAndCulledNodesAreNotDrawn) {
    FixtureScene f;
    // The index counts every child in the order added: the lights and the floor come before the
    // first box.
    f.scene.children()[4]->visible = false;  // the first box
    auto faceless = material(Shading::Lambert, 0xFFFFFF);
    faceless->visible = false;
    f.scene.add(box(0.2f, QVector3D(), faceless));
    f.scene.add(box(0.2f, QVector3D(50, 0, 0), material(Shading::Unlit, 0)));  // out of view
    auto other = box(0.2f, QVector3D(), material(Shading::Unlit, 0));
    // The camera is left on its default layer, so it does not see this box, though it is in view.
    other->layers.set(2);
    f.scene.add(other);
    renderer.render(f.scene, f.camera);
    // The 7 draws of the fixture less the hidden box. The three boxes added here each drop out for
    // a reason of their own: material, position and layer.
    EXPECT_EQ(renderer.info().drawCalls, 6);
}

// A box whose six faces each have their own material, from `rgbOfFace`.
std::shared_ptr<Drawable> sixMaterialBox(const QVector3D& at,
                                         const std::function<std::uint32_t(int)>& rgbOfFace,
                                         bool transparent = false) {
    // Each face gets a Material object of its own even where the colours are equal, so draws can
    // be shared only by comparing what the materials hold, not their addresses.
    std::vector<std::shared_ptr<Material>> faces;
    for (int f = 0; f < 6; ++f) {
        auto m = material(Shading::Lambert, rgbOfFace(f));
        m->transparent = transparent;
        m->opacity = transparent ? 0.6f : 1;
        faces.push_back(m);
    }
    auto mesh = std::make_shared<Drawable>(
        NodeKind::Mesh, std::make_shared<Geometry>(boxMeshData(0.5f, 0.5f, 0.5f)), faces);
    mesh->position = at;
    return mesh;
}

TEST_F(RendererTest, FacesThatDrawAlikeShareOneDrawCall) {
    struct Case {
        const char* what;
        std::function<std::uint32_t(int)> rgb;
        bool transparent;
        int drawCalls;
    };
    // Alternating colours give two sets of three faces that are not neighbours in the index list,
    // hence two multi-draws. The six different faces differ by just one level of blue each, 0x33
    // to 0x38, which is enough to keep them apart. Transparent faces count six even with equal
    // settings.
    const Case cases[] = {
        {"six equal faces: one draw", [](int) { return 0x996633u; }, false, 1},
        {"alternating colours: one multi-draw per colour",
         [](int f) { return f % 2 ? 0x996633u : 0x336699u; }, false, 2},
        {"six different faces", [](int f) { return 0x996633u + std::uint32_t(f); }, false, 6},
        {"transparent faces keep their own draws", [](int) { return 0x996633u; }, true, 6},
    };
    for (const Case& c : cases) {
        Scene scene;
        test::addViewLights(scene);
        scene.add(sixMaterialBox(QVector3D(), c.rgb, c.transparent));
        PerspectiveCamera camera{40, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
        camera.position = QVector3D(1.2f, 1, 1.5f);
        camera.lookAt(QVector3D());
        renderer.render(scene, camera);
        // The camera sees three faces at most, yet six can be counted: a face turned away still
        // costs its draw call.
        EXPECT_EQ(renderer.info().drawCalls, c.drawCalls) << c.what;
    }
}

TEST_F(RendererTest, MergedFacesDrawAsTheSeparateOnesDid) {
    PerspectiveCamera camera{40, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
    camera.position = QVector3D(1.2f, 1, 1.5f);
    camera.lookAt(QVector3D());
    const auto draw = [&](const std::function<std::uint32_t(int)>& rgb, float xScale,
                          bool withPane) {
        Scene scene;
        scene.background = colorFromHex(0xE8E8E8);
        test::addViewLights(scene);
        auto part = sixMaterialBox(QVector3D(), rgb);
        // A negative scale turns the winding of the triangles round. Unless the renderer allows
        // for it, the near faces would be culled and the far ones shown.
        part->scale = QVector3D(xScale, 1, 1);
        scene.add(part);
        // This box is never mirrored, so the frame with xScale -1 holds both windings and the
        // state must change between the two parts.
        scene.add(sixMaterialBox(QVector3D(-0.7f, 0, 0), rgb));
        if (withPane) {
            auto glass = material(Shading::Unlit, 0x2266FF);
            glass->transparent = true;
            glass->opacity = 0.5f;
            glass->side = Side::Double;
            // At z = 0.4 the pane stands in front of the box's face at 0.25, so it must blend over
            // the opaque draws, however those were merged.
            auto pane = quad(0.6f, 0.6f, QVector3D(0.1f, 0, 0.4f), glass);
            scene.add(pane);
        }
        renderer.render(scene, camera);
        return renderer.readPixels();
    };
    // One level apart per face keeps them apart; the picture is the same within that level.
    const auto alike = [](int) { return 0x996633u; };
    // Even faces keep blue at 0x33 and odd ones get 0x34, so each box takes two draws where the
    // equal colours take one.
    const auto apart = [](int f) { return 0x996633u + std::uint32_t(f % 2); };
    for (const bool pane : {false, true}) {
        const QImage separate = draw(apart, 1, pane);
        const QImage merged = draw(alike, 1, pane);
        const QImage mirrored = draw(alike, -1, pane);
        EXPECT_LE(tevro::test::compareImages(merged, separate, 2).maxChannelDelta, 2)
            << "pane " << pane;
        // The box is symmetric: mirrored, it shows the same faces the same way.
        EXPECT_LE(tevro::test::compareImages(mirrored, merged, 2).maxChannelDelta, 2)
            << "pane " << pane;
    }
}

TEST_F(RendererTest, DisposingTheSceneFreesEveryGlObject) {
    // The baseline: the zeros expected further down mean everything was freed only if the count
    // started at zero.
    EXPECT_EQ(renderer.stats().sceneObjects(), 0);
    {
        FixtureScene f;
        renderer.render(f.scene, f.camera);
        // Shows that the render did upload something, without which the zero after disposal would
        // prove nothing.
        EXPECT_GT(renderer.stats().buffers, 0);
        EXPECT_GT(renderer.stats().programs, 0);
        disposeSubtree(f.scene);
        EXPECT_EQ(renderer.stats().sceneObjects(), 0);

        // Disposed resources upload again when drawn.
        renderer.render(f.scene, f.camera);
        EXPECT_GT(renderer.stats().buffers, 0);
        // Without the context current the GL side goes at the next render.
        _gl.doneCurrent();
        // GL objects can be deleted only with a context current, so this call can do no more than
        // leave the deletions for later.
        disposeSubtree(f.scene);
        _gl.makeCurrent();
        Scene empty;
        // An empty scene uploads nothing itself, so the count afterwards shows only whether the
        // deletions left waiting were carried out.
        renderer.render(empty, f.camera);
        EXPECT_EQ(renderer.stats().sceneObjects(), 0);
        // Uploads everything once more, so there is something to free when the fixture goes out of
        // scope without a dispose call.
        renderer.render(f.scene, f.camera);
    }
    // Resources destroyed without dispose() are freed too.
    EXPECT_EQ(renderer.stats().sceneObjects(), 0);
    const auto textured = material(Shading::Unlit, 0xFFFFFF);
    // Only the number of textures is checked and no pixel is read, so what the image holds does
    // not matter.
    textured->map = std::make_shared<Texture>(QImage(4, 4, QImage::Format_RGBA8888));
    Scene scene;
    scene.add(quad(1, 1, QVector3D(), textured));
    OrthographicCamera& camera = flat;
    renderer.render(scene, camera);
    EXPECT_EQ(renderer.stats().textures, 1);
    // Must reach the texture through the quad's material, since the test never disposes of the map
    // itself.
    disposeSubtree(scene);
    EXPECT_EQ(renderer.stats().sceneObjects(), 0);
}

TEST_F(RendererTest, DrawsTheSameAfterALostContext) {
    FixtureScene f;
    renderer.render(f.scene, f.camera);
    const QImage before = renderer.readPixels();

    // The old context is gone for good: a new one, and the renderer starts over.
    renderer.forgetGlObjects();
    // Created only after the renderer has dropped its old object names: in a new context the same
    // numbers could stand for other objects or none.
    test::GlTestContext fresh;
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(renderer.initialize());
    // Initialising creates no counted objects, so all that the next render uses has to be uploaded
    // afresh.
    EXPECT_EQ(renderer.stats().total(), 0);
    renderer.render(f.scene, f.camera);
    // Compared exactly, without a tolerance, since both frames are drawn on the same machine.
    EXPECT_EQ(renderer.readPixels(), before);
    // These objects belong to the new context, so they are released while it is still current.
    renderer.releaseGlObjects();
    EXPECT_EQ(renderer.stats().total(), 0);
    // The new context is a local and ends with the test body. The fixture's own is made current
    // again first, so that its teardown does not run without one.
    _gl.makeCurrent();
}

}  // namespace
}  // namespace tevro::render
