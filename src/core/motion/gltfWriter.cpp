// glTF 2.0 as one file: GLB with the JSON and BIN chunks, or glTF text with the
// buffer and the pictures as data URIs. The root node carries the export root's
// scale, turn and offset; object nodes and mesh nodes below it stay at identity.
#include "core/base/base64.h"
#include "core/motion/byteOrder.h"
#include "core/motion/colorSpace.h"
#include "core/motion/exportMaterials.h"
#include "core/motion/modelWriters.h"
#include "core/motion/pngEncode.h"

#include "core/base/orderedJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace tevro {

namespace {

using Json = OrderedJson;

// Turns an export scene into a glTF 2.0 document, held while it grows as a JSON tree plus one
// string of binary data. writeGltf walks the nodes and hands each mesh to the builder, which
// appends its vertices and indices to the binary string and describes them through buffer views
// and accessors. Materials, pictures, samplers and textures are added on first use and found again
// by key later. Parts refer to each other by array position, so what is added keeps its place and
// children come before parents. finish must come last, since it closes the buffer and states its
// length.
constexpr int ARRAY_BUFFER = 34962;
constexpr int ELEMENT_ARRAY_BUFFER = 34963;
constexpr int FLOAT = 5126;
constexpr int UNSIGNED_INT = 5125;
constexpr int REPEAT = 10497;
constexpr int CLAMP_TO_EDGE = 33071;
constexpr int LINEAR = 9729;
constexpr int LINEAR_MIPMAP_LINEAR = 9987;

// One builder makes one file. The add methods return the position of the new or reused entry in
// its JSON array, and that number is what other entries store as a reference.
class GltfBuilder {
  public:
    explicit GltfBuilder(bool binary) : _binary(binary) {}

    // Materials with the same signature share one entry, so a material used by ten meshes is
    // written once and its index handed out ten times.
    int addMaterial(const ExportMaterial& material) {
        const std::string key = materialSignature(material);
        if (auto found = _materials.find(key); found != _materials.end()) {
            return found->second;
        }
        Json m = Json::object();
        if (!material.name.empty()) {
            m["name"] = material.name;
        }
        Json pbr = Json::object();
        // glTF factors are linear, so the colour is converted first. A material without a colour
        // counts as white, which leaves its picture unchanged when the two are multiplied.
        const ColorRgb c = linearColor(material.color.value_or(ColorRgb{1, 1, 1}));
        // Opacity counts just for transparent materials: 0.5 on one that is not transparent is
        // still written as alpha 1.
        const double alpha = material.transparent ? material.opacity : 1.0;
        pbr["baseColorFactor"] = {c.r, c.g, c.b, alpha};
        if (material.map) {
            pbr["baseColorTexture"] = textureInfo(material.map);
        }
        const bool standard = material.kind == ExportMaterialKind::Standard;
        // Both factors are written even when the material has none, because a reader takes a
        // missing metallicFactor as 1, fully metal.
        pbr["metallicFactor"] = standard ? material.metalness.value_or(0) : 0.0;
        pbr["roughnessFactor"] = standard ? material.roughness.value_or(1) : 1.0;
        if (standard && (material.roughnessMap || material.metalnessMap)) {
            pbr["metallicRoughnessTexture"] =
                metallicRoughnessInfo(material.roughnessMap, material.metalnessMap);
        }
        m["pbrMetallicRoughness"] = pbr;
        if (standard && material.normalMap) {
            Json normal = textureInfo(material.normalMap);
            if (material.normalScale) {
                // The format has a single number for the strength of a normal map, so the first of
                // the pair is taken.
                normal["scale"] = material.normalScale->first;
            }
            m["normalTexture"] = normal;
        }
        if (standard && material.emissive) {
            const ColorRgb e = linearColor(*material.emissive);
            // Black is left out, being what a reader assumes when no factor is given.
            if (e.r > 0 || e.g > 0 || e.b > 0) {
                // The format limits each part to 1, so (2, 0.5, 0) goes out as (1, 0.5, 0).
                m["emissiveFactor"] = {std::min(e.r, 1.0), std::min(e.g, 1.0), std::min(e.b, 1.0)};
            }
        }
        if (standard && material.emissiveMap) {
            m["emissiveTexture"] = textureInfo(material.emissiveMap);
            // The factor multiplies the picture and defaults to black, so a map without one would
            // not show; white passes it through as it is.
            if (!m.contains("emissiveFactor")) {
                m["emissiveFactor"] = {1.0, 1.0, 1.0};
            }
        }
        // A material has one alpha mode. The alpha test wins over blending, so a transparent
        // material with a cutoff of 0.5 becomes MASK.
        if (material.alphaTest > 0) {
            m["alphaMode"] = "MASK";
            m["alphaCutoff"] = material.alphaTest;
        } else if (material.transparent) {
            m["alphaMode"] = "BLEND";
        }
        // The format has a single flag for sides, so anything other than front-sided becomes
        // double-sided.
        if (material.side != MaterialSide::Front) {
            m["doubleSided"] = true;
        }
        // Basic materials take no light. The extension tells the reader to show the base colour
        // alone; the factors above remain for readers that don't know it.
        if (!standard) {
            m["extensions"] = {{"KHR_materials_unlit", Json::object()}};
            useExtension("KHR_materials_unlit");
        }
        // Taken before the push, so the old size is the position of the new entry.
        const int index = int(_json["materials"].size());
        _json["materials"].push_back(m);
        _materials.emplace(key, index);
        return index;
    }

