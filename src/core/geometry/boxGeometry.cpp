// Box faces from their outward axis.
#include "core/geometry/boxGeometry.h"

#include <array>
#include <cmath>

namespace tevro {

MeshData boxGeometry(const Vec3& size) {
    MeshData m;
    // A size that is not a number draws nothing rather than NaN positions.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
        return m;
    }
    const std::array<double, 3> half{size.x / 2, size.y / 2, size.z / 2};
    // Per face: the normal axis and sign, then the axes of u and v with their signs.
    struct Face {
        int axis;
        double sign;
        int u;
        double uSign;
        int v;
        double vSign;
    };
    const std::array<Face, 6> faces{{{0, 1, 2, -1, 1, 1},
                                     {0, -1, 2, 1, 1, 1},
                                     {1, 1, 0, 1, 2, -1},
                                     {1, -1, 0, 1, 2, 1},
                                     {2, 1, 0, 1, 1, 1},
                                     {2, -1, 0, -1, 1, 1}}};
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        const auto base = static_cast<std::uint32_t>(m.vertexCount());
        for (int corner = 0; corner < 4; ++corner) {
            const double cu = (corner == 1 || corner == 2) ? 1 : -1;
            const double cv = corner >= 2 ? 1 : -1;
            std::array<double, 3> p{};
            std::array<float, 3> n{};
            p[static_cast<std::size_t>(face.axis)] =
                face.sign * half[static_cast<std::size_t>(face.axis)];
            p[static_cast<std::size_t>(face.u)] =
                cu * face.uSign * half[static_cast<std::size_t>(face.u)];
            p[static_cast<std::size_t>(face.v)] =
                cv * face.vSign * half[static_cast<std::size_t>(face.v)];
            n[static_cast<std::size_t>(face.axis)] = static_cast<float>(face.sign);
            for (std::size_t k = 0; k < 3; ++k) {
                m.positions.push_back(static_cast<float>(p[k]));
                m.normals.push_back(n[k]);
            }
            m.uvs.push_back(cu > 0 ? 1.0f : 0.0f);
            m.uvs.push_back(cv > 0 ? 1.0f : 0.0f);
        }
        // Counter-clockwise seen from outside: u cross v points along the normal.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        m.groups.push_back({static_cast<std::uint32_t>(f * 6), 6, static_cast<std::uint32_t>(f)});
    }
    return m;
}

}  // namespace tevro
