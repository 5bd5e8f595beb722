// A node that draws geometry: triangles (a mesh), line segments (pairs of
// vertices, one pixel wide), fat line segments (pairs drawn as screen-space
// bands of the material's line width) or points. One material draws everything; several materials
// are picked per material group by the group's material index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/Bounds.h"
#include "app/render/Geometry.h"
#include "app/render/Material.h"
#include "app/render/Node.h"

namespace tevro::render {

class Drawable : public Node {
  public:
    Drawable(NodeKind kind, std::shared_ptr<Geometry> geometry,
             std::vector<std::shared_ptr<Material>> materials);

    std::shared_ptr<Geometry> geometry;
    std::vector<std::shared_ptr<Material>> materials;

    // The material of a group's index; null when there is none.
    Material* materialFor(std::uint32_t materialIndex) const;
    bool hasMaterialArray() const { return materials.size() > 1; }

    // Frees the GL side of the geometry and of every material (and their maps).
    void disposeResources();

    // The world bounding sphere, made again only when the node moved or its
    // geometry changed.
    const Sphere& worldSphere() const;

    // Where a renderer last put this node's faces of one look in a batch, so
    // that a frame that changed nothing finds the slot without a look-up. The
    // renderer checks the slot still holds them before it trusts this.
    struct BatchHint {
        const void* renderer = nullptr;
        const void* look = nullptr;
        const void* batch = nullptr;
        std::size_t slot = 0;
    };
    mutable BatchHint batchHint;

  private:
    struct SphereCache {
        bool valid = false;
        std::uint64_t worldVersion = 0;
        std::uint64_t geometryId = 0, geometryVersion = 0;
        Sphere sphere;
    };
    mutable SphereCache _sphereCache;
};

std::shared_ptr<Drawable> makeMesh(std::shared_ptr<Geometry> geometry,
                                   std::vector<std::shared_ptr<Material>> materials);
std::shared_ptr<Drawable> makeMesh(std::shared_ptr<Geometry> geometry,
                                   std::shared_ptr<Material> material);
std::shared_ptr<Drawable> makeLineSegments(std::shared_ptr<Geometry> geometry,
                                           std::shared_ptr<Material> material);
std::shared_ptr<Drawable> makeFatLines(std::shared_ptr<Geometry> geometry,
                                       std::shared_ptr<Material> material);
std::shared_ptr<Drawable> makePoints(std::shared_ptr<Geometry> geometry,
                                     std::shared_ptr<Material> material);

// Disposes the geometry and materials of every drawable under the node.
void disposeSubtree(Node& root);

}  // namespace tevro::render
