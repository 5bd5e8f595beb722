// Oriented boxes and the separating-axis overlap test.
#include "core/geometry/orientedBox.h"

#include "core/records/poseMath.h"

#include <cmath>

namespace tevro {

// Uses the mesh's own position and rotation only; the pose of a parent is not added. Without a
// size tag the half size is 0.05 on each axis.
OrientedBox meshToObb(const SceneObject& mesh) {
    OrientedBox box;
    const Vec3 size =
        mesh.tags.objectSize.value_or(Vec3{DEFAULT_OBB_SIZE, DEFAULT_OBB_SIZE, DEFAULT_OBB_SIZE});
    box.halfSize = Vec3(size) * 0.5;
    box.center = Vec3(mesh.position);
    box.axes = {Vec3(rotate(mesh.quaternion, {1, 0, 0})), Vec3(rotate(mesh.quaternion, {0, 1, 0})),
                Vec3(rotate(mesh.quaternion, {0, 0, 1}))};
    return box;
}

// Works in a's frame and returns at the first axis that shows a gap. The axes of both boxes must
// be unit length and perpendicular, or the projected extents are wrong.
bool obbOverlaps(const OrientedBox& a, const OrientedBox& b) {
    // Keeps near-parallel edges, whose cross products are almost zero, from
    // separating boxes that overlap.
    constexpr double EPSILON = 1e-6;
    double r[3][3];
    double absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Entry r[i][j] is b's axis j along a's axis i, so rows serve a's axes and columns
            // serve b's.
            r[i][j] = dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + EPSILON;
        }
    }
    const Vec3 d = b.center - a.center;
    const double t[3] = {dot(d, a.axes[0]), dot(d, a.axes[1]), dot(d, a.axes[2])};
    const Vec3& ea = a.halfSize;
    const Vec3& eb = b.halfSize;

    for (int i = 0; i < 3; ++i) {
        const double ra = ea[i];
        const double rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // Half sizes of 0.05 each on aligned boxes reach about 0.1: centres 0.11 apart are
        // separate, 0.1 apart are not, since only a strictly greater distance counts.
        if (std::fabs(t[i]) > ra + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const double ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const double rb = eb[j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) {
            return false;
        }
    }
    // The nine edge cross products a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        // The axis is perpendicular to a_i and b_j, so only the other two half sizes of each box
        // count. It is not normalised, but both sides of the comparison scale alike. For parallel
        // edges dist is about 0 and never exceeds the EPSILON terms.
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const double ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const double rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const double dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

OrientedBox expandObb(const OrientedBox& box, double margin) {
    OrientedBox out = box;
    // The margin is added on every side, so 0.01 makes the box 0.02 longer along each axis.
    out.halfSize = box.halfSize + Vec3{margin, margin, margin};
    return out;
}

}  // namespace tevro
