// Wood on parts through the models: a resize rebuilt in place keeps the
// texture set's repeat.
#include "core/geometry/TextureCache.h"
#include "core/model/BoardModel.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include "support/core/countingAssets.h"

namespace tevro {
namespace {

// Builds a board with a texture set through a local cache, then rebuilds its mesh in place at a
// larger size and checks that the six materials still carry their maps with the same repeat.
TEST(PartTextures, AResizeRebuiltInPlaceKeepsTheSetsRepeat) {
    test::CountingAssets files;
    TextureCache cache(files);
    setPartTextureCache(&cache);
    ObjectRecord record = newObjectRecord(ObjectType::Board);
    record.size = {0.6, 0.018, 1.2};
    record.textureId = 6;
    const auto model = BoardModel::fromPlain(record);
    SceneObject mesh = model->createMesh();
    // Both passes work on the same mesh, so the second rebuild starts from what the first left.
    for (bool skipExpensive : {true, false}) {
        SCOPED_TRACE(skipExpensive);
        model->rebuildMeshInPlace(mesh, {0.9, 0.018, 2.4}, {0, 0, 0}, {skipExpensive});
        ASSERT_EQ(mesh.materials.size(), 6u);
        for (const SceneMaterial& m : mesh.materials) {
            ASSERT_TRUE(m.map && m.normalMap && m.roughnessMap);
            EXPECT_EQ(m.map->repeatU, 0.5);
            EXPECT_EQ(m.roughnessMap->repeatV, 1);
        }
    }
    // The cache is a local of this test, and leaving its address registered would hand later tests
    // a dangling pointer.
    setPartTextureCache(nullptr);
}

}  // namespace
}  // namespace tevro
