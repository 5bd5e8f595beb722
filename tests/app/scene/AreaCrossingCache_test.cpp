// The crossings a box selection keeps between pointer moves: every answer must be
// the one meshIntersectsScreenRect gives for that move, also after the camera
// turned, a part moved, its geometry changed, or parts came, went and shifted
// places in the registry's order.
#include <gtest/gtest.h>

#include <QMatrix4x4>
#include <QQuaternion>

#include <functional>
#include <memory>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "app/scene/AreaCrossingCache.h"
#include "app/scene/screenRect.h"

namespace tevro::scene {
namespace {

// Compares a cache that is asked again for every move of a selection box with the plain test
// worked out afresh. The fixture holds three small squares in front of a camera on +Z; a move
// starts a round with the matrix, canvas size and box, then asks for each part by its slot. The
// steps of the main test share one cache and one list of parts, so each starts from what the
// earlier ones left behind and their order matters. The second test changes only the canvas width
// between two rounds.
constexpr double SIZE_PX = 400;

// Builds two triangles that share the diagonal from corner 0 to corner 2; the side is twice
// `half`.
MeshData squareData(float half) {
    MeshData data;
    data.positions = {-half, -half, 0, half, -half, 0, half, half, 0, -half, half, 0};
    data.indices = {0, 1, 2, 0, 2, 3};
    return data;
}

// Refreshes the world matrix right after placing the part, because a move does not do so itself.
std::shared_ptr<render::Drawable> square(float half, QVector3D at) {
    auto mesh = render::makeMesh(std::make_shared<render::Geometry>(squareData(half)),
                                 std::make_shared<render::Material>(render::Shading::Unlit));
    mesh->position = at;
    mesh->updateWorldMatrix();
    return mesh;
}

class AreaCrossings : public ::testing::Test {
  protected:
    void SetUp() override {
        look(QVector3D(0, 0, 5));
        // Left, middle and right of the view, about 50 px across each.
        parts = {square(0.2f, {-1, 0, 0}), square(0.2f, {0, 0, 0}), square(0.2f, {1, 0, 0})};
    }
    // Both matrices are refreshed here because a move reads them as they are.
    void look(QVector3D from, QVector3D at = {}) {
        camera.position = from;
        camera.lookAt(at);
        camera.updateProjectionMatrix();
        camera.updateWorldMatrix();
    }
    // One move over every part in its slot; false where the cache and the plain test differ.
    std::vector<bool> move(const ScreenRect& rect) {
        // The inverse of the camera's world matrix takes world points into camera space, and the
        // projection then takes them to clip space.
        const QMatrix4x4 viewProjection = camera.projectionMatrix() * camera.worldMatrix().inverted();
        cache.begin(viewProjection, SIZE_PX, SIZE_PX, rect);
        std::vector<bool> hits;
        for (std::size_t slot = 0; slot < parts.size(); ++slot) {
            const bool kept = cache.crosses(slot, *parts[slot]);
            const bool plain =
                meshIntersectsScreenRect(*parts[slot], rect, viewProjection, SIZE_PX, SIZE_PX);
            // A mismatch does not stop the loop, so the remaining slots are still asked in this
            // round.
            EXPECT_EQ(kept, plain) << "slot " << slot;
            hits.push_back(kept);
        }
        return hits;
    }

    // At distance 5 the view is 2 * 5 * tan(20°) = 3.64 units high, so 400 px give about 110 px
    // per unit. The left square, 0.4 wide around x = -1, then spans about 68 to 112 px.
    render::PerspectiveCamera camera{40, 1, 0.1f, 100};
    std::vector<std::shared_ptr<render::Drawable>> parts;
    AreaCrossingCache cache;
};

TEST_F(AreaCrossings, EachMoveGivesThePlainTestsAnswer) {
    using Hits = std::vector<bool>;
    // The change is applied before the box is tested, and `hits` has one entry per slot, so its
    // length follows the parts added and removed.
    struct Step {
        const char* what;
        std::function<void()> change;
        ScreenRect rect;
        Hits hits;
    };
    const ScreenRect overAll{0, 150, 400, 250};
    const ScreenRect overLeft{0, 150, 120, 250};
    const ScreenRect overMiddle{150, 150, 250, 250};
    // At x = 1.4 the part spans about 332 to 376 px, well clear of the middle box that ends at
    // 250.
    const auto moveMiddleRight = [&] {
        parts[1]->position = QVector3D(1.4f, 0, 0);
        parts[1]->updateWorldMatrix();
    };
    // A box wholly inside a triangle meets none of its edges and gives false: 182 to 192 px lies
    // above the middle part's diagonal. For the grown geometry, the old left edge at 68 px is
    // clear of a box ending at 60, while the new one at about 35 px is not.
    const Step steps[] = {
        {"a box over the left part", [] {}, overLeft, {true, false, false}},
        {"it grows over all three", [] {}, overAll, {true, true, true}},
        {"and shrinks back", [] {}, overLeft, {true, false, false}},
        {"a box inside one triangle of the middle part", [] {}, {182, 182, 192, 192},
         {false, false, false}},
        {"over the middle part", [] {}, overMiddle, {false, true, false}},
        {"the same box after the middle part moved away", moveMiddleRight, overMiddle,
         {false, false, false}},
        {"the camera comes close to the left part: the others leave the view",
         [&] { look(QVector3D(-1, 0, 3), QVector3D(-1, 0, 0)); }, overAll, {true, false, false}},
        {"and back", [&] { look(QVector3D(0, 0, 5)); }, overLeft, {true, false, false}},
        {"the left part's geometry grows into a box its old one stayed clear of",
         [&] { parts[0]->geometry->setData(squareData(0.5f)); }, {0, 0, 60, 400},
         {true, false, false}},
        {"a part without positions", [&] { parts[2]->geometry->setData(MeshData{}); }, overAll,
         {true, true, false}},
        {"a new part in a new slot", [&] { parts.push_back(square(0.2f, {0, 0, 0})); },
         overMiddle, {false, false, false, true}},
        {"the first part goes: every slot holds another part now",
         [&] { parts.erase(parts.begin()); }, overMiddle, {false, false, true}},
        {"a slot's part is replaced by another at the same place",
         [&] { parts[2] = square(0.2f, {-1, 0, 0}); }, overLeft, {false, false, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(move(step.rect), step.hits);
    }
}

TEST_F(AreaCrossings, ACanvasOfAnotherSizeProjectsAgain) {
    const ScreenRect rect{0, 150, 120, 250};
    EXPECT_EQ(move(rect), (std::vector<bool>{true, false, false}));
    // Twice as wide: the same box now holds only the far left of the view.
    const QMatrix4x4 viewProjection = camera.projectionMatrix() * camera.worldMatrix().inverted();
    // At 800 px the left part spans about 136 to 224 px, clear of the box that ends at 120. Pixels
    // kept from the 400 px round would still report a hit.
    cache.begin(viewProjection, 2 * SIZE_PX, SIZE_PX, rect);
    for (std::size_t slot = 0; slot < parts.size(); ++slot) {
        EXPECT_EQ(cache.crosses(slot, *parts[slot]),
                  meshIntersectsScreenRect(*parts[slot], rect, viewProjection, 2 * SIZE_PX, SIZE_PX))
            << slot;
    }
}

}  // namespace
}  // namespace tevro::scene
