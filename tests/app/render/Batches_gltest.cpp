// Batched drawing: many parts that share a look draw from shared buffers in one
// multi-draw per batch and pass, and the picture is the one each part drew on
// its own (colours, tints, hidden, mirrored and transparent parts among them,
// shadows, edge lines, the outline's mask); a changed part uploads only its
// own ranges.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/render/Geometry.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/render/RendererGl.h"
#include "app/render/featureEdges.h"
#include "glTestContext.h"
#include "renderTestScenes.h"
#include "support/qt/imageCompare.h"

namespace tevro::render {
namespace {

using test::material;
using test::VIEW_SIZE;

constexpr int GRID = 5;  // 25 boxes, enough to batch
// Where a box touches the floor, the depths are equal and the one drawn last
// wins: nearest first changes a few such pixels, nothing else.
constexpr int MAX_PIXELS_APART = 20;
// The outline's bands along edges that lie on the floor tie with its depth too;
// a batched band is one quad instead of three, which settles some ties the other way.
constexpr int MAX_OUTLINE_PIXELS_APART = 300;

struct Options {
    Shading shading = Shading::Lambert;
    bool shadows = false;
    bool edges = false;
    bool extras = false;  // a hidden, a tinted, a mirrored and a transparent part among them
    float lift = 0;       // boxes above the floor: no edge ties with its depth
};

// A grid of boxes of many colours on a floor, seen from above at an angle.
struct GridScene {
    Scene scene;
    PerspectiveCamera camera{40, float(VIEW_SIZE.width()) / VIEW_SIZE.height(), 0.01f, 100};
    std::vector<std::shared_ptr<Drawable>> boxes;
    std::shared_ptr<Light> key;

