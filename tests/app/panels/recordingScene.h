// A 3D view stand-in for the property panel's tests: it keeps the meshes the
// stores hand over, binds replaced models to them, and records every rebuild,
// outline refresh and gizmo move it is asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"
#include "core/model/SceneSink.h"

namespace tevro::test {

class RecordingScene : public SceneSink {
  public:
    void addMesh(const std::string& id, SceneObject mesh, BaseModel& model) override {
        auto& slot = meshes[id];
        slot = std::make_unique<SceneObject>(std::move(mesh));
        model.attachMesh(slot.get());
    }
    void removeMesh(const std::string& id) override { meshes.erase(id); }
    SceneObject* getMesh(const std::string& id) override {
        auto it = meshes.find(id);
        return it == meshes.end() ? nullptr : it->second.get();
    }
    void rebuildMesh(const std::string& id) override { calls.push_back("rebuild " + id); }
    void notifyModelReplaced(const std::string& id, BaseModel& model) override {
        if (SceneObject* mesh = getMesh(id)) {
            model.attachMesh(mesh);
        }
    }
    void syncDrawModeForMesh(const std::string&, BaseModel&) override {}
    void refreshOutlineFor(const std::string& id) override { calls.push_back("outline " + id); }
    void refreshManipulatorPosition() override { calls.push_back("gizmo"); }
    void applyAllObjectVisibilities() override {}
    Vec3 orbitTarget() const override { return {}; }
    void playSfx(const std::string&) override {}

    std::map<std::string, std::unique_ptr<SceneObject>> meshes;
    std::vector<std::string> calls;
};

}  // namespace tevro::test
