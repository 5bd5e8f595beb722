// How the view's draw modes act on one object's scene object: faces hidden
// through their materials (so child edge lines stay), edge lines shown, hidden
// or drawn over everything, and a whole screw drawn on top.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/model/EditorStore.h"
#include "core/records/ObjectType.h"

namespace tevro::scene {

// Render order of edge lines drawn over the faces.
inline constexpr int ON_TOP_RENDER_ORDER = 10;

struct DrawModeFlags {
    bool faces = true;
    bool edges = true;
    bool onTop = false;
};
DrawModeFlags drawModeFlags(DrawMode mode);

// The twelve body types: every solid part type but the screw.
bool isSolidBodyType(ObjectType type);

// Lines that carry a style of their own (baseEdgeColor) keep their order.
void setEdgeLineOnTop(SceneObject& line, bool onTop);
// Every object below the root (not the root itself).
void setSubtreeOnTop(SceneObject& root, bool onTop);
void applyFaceEdgeVisibility(SceneObject& mesh, bool faces, bool edges, bool onTop);

}  // namespace tevro::scene
