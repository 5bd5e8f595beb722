// The registry's frame sync looks only at the meshes that may have changed:
// those its models touched, those handed out to be changed, re-posed, re-laid
// out or redrawn in another mode; a frame in which nothing changed looks at none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/Scene.h"
#include "app/scene/MeshRegistry.h"
#include "app/scene/PartsLabelManager.h"
#include "core/base/LocalStorage.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "support/core/mixedDesign.h"

namespace tevro::scene {
namespace {

// The stores drive the registry as they drive the view.
class RegistrySink : public SceneSink {
  public:
    explicit RegistrySink(MeshRegistry& meshes) : _meshes(meshes) {}
    void addMesh(const std::string& id, SceneObject mesh, BaseModel& model) override {
        _meshes.add(id, std::move(mesh), model);
    }
    void removeMesh(const std::string& id) override { _meshes.remove(id); }
    SceneObject* getMesh(const std::string& id) override { return _meshes.mesh(id); }
    void rebuildMesh(const std::string& id) override { _meshes.rebuild(id); }
    void notifyModelReplaced(const std::string& id, BaseModel& model) override {
        _meshes.notifyModelReplaced(id, model);
    }
    void syncDrawModeForMesh(const std::string& id, BaseModel& model) override {
        _meshes.syncDrawModeFor(id, model);
    }
    void refreshOutlineFor(const std::string& id) override { _meshes.refreshOutlineFor(id); }
    void applyAllObjectVisibilities() override { _meshes.applyAllVisibilities(); }
    Vec3 orbitTarget() const override { return {}; }
    void playSfx(const std::string&) override {}

  private:
    MeshRegistry& _meshes;
};

class MeshRegistrySyncTest : public ::testing::Test {
  public:  // the cases' changes reach in
    static constexpr int PARTS = 2 * test::MIXED_DESIGN_KINDS;

    void SetUp() override {
        stores.objects = &design.objects;
        stores.editor = &design.editor;
        stores.layers = &design.layers;
        design.objects.restoreSnapshot(test::mixedDesignRecords(PARTS), {});
        meshes.syncAll();
    }
    BaseModel& model(int i) { return *design.objects.objects()[std::size_t(i)]; }
    std::string id(int i) { return model(i).id(); }

    render::Scene scene;
    PartsLabelManager labels;
    SceneStores stores;
    MeshRegistry meshes{scene, labels, stores};
    RegistrySink sink{meshes};
    LocalStorage storage;
    DesignStores design{storage, sink};
};

TEST_F(MeshRegistrySyncTest, EachChangeMakesTheNextSyncLookAtItsMeshesAlone) {
    struct Case {
        const char* name;
        std::function<void(MeshRegistrySyncTest&)> change;
        std::size_t visits;
    };
    const std::vector<Case> cases = {
        {"nothing", [](MeshRegistrySyncTest&) {}, 0},
        {"a model hovered", [](MeshRegistrySyncTest& t) { t.model(3).setHovered(true); }, 1},
        {"a mesh handed out", [](MeshRegistrySyncTest& t) { t.meshes.mesh(t.id(5)); }, 1},
        {"a model's mesh handed out", [](MeshRegistrySyncTest& t) { t.model(6).getMesh(); }, 1},
        {"two selected",
         [](MeshRegistrySyncTest& t) {
             t.meshes.applySelection({t.id(1), t.id(2)}, t.id(1));
         },
         2},
        {"one visibility", [](MeshRegistrySyncTest& t) { t.meshes.applyVisibility(t.id(7)); }, 1},
        {"every visibility", [](MeshRegistrySyncTest& t) { t.meshes.applyAllVisibilities(); },
         PARTS},
        {"the draw mode", [](MeshRegistrySyncTest& t) { t.meshes.setDrawMode(DrawMode::FaceOnly); },
         PARTS},
        {"all handed out", [](MeshRegistrySyncTest& t) { t.meshes.lastInOrder(); }, PARTS},
    };
    for (const Case& c : cases) {
        c.change(*this);
        meshes.syncAll();
        EXPECT_EQ(meshes.lastSyncVisits(), c.visits) << c.name;
        meshes.syncAll();
        EXPECT_EQ(meshes.lastSyncVisits(), 0u) << c.name << ", then nothing";
    }
}

TEST_F(MeshRegistrySyncTest, AChangeThroughTheModelsMeshReachesTheRenderersCopy) {
    model(4).getMesh()->position = {1, 2, 3};
    model(8).setHovered(true);
    EXPECT_TRUE(meshes.syncAll());
    EXPECT_EQ(meshes.lastRenderNode(id(4))->position, QVector3D(1, 2, 3));
    EXPECT_FALSE(meshes.syncAll());
}

// A mesh dropped while it waited for the next sync must not be looked at.
TEST_F(MeshRegistrySyncTest, AMeshRemovedWhileWaitingIsNotSynced) {
    const std::string gone = id(9);
    meshes.mesh(gone);
    design.objects.restoreSnapshot({}, {});
    meshes.syncAll();
    EXPECT_EQ(meshes.lastSyncVisits(), 0u);
    EXPECT_EQ(meshes.mesh(gone), nullptr);
}

}  // namespace
}  // namespace tevro::scene
