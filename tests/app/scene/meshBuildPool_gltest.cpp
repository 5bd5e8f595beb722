// A whole design opened into the view with its meshes built on the pool: the
// frame drawn, outlines included, is the one the serial build draws.
#include "gizmoViewFixture.h"

#include "app/render/OutlineRenderer.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/meshBuildPool.h"
#include "core/geometry/TextureCache.h"
#include "support/core/mixedDesign.h"

namespace tevro::scene {
namespace {

class MeshBuildPoolViewTest : public GizmoViewTest {
  protected:
    void SetUp() override {
        setPartTextureCache(&programTextureCache());
        GizmoViewTest::SetUp();
        settings->setOutlineEnabled(true);
        scene().restoreCamera(Vec3{1.8, 2.5, 4.5}, Vec3{1.8, 0, 0.8});
    }
    void TearDown() override {
        GizmoViewTest::TearDown();
        setMeshBuildThreads(0);
        setPartTextureCache(nullptr);
    }

    struct Drawn {
        QImage frame;
        std::size_t outlined = 0;
    };
    Drawn open(const std::vector<ObjectRecord>& records, int threads) {
        setMeshBuildThreads(threads);
        stores->objects.restoreSnapshot(records, {});
        settle();
        return {scene().captureFrame(), scene().outlineRenderer()->size()};
    }
};

TEST_F(MeshBuildPoolViewTest, AnOpenedDesignIsDrawnAsTheSerialBuildDrawsIt) {
    const std::vector<ObjectRecord> records =
        test::mixedDesignRecords(3 * test::MIXED_DESIGN_KINDS);
    open(records, 1);  // first uses: textures, fonts
    const Drawn serial = open(records, 1);
    const Drawn pooled = open(records, 8);
    ASSERT_FALSE(serial.frame.isNull());
    EXPECT_GT(serial.outlined, records.size() / 3);
    EXPECT_EQ(pooled.outlined, serial.outlined);
    EXPECT_TRUE(pooled.frame == serial.frame);
}

}  // namespace
}  // namespace tevro::scene
