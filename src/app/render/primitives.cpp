// Box and plane mesh data.
#include "app/render/primitives.h"

#include <array>

namespace tevro::render {

namespace {

// One quad: its outward normal axis, and the two in-plane axes (u to the right,
// v up as seen from outside) with their signs.
struct Face {
    int normalAxis;
    float normalSign;
    int uAxis;
    float uSign;
    int vAxis;
    float vSign;
};

// In each row the u direction crossed with the v direction gives the outward normal, which makes
// the corner order below counter-clockwise from outside. For +x, u runs along -z and v along +y,
// and -z cross +y is +x. A changed sign would turn that face inside out. The row order is also the
// material index.
constexpr std::array<Face, 6> BOX_FACES = {{
    {0, 1, 2, -1, 1, 1},   // +x
    {0, -1, 2, 1, 1, 1},   // -x
    {1, 1, 0, 1, 2, -1},   // +y
    {1, -1, 0, 1, 2, 1},   // -y
    {2, 1, 0, 1, 1, 1},    // +z
    {2, -1, 0, -1, 1, 1},  // -z
}};

}  // namespace

MeshData boxMeshData(float width, float height, float depth) {
    const std::array<float, 3> half = {width / 2, height / 2, depth / 2};
    MeshData m;
    for (std::uint32_t f = 0; f < BOX_FACES.size(); ++f) {
        const Face& face = BOX_FACES[f];
        const auto base = std::uint32_t(m.vertexCount());
        for (int corner = 0; corner < 4; ++corner) {
            // Corners run (0,0), (1,0), (1,1), (0,1) in u and v.
            const float u = (corner == 1 || corner == 2) ? 1.0f : 0.0f;
            const float v = corner >= 2 ? 1.0f : 0.0f;
            std::array<float, 3> p{};
            std::array<float, 3> n{};
            p[face.normalAxis] = face.normalSign * half[face.normalAxis];
            // Maps u from 0..1 to -1..1, so a depth of 4 puts the +x face's corners at z = 2 for u
            // = 0 and z = -2 for u = 1.
            p[face.uAxis] = face.uSign * (u * 2 - 1) * half[face.uAxis];
            p[face.vAxis] = face.vSign * (v * 2 - 1) * half[face.vAxis];
            n[face.normalAxis] = face.normalSign;
            m.positions.insert(m.positions.end(), p.begin(), p.end());
            m.normals.insert(m.normals.end(), n.begin(), n.end());
            m.uvs.push_back(u);
            m.uvs.push_back(v);
        }
        // Faces share no vertices, which keeps normals and uvs separate at the box edges. Face 2
        // starts at vertex 8 and index 12.
        const auto start = std::uint32_t(m.indices.size());
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            m.indices.push_back(base + i);
        }
        m.groups.push_back(MaterialGroup{start, 6, f});
    }
    return m;
}

MeshData planeMeshData(float width, float height) {
    MeshData m;
    const float hw = width / 2, hh = height / 2;
    m.positions = {-hw, -hh, 0, hw, -hh, 0, hw, hh, 0, -hw, hh, 0};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace tevro::render
