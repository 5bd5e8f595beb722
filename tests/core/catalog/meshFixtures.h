// Small model files the importer tests write themselves: STL (binary and
// ASCII), OBJ text, and glTF scenes written as GLB or as glTF text with their
// buffer inline ("data:"), external, or as the test wants.
#pragma once

#include "core/base/base64.h"
#include "core/catalog/meshImporter.h"
#include "core/catalog/meshReaders.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace tevro::test {

// Produces model files in memory, so the importer tests need no files on disk. Geometry comes from
// cubeFacets as facets or from triangles as flat coordinates; the STL writers turn facets into
// bytes, while GltfScene takes flat coordinates. The scene gathers JSON and one binary buffer side
// by side: the add methods append to both and return or link indices. Writing works on a copy that
// receives the buffer entry, so a scene can be extended or edited and written again.
inline MeshBytes bytesOf(const std::string& text) {
    return MeshBytes(text.begin(), text.end());
}

// The twelve triangles of a unit cube, corner at the origin.
inline std::vector<std::array<Vec3, 3>> cubeFacets(double size = 1) {
    // The bits of the corner number choose the axes: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5
    // is binary 101 and lies at (size, 0, size).
    const auto c = [size](int i) {
        return Vec3{(i & 1) * size, ((i >> 1) & 1) * size, ((i >> 2) & 1) * size};
    };
    // Each row goes round one face counter-clockwise as seen from outside, so the normals point
    // outwards. Changing the order of a row would turn its face inside out.
    static constexpr int QUADS[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<std::array<Vec3, 3>> out;
    for (const auto& q : QUADS) {
        // Both halves share the diagonal from the first to the third corner and keep the winding
        // of the quad.
        out.push_back({c(q[0]), c(q[1]), c(q[2])});
        out.push_back({c(q[0]), c(q[2]), c(q[3])});
    }
    return out;
}

inline MeshBytes binaryStl(const std::vector<std::array<Vec3, 3>>& facets) {
    // The header is 80 zero bytes, so it does not start with "solid" as an ASCII file does.
    MeshBytes out(80, 0);
    // Copies values as they lie in memory, which gives the little-endian order of STL on a
    // little-endian machine.
    const auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const auto count = static_cast<std::uint32_t>(facets.size());
    put(&count, 4);
    for (const auto& f : facets) {
        // The stored normal is zero, so the facing of a facet lies only in the order of its
        // corners.
        const float normal[3] = {0, 0, 0};
        put(normal, 12);
        for (const Vec3& v : f) {
            const float xyz[3] = {static_cast<float>(v.x), static_cast<float>(v.y),
                                  static_cast<float>(v.z)};
            put(xyz, 12);
        }
        // The two closing bytes make a record 12 + 36 + 2 = 50 bytes long; a cube of 12 facets
        // takes 84 + 600 = 684.
        const std::uint16_t attributes = 0;
        put(&attributes, 2);
    }
    return out;
}

// std::to_string writes six decimals, so finer differences between coordinates are lost here,
// unlike in the binary form.
inline MeshBytes asciiStl(const std::vector<std::array<Vec3, 3>>& facets) {
    std::string text = "solid cube\n";
    for (const auto& f : facets) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (const Vec3& v : f) {
            text += "vertex " + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                    std::to_string(v.z) + "\n";
        }
        text += "endloop\nendfacet\n";
    }
    return bytesOf(text + "endsolid cube\n");
}

// A PNG of the size, in one colour.
inline MeshBytes pngBytes(int width, int height) {
    // Each byte is 200, alpha included, so the picture is slightly transparent. The cast comes
    // first so that the product is computed in size_t.
    const std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, 200);
    const auto url = mesh::pngDataUrl(rgba, width, height, nullptr);
    // Cuts the prefix off by its length alone; what is left must be plain base64.
    return decodeBase64(url->substr(std::string("data:image/png;base64,").size())).value();
}

