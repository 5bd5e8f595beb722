// The registry's frame sync looks only at the meshes that may have changed:
// those its models touched, those handed out to be changed, re-posed, re-laid
// out or redrawn in another mode; a frame in which nothing changed looks at none.
// Parts that name one mesh share the renderer's copy of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/Drawable.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Scene.h"
#include "app/scene/MeshRegistry.h"
#include "app/scene/PartsLabelManager.h"
#include "core/base/LocalStorage.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "core/records/readObjectRecord.h"
#include "support/core/mixedDesign.h"
#include "support/core/testPaths.h"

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

// One mesh named by several parts, as a design's mesh table gives them.
std::vector<ObjectRecord> partsOfOneMesh(int count) {
    const auto path = test::sourceRoot() / "core" / "records" / "data" / "records" / "polygon.json";
    const auto read = readObjectRecord(Json::parse(test::readFile(path)));
    EXPECT_TRUE(read) << read.error;
    std::vector<ObjectRecord> parts;
    for (int i = 0; i < count; ++i) {
        ObjectRecord part = *read.record;  // the lists stay shared
        part.id = "part-" + std::to_string(i);
        part.as<PolygonRecord>().noOutline = false;  // edge lines and an outline too
        parts.push_back(std::move(part));
    }
    return parts;
}

const render::Drawable& drawableOf(MeshRegistry& meshes, const std::string& id) {
    return dynamic_cast<const render::Drawable&>(*meshes.renderNode(id));
}

// Regression: every part held its own copy of the built mesh, of its edge lines
// and of its outline in the view: hundreds of megabytes for a large mesh.
TEST_F(MeshRegistrySyncTest, PartsNamingOneMeshShareOneRendererGeometryUntilOneChanges) {
    render::OutlineRenderer outline(nullptr);
    meshes.attachOutline(outline);
    design.objects.restoreSnapshot(partsOfOneMesh(4), {});
    meshes.syncAll();
    const auto& second = drawableOf(meshes, "part-1");
    ASSERT_TRUE(second.geometry);
    ASSERT_EQ(second.children().size(), 1u);  // the edge lines
    const auto edgesOf = [](const render::Drawable& part) {
        return static_cast<const render::Drawable&>(*part.children().front()).geometry;
    };
    for (const char* id : {"part-2", "part-3"}) {
        const auto& part = drawableOf(meshes, id);
        EXPECT_EQ(part.geometry, second.geometry) << id;
        EXPECT_EQ(edgesOf(part), edgesOf(second)) << id;
        ASSERT_TRUE(outline.linesOf(part)) << id;
        EXPECT_EQ(outline.linesOf(part), outline.linesOf(second)) << id;
    }

    const EditError moved = design.objects.edit("part-2", [](ObjectRecord& record) {
        record.as<PolygonRecord>().vertices.edit()[0].y += 1;
    });
    ASSERT_FALSE(moved) << *moved;
    meshes.rebuild("part-2");  // as a change of shape asks
    meshes.syncAll();
    const auto& changed = drawableOf(meshes, "part-2");
    const auto& kept = drawableOf(meshes, "part-3");
    EXPECT_NE(changed.geometry, kept.geometry);
    EXPECT_NE(changed.geometry->data().positions, kept.geometry->data().positions);
    EXPECT_EQ(kept.geometry, drawableOf(meshes, "part-1").geometry);
    EXPECT_NE(outline.linesOf(changed), outline.linesOf(kept));
    meshes.detachOutline();
}

}  // namespace
}  // namespace tevro::scene
