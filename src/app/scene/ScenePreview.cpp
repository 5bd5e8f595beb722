/*
 * Turns an object record into a model and core mesh, and shows that mesh through render nodes kept
 * by a mirror. Construction only builds the mesh; sync marks it, updates the nodes and attaches
 * root and overlays to the parent. After a change to the mesh, resync repeats this under the same
 * parent. remove, which the destructor also calls, detaches and disposes the nodes.
 */
#include "app/scene/ScenePreview.h"

#include "app/render/Drawable.h"
#include "app/scene/sceneTexts.h"
#include "core/model/BaseModel.h"
#include "core/model/modelFromPlain.h"

namespace tevro::scene {

namespace {

void markPreviewSubtree(SceneObject& object, const std::string& role) {
    object.tags.objectId.reset();
    // sync marks the same mesh repeatedly, so an unconditional push would grow the list.
    if (!object.tags.hasRole(role)) {
        object.tags.roles.push_back(role);
    }
    for (SceneObject& child : object.children) {
        markPreviewSubtree(child, role);
    }
}

}  // namespace

void makeTranslucentPreview(SceneObject& object, double opacity, int renderOrder) {
    for (SceneMaterial& m : object.materials) {
        m.transparent = true;
        m.opacity = opacity;
        m.depthTest = false;
        m.depthWrite = false;
    }
    object.renderOrder = renderOrder;
    object.frustumCulled = false;
    for (SceneObject& child : object.children) {
        makeTranslucentPreview(child, opacity, renderOrder);
    }
    for (SceneObject& overlay : object.overlayChildren) {
        makeTranslucentPreview(overlay, opacity, renderOrder);
    }
}

ScenePreview::ScenePreview(const ObjectRecord& record, std::string_view role)
    : _model(modelFromPlain(record)), _role(role) {
    // If no model comes out of the record the mesh stays empty, and model() must not be called.
    if (_model) {
        _mesh = _model->createMesh();
    }
    markPreviewSubtree(_mesh, _role);
}

ScenePreview::~ScenePreview() {
    remove();
}

void ScenePreview::sync(render::Node& parent) {
    // In-place rebuilds write fresh ids and tags on the mesh.
    markPreviewSubtree(_mesh, _role);
    // A copy of the pointer, so the old root can still be detached after the mirror replaces it.
    const std::shared_ptr<render::Node> before = _mirror.root();
    if (_mirror.sync(_mesh) || !_mirror.root()->parent()) {
        if (before && before != _mirror.root()) {
            before->removeFromParent();
        }
        _mirror.root()->name = _role;
        parent.add(_mirror.root());
    }
    for (const std::shared_ptr<SdfText>& text : _mirror.takeUnstartedTexts()) {
        startTextLayout(*text, textFontChoice(nullptr), {});
    }
    // Overlays hang under the parent, not the root, so they are swapped separately.
    if (_overlayNodes != _mirror.overlayNodes()) {
        for (const auto& old : _overlayNodes) {
            old->removeFromParent();
        }
        _overlayNodes = _mirror.overlayNodes();
        for (const auto& overlay : _overlayNodes) {
            parent.add(overlay);
        }
    }
}

void ScenePreview::resync() {
    if (const std::shared_ptr<render::Node>& root = _mirror.root(); root && root->parent()) {
        sync(*root->parent());
    }
}

void ScenePreview::remove() {
    if (const std::shared_ptr<render::Node>& root = _mirror.root()) {
        root->removeFromParent();
        render::disposeSubtree(*root);
    }
    for (const auto& overlay : _overlayNodes) {
        overlay->removeFromParent();
        render::disposeSubtree(*overlay);
    }
    _overlayNodes.clear();
    _mirror.invalidate();
}

}  // namespace tevro::scene
