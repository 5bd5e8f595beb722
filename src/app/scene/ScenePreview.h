// A placement preview: a model built from a record that is not in the
// document, its core mesh and the renderer's copy of it in the scene. Previews
// are never registered, so picking, snapping and outlines pass them by.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "app/scene/MeshMirror.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"

namespace tevro {
class BaseModel;
}  // namespace tevro

namespace tevro::render {
class Node;
}  // namespace tevro::render

namespace tevro::scene {

// Every material of the subtree translucent and over everything, every node
// drawn late: a preview is a suggestion, never hidden by the parts.
void makeTranslucentPreview(SceneObject& object, double opacity, int renderOrder);

class ScenePreview {
  public:
    // The model of the record, its mesh without object ids and with `role`.
    ScenePreview(const ObjectRecord& record, std::string_view role);
    ~ScenePreview();
    ScenePreview(const ScenePreview&) = delete;
    ScenePreview& operator=(const ScenePreview&) = delete;

    BaseModel& model() { return *_model; }
    const BaseModel& model() const { return *_model; }
    SceneObject& mesh() { return _mesh; }
    // The renderer's copy (null before the first sync).
    const std::shared_ptr<render::Node>& node() const { return _mirror.root(); }

    // Brings the copy in line with the mesh, adding it (and its overlay
    // children) under `parent` the first time; starts the layout of new texts.
    void sync(render::Node& parent);
    // The same under the parent it already has; nothing before the first sync.
    void resync();
    // Takes the copy out of the scene and frees its GL resources.
    void remove();

  private:
    std::unique_ptr<BaseModel> _model;
    SceneObject _mesh;
    MeshMirror _mirror{nullptr, false};
    std::vector<std::shared_ptr<render::Node>> _overlayNodes;  // under the parent
    std::string _role;
};

}  // namespace tevro::scene
