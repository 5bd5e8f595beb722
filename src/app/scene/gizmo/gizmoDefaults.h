// What the gizmo session's files share: the size a mesh is taken
// at and which tools turn the gizmo into a move or rotate handle.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/model/EditorStore.h"
#include "core/records/ValueRecords.h"

namespace tevro::scene {

inline constexpr Vec3 GIZMO_DEFAULT_OBJECT_SIZE{0.1, 0.1, 0.1};

inline Vec3 sizeOf(const SceneObject& mesh) {
    return mesh.tags.objectSize.value_or(GIZMO_DEFAULT_OBJECT_SIZE);
}

inline bool isMoveOrRotate(ToolMode tool) {
    return tool == ToolMode::Move || tool == ToolMode::Rotate;
}

}  // namespace tevro::scene
