/*
 * Finds the mesh trees whose bounding spheres, seen from above, come near a floor point. Each
 * query first compares the registry's two counters with those of the last build. When either
 * differs, the world spheres of the registered trees are flattened into one array, and each tree
 * keeps the half-open range of its own entries. The query then scans only those ranges.
 */
#include "app/scene/WalkGroundCandidates.h"

#include "app/render/Bounds.h"
#include "app/render/Drawable.h"
#include "app/render/Geometry.h"

namespace tevro::scene {

std::vector<WalkGroundCandidates::Near> WalkGroundCandidates::near(MeshRegistry& meshes, float x,
                                                                   float z, float reach,
                                                                   float top) {
    rebuildIfStale(meshes);
    std::vector<Near> out;
    for (const Tree& tree : _trees) {
        for (std::size_t i = tree.first; i < tree.end; ++i) {
            const Footprint& f = _footprints[i];
            const float dx = f.x - x;
            const float dz = f.z - z;
            // Squares are compared to spare the root: radius 2 with reach 0.5 accepts a centre up
            // to 2.5 away, as 6.25 <= 6.25.
            const float r = f.radius + reach;
            if (dx * dx + dz * dz <= r * r && f.bottom <= top) {
                // The result's id refers to the string held in `_trees`, so it must not be used
                // after the next rebuild.
                out.push_back({tree.id, tree.node});
                // One matching sphere is enough; going on could list the tree twice.
                break;
            }
        }
    }
    return out;
}

void WalkGroundCandidates::rebuildIfStale(MeshRegistry& meshes) {
    if (_built && _membership == meshes.membership() && _changes == meshes.changes()) {
        return;
    }
    _trees.clear();
    _footprints.clear();
    for (const MeshRegistry::Registered& r : meshes.lastInOrder()) {
        if (!r.node) {
            continue;
        }
        // The spheres must stand where the copies' poses put them now, drawn or not.
        r.node->updateWorldMatrix(false, true);
        const std::size_t first = _footprints.size();
        addFootprints(*r.node);
        // A tree that added no sphere gets no entry.
        if (_footprints.size() > first) {
            _trees.push_back({r.id, r.node, first, _footprints.size()});
        }
    }
    _built = true;
    _membership = meshes.membership();
    _changes = meshes.changes();
}

void WalkGroundCandidates::addFootprints(const render::Node& node) {
    if (node.kind() == render::NodeKind::Mesh && node.isDrawable()) {
        const auto& mesh = static_cast<const render::Drawable&>(node);
        if (mesh.geometry) {
            const render::Sphere s =
                mesh.geometry->boundingSphere().transformed(mesh.worldMatrix());
            if (!s.isEmpty()) {
                // The last value is the sphere's lowest height: a centre at y 3 with radius 1
                // gives 2.
                _footprints.push_back(
                    {s.center.x(), s.center.z(), s.radius, s.center.y() - s.radius});
            }
        }
    }
    for (const auto& child : node.children()) {
        addFootprints(*child);
    }
}

}  // namespace tevro::scene
