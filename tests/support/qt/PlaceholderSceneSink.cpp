// Meshes are owned and bound to their models, nothing is drawn.
#include "support/qt/PlaceholderSceneSink.h"

#include "core/model/BaseModel.h"

namespace tevro {

void PlaceholderSceneSink::addMesh(const std::string& id, SceneObject mesh, BaseModel& model) {
    auto& slot = _meshes[id];
    slot = std::make_unique<SceneObject>(std::move(mesh));
    model.attachMesh(slot.get());
}

SceneObject* PlaceholderSceneSink::getMesh(const std::string& id) {
    auto it = _meshes.find(id);
    return it == _meshes.end() ? nullptr : it->second.get();
}

}  // namespace tevro
