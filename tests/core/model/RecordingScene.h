// A stand-in for the 3D view: owns the meshes the stores hand over, binds them
// to their models, and records which meshes were built and dropped.
#pragma once

#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "core/model/SceneSink.h"
#include "core/records/writeObjectRecord.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tevro {

class RecordingScene : public SceneSink {
  public:
    struct Entry {
        std::unique_ptr<SceneObject> mesh;
        BaseModel* model = nullptr;
    };

    void addMesh(const std::string& id, SceneObject mesh, BaseModel& model) override {
        if (meshes.count(id) > 0) {
            faults.push_back("mesh added twice: " + id);
        }
        Entry& entry = meshes[id];
        entry.mesh = std::make_unique<SceneObject>(std::move(mesh));
        entry.model = &model;
        model.attachMesh(entry.mesh.get());
        calls.push_back("add " + id);
    }
    void removeMesh(const std::string& id) override {
        if (meshes.erase(id) > 0) {
            calls.push_back("remove " + id);
        }
    }
    SceneObject* getMesh(const std::string& id) override {
        const auto it = meshes.find(id);
        return it == meshes.end() ? nullptr : it->second.mesh.get();
    }
    void rebuildMesh(const std::string& id) override { calls.push_back("rebuild " + id); }
    void notifyModelReplaced(const std::string& id, BaseModel& model) override {
        const auto it = meshes.find(id);
        if (it != meshes.end()) {
            it->second.model = &model;
        }
    }
    void syncDrawModeForMesh(const std::string&, BaseModel&) override {}
    void refreshOutlineFor(const std::string& id) override { calls.push_back("outline " + id); }
    void applyAllObjectVisibilities() override { ++visibilityPasses; }
    Vec3 orbitTarget() const override { return target; }
    void playSfx(const std::string& name) override { sounds.push_back(name); }
    void updateTransformMode() override { ++transformModeUpdates; }
    void refreshManipulatorPosition() override { ++manipulatorRefreshes; }
    void cameraShake() override { ++shakes; }
    // Runs at once through the middle to the end, unless held for the test to run.
    void animate(int durationMs, Easing easing, std::function<void(double)> onFrame,
                 std::function<void()> onDone) override {
        animations.push_back({durationMs, easing});
        if (holdAnimations) {
            held.push_back({std::move(onFrame), std::move(onDone)});
            return;
        }
        onFrame(0.5);
        onFrame(1);
        onDone();
    }
    // Plays the oldest held animation to its end.
    void finishHeld() {
        auto [frame, done] = std::move(held.front());
        held.erase(held.begin());
        frame(1);
        done();
    }

    // The calls since the last look, then forgotten.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    // Every object has exactly one mesh, bound to the store's model of it.
    std::string mismatchWith(const ObjectStore& store) const {
        std::set<std::string> ids;
        for (const auto& model : store.objects()) {
            ids.insert(model->id());
            const auto it = meshes.find(model->id());
            if (it == meshes.end()) {
                return "no mesh for " + model->id();
            }
            if (it->second.model != model.get()) {
                return "mesh of " + model->id() + " bound to another model";
            }
        }
        if (ids.size() != meshes.size()) {
            return "meshes without objects";
        }
        return faults.empty() ? std::string() : faults.front();
    }

    std::map<std::string, Entry> meshes;
    std::vector<std::string> calls;
    std::vector<std::string> sounds;
    std::vector<std::string> faults;
    int visibilityPasses = 0;
    Vec3 target;
    int transformModeUpdates = 0;
    int manipulatorRefreshes = 0;
    int shakes = 0;
    std::vector<std::pair<int, Easing>> animations;
    bool holdAnimations = false;
    std::vector<std::pair<std::function<void(double)>, std::function<void()>>> held;
};

// The document as undo must restore it: every record as written, the folders
// and the selection.
inline std::string documentText(const DesignStores& stores) {
    Json doc{{"objects", Json::array()}, {"layers", Json::array()}, {"selection", Json::array()}};
    for (const auto& model : stores.objects.objects()) {
        doc["objects"].push_back(writeObjectRecord(model->toPlain()));
    }
    for (const auto& layer : stores.layers.state().layers) {
        doc["layers"].push_back(writeLayerRecord(layer));
    }
    for (const auto& id : stores.editor.state().selectedObjectIds) {
        doc["selection"].push_back(id);
    }
    return doc.dump();
}

}  // namespace tevro
