// Draw modes on core scene objects.
#include "app/scene/drawModes.h"

namespace tevro::scene {

namespace {

// Marks a material only when its flag really flips, so setting the same mode again leaves the
// materials unmarked.
void setMaterialsVisible(SceneObject& object, bool visible) {
    for (SceneMaterial& m : object.materials) {
        if (m.visible != visible) {
            m.visible = visible;
            m.markUpdated();
        }
    }
}

// Being on top takes both settings: without the depth test the faces no longer hide the line, and
// the higher order sorts it after objects of order 0. Switching back restores order 0, not an
// earlier value.
void setDepthOnTop(SceneObject& object, bool onTop) {
    object.renderOrder = onTop ? ON_TOP_RENDER_ORDER : 0;
    for (SceneMaterial& m : object.materials) {
        if (m.depthTest != !onTop) {
            m.depthTest = !onTop;
            m.markUpdated();
        }
    }
}

}  // namespace

// EdgeOnly gives {false, true, false}, FaceOnly {true, false, false} and FaceAndEdgeAll {true,
// true, true}.
DrawModeFlags drawModeFlags(DrawMode mode) {
    return {mode != DrawMode::EdgeOnly, mode != DrawMode::FaceOnly,
            mode == DrawMode::FaceAndEdgeAll};
}

bool isSolidBodyType(ObjectType type) {
    return isSolidType(type) && type != ObjectType::Screw;
}

void setEdgeLineOnTop(SceneObject& line, bool onTop) {
    if (line.tags.baseEdgeColor) {
        return;
    }
    setDepthOnTop(line, onTop);
}

void setSubtreeOnTop(SceneObject& root, bool onTop) {
    for (SceneObject& child : root.children) {
        setDepthOnTop(child, onTop);
        setSubtreeOnTop(child, onTop);
    }
}

// A container carries its faces in child meshes, so those children are switched and its own
// materials stay as they are. Lines tagged isAabbEdge are left alone in both branches.
void applyFaceEdgeVisibility(SceneObject& mesh, bool faces, bool edges, bool onTop) {
    if (mesh.tags.isAabbContainer) {
        for (SceneObject& child : mesh.children) {
            if (child.tags.isEdgeLine) {
                if (!child.tags.isAabbEdge) {
                    child.visible = edges;
                    setEdgeLineOnTop(child, onTop);
                }
            } else if (child.kind == SceneObjectKind::Mesh) {
                setMaterialsVisible(child, faces);
            }
        }
        return;
    }
    setMaterialsVisible(mesh, faces);
    for (SceneObject& child : mesh.children) {
        if (child.tags.isEdgeLine && !child.tags.isAabbEdge) {
            child.visible = edges;
            setEdgeLineOnTop(child, onTop);
        }
    }
}

}  // namespace tevro::scene