    explicit GridScene(const Options& o) {
        scene.background = colorFromHex(0xE8E8E8);
        key = test::addViewLights(scene);
        auto floor = test::quad(6, 6, QVector3D(), material(Shading::Lambert, 0xF2F2F2));
        floor->quaternion = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
        floor->receiveShadow = true;
        scene.add(floor);
        for (int i = 0; i < GRID * GRID; ++i) {
            auto m = material(o.shading, 0x402010u + std::uint32_t(i) * 0x050307u);
            if (o.shading == Shading::Standard) {
                m->roughness = 0.6f;
                m->emissive = colorFromHex(0x101000u * std::uint32_t(i % 3));
            }
            auto b = test::box(0.4f, QVector3D(float(i % GRID) - 2, 0.2f + o.lift, float(i / GRID) - 2), m);
            b->castShadow = b->receiveShadow = true;
            b->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, float(i) * 7);
            if (o.edges) {
                MeshData edges;
                edges.positions = featureEdges(b->geometry->data(), 1);
                auto lines = makeLineSegments(std::make_shared<Geometry>(std::move(edges)),
                                              material(Shading::Unlit, 0x202020));
                b->add(lines);
            }
            boxes.push_back(b);
            scene.add(b);
        }
        if (o.extras) {
            boxes[3]->visible = false;
            boxes[7]->materials.front()->color = colorFromHex(0x3399FF);  // a hover tint
            boxes[12]->scale = QVector3D(-1, 1.5f, 1);                      // mirrored
            auto glass = material(Shading::Unlit, 0x2266FF);
            glass->transparent = true;
            glass->opacity = 0.5f;
            glass->side = Side::Double;
            boxes[18]->materials.front() = glass;
        }
        if (o.shadows) {
            test::castShadows(*key, 512);
            scene.add(key->target);
        }
        camera.position = QVector3D(3.5f, 4.5f, 5);
        camera.lookAt(QVector3D(0, 0, 0));
    }
};

class BatchTest : public test::RendererFixture {
  protected:
    QImage draw(GridScene& g, bool batching, bool shadows) {
        renderer.batching = batching;
        renderer.shadowsEnabled = shadows;
        renderer.beginFrame();
        renderer.render(g.scene, g.camera);
        return renderer.readPixels();
    }
    void outlineOfManyParts(float lift);
};

TEST_F(BatchTest, BatchedPartsDrawAsEachPartDidOnItsOwn) {
    struct Case {
        const char* what;
        Options options;
    };
    const Case cases[] = {
        {"lit boxes of many colours", {}},
        {"physically based with emissive", {Shading::Standard}},
        {"edge lines", {Shading::Lambert, false, true}},
        {"shadows", {Shading::Lambert, true}},
        {"hidden, tinted, mirrored and transparent parts among them",
         {Shading::Lambert, true, true, true}},
    };
    for (const Case& c : cases) {
        GridScene g(c.options);
        const QImage alone = draw(g, false, c.options.shadows);
        const long long aloneDraws = renderer.frameCounters().totalDraws();
        const QImage batched = draw(g, true, c.options.shadows);
        const long long batchedDraws = renderer.frameCounters().totalDraws();
        EXPECT_LE(tevro::test::compareImages(batched, alone, 1).pixelsOver, MAX_PIXELS_APART)
            << c.what;
        EXPECT_LT(batchedDraws * 4, aloneDraws) << c.what;
    }
}

TEST_F(BatchTest, OneDrawPerBatchAndPass) {
    GridScene g({Shading::Lambert, true, true});
    draw(g, true, true);
    const FrameCounters& c = renderer.frameCounters();
    // Boxes and floor in one, the edge lines in one, the casters in one.
    EXPECT_EQ(c.draws(RenderPass::Opaque), 2);
    EXPECT_EQ(c.draws(RenderPass::Shadow), 1);
}

TEST_F(BatchTest, AChangedPartUploadsOnlyItsOwnRanges) {
    GridScene g({});
    // Hidden at first, so that it has no place in the batch yet.
    g.boxes[12]->visible = false;
    draw(g, true, false);
    using Bytes = long long;
    const auto geometryOf = [](const Drawable& part) {
        const MeshData& data = part.geometry->data();
        return Bytes(data.vertexCount()) * 12 * Bytes(sizeof(float)) +
               Bytes(data.elementCount()) * Bytes(sizeof(std::uint32_t));
    };
    const Bytes record = ShaderPrograms::PART_TEXELS * 4 * Bytes(sizeof(float));
    const Bytes geometry = geometryOf(*g.boxes[9]);
    struct Case {
        const char* what;
        std::function<void()> change;
        long long bytes;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 0},
        {"moved", [&] { g.boxes[9]->position += QVector3D(0.1f, 0, 0); }, record},
        {"tinted", [&] { g.boxes[9]->materials.front()->color = colorFromHex(0xFF0000); }, record},
        {"reshaped in place",
         [&] {
             g.boxes[9]->geometry->setData(boxMeshData(0.3f, 0.5f, 0.3f));
         },
         geometry},
        // Regression: the batch's stores had no room to spare, so a part that
        // came into view sent the whole batch again.
        {"come into view", [&] { g.boxes[12]->visible = true; },
         geometryOf(*g.boxes[12]) + record},
    };
    for (const Case& c : cases) {
        c.change();
        draw(g, true, false);
        EXPECT_EQ(renderer.frameCounters().uploadBytes, c.bytes) << c.what;
    }
}

