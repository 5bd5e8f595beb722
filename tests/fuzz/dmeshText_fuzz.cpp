// Arbitrary bytes as a .dmesh text: the reader either gives a model with
// vertices and faces or its one error, never throws, and every row it kept
// is well formed (finite points, faces of three or more indices, each naming
// a vertex the model holds, as the mesh import requires).
#include "require.h"

#include "core/catalog/parseDmesh.h"

#include <cmath>
#include <string_view>

namespace {

using namespace tevro;
using fuzz::require;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const DmeshParse parsed = parseDmesh(std::string_view(reinterpret_cast<const char*>(data), size));
    require(parsed.data.has_value() == parsed.error.empty());
    if (!parsed.data) {
        require(parsed.error == DMESH_EMPTY_ERROR);
        return 0;
    }
    const DmeshData& d = *parsed.data;
    require(!d.vertices.empty() && !d.faces.empty());
    for (const Vec3& v : d.vertices) {
        require(finite(v));
    }
    for (const PolygonFace& f : d.faces) {
        require(f.indices.size() >= 3);
        for (double index : f.indices) {
            require(index >= 0 && index < static_cast<double>(d.vertices.size()));
        }
    }
    for (const auto* list : {&d.snapVertices, &d.aabbVertices}) {
        if (*list) {
            for (const Vec3& v : **list) {
                require(finite(v));
            }
        }
    }
    return 0;
}
