// An affine map of 3D points (a 3 x 4 matrix): the world transform of a scene
// object, composed as position * rotation * scale the way the renderer does, so
// that outlines can be taken in the frame of another object.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/records/poseMath.h"

#include <array>
#include <cmath>
#include <optional>

namespace tevro {

class Affine3 {
  public:
    // Rows of [linear | translation].
    std::array<std::array<double, 4>, 3> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

    static Affine3 fromPose(const Vec3& position, const Quat& quaternion,
                            const Vec3& scale = {1, 1, 1}) {
        Affine3 a;
        const Vec3 columns[3] = {rotate(quaternion, {scale.x, 0, 0}),
                                 rotate(quaternion, {0, scale.y, 0}),
                                 rotate(quaternion, {0, 0, scale.z})};
        for (int c = 0; c < 3; ++c) {
            a.m[0][c] = columns[c].x;
            a.m[1][c] = columns[c].y;
            a.m[2][c] = columns[c].z;
        }
        a.m[0][3] = position.x;
        a.m[1][3] = position.y;
        a.m[2][3] = position.z;
        return a;
    }

    // The object's own placement in its parent.
    static Affine3 of(const SceneObject& object) {
        return fromPose(object.position, object.quaternion, object.scale);
    }

    Vec3 apply(const Vec3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }

    // This map after `inner`: (a * b).apply(p) == a.apply(b.apply(p)).
    Affine3 operator*(const Affine3& inner) const {
        Affine3 out;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                double v = c == 3 ? m[r][3] : 0;
                for (int k = 0; k < 3; ++k) {
                    v += m[r][k] * inner.m[k][c];
                }
                out.m[r][c] = v;
            }
        }
        return out;
    }

    // Nothing for a map that flattens space (a scale of 0 on some axis).
    std::optional<Affine3> inverse() const {
        const auto& a = m;
        const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
        const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
        const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
        const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
        if (!std::isfinite(det) || std::abs(det) < 1e-300) {
            return std::nullopt;
        }
        Affine3 inv;
        auto& b = inv.m;
        b[0][0] = c00 / det;
        b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
        b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
        b[1][0] = c01 / det;
        b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
        b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
        b[2][0] = c02 / det;
        b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
        b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
        for (int r = 0; r < 3; ++r) {
            b[r][3] = -(b[r][0] * a[0][3] + b[r][1] * a[1][3] + b[r][2] * a[2][3]);
        }
        return inv;
    }
};

}  // namespace tevro
