// Crease corners by grouping triangle normals per rounded position.
#include "core/model/creaseSnapVertices.h"

#include "core/model/BaseModel.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace tevro {

// Finds the corners of a mesh where its faces meet at a sharp angle. The first pass files each
// usable triangle's unit normal under the rounded position of its three corners, so faces that use
// separate vertices at one point still meet. The second pass compares the normals gathered at each
// position and converts the creased ones to world space.
std::vector<Vec3> creaseSnapVertices(const SceneObject& mesh) {
    const MeshData& g = mesh.geometry;
    const std::size_t vertices = g.vertexCount();
    if (vertices < 3) {
        return {};
    }
    using Key = std::array<long long, 3>;
    struct Entry {
        Vec3 position;
        std::vector<Vec3> normals;
    };
    // The map only finds an entry's index; the vector keeps the order of first meeting, which the
    // sorted map would lose.
    std::map<Key, std::size_t> slot;
    std::vector<Entry> entries;
    auto at = [&](std::uint32_t i) {
        return Vec3{g.positions[i * 3], g.positions[i * 3 + 1], g.positions[i * 3 + 2]};
    };
    const std::size_t elements = g.elementCount();
    for (std::size_t t = 0; t < elements / 3; ++t) {
        std::array<std::uint32_t, 3> idx;
        if (!triangleAt(g, t, idx)) {
            continue;
        }
        const Vec3 a = at(idx[0]), b = at(idx[1]), c = at(idx[2]);
        const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z};
        const Vec3 v{c.x - a.x, c.y - a.y, c.z - a.z};
        Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double len2 = n.x * n.x + n.y * n.y + n.z * n.z;
        // Slivers with almost no area have no usable normal. Writing the test as a negation also
        // drops NaN.
        if (!(len2 >= 1e-20) || !std::isfinite(len2)) {
            continue;
        }
        const double len = std::sqrt(len2);
        n = {n.x / len, n.y / len, n.z / len};
        for (const Vec3& p : {a, b, c}) {
            // The x values 1.00002 and 1.00004 both round to 10000 and share an entry.
            const Key key{std::llround(p.x / 1e-4), std::llround(p.y / 1e-4),
                          std::llround(p.z / 1e-4)};
            auto [it, fresh] = slot.emplace(key, entries.size());
            if (fresh) {
                entries.push_back({p, {}});
            }
            entries[it->second].normals.push_back(n);
        }
    }
    // For unit normals a smaller dot product means a wider angle. The limit is about 0.819:
    // coplanar faces give 1 and are no crease, while a cube's right angle gives 0 and is one.
    const double creaseDot = std::cos(35 * std::numbers::pi / 180);
    std::vector<Vec3> out;
    for (const Entry& e : entries) {
        bool crease = false;
        for (std::size_t i = 0; i < e.normals.size() && !crease; ++i) {
            for (std::size_t j = i + 1; j < e.normals.size() && !crease; ++j) {
                const Vec3& p = e.normals[i];
                const Vec3& q = e.normals[j];
                crease = p.x * q.x + p.y * q.y + p.z * q.z < creaseDot;
            }
        }
        if (crease) {
            out.push_back(meshLocalToWorld(mesh, e.position));
        }
    }
    return out;
}

}  // namespace tevro
