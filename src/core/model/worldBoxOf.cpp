// The world-space bounding box of a scene object's whole tree.
#include "core/model/worldBoxOf.h"

#include "core/records/poseMath.h"

#include <functional>
#include <vector>

namespace tevro {

namespace {

void expandByTree(BoundingBox& box, const SceneObject& node,
                  const std::function<Vec3(const Vec3&)>& parentToWorld) {
    const auto toWorld = [&](const Vec3& p) {
        return parentToWorld(localToWorld(p, node.position, node.quaternion, node.scale));
    };
    const std::vector<float>& positions = node.geometry.positions;
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
        const Vec3 p = toWorld({positions[i], positions[i + 1], positions[i + 2]});
        box.expandByPoint({p.x, p.y, p.z});
    }
    for (const SceneObject& child : node.children) {
        expandByTree(box, child, toWorld);
    }
}

}  // namespace

BoundingBox worldBoxOf(const SceneObject& mesh) {
    BoundingBox box;
    expandByTree(box, mesh, [](const Vec3& p) { return p; });
    return box;
}

}  // namespace tevro