// A PNG whose header claims the size but that holds no pixel data: its size
// reads at once, its decoding fails at once.
inline MeshBytes pngClaiming(std::uint32_t width, std::uint32_t height) {
    MeshBytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG numbers are stored high byte first, the reverse of the GLB writer below.
    const auto u32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    const auto chunk = [&](const char* type, const MeshBytes& data) {
        u32(static_cast<std::uint32_t>(data.size()));
        // Marks the place after the length, because the checksum covers the type and the data but
        // not the length.
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        // The checksum is computed before u32 appends to the same vector, so the pointer into it
        // is still valid.
        u32(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    MeshBytes header;
    // Written by hand because u32 appends to the file, and chunk needs the finished header to know
    // its length.
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk("IHDR", header);
    chunk("IEND", {});
    return out;
}

// Keeps the JSON open to tests and the binary buffer private. Indices are taken as the array size
// after an append, so entries must not be removed or reordered between calls. The "buffers" member
// is added on writing, when the final length is known.
class GltfScene {
  public:
    using Json = nlohmann::json;

    GltfScene() {
        // The arrays are created empty so that their sizes can serve as indices from the start.
        // Images and textures are left out; the first push_back onto the missing member creates
        // them.
        json = {{"asset", {{"version", "2.0"}}},
                {"scene", 0},
                {"scenes", Json::array({Json{{"nodes", Json::array()}}})},
                {"nodes", Json::array()},
                {"meshes", Json::array()},
                {"accessors", Json::array()},
                {"bufferViews", Json::array()},
                {"materials", Json::array()}};
    }

    // A mesh of one primitive on a node of its own; -1 for no material.
    void addMesh(const std::vector<float>& positions, const std::vector<std::uint16_t>& indices = {},
                 int material = -1, const std::vector<float>& uvs = {}, Json translation = nullptr) {
        // 5126 is the glTF code for float and 5123 for unsigned short, which must match the
        // element types of the vectors. Only positions ask for bounds, as glTF requires min and
        // max for them.
        Json primitive{{"attributes", {{"POSITION", accessor(positions, 5126, "VEC3", true)}}}};
        if (!uvs.empty()) {
            primitive["attributes"]["TEXCOORD_0"] = accessor(uvs, 5126, "VEC2", false);
        }
        // Without indices the positions are read in order, three to a triangle.
        if (!indices.empty()) {
            primitive["indices"] = accessor(indices, 5123, "SCALAR", false);
        }
        if (material >= 0) {
            primitive["material"] = material;
        }
        json["meshes"].push_back({{"primitives", Json::array({primitive})}});
        Json node{{"mesh", json["meshes"].size() - 1}};
        if (!translation.is_null()) {
            node["translation"] = translation;
        }
        json["nodes"].push_back(node);
        // A node is shown only if the scene lists it, so it is entered here as a root.
        json["scenes"][0]["nodes"].push_back(json["nodes"].size() - 1);
    }

    // Returns the index that addMesh takes as its material.
    int addMaterial(Json material) {
        json["materials"].push_back(std::move(material));
        return static_cast<int>(json["materials"].size()) - 1;
    }

    // A texture whose image lies in the binary buffer; its index.
    int addTexture(const MeshBytes& png) {
        const std::size_t view = bufferView(png.data(), png.size());
        json["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
        json["textures"].push_back({{"source", json["images"].size() - 1}});
        return static_cast<int>(json["textures"].size()) - 1;
    }

    // The buffer gets no uri, which in a GLB means that its bytes are in the binary chunk.
    MeshBytes glb() const { return glbOf(withBuffer(nullptr).dump()); }

    // A GLB of this scene's binary buffer with `jsonText` as its JSON chunk.
    MeshBytes glbOf(std::string jsonText) const {
        // GLB chunks must end on a multiple of four. Spaces keep the JSON valid; the binary chunk
        // is filled with zeros instead.
        while (jsonText.size() % 4) {
            jsonText += ' ';
        }
        // Pads a copy, so the scene and the byteLength in its JSON keep the unpadded size.
        MeshBytes bin = _bin;
        while (bin.size() % 4) {
            bin.push_back(0);
        }
        MeshBytes out;
        const auto u32 = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        // The total is the 12-byte header and two chunks with 8 bytes each in front. JSON of 10
        // bytes padded to 12 and data of 6 padded to 8 give 12 + 8 + 12 + 8 + 8 = 48.
        u32(static_cast<std::uint32_t>(12 + 8 + jsonText.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(jsonText.size()));
        // Written low byte first, this spells "JSON"; the tag of the second chunk spells "BIN" and
        // a zero byte.
        u32(0x4E4F534A);
        out.insert(out.end(), jsonText.begin(), jsonText.end());
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }

    // The JSON of text() or glb(), for tests that edit it as text.
    std::string jsonText() const { return withBuffer(nullptr).dump(); }

    // glTF text whose buffer is at `uri`; the buffer inline as "data:" without one.
    MeshBytes text(const std::string& uri = {}) const {
        // With a uri the bytes are not part of the result; the test has to supply them itself,
        // from binary().
        return bytesOf(withBuffer(uri.empty() ? "data:application/octet-stream;base64," +
                                                    encodeBase64(_bin)
                                              : uri)
                           .dump());
    }

    const MeshBytes& binary() const { return _bin; }

    Json json;

  private:
    Json withBuffer(const Json& uri) const {
        Json j = json;
        Json buffer{{"byteLength", _bin.size()}};
        if (!uri.is_null()) {
            buffer["uri"] = uri;
        }
        j["buffers"] = Json::array({buffer});
        // glTF does not allow an empty materials array, so it is removed from the copy when no
        // material was added.
        if (j["materials"].empty()) {
            j.erase("materials");
        }
        return j;
    }

    std::size_t bufferView(const void* data, std::size_t size) {
        // Fills up before appending, because float data must start on a multiple of its size.
        // After three 16-bit indices, 6 bytes, the next view starts at 8. The filling belongs to
        // no view.
        while (_bin.size() % 4) {
            _bin.push_back(0);
        }
        const std::size_t offset = _bin.size();
        const auto* b = static_cast<const std::uint8_t*>(data);
        _bin.insert(_bin.end(), b, b + size);
        json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        return json["bufferViews"].size() - 1;
    }

    template <class T>
    std::size_t accessor(const std::vector<T>& values, int componentType, const char* type,
                         bool bounds) {
        // Types other than the two vectors count as scalars. Nine floats as VEC3 make a count of
        // 3.
        const std::size_t width = std::string(type) == "VEC3" ? 3 : std::string(type) == "VEC2" ? 2 : 1;
        const std::size_t view = bufferView(values.data(), values.size() * sizeof(T));
        Json a{{"bufferView", view},
               {"componentType", componentType},
               {"count", values.size() / width},
               {"type", type}};
        if (bounds) {
            // The bounds have three components and values are sorted into them by i % 3, so they
            // fit VEC3 data only. The extreme starting values give way to the first vertex.
            std::vector<float> low(3, 1e30f), high(3, -1e30f);
            for (std::size_t i = 0; i < values.size(); ++i) {
                low[i % 3] = std::min(low[i % 3], static_cast<float>(values[i]));
                high[i % 3] = std::max(high[i % 3], static_cast<float>(values[i]));
            }
            a["min"] = low;
            a["max"] = high;
        }
        json["accessors"].push_back(a);
        return json["accessors"].size() - 1;
    }

    MeshBytes _bin;
};

// One triangle per three positions, around x.
inline std::vector<float> triangles(int count, float x = 0) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        // Triangle i lies in the plane z = i, so no two share a corner; a count of 2 gives 18
        // floats.
        const float z = static_cast<float>(i);
        out.insert(out.end(), {x, 0, z, x + 1, 0, z, x, 1, z});
    }
    return out;
}

}  // namespace tevro::test
