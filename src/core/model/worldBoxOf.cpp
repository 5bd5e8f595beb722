// The world-space bounding box of a scene object's whole tree.
#include "core/model/worldBoxOf.h"

#include "core/records/poseMath.h"

#include <functional>
#include <vector>

namespace tevro {

namespace {

// Recurses with a point mapping that grows by one pose per level, so each vertex passes through
// its node's pose, then its parent's, up to the top. The lambda refers to locals of this call,
// which is enough because the recursion ends before it returns.
void expandByTree(BoundingBox& box, const SceneObject& node,
                  const std::function<Vec3(const Vec3&)>& parentToWorld) {
    const auto toWorld = [&](const Vec3& p) {
        return parentToWorld(localToWorld(p, node.position, node.quaternion, node.scale));
    };
    // Read for each node without a null check, so a node without vertices still needs a geometry
    // object.
    const std::vector<float>& positions = node.geometry->positions;
    // Testing `i + 2` skips an incomplete last triple and holds for an empty list, where
    // subtracting from the unsigned size would wrap.
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
        const Vec3 p = toWorld({positions[i], positions[i + 1], positions[i + 2]});
        box.expandByPoint({p.x, p.y, p.z});
    }
    for (const SceneObject& child : node.children) {
        expandByTree(box, child, toWorld);
    }
}

// A pose as a 3 x 4 matrix (rotation times scale, then translation), so that a
// tree's poses compose once per node rather than once per corner.
struct Affine {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // The rotation terms assume a unit quaternion; another length would distort the box.
    static Affine of(const SceneObject& node) {
        const Quat& q = node.quaternion;
        const double r[3][3] = {{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.z * q.w),
                                 2 * (q.x * q.z + q.y * q.w)},
                                {2 * (q.x * q.y + q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z),
                                 2 * (q.y * q.z - q.x * q.w)},
                                {2 * (q.x * q.z - q.y * q.w), 2 * (q.y * q.z + q.x * q.w),
                                 1 - 2 * (q.x * q.x + q.y * q.y)}};
        const double s[3] = {node.scale.x, node.scale.y, node.scale.z};
        const double t[3] = {node.position.x, node.position.y, node.position.z};
        Affine a;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Scaling the columns applies the scale before the rotation. Scale x 2 with a
                // quarter turn about z makes column 0 (0, 2, 0), so the point (1, 0, 0) lands at
                // (0, 2, 0) plus the translation.
                a.m[i][j] = r[i][j] * s[j];
            }
            a.m[i][3] = t[i];
        }
        return a;
    }
    // Applies this pose first and the parent second; swapping them gives another result.
    Affine then(const Affine& parent) const {
        Affine out;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Only the last column takes the parent's translation. A child at x = 1 under a
                // parent with scale 2 at x = 5 ends at 5 + 2 * 1 = 7.
                double v = j == 3 ? parent.m[i][3] : 0;
                for (int k = 0; k < 3; ++k) {
                    v += parent.m[i][k] * m[k][j];
                }
                out.m[i][j] = v;
            }
        }
        return out;
    }
    Vec3 map(double x, double y, double z) const {
        return {m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]};
    }
};

// Grows the box node by node and gives up at the first text. The box may then be partly filled, so
// it is meaningful only when the result is true.
bool expandByGeometryBoxes(BoundingBox& box, const SceneObject& node, const Affine* parent) {
    if (node.kind == SceneObjectKind::Text) {
        return false;
    }
    const Affine local = Affine::of(node);
    const Affine world = parent ? local.then(*parent) : local;
    // A group's own geometry is not read, but its pose still carries its children.
    if (node.kind != SceneObjectKind::Group) {
        const BoundingBox b = boundingBoxOf(node.geometry);
        if (!b.isEmpty()) {
            // The three low bits of i choose max or min per axis: i = 5 (binary 101) is max x, min
            // y, max z. All eight are needed because a rotation can make any corner the outermost.
            for (int i = 0; i < 8; ++i) {
                box.expandByPoint(world.map(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                            i & 4 ? b.max.z : b.min.z));
            }
        }
    }
    for (const SceneObject& child : node.children) {
        if (!expandByGeometryBoxes(box, child, &world)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<BoundingBox> geometryBoxesInWorld(const SceneObject& mesh) {
    BoundingBox box;
    if (!expandByGeometryBoxes(box, mesh, nullptr)) {
        return std::nullopt;
    }
    return box;
}

BoundingBox worldBoxOf(const SceneObject& mesh) {
    BoundingBox box;
    // The top node starts from the identity, so its own pose is taken as relative to the world.
    expandByTree(box, mesh, [](const Vec3& p) { return p; });
    return box;
}

}  // namespace tevro
