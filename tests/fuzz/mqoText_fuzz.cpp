// Arbitrary bytes as an MQO text: the reader either gives a model with
// vertices and faces or its one error, never throws, and every kept point is
// finite and every face a triangle of vertices the model holds.
#include "require.h"

#include "core/catalog/parseMqo.h"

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
    const MqoParse parsed = parseMqo(std::string_view(reinterpret_cast<const char*>(data), size));
    require(parsed.data.has_value() == parsed.error.empty());
    if (!parsed.data) {
        require(parsed.error == MQO_EMPTY_ERROR);
        return 0;
    }
    const DmeshData& d = *parsed.data;
    require(!d.vertices.empty() && !d.faces.empty());
    for (const Vec3& v : d.vertices) {
        require(finite(v));
    }
    for (const PolygonFace& f : d.faces) {
        require(f.indices.size() == 3);
        for (double index : f.indices) {
            require(std::isfinite(index) && index >= 0 &&
                    index < static_cast<double>(d.vertices.size()));
        }
    }
    if (d.snapVertices) {
        require(!d.snapVertices->empty());
        for (const Vec3& v : *d.snapVertices) {
            require(finite(v));
        }
    }
    return 0;
}