// Regression: parts naming one large mesh were each copied into every batch
// (colour, shadow, outline mask), hundreds of megabytes for a few hundred parts.
TEST_F(BatchTest, PartsOfOneLargeMeshDrawFromItsOneBuffer) {
    GridScene g({});
    // Flat triangles in a row, one vertex more than a batch takes.
    MeshData row;
    const std::size_t triangles = renderer_gl::MAX_BATCHED_VERTICES / 3 + 1;
    for (std::size_t t = 0; t < triangles; ++t) {
        const float x = 0.4f * float(t) / float(triangles) - 0.2f;
        row.positions.insert(row.positions.end(), {x, 0, -0.2f, x, 0, 0.2f, x + 0.001f, 0.4f, 0});
        row.normals.insert(row.normals.end(), {0, 0, 1, 0, 0, 1, 0, 0, 1});
    }
    const long long oneCopy =
        (long long)(row.positions.size() + row.normals.size()) * (long long)sizeof(float);
    const auto shared = std::make_shared<Geometry>(std::move(row));
    for (const auto& b : g.boxes) {
        b->geometry = shared;
    }
    draw(g, true, false);
    const FrameCounters& c = renderer.frameCounters();
    EXPECT_GE(c.draws(RenderPass::Opaque), GRID * GRID);  // each on its own
    EXPECT_LT(c.uploadBytes, 2 * oneCopy);
}

TEST_F(BatchTest, TheOutlineOfManyPartsIsOneMaskAndOneBandDraw) {
    for (const float lift : {0.0f, 0.1f}) {
        SCOPED_TRACE(lift);
        outlineOfManyParts(lift);
    }
}

void BatchTest::outlineOfManyParts(float lift) {
    GridScene g({.lift = lift});
    OutlineRenderer outline{&renderer, {4, colorFromHex(0x333333), 1}};
    outline.setEnabled(true);
    std::vector<Node*> nodes;
    for (const auto& b : g.boxes) {
        outline.add(*b, "board");
        nodes.push_back(b.get());
    }
    const auto frame = [&](bool batching) {
        renderer.batching = batching;
        renderer.beginFrame();
        renderer.render(g.scene, g.camera);
        outline.syncTransforms(nodes);
        renderer.autoClear = false;
        outline.renderOutline(g.camera);
        renderer.autoClear = true;
        return renderer.readPixels();
    };
    const QImage alone = frame(false);
    const QImage batched = frame(true);
    // In the air the one quad gives the three parts' band, a few rounding ties apart.
    EXPECT_LE(tevro::test::compareImages(batched, alone, 1).pixelsOver,
              lift > 0 ? MAX_PIXELS_APART : MAX_OUTLINE_PIXELS_APART);
    // The mask in one draw; the scene in one and the outline's bands in one.
    EXPECT_EQ(renderer.frameCounters().draws(RenderPass::Overlay), 1);
    EXPECT_EQ(renderer.frameCounters().draws(RenderPass::Opaque), 2);
    outline.dispose();
}

}  // namespace
}  // namespace tevro::render

namespace tevro::render {
namespace {

// What a frame recomputes: world matrices only for what moved, state keys only
// for materials whose state changed, however many renders the frame has.
TEST_F(BatchTest, AFrameRecomputesOnlyWhatChanged) {
    GridScene g({Shading::Lambert, false, true});
    draw(g, true, false);
    struct Case {
        const char* what;
        std::function<void()> change;
        long long worldMatrices;
        std::uint64_t stateKeys;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 0, 0},
        {"a box moved (and its edge lines)",
         [&] { g.boxes[4]->position += QVector3D(0.1f, 0, 0); }, 2, 0},
        {"a box tinted", [&] { g.boxes[5]->materials.front()->color = colorFromHex(0xFF0000); },
         0, 0},
        {"a box drawn on both sides", [&] { g.boxes[6]->materials.front()->side = Side::Double; },
         0, 1},
    };
    for (const Case& c : cases) {
        c.change();
        const std::uint64_t keysBefore = Material::stateKeyComputations();
        renderer.beginFrame();
        for (int i = 0; i < 3; ++i) {
            renderer.render(g.scene, g.camera);
        }
        EXPECT_EQ(renderer.frameCounters().worldMatrices, c.worldMatrices) << c.what;
        EXPECT_EQ(Material::stateKeyComputations() - keysBefore, c.stateKeys) << c.what;
    }
}

}  // namespace
}  // namespace tevro::render
