// In-place part replacement shared by dimensions and protractors.
#include "core/model/AnnotationModel.h"

namespace tevro {

// Swaps an annotation's parts inside the existing mesh object, so a pointer to that object stays
// valid, and shows or hides a child found by role, doing nothing when none has it.
void AnnotationModel::showRole(SceneObject& mesh, const char* role, bool visible) {
    if (SceneObject* child =
            findChild(mesh, [role](const SceneObject& c) { return c.tags.hasRole(role); })) {
        child->visible = visible;
    }
}

void AnnotationModel::replaceParts(SceneObject& mesh, SceneObject built, const Vec3& position,
                                   const RebuildOptions& options, const PartRoles& roles,
                                   const Vec3& textAnchor) {
    std::optional<SceneObject> keptText;
    std::optional<bool> selectionVisible;
    std::vector<SceneObject> others;
    for (SceneObject& child : mesh.children) {
        if (child.tags.hasRole(roles.selection)) {
            selectionVisible = child.visible;
        }
        // The first text group is moved out whole; any other child with the part role is dropped,
        // while children without that role survive.
        if (options.skipExpensive && !keptText && child.tags.hasRole(roles.textGroup)) {
            keptText = std::move(child);
        } else if (!child.tags.hasRole(roles.part)) {
            others.push_back(std::move(child));
        }
    }
    mesh.geometry = std::move(built.geometry);
    for (SceneObject& child : built.children) {
        if (keptText && child.tags.hasRole(roles.textGroup)) {
            continue;  // the kept text stands in for it
        }
        if (selectionVisible && child.tags.hasRole(roles.selection)) {
            child.visible = *selectionVisible;
        }
        others.push_back(std::move(child));
    }
    if (keptText) {
        keptText->position = textAnchor;
        others.push_back(std::move(*keptText));
    }
    // Assigned only after both loops, since the first moves children out of the old list; the old
    // parts and emptied shells are discarded here.
    mesh.children = std::move(others);
    placeRebuilt(mesh, _record.size, position);
}

}  // namespace tevro
