// The part builders on several threads at once, as a design being opened
// builds them: the same meshes as one thread builds, the shared texture cache
// reading each file once and handing every thread the same pictures.
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "core/geometry/TextureCache.h"
#include "core/model/BaseModel.h"
#include "core/model/modelFromPlain.h"
#include "support/core/countingAssets.h"
#include "support/core/mixedDesign.h"
#include "support/core/sceneObjectDifference.h"

namespace tevro {
namespace {

class InstalledTextures {
  public:
    InstalledTextures() { setPartTextureCache(&cache); }
    ~InstalledTextures() { setPartTextureCache(nullptr); }
    InstalledTextures(const InstalledTextures&) = delete;
    InstalledTextures& operator=(const InstalledTextures&) = delete;

    test::CountingAssets assets;
    TextureCache cache{assets, [](const std::string&) {}};
};

TEST(ConcurrentMeshBuilds, ThreadsBuildWhatOneThreadBuildsSharingTheCachedPictures) {
    constexpr int THREADS = 8;
    const std::vector<ObjectRecord> records =
        test::mixedDesignRecords(4 * test::MIXED_DESIGN_KINDS);
    std::vector<std::unique_ptr<BaseModel>> models;
    for (const ObjectRecord& record : records) {
        models.push_back(modelFromPlain(record));
        ASSERT_TRUE(models.back()) << record.id;
    }
    for (int round = 0; round < 10; ++round) {
        InstalledTextures textures;  // empty: the threads race for each first use
        // Every thread builds every part, each starting elsewhere in the list.
        std::vector<std::vector<SceneObject>> built(THREADS);
        std::latch start(THREADS);
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t) {
            threads.emplace_back([&, t] {
                built[t].resize(models.size());
                start.arrive_and_wait();
                for (std::size_t k = 0; k < models.size(); ++k) {
                    const std::size_t i = (k + std::size_t(t) * 11) % models.size();
                    built[t][i] = models[i]->createMesh();
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const auto& [path, count] : textures.assets.reads) {
            EXPECT_EQ(count, 1) << path;
        }
        EXPECT_FALSE(textures.assets.reads.empty());
        for (std::size_t i = 0; i < models.size(); ++i) {
            const SceneObject serial = models[i]->createMesh();
            for (int t = 0; t < THREADS; ++t) {
                ASSERT_EQ(test::sceneObjectDifference(built[t][i], serial), "")
                    << records[i].id << " on thread " << t;
            }
        }
    }
}

}  // namespace
}  // namespace tevro