    // Writes the vertex data once and then one primitive per material group. The primitives share
    // the same attribute accessors and differ in their indices and material.
    int addMesh(const ExportMesh& mesh) {
        const MeshData& g = mesh.geometry;
        Json attributes = Json::object();
        attributes["POSITION"] = positionAccessor(g.positions);
        // Normals and uvs are written just when there is one for each vertex; a shorter or longer
        // array is left out rather than paired with the wrong vertices.
        if (g.normals.size() == g.positions.size()) {
            attributes["NORMAL"] = floatAccessor(unitNormals(g.normals), 3, "VEC3", ARRAY_BUFFER);
        }
        if (!g.uvs.empty() && g.uvs.size() == g.vertexCount() * 2) {
            attributes["TEXCOORD_0"] = floatAccessor(g.uvs, 2, "VEC2", ARRAY_BUFFER);
        }
        Json primitives = Json::array();
        std::vector<MaterialGroup> groups = g.groups;
        // With one material or none there is nothing to switch between, so the whole mesh becomes
        // a single group on slot 0.
        if (groups.empty() || mesh.materials.size() <= 1) {
            groups = {MaterialGroup{0, std::uint32_t(g.elementCount()), 0}};
        }
        for (const MaterialGroup& group : groups) {
            std::vector<std::uint32_t> indices;
            // The sum is made in size_t, so a large start and count can't wrap round at 32 bits,
            // and it is cut to the elements there are. A start beyond the end gives an empty
            // range.
            const std::size_t end = std::min<std::size_t>(group.start + std::size_t(group.count),
                                                          g.elementCount());
            for (std::size_t e = group.start; e < end; ++e) {
                // Without an index list the elements are the vertices in order, so element 7 is
                // vertex 7.
                indices.push_back(g.indices.empty() ? std::uint32_t(e) : g.indices[e]);
            }
            // Integer division drops an unfinished triangle at the end: 8 indices become 8 / 3 * 3
            // = 6.
            indices.resize(indices.size() / 3 * 3);
            // The format does not allow an accessor without elements, so a group with no whole
            // triangle gets no primitive.
            if (indices.empty()) {
                continue;
            }
            Json primitive = {{"attributes", attributes}, {"indices", indexAccessor(indices)},
                              {"mode", 4}};
            if (!mesh.materials.empty()) {
                // A group that names a slot past the last uses the last material: index 5 with two
                // materials gives slot 1.
                const std::size_t slot = std::min<std::size_t>(group.materialIndex,
                                                               mesh.materials.size() - 1);
                primitive["material"] = addMaterial(mesh.materials[slot]);
            }
            primitives.push_back(primitive);
        }
        Json m = {{"primitives", primitives}};
        if (!mesh.name.empty()) {
            m = {{"name", mesh.name}, {"primitives", primitives}};
        }
        _json["meshes"].push_back(m);
        return int(_json["meshes"].size()) - 1;
    }

    // A node lists its children by index, so these have to be added before it.
    int addNode(Json node) {
        _json["nodes"].push_back(std::move(node));
        return int(_json["nodes"].size()) - 1;
    }

