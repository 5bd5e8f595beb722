// The scene sink of tests and benchmarks without a 3D view: it keeps the meshes
// the stores hand over and draws nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/model/SceneSink.h"

namespace tevro {

class PlaceholderSceneSink : public SceneSink {
  public:
    void addMesh(const std::string& id, SceneObject mesh, BaseModel& model) override;
    void removeMesh(const std::string& id) override { _meshes.erase(id); }
    SceneObject* getMesh(const std::string& id) override;
    void rebuildMesh(const std::string&) override {}
    void notifyModelReplaced(const std::string&, BaseModel&) override {}
    void syncDrawModeForMesh(const std::string&, BaseModel&) override {}
    void refreshOutlineFor(const std::string&) override {}
    void applyAllObjectVisibilities() override {}
    Vec3 orbitTarget() const override { return {}; }
    void playSfx(const std::string&) override {}

  private:
    std::map<std::string, std::unique_ptr<SceneObject>> _meshes;
};

}  // namespace tevro
