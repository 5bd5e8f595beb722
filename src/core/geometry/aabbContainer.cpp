/*
 * Wraps visible parts in a box mesh that is not drawn. finishContainedMesh runs the whole path: it
 * turns on the body's shadows, copies its geometry as the outline, puts it first among the
 * children, builds the container around them and passes that to finalizeObjectMesh.
 * containedPartMaterial supplies a surface for such parts.
 */
#include "core/geometry/aabbContainer.h"

#include "core/geometry/beamGeometry.h"
#include "core/geometry/convexGeometry.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/sceneMaterialFromPbr.h"

#include <cmath>
#include <memory>

namespace tevro {

// Each component is judged alone: (NaN, 2, infinity) becomes (0, 2, 0).
Vec3 finiteSize(const Vec3& size) {
    const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return {finite(size.x), finite(size.y), finite(size.z)};
}

SceneObject invisibleBox(const Vec3& size) {
    SceneObject box;
    box.geometry = buildConvexGeometryFromPlanes(boxFacePlanes(size, DEFAULT_CUT_ANGLES));
    SceneMaterial invisible;
    // The material is hidden, not the object, because the object holds the parts that must show.
    invisible.visible = false;
    box.materials.push_back(invisible);
    return box;
}

SceneObject makeAabbContainer(const Vec3& size, MeshData outline,
                              std::vector<SceneObject> children) {
    SceneObject box = invisibleBox(size);
    box.tags.isAabbContainer = true;
    box.tags.outlineGeometry = std::make_shared<const MeshData>(std::move(outline));
    box.children = std::move(children);
    return box;
}

SceneMaterial containedPartMaterial(const ObjectRecord& record, double roughness,
                                    double metalness) {
    // A painted surface wins outright; the roughness and metalness passed in are then ignored.
    if (std::optional<SceneMaterial> painted = paintedSurfaceMaterial(record)) {
        return *painted;
    }
    SceneMaterial m = partSurfaceMaterial(record, false);
    m.roughness = roughness;
    m.metalness = metalness;
    return m;
}

SceneObject finishContainedMesh(const ObjectRecord& record, const Vec3& size, SceneObject body,
                                std::vector<SceneObject> more) {
    body.castShadow = true;
    body.receiveShadow = true;
    // Copied before the body is moved into the list, since its geometry can't be relied on
    // afterwards.
    MeshData outline = body.geometry;
    more.insert(more.begin(), std::move(body));
    SceneObject container = makeAabbContainer(size, std::move(outline), std::move(more));
    // The move lets the caller take over the finished tree instead of copying its meshes.
    return std::move(finalizeObjectMesh(container, record));
}

}  // namespace tevro
