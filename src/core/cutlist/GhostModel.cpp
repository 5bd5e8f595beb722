// The drag ghost of the cut-list view.
#include "core/cutlist/GhostModel.h"

#include "core/cutlist/cutListPartMesh.h"
#include "core/records/poseMath.h"

#include <numbers>

namespace tevro {
namespace {

// Visits line segments at any depth below the object, but not the object itself.
void eachLineChild(SceneObject& object, const std::function<void(SceneObject&)>& fn) {
    for (SceneObject& child : object.children) {
        if (child.kind == SceneObjectKind::LineSegments) {
            fn(child);
        }
        eachLineChild(child, fn);
    }
}

}  // namespace

GhostModel::GhostModel() {
    _objectsGrp.kind = SceneObjectKind::Group;
    _objectsGrp.visible = false;
    // A quarter turn about y that sends local x to +z and local z to -x.
    _objectsGrp.quaternion = axisAngle({0, 1, 0}, -std::numbers::pi / 2);
}

// Drops the previous ghost first, so a model that gives no copy leaves the group empty and Mesh()
// null. Visibility and position stay as they were.
void GhostModel::Build(const BaseModel& model) {
    Dispose();
    _model = cutListModelAtOrigin(model);
    if (!_model) {
        return;
    }
    SceneObject mesh = _model->createMesh();
    if (_model->type() == ObjectType::Merged) {
        centreMergedMesh(mesh);
    }
    mesh.castShadow = false;
    mesh.receiveShadow = false;
    SceneMaterial shared;
    shared.color = colorFromHex(GHOST_COLOR);
    shared.transparent = true;
    shared.opacity = GHOST_OPACITY;
    // Without depth writes the translucent body does not hide things behind it that are drawn
    // later.
    shared.depthWrite = false;
    shared.roughness = 0.7;
    shared.metalness = 0;
    // Every slot gets the ghost material; a mesh without materials gets one slot, so that
    // applyMaterial has something to recolour.
    const std::size_t slots = std::max<std::size_t>(1, mesh.materials.size());
    mesh.materials.assign(slots, shared);
    eachLineChild(mesh, [](SceneObject& lines) {
        lines.visible = true;
        for (SceneMaterial& m : lines.materials) {
            m.color = colorFromHex(GHOST_EDGE_COLOR);
            m.transparent = false;
            m.opacity = 1;
            m.markUpdated();
        }
    });
    _objectsGrp.children.push_back(std::move(mesh));
    _isSnaped = false;
}

void GhostModel::SetIsSnaped(bool snapped) {
    _isSnaped = snapped;
    applyMaterial();
}

// The body only: its edges keep their dark blue.
void GhostModel::applyMaterial() {
    if (_objectsGrp.children.empty()) {
        return;
    }
    for (SceneMaterial& m : _objectsGrp.children.front().materials) {
        if (m.color) {
            m.color = colorFromHex(_isSnaped ? GHOST_SNAPPED_COLOR : GHOST_COLOR);
            m.opacity = GHOST_OPACITY;
            m.markUpdated();
        }
    }
}

// Clears the content only: the group keeps its turn, place and visibility for the next Build.
void GhostModel::Dispose() {
    _objectsGrp.children.clear();
    _model.reset();
    _isSnaped = false;
}

}  // namespace tevro
