// Buffer-geometry documents read and written.
#include "core/geometry/bufferGeometryJson.h"

#include "core/geometry/BoundingBox.h"

#include "core/base/orderedJson.h"

#include <cmath>
#include <stdexcept>

namespace tevro {

using Json = OrderedJson;

namespace {

Json attribute(const std::vector<float>& values, int itemSize) {
    Json array = Json::array();
    for (float v : values) {
        array.push_back(v);
    }
    return Json{{"itemSize", itemSize},
                {"type", "Float32Array"},
                {"array", std::move(array)},
                {"normalized", false}};
}

// Reads one attribute's "array" into floats and names the attribute in each error it raises. An
// attribute that is not an object is handled like one without an "array": both leave the pointer
// null and give the same message. itemSize must not be 0, as the length is divided by it.
std::vector<float> readFloats(const Json& attr, const std::string& name, std::size_t itemSize) {
    const Json* array = attr.is_object() && attr.contains("array") ? &attr["array"] : nullptr;
    if (!array || !array->is_array()) {
        throw std::invalid_argument("data.attributes." + name + ".array: expected an array");
    }
    std::vector<float> out;
    out.reserve(array->size());
    for (const Json& v : *array) {
        if (!v.is_number()) {
            throw std::invalid_argument("data.attributes." + name + ".array: expected numbers");
        }
        out.push_back(v.get<float>());
    }
    // Only whole vertices are accepted: ten values with an itemSize of 3 leave a remainder of 1
    // and throw, while nine pass as three vertices.
    if (out.size() % itemSize != 0) {
        throw std::invalid_argument("data.attributes." + name +
                                    ".array: length is not a multiple of " +
                                    std::to_string(itemSize));
    }
    return out;
}

}  // namespace

Json toBufferGeometryJson(const MeshData& source, const std::string& uuid) {
    // Works on an expanded copy, so every three consecutive vertices form a triangle and the
    // document needs no index.
    const MeshData mesh = toNonIndexed(source);
    Json attributes = Json::object();
    attributes["position"] = attribute(mesh.positions, 3);
    // Normals are written only when they match the positions value for value. A mesh with missing
    // or partial normals is stored with positions alone.
    if (mesh.normals.size() == mesh.positions.size()) {
        attributes["normal"] = attribute(mesh.normals, 3);
    }
    Json data{{"attributes", std::move(attributes)}};
    const BoundingBox box = boundingBoxOf(mesh);
    // An empty box has no usable centre, so a mesh without extent gets no boundingSphere member at
    // all.
    if (!box.isEmpty()) {
        const Vec3 c = box.center();
        // The sphere is centred on the box and reaches to the farthest vertex. Squared distances
        // are compared so that one square root at the end is enough: a cube of side 2 around the
        // origin has its corners at squared distance 3, giving a radius of about 1.732.
        double radiusSq = 0;
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            const Vec3 p{mesh.positions[v * 3], mesh.positions[v * 3 + 1],
                         mesh.positions[v * 3 + 2]};
            radiusSq = std::max(radiusSq, dot(p - c, p - c));
        }
        data["boundingSphere"] = Json{{"radius", std::sqrt(radiusSq)}, {"center", {c.x, c.y, c.z}}};
    }
    return Json{
        {"metadata",
         {{"version", 4.7}, {"type", "BufferGeometry"}, {"generator", "BufferGeometry.toJSON"}}},
        {"uuid", uuid},
        {"type", "BufferGeometry"},
        {"data", std::move(data)}};
}

// Absence and damage are treated differently: a document without a "data" object or an
// "attributes" object yields an empty mesh, whereas a malformed attribute or index entry throws.
// Callers that need geometry must check for the empty result themselves.
MeshData fromBufferGeometryJson(const Json& document) {
    MeshData mesh;
    if (!document.is_object() || !document.contains("data") || !document["data"].is_object()) {
        return mesh;
    }
    const Json& data = document["data"];
    if (!data.contains("attributes") || !data["attributes"].is_object()) {
        return mesh;
    }
    const Json& attributes = data["attributes"];
    if (attributes.contains("position")) {
        mesh.positions = readFloats(attributes["position"], "position", 3);
    }
    if (attributes.contains("normal")) {
        mesh.normals = readFloats(attributes["normal"], "normal", 3);
    }
    if (attributes.contains("uv")) {
        mesh.uvs = readFloats(attributes["uv"], "uv", 2);
    }
    if (data.contains("index") && data["index"].is_object() && data["index"].contains("array")) {
        for (const Json& v : data["index"]["array"]) {
            // A JSON integer may be held as signed even when it is not negative, for instance when
            // the document was built in memory from an int. Both kinds are therefore accepted: a
            // signed 3 passes, while -1 and 2.5 throw.
            if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0)) {
                throw std::invalid_argument("data.index.array: expected unsigned integers");
            }
            mesh.indices.push_back(v.get<std::uint32_t>());
        }
    }
    if (data.contains("groups") && data["groups"].is_array()) {
        for (const Json& g : data["groups"]) {
            // Entries that are not objects are passed over, and a missing member counts as 0, so a
            // group without "materialIndex" uses material 0.
            if (g.is_object()) {
                mesh.groups.push_back(
                    {g.value("start", 0u), g.value("count", 0u), g.value("materialIndex", 0u)});
            }
        }
    }
    // Checked last because the attributes, index and groups have to be judged together, which the
    // separate reads above cannot do.
    if (const std::string problem = meshDataProblem(mesh); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    return mesh;
}

}  // namespace tevro
