// Arbitrary bytes as a mesh (as a file's buffer geometry may hold it): the check
// must answer, never crash; a mesh it passes must be safe to index in full, and
// so must what the mesh passes make of it (expanding, merging, normals, edges).
#include "meshChecks.h"

#include "core/geometry/MeshData.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/mergeVertices.h"
#include "core/geometry/vertexNormals.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    tevro::MeshData mesh;
    const std::size_t floats = data[0] % 64;
    const std::size_t ints = data[1] % 64;
    const std::size_t groups = data[2] % 8;
    std::size_t at = 4;
    auto take = [&](void* out, std::size_t n) {
        if (at + n > size) {
            return false;
        }
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    };
    float f = 0;
    for (std::size_t i = 0; i < floats && take(&f, sizeof f); ++i) {
        mesh.positions.push_back(f);
    }
    if (data[3] & 1) {
        mesh.normals = mesh.positions;
    }
    if (data[3] & 2) {
        mesh.uvs.assign(mesh.positions.size() / 3 * 2, 0.5f);
    }
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < ints && take(&u, sizeof u); ++i) {
        mesh.indices.push_back(u);
    }
    tevro::MaterialGroup g;
    for (std::size_t i = 0; i < groups && take(&g, sizeof g); ++i) {
        mesh.groups.push_back(g);
    }
    if (!tevro::meshDataProblem(mesh).empty()) {
        return 0;
    }
    using namespace tevro::fuzz;
    requireSafeToIndex(mesh);
    requireSafeToIndex(tevro::toNonIndexed(mesh));
    requireSafeToIndex(tevro::mergeVertices(mesh));
    requireSafeToIndex(tevro::creaseNormals(mesh));
    requireSafeToIndex(tevro::splitNormalsByAngle(mesh));
    requireLines(tevro::featureEdges(mesh));
    tevro::MeshData lit = mesh;
    tevro::computeVertexNormals(lit);
    requireSafeToIndex(lit);
    return 0;
}