    // Closes the document and returns the file. It pads the buffer and adds its entry, so it is
    // called once, after the last mesh and node.
    std::string finish(const std::vector<int>& sceneNodes) {
        _json["scene"] = 0;
        _json["scenes"] = Json::array({{{"nodes", sceneNodes}}});
        // Padding comes before the size is read, so that byteLength and the length of the BIN
        // chunk are the same multiple of four.
        pad(_bin, '\0');
        if (!_bin.empty()) {
            Json buffer = {{"byteLength", _bin.size()}};
            // A buffer without a uri stands for the BIN chunk of a GLB; the text form has no such
            // chunk and carries the bytes itself.
            if (!_binary) {
                buffer["uri"] = "data:application/octet-stream;base64," + base64(_bin);
            }
            _json["buffers"] = Json::array({buffer});
        }
        Json ordered = {{"asset", {{"version", "2.0"}, {"generator", "Tevrona 4"}}}};
        for (auto& [key, value] : _json.items()) {
            // The format forbids empty arrays, so the ones nothing was added to are dropped here.
            // Dropping a whole array shifts no index in the others. The number under "scene" is
            // let through by name.
            if (!value.empty() || key == "scene") {
                ordered[key] = value;
            }
        }
        if (!_extensions.empty()) {
            ordered["extensionsUsed"] = _extensions;
        }
        if (!_binary) {
            return ordered.dump(2) + "\n";
        }
        std::string json = ordered.dump();
        // Chunks have to end on a multiple of four; spaces after the JSON don't change its
        // meaning.
        pad(json, ' ');
        std::string out;
        // 12 bytes of file header and 8 for the head of each chunk. With 100 bytes of JSON and 40
        // of data that is 12 + 8 + 100 + 8 + 40 = 168.
        const std::size_t total = 12 + 8 + json.size() + (_bin.empty() ? 0 : 8 + _bin.size());
        bytes::putLe32(out, 0x46546C67);  // "glTF"
        bytes::putLe32(out, 2);
        bytes::putLe32(out, std::uint32_t(total));
        bytes::putLe32(out, std::uint32_t(json.size()));
        bytes::putLe32(out, 0x4E4F534A);  // "JSON"
        out += json;
        if (!_bin.empty()) {
            bytes::putLe32(out, std::uint32_t(_bin.size()));
            bytes::putLe32(out, 0x004E4942);  // "BIN\0"
            out += _bin;
        }
        return out;
    }

  private:
    static void pad(std::string& data, char with) {
        while (data.size() % 4 != 0) {
            data.push_back(with);
        }
    }
    static std::string base64(const std::string& bytes) {
        return encodeBase64(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    void useExtension(const std::string& name) {
        if (std::find(_extensions.begin(), _extensions.end(), name) == _extensions.end()) {
            _extensions.push_back(name);
        }
    }

    // Appends bytes to the buffer and describes where they lie. The padding first gives each view
    // an offset that floats and 32-bit indices need: after a 70-byte picture at 0 the next view
    // starts at 72, while the picture's own length stays 70. Pictures have no target, since they
    // are not vertex or index data.
    int addBufferView(const void* data, std::size_t size, std::optional<int> target) {
        pad(_bin, '\0');
        Json view = {{"buffer", 0}, {"byteOffset", _bin.size()}, {"byteLength", size}};
        if (target) {
            view["target"] = *target;
        }
        _bin.append(static_cast<const char*>(data), size);
        _json["bufferViews"].push_back(view);
        return int(_json["bufferViews"].size()) - 1;
    }

    int floatAccessor(const std::vector<float>& values, int components, const char* type,
                      int target, Json extra = Json::object()) {
        // The count is in elements and not in floats: 12 values of 3 components make 4.
        Json accessor = {{"bufferView", addBufferView(values.data(), values.size() * 4, target)},
                         {"componentType", FLOAT},
                         {"count", values.size() / std::size_t(components)},
                         {"type", type}};
        for (auto& [key, value] : extra.items()) {
            accessor[key] = value;
        }
        _json["accessors"].push_back(accessor);
        return int(_json["accessors"].size()) - 1;
    }

    // The format demands the bounds of positions. They are taken from the same floats that are
    // stored, so they match exactly: (0, 1, 2) and (3, -1, 5) give min (0, -1, 2) and max (3, 1,
    // 5).
    int positionAccessor(const std::vector<float>& p) {
        std::array<float, 3> lo{}, hi{};
        lo.fill(std::numeric_limits<float>::max());
        // lowest() is the most negative float; min() would be the smallest positive one and spoil
        // the bounds of negative coordinates.
        hi.fill(std::numeric_limits<float>::lowest());
        for (std::size_t i = 0; i < p.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], p[i]);
            hi[i % 3] = std::max(hi[i % 3], p[i]);
        }
        return floatAccessor(p, 3, "VEC3", ARRAY_BUFFER, {{"min", lo}, {"max", hi}});
    }

