// STL, binary (little-endian, as the format has it) and ASCII.
#include "core/base/numberFormat.h"
#include "core/motion/byteOrder.h"
#include "core/motion/fileVertices.h"
#include "core/motion/modelWriters.h"

#include <cstdio>
#include <cstring>

namespace tevro {

namespace {

// Takes a vertex number, not a float offset: vertex 2 reads floats 6, 7 and 8.
Vec3 corner(const std::vector<float>& p, std::uint32_t v) {
    return {p[v * 3], p[v * 3 + 1], p[v * 3 + 2]};
}

void appendAsciiNumber(std::string& out, double value) {
    out += ' ';
    out += formatGeneral(value, 6);
}

}  // namespace

std::string writeStl(const ExportScene& scene, bool binary, const ExportProgress& progress) {
    const Affine3 root = scene.rootMatrix();
    const std::size_t total = scene.meshTotal();
    std::string out;
    if (binary) {
        out.assign(80, '\0');
        // Binary readers ignore this text, but it must not begin with "solid", which marks an
        // ASCII file. Only 20 of the 80 bytes are filled and the rest stay zero, without a
        // terminator being copied.
        const char header[] = "Tevrona 4 binary STL";
        std::memcpy(out.data(), header, sizeof header - 1);
        bytes::putLe32(out, std::uint32_t(scene.triangleTotal()));
        // 80 header bytes plus 4 for the count, then 50 per triangle, so 100 triangles take 5084
        // bytes.
        out.reserve(84 + scene.triangleTotal() * 50);
    } else {
        out = "solid exported\n";
    }
    std::size_t done = 0;
    for (const ExportNode& node : scene.nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            const std::vector<float> p = fileVertices::positions(mesh.geometry, root);
            for (const auto& t : fileVertices::triangles(mesh.geometry)) {
                const Vec3 a = corner(p, t[0]), b = corner(p, t[1]), c = corner(p, t[2]);
                // The facet normal comes from the transformed corners by the right-hand rule, not
                // from the mesh's own normals, so it fits the positions in the file and depends on
                // their winding.
                const Vec3 n = normalized(cross(b - a, c - a));
                // Normal first, then the corners, which is the order of a binary record: 12 floats
                // make 48 bytes, and the 2 zero bytes after them complete the 50.
                const Vec3 values[4] = {n, a, b, c};
                if (binary) {
                    for (const Vec3& v : values) {
                        bytes::putLeFloat(out, float(v.x));
                        bytes::putLeFloat(out, float(v.y));
                        bytes::putLeFloat(out, float(v.z));
                    }
                    out.append(2, '\0');
                    continue;
                }
                out += "  facet normal";
                appendAsciiNumber(out, n.x);
                appendAsciiNumber(out, n.y);
                appendAsciiNumber(out, n.z);
                out += "\n    outer loop\n";
                // Starts at 1 because entry 0 is the normal, already written on the facet line.
                for (int i = 1; i < 4; ++i) {
                    out += "      vertex";
                    appendAsciiNumber(out, values[i].x);
                    appendAsciiNumber(out, values[i].y);
                    appendAsciiNumber(out, values[i].z);
                    out += "\n";
                }
                out += "    endloop\n  endfacet\n";
            }
            if (progress) {
                progress(++done, total);
            }
        }
    }
    if (!binary) {
        out += "endsolid exported\n";
    }
    return out;
}

}  // namespace tevro
