// World bounds of subtrees.
#include "app/render/WorldBounds.h"

#include "app/render/Drawable.h"

namespace tevro::render {

// Gathers bounds from the node tree: worldBox() recurses through the children and unites the
// transformed boxes, so a node without geometry still passes on its descendants' boxes, while
// worldBoundingSphere() looks at one node alone.
Box3 worldBox(const Node& node) {
    Box3 box;
    if (node.isDrawable()) {
        const auto& d = static_cast<const Drawable&>(node);
        if (d.geometry) {
            box.unite(d.geometry->boundingBox().transformed(node.worldMatrix()));
        }
    }
    for (const auto& c : node.children()) {
        box.unite(worldBox(*c));
    }
    return box;
}

Sphere worldBoundingSphere(const Node& node) {
    if (!node.isDrawable()) {
        return {};
    }
    return static_cast<const Drawable&>(node).worldSphere();
}

}  // namespace tevro::render
