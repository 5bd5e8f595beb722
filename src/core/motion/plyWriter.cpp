// PLY: vertices (with normals and uvs when every mesh has them) and triangle
// faces, as ASCII or binary big-endian.
#include "core/base/numberFormat.h"
#include "core/motion/byteOrder.h"
#include "core/motion/fileVertices.h"
#include "core/motion/modelWriters.h"

#include <cstdio>

namespace tevro {

namespace {

// What the header declares. The flags start true and one mesh without the data clears them for the
// whole file, because a PLY element has a single property list for all its vertices.
struct Layout {
    bool normals = true;
    bool uvs = true;
    std::size_t vertices = 0;
    std::size_t faces = 0;
};

// A separate pass before any vertex is written, because the flags decide what each vertex holds. A
// scene without meshes keeps both flags true but has zero faces, which writePly turns into an
// empty result.
Layout layoutOf(const ExportScene& scene) {
    Layout layout;
    for (const ExportNode& node : scene.nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            const MeshData& g = mesh.geometry;
            layout.normals = layout.normals && g.normals.size() == g.positions.size();
            layout.uvs = layout.uvs && g.uvs.size() == g.vertexCount() * 2;
            layout.vertices += g.vertexCount();
            layout.faces += g.triangleCount();
        }
    }
    return layout;
}

// The property order here must match the order in which writePly puts the values: position,
// normal, uv, then faces as a uchar count and int indices. Binary data carries no names, so a
// mismatch would shift every later value.
std::string header(const Layout& layout, bool binary) {
    std::string out = "ply\n";
    out += binary ? "format binary_big_endian 1.0\n" : "format ascii 1.0\n";
    out += "comment Tevrona 4\n";
    out += "element vertex " + std::to_string(layout.vertices) + "\n";
    out += "property float x\nproperty float y\nproperty float z\n";
    if (layout.normals) {
        out += "property float nx\nproperty float ny\nproperty float nz\n";
    }
    if (layout.uvs) {
        out += "property float s\nproperty float t\n";
    }
    out += "element face " + std::to_string(layout.faces) + "\n";
    out += "property list uchar int vertex_indices\nend_header\n";
    return out;
}

void putValue(std::string& out, float value, bool binary) {
    if (binary) {
        bytes::putBeFloat(out, value);
        return;
    }
    out += formatGeneral(value, 7);
    out += ' ';
}

// Each ASCII value leaves a space behind it, and the last one becomes the line break. At least one
// value must have been put before the call. Binary records have no separator.
void endLine(std::string& out, bool binary) {
    if (!binary) {
        out.back() = '\n';
    }
}

}  // namespace

std::string writePly(const ExportScene& scene, bool binary, const ExportProgress& progress) {
    const Layout layout = layoutOf(scene);
    if (layout.faces == 0) {
        return {};
    }
    const Affine3 root = scene.rootMatrix();
    // Vertices and faces grow in separate buffers because PLY wants all vertices ahead of all
    // faces, while the loop meets them mesh by mesh.
    std::string vertices, faces;
    std::size_t first = 0, done = 0;
    const std::size_t total = scene.meshTotal();
    for (const ExportNode& node : scene.nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            const MeshData& g = mesh.geometry;
            const std::vector<float> p = fileVertices::positions(g, root);
            const std::vector<float> n = fileVertices::normals(g, scene.rotation);
            for (std::size_t v = 0; v < g.vertexCount(); ++v) {
                for (int i = 0; i < 3; ++i) {
                    putValue(vertices, p[v * 3 + i], binary);
                }
                // The flag sits in the loop condition, so a file without normals skips them for
                // every vertex, even in meshes that have them.
                for (int i = 0; layout.normals && i < 3; ++i) {
                    putValue(vertices, n[v * 3 + i], binary);
                }
                for (int i = 0; layout.uvs && i < 2; ++i) {
                    putValue(vertices, g.uvs[v * 2 + i], binary);
                }
                endLine(vertices, binary);
            }
            for (const auto& t : fileVertices::triangles(g)) {
                if (binary) {
                    // The list length as one byte, then three 4-byte indices, which makes 13 bytes
                    // per face.
                    faces.push_back(char(3));
                    for (std::uint32_t c : t) {
                        bytes::putBe32(faces, std::uint32_t(first + c));
                    }
                } else {
                    faces += "3 " + std::to_string(first + t[0]) + " " + std::to_string(first + t[1]) +
                             " " + std::to_string(first + t[2]) + "\n";
                }
            }
            // PLY indices count from 0 over the whole file. After a mesh of 4 vertices, corner 2
            // of the next mesh is written as 6.
            first += g.vertexCount();
            if (progress) {
                progress(++done, total);
            }
        }
    }
    return header(layout, binary) + vertices + faces;
}

}  // namespace tevro