    // Indices are written with 32 bits whatever the size of the mesh.
    int indexAccessor(const std::vector<std::uint32_t>& indices) {
        Json accessor = {
            {"bufferView", addBufferView(indices.data(), indices.size() * 4, ELEMENT_ARRAY_BUFFER)},
            {"componentType", UNSIGNED_INT},
            {"count", indices.size()},
            {"type", "SCALAR"}};
        _json["accessors"].push_back(accessor);
        return int(_json["accessors"].size()) - 1;
    }

    // The format wants unit normals; a degenerate one points up.
    static std::vector<float> unitNormals(std::vector<float> n) {
        for (std::size_t v = 0; v + 2 < n.size(); v += 3) {
            const double len = std::sqrt(double(n[v]) * n[v] + double(n[v + 1]) * n[v + 1] +
                                         double(n[v + 2]) * n[v + 2]);
            // Written as a negation so that a NaN length is caught too, since it fails the
            // comparison. Other normals are divided by their length: (0, 3, 4) becomes (0, 0.6,
            // 0.8).
            if (!(len > 1e-6) || !std::isfinite(len)) {
                n[v] = 0, n[v + 1] = 1, n[v + 2] = 0;
            } else {
                n[v] = float(n[v] / len), n[v + 1] = float(n[v + 1] / len), n[v + 2] = float(n[v + 2] / len);
            }
        }
        return n;
    }

    // Encodes a picture the first time its key is seen. The key has to tell apart whatever changes
    // the pixels, because a known key returns the earlier picture without looking at this one.
    int imageIndex(const std::string& key, const PixelImage& image, bool flipRows) {
        if (auto found = _images.find(key); found != _images.end()) {
            return found->second;
        }
        const std::string png = encodePng(image, flipRows);
        Json entry = {{"mimeType", "image/png"}};
        if (_binary) {
            entry["bufferView"] = addBufferView(png.data(), png.size(), std::nullopt);
        } else {
            // The data URI names the type itself, so this entry replaces the one with mimeType,
            // which a picture in a buffer view needs.
            entry = {{"uri", "data:image/png;base64," + base64(png)}};
        }
        _json["images"].push_back(entry);
        const int index = int(_json["images"].size()) - 1;
        _images.emplace(key, index);
        return index;
    }

    // The wrap mode is the one thing in which samplers differ here, and both axes share it, so a
    // file has at most two.
    int samplerIndex(bool clamp) {
        const int wrap = clamp ? CLAMP_TO_EDGE : REPEAT;
        if (auto found = _samplers.find(wrap); found != _samplers.end()) {
            return found->second;
        }
        _json["samplers"].push_back({{"magFilter", LINEAR},
                                     {"minFilter", LINEAR_MIPMAP_LINEAR},
                                     {"wrapS", wrap},
                                     {"wrapT", wrap}});
        const int index = int(_json["samplers"].size()) - 1;
        _samplers.emplace(wrap, index);
        return index;
    }

    Json textureFromImage(int image, const ExportTexture& texture) {
        // A texture is a picture joined to a sampler. Repeat, offset and rotation belong to each
        // use instead, so two materials that tile one picture differently still share the texture.
        const std::pair<int, int> key{image, samplerIndex(texture.clampToEdge)};
        int index;
        if (auto found = _textures.find(key); found != _textures.end()) {
            index = found->second;
        } else {
            _json["textures"].push_back({{"sampler", key.second}, {"source", image}});
            index = int(_json["textures"].size()) - 1;
            _textures.emplace(key, index);
        }
        Json info = {{"index", index}};
        // A transform that changes nothing is left out, so the extension is listed just when some
        // material needs it.
        if (texture.repeatU != 1 || texture.repeatV != 1 || texture.offsetU != 0 ||
            texture.offsetV != 0 || texture.rotation != 0) {
            info["extensions"] = {{"KHR_texture_transform",
                                   {{"offset", {texture.offsetU, texture.offsetV}},
                                    {"rotation", texture.rotation},
                                    {"scale", {texture.repeatU, texture.repeatV}}}}};
            useExtension("KHR_texture_transform");
        }
        return info;
    }

    // glTF's v runs down the picture; a picture the view samples bottom-up is flipped.
    Json textureInfo(const ExportTextureRef& texture) {
        // The flip is part of the key, as one source may be needed both ways up and these are two
        // different pictures.
        const std::string key = texture->sourceId + (texture->flipY ? "|flip" : "");
        return textureFromImage(imageIndex(key, *texture->image, texture->flipY), *texture);
    }

