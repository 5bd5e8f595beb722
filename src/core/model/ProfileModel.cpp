// Shared behaviour of the parts drawn inside an invisible box.
#include "core/model/ProfileModel.h"

#include "core/geometry/boxGeometry.h"
#include "core/geometry/featureEdges.h"
#include "core/records/poseMath.h"

#include <algorithm>

namespace tevro {

namespace {

// True for the edges of the invisible box itself, not for the profile lines of a corrugated sheet.
bool isBoxEdgeLine(const SceneObject& child) {
    return child.tags.isEdgeLine && !child.tags.isWaveProfileEdge;
}

}  // namespace

ResizeHandleConfig ProfileModel::getResizeHandleConfig() const {
    ResizeHandleConfig config;
    if (resizesLengthOnly()) {
        // Hiding both x handles leaves length as the only dimension to drag.
        config.visibleHandles.xPlus = false;
        config.visibleHandles.xMinus = false;
    }
    return config;
}

void ProfileModel::refreshEdgeHighlight(SceneObject& mesh, bool on) {
    for (SceneObject& line : mesh.children) {
        if (!line.tags.isEdgeLine) {
            continue;
        }
        // A corrugated sheet always shows its profile.
        line.visible = on || line.tags.isWaveProfileEdge;
        // Depth test and render order stay: the lines sit inside the part.
        if (!line.materials.empty()) {
            highlightEdgeLine(line, on, false);
        }
    }
}

void ProfileModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                      const RebuildOptions&) {
    _record.size = size;
    if (type() == ObjectType::Tube) {
        // The height follows the width, so 0.05 by 0.08 becomes 0.05 by 0.05. Later steps use
        // _record.size for this reason, not the size passed in.
        _record.size.y = _record.size.x;  // round in section
    }
    _record.position = position;
    mesh.geometry = boxGeometry(_record.size);
    placeRebuilt(mesh, _record.size, position);

    // Built only after the record holds the new size and position, since createMesh takes its
    // measurements from there.
    SceneObject built = createMesh();
    const bool keep = keepsBoxEdgeLines();
    std::vector<SceneObject> children;
    if (keep) {
        const MeshData boxEdges = featureEdges(mesh.geometry, EDGE_LINE_ANGLE_DEG);
        for (SceneObject& old : mesh.children) {
            if (isBoxEdgeLine(old)) {
                // The existing line object is kept and just its geometry replaced, so its
                // visibility and highlight outlast a resize.
                old.geometry = boxEdges;
                children.push_back(std::move(old));
            }
        }
    }
    for (SceneObject& fresh : built.children) {
        // Fresh box edges are dropped when the old ones were kept, otherwise each would appear
        // twice. Without keeping, all children come from the new mesh.
        if (!(keep && isBoxEdgeLine(fresh))) {
            children.push_back(std::move(fresh));
        }
    }
    mesh.children = std::move(children);
    mesh.tags.outlineGeometry = built.tags.outlineGeometry;
}

}  // namespace tevro
