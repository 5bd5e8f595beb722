// Drawable nodes and their factories.
#include "app/render/Drawable.h"

namespace tevro::render {

Drawable::Drawable(NodeKind kind, std::shared_ptr<Geometry> geometry,
                   std::vector<std::shared_ptr<Material>> materials)
    : Node(kind), geometry(std::move(geometry)), materials(std::move(materials)) {}

// A single material answers for every index, even one out of its range. With several, an index
// past the end gives null, as does an empty list, so callers must check the result.
Material* Drawable::materialFor(std::uint32_t materialIndex) const {
    if (materials.size() == 1) {
        return materials.front().get();
    }
    return materialIndex < materials.size() ? materials[materialIndex].get() : nullptr;
}

// The reference points into this node's cache, and a later call may overwrite the sphere behind
// it; copy it to keep the old value.
const Sphere& Drawable::worldSphere() const {
    SphereCache& c = _sphereCache;
    // `geometry` is a public pointer that may be swapped, so the key needs its id as well as its
    // version: another geometry could have the same version number. No geometry counts as 0 and 0
    // and gives an empty sphere.
    const std::uint64_t id = geometry ? geometry->id() : 0;
    const std::uint64_t version = geometry ? geometry->version() : 0;
    if (!c.valid || c.worldVersion != worldVersion() || c.geometryId != id ||
        c.geometryVersion != version) {
        c.sphere = geometry ? geometry->boundingSphere().transformed(worldMatrix()) : Sphere{};
        c.worldVersion = worldVersion();
        c.geometryId = id;
        c.geometryVersion = version;
        c.valid = true;
    }
    return c.sphere;
}

// The pointers stay set; only dispose() is called on what they point to, whether or not other
// drawables share it.
void Drawable::disposeResources() {
    if (geometry) {
        geometry->dispose();
    }
    for (auto& m : materials) {
        if (m) {
            for (auto* t : {&m->map, &m->normalMap, &m->roughnessMap, &m->emissiveMap}) {
                // Maps marked keptOnUserDispose are passed over here, even though the material
                // that uses them is disposed below.
                if (*t && !(*t)->keptOnUserDispose) {
                    (*t)->dispose();
                }
            }
            m->dispose();
        }
    }
}

std::shared_ptr<Drawable> makeMesh(std::shared_ptr<Geometry> geometry,
                                   std::vector<std::shared_ptr<Material>> materials) {
    return std::make_shared<Drawable>(NodeKind::Mesh, std::move(geometry), std::move(materials));
}

// Wraps the material in a list of one, so materialFor() returns it whatever index a group carries.
// The explicit vector type selects the overload above.
std::shared_ptr<Drawable> makeMesh(std::shared_ptr<Geometry> geometry,
                                   std::shared_ptr<Material> material) {
    return makeMesh(std::move(geometry),
                    std::vector<std::shared_ptr<Material>>{std::move(material)});
}

std::shared_ptr<Drawable> makeLineSegments(std::shared_ptr<Geometry> geometry,
                                           std::shared_ptr<Material> material) {
    return std::make_shared<Drawable>(NodeKind::LineSegments, std::move(geometry),
                                      std::vector<std::shared_ptr<Material>>{std::move(material)});
}

std::shared_ptr<Drawable> makeFatLines(std::shared_ptr<Geometry> geometry,
                                       std::shared_ptr<Material> material) {
    return std::make_shared<Drawable>(NodeKind::FatLines, std::move(geometry),
                                      std::vector<std::shared_ptr<Material>>{std::move(material)});
}

std::shared_ptr<Drawable> makePoints(std::shared_ptr<Geometry> geometry,
                                     std::shared_ptr<Material> material) {
    return std::make_shared<Drawable>(NodeKind::Points, std::move(geometry),
                                      std::vector<std::shared_ptr<Material>>{std::move(material)});
}

// Geometry or material shared by several drawables under the root gets dispose() once for each of
// them, so dispose() has to bear repeated calls.
void disposeSubtree(Node& root) {
    root.traverse([](Node& n) {
        if (n.isDrawable()) {
            // The static cast relies on isDrawable() being true for Drawable objects alone.
            static_cast<Drawable&>(n).disposeResources();
        }
    });
}

}  // namespace tevro::render