    // glTF reads roughness from green and metalness from blue of one picture.
    Json metallicRoughnessInfo(const ExportTextureRef& roughness, const ExportTextureRef& metalness) {
        // The one picture can have one size, flip and placement, taken from the roughness map if
        // there is one. The caller makes sure that at least one of the two exists.
        const ExportTextureRef& shape = roughness ? roughness : metalness;
        // The prefix keeps these apart from plain pictures, and "-" marks the map that is missing.
        const std::string key = "mr|" + (roughness ? roughness->sourceId : "-") + "|" +
                                (metalness ? metalness->sourceId : "-");
        PixelImage combined(shape->image->width, shape->image->height);
        for (int y = 0; y < combined.height; ++y) {
            for (int x = 0; x < combined.width; ++x) {
                const auto sample = [&](const ExportTextureRef& t) -> std::uint8_t {
                    if (!t || t->image->empty()) {
                        // 255 reads as 1, so the channel without a map leaves its factor as it is.
                        return 255;
                    }
                    // Picks the nearest lower pixel when the sizes differ: with 4 columns out and
                    // 2 in, column 3 reads 3 * 2 / 4 = 1. The result stays below the source's
                    // width.
                    const int sx = x * t->image->width / combined.width;
                    const int sy = y * t->image->height / combined.height;
                    return t->image->at(sx, sy)[0];
                };
                combined.set(x, y, 0, sample(roughness), sample(metalness), 255);
            }
        }
        return textureFromImage(imageIndex(key, combined, shape->flipY), *shape);
    }

    bool _binary;
    // The arrays exist from the start so that the add methods can push and count without a check.
    Json _json = {{"scene", 0},          {"scenes", Json::array()},   {"nodes", Json::array()},
                  {"meshes", Json::array()}, {"materials", Json::array()}, {"textures", Json::array()},
                  {"images", Json::array()}, {"samplers", Json::array()}, {"accessors", Json::array()},
                  {"bufferViews", Json::array()}, {"buffers", Json::array()}};
    // The one buffer of the file, number 0 in the views: vertices, indices and, in a GLB, the
    // pictures.
    std::string _bin;
    std::vector<std::string> _extensions;
    std::map<std::string, int> _materials;
    std::map<std::string, int> _images;
    std::map<int, int> _samplers;
    std::map<std::pair<int, int>, int> _textures;
};

}  // namespace

// Adds the tree from the leaves up: meshes, then groups, then the root, as each parent needs the
// indices of its children.
std::string writeGltf(const ExportScene& scene, bool binary, const ExportProgress& progress) {
    GltfBuilder builder(binary);
    const std::size_t total = scene.meshTotal();
    std::size_t done = 0;
    // Progress is told after the mesh is in the document, so the last call has done equal to
    // total.
    const auto meshNode = [&](const ExportMesh& mesh) {
        Json node = Json::object();
        if (!mesh.name.empty()) {
            node["name"] = mesh.name;
        }
        node["mesh"] = builder.addMesh(mesh);
        const int index = builder.addNode(node);
        if (progress) {
            progress(++done, total);
        }
        return index;
    };
    std::vector<int> rootChildren;
    for (const ExportNode& node : scene.nodes) {
        // An object copied as one mesh hangs straight under the root with the mesh's name. A group
        // keeps its own level even when it holds a single mesh.
        if (!node.isGroup && node.meshes.size() == 1) {
            rootChildren.push_back(meshNode(node.meshes.front()));
            continue;
        }
        std::vector<int> children;
        for (const ExportMesh& mesh : node.meshes) {
            children.push_back(meshNode(mesh));
        }
        Json group = Json::object();
        if (!node.name.empty()) {
            group["name"] = node.name;
        }
        group["children"] = children;
        rootChildren.push_back(builder.addNode(group));
    }
    Json root = {{"name", "export"}};
    // An empty list of children is not allowed, so an empty scene gives a root without one.
    if (!rootChildren.empty()) {
        root["children"] = rootChildren;
    }
    // Written as x, y, z, w. A turn of +90 degrees about X becomes about (0.7071, 0, 0, 0.7071);
    // no turn is left out.
    const Quat& q = scene.rotation;
    if (!(q == Quat{})) {
        root["rotation"] = {q.x, q.y, q.z, q.w};
    }
    if (scene.scale != 1) {
        root["scale"] = {scene.scale, scene.scale, scene.scale};
    }
    // Readers apply scale, then rotation, then translation, which is the order of the export
    // root's matrix, so the offset goes out unscaled in file units.
    if (scene.position.x != 0 || scene.position.y != 0 || scene.position.z != 0) {
        root["translation"] = {scene.position.x, scene.position.y, scene.position.z};
    }
    const int rootIndex = builder.addNode(root);
    return builder.finish({rootIndex});
}

}  // namespace tevro
