// A whole design handed to the view at once: its meshes built on worker
// threads are the serial build's, registered and standing in the scene in the
// same order; a build that throws stops the batch where the serial way stops.
// The outline's edges of a mesh many parts share are found once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/meshBuildPool.h"
#include "core/geometry/TextureCache.h"
#include "core/model/BaseModel.h"
#include "core/model/modelFromPlain.h"
#include "core/records/readObjectRecord.h"
#include "support/core/mixedDesign.h"
#include "support/core/sceneObjectDifference.h"
#include "support/core/testPaths.h"
#include "support/qt/designScene.h"

namespace tevro::scene {
namespace {

// Builds on one thread (1) or on the pool (0) while it lives.
class BuildThreads {
  public:
    explicit BuildThreads(int threads) { setMeshBuildThreads(threads); }
    ~BuildThreads() { setMeshBuildThreads(0); }
    BuildThreads(const BuildThreads&) = delete;
    BuildThreads& operator=(const BuildThreads&) = delete;
};

// The program's textures over its embedded files, so the parts carry real pictures.
class ProgramTextures {
  public:
    ProgramTextures() { setPartTextureCache(&programTextureCache()); }
    ~ProgramTextures() { setPartTextureCache(nullptr); }
    ProgramTextures(const ProgramTextures&) = delete;
    ProgramTextures& operator=(const ProgramTextures&) = delete;
};

struct OpenedDesign {
    std::vector<std::string> ids;  // as registered
    std::vector<SceneObject> meshes;
    std::vector<std::string> sceneOrder;  // the object ids of the scene's nodes, in order
};

OpenedDesign open(const std::vector<ObjectRecord>& records, int threads) {
    const BuildThreads build(threads);
    test::DesignScene design;
    design.stores->objects.restoreSnapshot(records, {});
    OpenedDesign out;
    SceneController& view = design.scene();
    out.ids = view.registeredIds();
    for (const std::string& id : out.ids) {
        out.meshes.push_back(*view.getMesh(id));
    }
    for (const auto& node : view.getScene().children()) {
        if (!node->tags.objectId.empty()) {
            out.sceneOrder.push_back(node->tags.objectId);
        }
    }
    return out;
}

TEST(MeshBuildPool, AnOpenedDesignBuiltOnThePoolIsTheSerialBuild) {
    const ProgramTextures textures;
    const std::vector<ObjectRecord> records =
        test::mixedDesignRecords(6 * test::MIXED_DESIGN_KINDS);
    ASSERT_GE(records.size(), PARALLEL_MESH_BUILD_MIN);
    const OpenedDesign serial = open(records, 1);
    const OpenedDesign pooled = open(records, 8);
    ASSERT_EQ(serial.ids.size(), records.size());
    EXPECT_EQ(pooled.ids, serial.ids);
    EXPECT_EQ(pooled.sceneOrder, serial.sceneOrder);
    EXPECT_GE(serial.sceneOrder.size(), records.size() / 2);
    ASSERT_EQ(pooled.meshes.size(), serial.meshes.size());
    for (std::size_t i = 0; i < serial.meshes.size(); ++i) {
        EXPECT_EQ(test::sceneObjectDifference(pooled.meshes[i], serial.meshes[i]), "")
            << serial.ids[i];
    }
}

class ThrowingModel : public BaseModel {
  public:
    explicit ThrowingModel(ObjectRecord record) : BaseModel(std::move(record)) {}
    SceneObject createMesh() const override { throw std::runtime_error("no mesh"); }
};

TEST(MeshBuildPool, ABuildThatThrowsStopsTheBatchWhereTheSerialWayStops) {
    constexpr std::size_t FAILING = 40;
    std::vector<std::unique_ptr<BaseModel>> models;
    for (const ObjectRecord& record : test::mixedDesignRecords(64)) {
        if (models.size() == FAILING) {
            models.push_back(std::make_unique<ThrowingModel>(record));
        } else {
            models.push_back(modelFromPlain(record));
        }
    }
    std::vector<BaseModel*> batch;
    for (const auto& model : models) {
        batch.push_back(model.get());
    }
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        const BuildThreads build(threads);
        test::DesignScene design;
        SceneController& view = design.scene();
        EXPECT_THROW(view.addMeshes(batch), std::runtime_error);
        const std::vector<std::string> ids = view.registeredIds();
        ASSERT_EQ(ids.size(), FAILING);
        for (std::size_t i = 0; i < FAILING; ++i) {
            EXPECT_EQ(ids[i], models[i]->id());
        }
        for (const std::string& id : ids) {
            view.removeMesh(id);
        }
    }
}

TEST(MeshBuildPool, BuildsComeBackInTheModelsOrderWithTheirErrors) {
    std::vector<std::unique_ptr<BaseModel>> models;
    std::vector<BaseModel*> batch;
    for (const ObjectRecord& record : test::mixedDesignRecords(50)) {
        models.push_back(batch.size() % 7 == 3 ? std::make_unique<ThrowingModel>(record)
                                               : modelFromPlain(record));
        batch.push_back(models.back().get());
    }
    const BuildThreads build(6);
    const std::vector<BuiltMesh> built = buildMeshes(batch);
    ASSERT_EQ(built.size(), batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i % 7 == 3) {
            EXPECT_TRUE(built[i].error) << i;
        } else {
            EXPECT_FALSE(built[i].error) << i;
            EXPECT_EQ(test::sceneObjectDifference(built[i].mesh, batch[i]->createMesh()), "") << i;
        }
    }
}

// Regression: every part found the edges of the one mesh they share on the
// build threads, and all but the first were dropped for the shared lines.
TEST(MeshBuildPool, TheOutlineEdgesOfAMeshManyPartsShareAreFoundOnce) {
    const auto path = test::sourceRoot() / "core" / "records" / "data" / "records" / "polygon.json";
    const auto read = readObjectRecord(Json::parse(test::readFile(path)));
    ASSERT_TRUE(read) << read.error;
    std::vector<std::unique_ptr<BaseModel>> models;
    std::vector<BaseModel*> batch;
    for (int i = 0; i < 40; ++i) {
        ObjectRecord part = *read.record;  // the lists stay shared
        part.id = "part-" + std::to_string(i);
        part.as<PolygonRecord>().noOutline = false;
        models.push_back(modelFromPlain(part));
        batch.push_back(models.back().get());
    }
    const BuildThreads build(6);
    const std::vector<BuiltMesh> built = buildMeshes(batch, 1.0f);
    std::set<const void*> sources;
    std::size_t withEdges = 0;
    for (const BuiltMesh& part : built) {
        ASSERT_FALSE(part.error);
        const bool first = sources.insert(outlineSourceOf(part.mesh)).second;
        EXPECT_EQ(part.outlineEdges.has_value(), first);
        withEdges += part.outlineEdges ? 1 : 0;
    }
    EXPECT_EQ(withEdges, sources.size());
    EXPECT_LT(sources.size(), 3u);  // the first part's own build and the shared one
}

}  // namespace
}  // namespace tevro::scene
