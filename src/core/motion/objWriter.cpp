// Wavefront OBJ text: one object per mesh, positions, uvs and normals, faces.
#include "core/base/numberFormat.h"
#include "core/motion/fileVertices.h"
#include "core/motion/modelWriters.h"

#include <cstdio>

namespace tevro {

namespace {

// Writes the tag, then each value behind its own space, so positions, uvs and normals share one
// routine that differs only in tag and count.
void appendLine(std::string& out, const char* tag, const float* values, int count) {
    out += tag;
    for (int i = 0; i < count; ++i) {
        out += ' ';
        out += formatGeneral(values[i], 7);
    }
    out += '\n';
}

}  // namespace

std::string writeObj(const ExportScene& scene, const ExportProgress& progress) {
    const Affine3 root = scene.rootMatrix();
    const std::size_t total = scene.meshTotal();
    std::string out = "# Tevrona 4\n";
    // OBJ indices count from 1 and run through the whole file, not per object. Positions, uvs and
    // normals each have their own counter because a mesh may lack uvs or normals.
    std::size_t firstVertex = 1, firstUv = 1, firstNormal = 1, done = 0, meshNumber = 0;
    for (const ExportNode& node : scene.nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            const MeshData& g = mesh.geometry;
            const std::vector<float> p = fileVertices::positions(g, root);
            // Normals take only the rotation, since moving the scene does not change a direction.
            const std::vector<float> n = fileVertices::normals(g, scene.rotation);
            const bool uvs = g.uvs.size() == g.vertexCount() * 2 && !g.uvs.empty();
            out += "o " + (mesh.name.empty() ? "mesh_" + std::to_string(meshNumber) : mesh.name) + "\n";
            // Counts named meshes too, so an unnamed third mesh is mesh_2 whatever the first two
            // are called.
            ++meshNumber;
            for (std::size_t v = 0; v < g.vertexCount(); ++v) {
                appendLine(out, "v", &p[v * 3], 3);
            }
            if (uvs) {
                for (std::size_t v = 0; v < g.vertexCount(); ++v) {
                    appendLine(out, "vt", &g.uvs[v * 2], 2);
                }
            }
            for (std::size_t v = 0; v < n.size() / 3; ++v) {
                appendLine(out, "vn", &n[v * 3], 3);
            }
            for (const auto& t : fileVertices::triangles(g)) {
                out += "f";
                for (std::uint32_t c : t) {
                    out += " " + std::to_string(firstVertex + c);
                    // The four corner forms are v, v/vt, v//vn and v/vt/vn. Without uvs the middle
                    // slot stays empty, but its slash must remain or the normal index would be
                    // read as a uv index.
                    if (uvs || !n.empty()) {
                        out += "/";
                        if (uvs) {
                            out += std::to_string(firstUv + c);
                        }
                        if (!n.empty()) {
                            out += "/" + std::to_string(firstNormal + c);
                        }
                    }
                }
                out += '\n';
            }
            // Advance only after the faces are written. If a first mesh has 4 vertices and normals
            // but no uvs, corner 0 of a second mesh with both is 5/1/5.
            firstVertex += g.vertexCount();
            firstUv += uvs ? g.vertexCount() : 0;
            firstNormal += n.size() / 3;
            if (progress) {
                progress(++done, total);
            }
        }
    }
    return out;
}

}  // namespace tevro
