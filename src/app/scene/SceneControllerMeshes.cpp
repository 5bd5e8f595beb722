// The scene controller as the stores' sink: meshes registered, replaced and
// dropped through the mesh registry, each change waking the render loop.
#include "app/scene/SceneController.h"

#include <exception>

#include "app/render/OutlineRenderer.h"
#include "app/scene/meshBuildPool.h"
#include "core/model/BaseModel.h"

namespace tevro::scene {

// The mesh is moved into the registry, so the caller's object must not be used afterwards.
void SceneController::addMesh(const std::string& id, SceneObject mesh, BaseModel& model) {
    requestRender();
    _meshes.add(id, std::move(mesh), model);
}

// Builds the meshes together, then registers them one by one in the order of the models. Small
// batches, or a pool of one thread, take the base class's way instead.
void SceneController::addMeshes(const std::vector<BaseModel*>& models) {
    if (models.size() < PARALLEL_MESH_BUILD_MIN || meshBuildThreads() <= 1) {
        SceneSink::addMeshes(models);
        return;
    }
    // The threshold is read once before the build, so the builders receive a plain value and not
    // the renderer. It stays empty when there is no outline renderer.
    std::optional<float> outlineThreshold;
    if (_outlineRenderer) {
        outlineThreshold = _outlineRenderer->thresholdAngle();
    }
    std::vector<BuiltMesh> built = buildMeshes(models, outlineThreshold);
    // As the serial way: the meshes before a failed build are registered, then it throws.
    for (std::size_t i = 0; i < models.size(); ++i) {
        // With three models of which the second fails, the first is registered, the exception
        // leaves here, and the third is not added.
        if (built[i].error) {
            std::rethrow_exception(built[i].error);
        }
        requestRender();
        _meshes.add(models[i]->id(), std::move(built[i].mesh), *models[i],
                    std::move(built[i].outlineEdges), built[i].outlineSource);
    }
}

void SceneController::removeMesh(const std::string& id) {
    requestRender();
    _meshes.remove(id);
}

// Even this lookup wakes the render loop, because the returned pointer is mutable and the caller
// may change the mesh through it.
SceneObject* SceneController::getMesh(const std::string& id) {
    requestRender();
    return _meshes.mesh(id);
}

void SceneController::rebuildMesh(const std::string& id) {
    requestRender();
    _meshes.rebuild(id);
}

void SceneController::notifyModelReplaced(const std::string& id, BaseModel& model) {
    requestRender();
    _meshes.notifyModelReplaced(id, model);
}

void SceneController::syncDrawModeForMesh(const std::string& id, BaseModel& model) {
    requestRender();
    _meshes.syncDrawModeFor(id, model);
}

void SceneController::refreshOutlineFor(const std::string& id) {
    requestRender();
    _meshes.refreshOutlineFor(id);
}

void SceneController::applyAllObjectVisibilities() {
    requestRender();
    _meshes.applyAllVisibilities();
}

void SceneController::addMeshWithoutModel(const std::string& id, SceneObject mesh) {
    requestRender();
    _meshes.addWithoutModel(id, std::move(mesh));
}

void SceneController::applyObjectVisibility(const std::string& id) {
    requestRender();
    _meshes.applyVisibility(id);
}

void SceneController::syncFolderTintForModel(BaseModel& model) {
    requestRender();
    _meshes.syncFolderTint(model);
}

void SceneController::rebuildAllMeshes() {
    requestRender();
    _meshes.rebuildAll();
}

// The only update here that goes to the label manager and not to the mesh registry.
void SceneController::refreshPartsLabel(const std::string& id) {
    requestRender();
    _partsLabelManager.refreshLabel(id);
}

// As with getMesh, the node handed out can be changed by the caller, so a frame is requested in
// advance.
render::Node* SceneController::getRenderNode(const std::string& id) {
    requestRender();
    return _meshes.renderNode(id);
}

}  // namespace tevro::scene
