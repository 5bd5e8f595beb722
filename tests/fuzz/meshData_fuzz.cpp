// Arbitrary bytes as a mesh: the check must answer, never crash or read past an array.
#include "core/geometry/MeshData.h"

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
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < ints && take(&u, sizeof u); ++i) {
        mesh.indices.push_back(u);
    }
    tevro::MaterialGroup g;
    for (std::size_t i = 0; i < groups && take(&g, sizeof g); ++i) {
        mesh.groups.push_back(g);
    }
    (void)tevro::meshDataProblem(mesh);
    return 0;
}
