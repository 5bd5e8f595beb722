/*
 * Changes the live scene for a print drawing and records how to undo each change. Decorations are
 * hidden first, then the folders asked for are applied, then annotations are laid out for the
 * print camera and those seen edge-on are hidden. The undo steps share one stack that is run from
 * the last change to the first, so each step finds the scene as it was just after its own change.
 * The bounds of the visible objects are measured here as well, from the nodes' current visibility.
 */
#include "app/cutlist/printScene.h"

#include <cmath>

#include "app/render/Camera.h"
#include "app/render/Node.h"
#include "app/render/Scene.h"
#include "app/render/WorldBounds.h"
#include "app/scene/SceneController.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"

namespace tevro {
namespace {

// A cosine of 0.01 is an angle of about 89.4 degrees, so a plane counts as edge-on within roughly
// 0.6 degrees of the line of sight.
constexpr float EDGE_ON_COS = 0.01f;
const QVector3D WHITE(1, 1, 1);

bool isFlatAnnotation(const SceneObject& mesh) {
    return mesh.tags.hasRole("isDimension") || mesh.tags.hasRole("isProtractor") ||
           mesh.tags.hasRole("isPicture") || mesh.tags.hasRole("isTextBoard");
}

// The undo step holds a reference, so the node must still exist when the scene is restored.
void hideNode(PrintSceneRestore& restore, render::Node& node) {
    node.visible = false;
    restore.add([&node] { node.visible = true; });
}

// Through the object's own mesh: the renderer's node follows it at every sync.
void hideObjectMesh(PrintSceneRestore& restore, scene::SceneController& controller,
                    const std::string& id) {
    // The id is copied and the mesh looked up again at restore, so an object removed in between is
    // simply passed over.
    const auto setVisible = [&controller, id](bool visible) {
        if (SceneObject* mesh = controller.getMesh(id)) {
            mesh->visible = visible;
            controller.getRenderNode(id);
        }
    };
    setVisible(false);
    restore.add([setVisible] { setVisible(true); });
}

void hideDecorations(PrintSceneRestore& restore, scene::SceneController& controller) {
    render::Scene& scene = controller.getScene();
    const std::optional<QVector3D> background = scene.background;
    scene.background = WHITE;
    restore.add([&scene, background] { scene.background = background; });
    render::Node* grid = &controller.floorGridNode();
    for (const auto& child : scene.children()) {
        const bool decoration = child->tags.isFloorDecoration || child.get() == grid ||
                                child->kind() == render::NodeKind::LineSegments;
        // Nodes that are already hidden are left out; otherwise the undo step would show something
        // that was hidden before printing.
        if (child->visible && decoration) {
            hideNode(restore, *child);
        }
    }
}

void applyFolderVisibility(PrintSceneRestore& restore, const PrintSceneAccess& access,
                           const std::vector<int>& ids) {
    // Read before the new ids are applied, as this list is what the undo step puts back.
    const std::vector<int> before = access.layers.getVisibleLayerIds();
    access.layers.applyVisibleLayerIds(ids);
    access.scene.applyAllObjectVisibilities();
    // Taken as separate references so that the undo step does not depend on the access parameter
    // still being there.
    LayerStore& layers = access.layers;
    scene::SceneController& controller = access.scene;
    restore.add([&layers, &controller, before] {
        layers.applyVisibleLayerIds(before);
        controller.applyAllObjectVisibilities();
    });
}

void hideEdgeOnAnnotations(PrintSceneRestore& restore, scene::SceneController& controller,
                           render::Camera& camera) {
    // The direction below is read from the world matrix, which may be behind the camera's latest
    // move.
    camera.updateWorldMatrix();
    const QVector3D look = camera.worldDirection();
    for (const std::string& id : controller.registeredIds()) {
        const SceneObject* mesh = controller.getMesh(id);
        if (!mesh || !isFlatAnnotation(*mesh)) {
            continue;
        }
        render::Node* node = controller.getRenderNode(id);
        // Annotations hidden by their folder or otherwise are skipped, so that restoring does not
        // turn them on.
        if (!node || !node->visible) {
            continue;
        }
        node->updateWorldMatrix(true, false);
        const QMatrix4x4& world = node->worldMatrix();
        // The local Y axis is the normal of a flat annotation. It is mapped as a direction,
        // without the translation that the position on the next line needs.
        const QVector3D up = world.mapVector(QVector3D(0, 1, 0));
        const QVector3D at = world.map(QVector3D(0, 0, 0));
        // With perspective the line of sight differs per annotation, so it runs from the camera to
        // the annotation's origin; a parallel camera sees everything along one direction.
        const QVector3D view = camera.isPerspective() ? at - camera.position : look;
        if (isSeenEdgeOn(up, view)) {
            hideObjectMesh(restore, controller, id);
        }
    }
}

}  // namespace

void PrintSceneRestore::restore() {
    while (!_undo.empty()) {
        std::function<void()> undo = std::move(_undo.back());
        // Taken off the stack before it runs, so each step runs once and a second restore finds
        // nothing to do.
        _undo.pop_back();
        undo();
    }
}

bool isSeenEdgeOn(const QVector3D& up, const QVector3D& view) {
    // A zero vector normalizes to zero and its dot product would be 0, which would wrongly read as
    // edge-on.
    if (up.isNull() || view.isNull()) {
        return false;
    }
    // With up (0, 1, 0), a view along (1, 0, 0) gives 0 and is edge-on, while looking straight
    // down gives -1, whose absolute value 1 is not.
    return std::abs(QVector3D::dotProduct(up.normalized(), view.normalized())) <= EDGE_ON_COS;
}

PrintSceneRestore preparePrintScene(const PrintSceneAccess& access,
                                    const std::optional<std::vector<int>>& visibleLayerIds,
                                    render::Camera* camera, QSize size,
                                    PrintSceneOptions options) {
    PrintSceneRestore restore;
    if (options.hideDecorations) {
        hideDecorations(restore, access.scene);
    }
    // Comes before the annotation work below, which skips what the folders have hidden.
    if (visibleLayerIds) {
        applyFolderVisibility(restore, access, *visibleLayerIds);
    }
    if (camera) {
        scene::SceneController& controller = access.scene;
        // The size is at least one pixel each way, so an empty view cannot give a zero width or
        // height.
        controller.applySceneStateForRender(*camera, std::max(1, size.width()),
                                            std::max(1, size.height()));
        // The live view lays its annotations out again for its own camera.
        restore.add([&controller] { controller.applyAnnotationPass(); });
        hideEdgeOnAnnotations(restore, controller, *camera);
    }
    return restore;
}

PrintBounds visibleObjectsBounds(const PrintSceneAccess& access) {
    render::Box3 box;
    for (const auto& model : access.objects.objects()) {
        render::Node* node = access.scene.getRenderNode(model->id());
        if (!node || !node->visible) {
            continue;
        }
        // Parents and children are both brought up to date, because the box is measured in world
        // space over the node's whole subtree.
        node->updateWorldMatrix(true, true);
        box.unite(render::worldBox(*node));
    }
    const auto finite = [](const QVector3D& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    };
    // With nothing visible, or a coordinate that is infinite or not a number, the default bounds
    // are returned, so one broken object cannot pass such numbers on to the caller.
    if (box.isEmpty() || !finite(box.min) || !finite(box.max)) {
        return {};
    }
    return {{box.min.x(), box.min.y(), box.min.z()}, {box.max.x(), box.max.y(), box.max.z()}};
}

}  // namespace tevro
