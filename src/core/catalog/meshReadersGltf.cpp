// glTF 2.0 text and GLB through tinygltf. The reader never touches the disk:
// external URIs are served from the answers the caller collected, and images
// are decoded here, with their size checked before any pixel is decoded.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_INCLUDE_JSON
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <stb_image.h>

#include "core/base/consoleLog.h"
#include "core/base/jsonNesting.h"
#include "core/catalog/meshReaders.h"

#include <array>
#include <set>

namespace tevro::mesh {

namespace {

using Matrix = std::array<double, 16>;  // column-major, as glTF writes it

// The parent matrix handed to every root node, so a root's own local matrix becomes its world
// matrix unchanged.
constexpr Matrix IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Bounds the recursion of Converter::walk. Roots are at depth 0, so a node at depth 256 is still
// read, while its children are left out without an error.
constexpr int MAX_NODE_DEPTH = 256;
// Zeros enough for any model; a larger view-less accessor is refused.
constexpr std::size_t MAX_VIEWLESS_ACCESSOR_COUNT = std::size_t{1} << 20;

// Gives a * b for column-major storage, where row r of column c is at c * 4 + r. A point goes
// through b first and then a, so walk must pass the parent as a and the node's own matrix as b;
// swapped, a child's offset would ignore its parent's rotation and scale.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + r] * b[c * 4 + k];
            }
            out[c * 4 + r] = sum;
        }
    }
    return out;
}

// A node carries either a full matrix or separate translation, rotation and scale. A 16-value
// matrix wins and the other three are then not looked at; otherwise the three are composed so that
// scale applies first, then rotation, then translation.
Matrix localMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix m{};
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    // Absent or short lists fall back value by value to what changes nothing: translation 0,
    // rotation (0, 0, 0, 1), scale 1. A node with none of them therefore yields the identity.
    const auto at = [](const std::vector<double>& v, std::size_t i, double fallback) {
        return i < v.size() ? v[i] : fallback;
    };
    const double tx = at(node.translation, 0, 0), ty = at(node.translation, 1, 0),
                 tz = at(node.translation, 2, 0);
    const double qx = at(node.rotation, 0, 0), qy = at(node.rotation, 1, 0),
                 qz = at(node.rotation, 2, 0), qw = at(node.rotation, 3, 1);
    const double sx = at(node.scale, 0, 1), sy = at(node.scale, 1, 1), sz = at(node.scale, 2, 1);
    Matrix m{};
    // Columns 0 to 2 are the axes rotated by the quaternion (x, y, z, w), each multiplied by its
    // own scale. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives m[0] = 1 - 2 * 0.5 = 0 and
    // m[1] = 2 * 0.5 = 1, so the x axis lands on y. The formula expects a unit quaternion; nothing
    // here normalizes it.
    m[0] = (1 - 2 * (qy * qy + qz * qz)) * sx;
    m[1] = 2 * (qx * qy + qz * qw) * sx;
    m[2] = 2 * (qx * qz - qy * qw) * sx;
    m[4] = 2 * (qx * qy - qz * qw) * sy;
    m[5] = (1 - 2 * (qx * qx + qz * qz)) * sy;
    m[6] = 2 * (qy * qz + qx * qw) * sy;
    m[8] = 2 * (qx * qz + qy * qw) * sz;
    m[9] = 2 * (qy * qz - qx * qw) * sz;
    m[10] = (1 - 2 * (qx * qx + qy * qy)) * sz;
    m[12] = tx, m[13] = ty, m[14] = tz, m[15] = 1;
    return m;
}

// Treats the point as having w = 1, so the translation in m[12] to m[14] applies. The bottom row
// is not read and there is no perspective divide, so this fits affine matrices only.
Vec3 transform(const Matrix& m, double x, double y, double z) {
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// Widens one stored component to double, which holds every 32-bit unsigned index exactly. The
// caller must have checked that the component's bytes lie inside the buffer. Multi-byte values are
// copied out with memcpy because p may have any alignment.
double componentValue(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<signed char>(*p);
            // The signed range has one more negative step than positive ones: -128 / 127 is about
            // -1.008, so the result is clamped to keep normalized values within -1 to 1. The
            // 16-bit case below does the same for -32768.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            return 0;
    }
}

// The accessor's values, `width` per element, or nothing when it does not fit its buffer.
std::optional<std::vector<double>> readAccessor(const tinygltf::Model& model, int index, int width) {
    // Indices come straight from the file, so each link from accessor to view to buffer is checked
    // before it is followed. The test for negatives must come before the cast, which would turn -1
    // into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        return std::nullopt;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // The caller states the width it can use (3 for positions, 2 for texture coordinates, 1 for
    // indices), and an accessor of another shape is refused rather than reinterpreted. An unknown
    // component type has no positive size and stops here too.
    if (components != width || size <= 0) {
        return std::nullopt;
    }
    if (a.bufferView < 0) {
        // All zeros, as an accessor without a view is; its count is only the
        // file's word, so it is bounded before anything is allocated for it.
        if (a.count > MAX_VIEWLESS_ACCESSOR_COUNT) {
            return std::nullopt;
        }
        return std::vector<double>(a.count * static_cast<std::size_t>(width), 0.0);
    }
    if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        return std::nullopt;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        return std::nullopt;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // With no stride in the view, tinygltf answers the packed element size; a stride it finds
    // invalid comes back as -1 and ends the read.
    const int strideOrError = a.ByteStride(view);
    if (strideOrError <= 0) {
        return std::nullopt;
    }
    const auto stride = static_cast<std::size_t>(strideOrError);
    const std::size_t element = static_cast<std::size_t>(size) * static_cast<std::size_t>(width);
    const std::size_t viewEnd = view.byteOffset + view.byteLength;
    // The first comparison catches a sum of offset and length that wrapped around, which could
    // otherwise look small enough to pass the second.
    if (viewEnd < view.byteOffset || viewEnd > data.size()) {
        return std::nullopt;
    }
    // Must come before the range check, where a.count - 1 would wrap around for an empty accessor.
    if (a.count == 0) {
        return std::vector<double>{};
    }
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The division bounds count first, so that the product in the second test cannot overflow. For
    // a 36-byte view with stride and element both 12 and start 0, the first test lets through up
    // to 36 / 12 + 1 = 4 and the second, 12 * (count - 1) + 12 > 36, cuts that to 3. A start past
    // the view's end leaves at most one element, which the second test refuses. The last element
    // needs only its own bytes, not a whole stride.
    if (a.count > (viewEnd - std::min(viewEnd, start)) / stride + 1 ||
        start + stride * (a.count - 1) + element > viewEnd) {
        return std::nullopt;
    }
    std::vector<double> out(a.count * static_cast<std::size_t>(width), 0.0);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        for (int k = 0; k < width; ++k) {
            out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(k)] =
                componentValue(p + static_cast<std::size_t>(k * size), a.componentType, a.normalized);
        }
    }
    return out;
}

// Strips and fans become lists of triangles; lists pass.
std::vector<std::uint32_t> triangleList(std::vector<std::uint32_t> corners, int mode) {
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        return corners;
    }
    std::vector<std::uint32_t> out;
    // Each corner from the third on closes one triangle, so n corners give n - 2 triangles and
    // fewer than three give none.
    for (std::size_t i = 2; i < corners.size(); ++i) {
        if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
            out.insert(out.end(), {corners[0], corners[i - 1], corners[i]});
        } else if (i % 2 == 0) {
            out.insert(out.end(), {corners[i - 2], corners[i - 1], corners[i]});
        } else {
            // In a strip every second triangle runs the other way round, so its first two corners
            // are swapped to keep all faces turned to the same side. Corners 0 1 2 3 become (0, 1,
            // 2) and (2, 1, 3).
            out.insert(out.end(), {corners[i - 1], corners[i - 2], corners[i]});
        }
    }
    return out;
}

// What the image loader could not decode, by image index, and how many
// pixels the import may still decode.
struct ImageProblems {
    // Written by loadImage while tinygltf loads and read later by Converter::textureUrl, which
    // reports the reason when a material asks for that picture.
    std::map<int, std::string> byImage;
    // Shared by all pictures of one import and only ever lowered. It starts anew with each
    // readGltf call, which makes its own ImageProblems.
    std::uint64_t pixelsLeft = MAX_IMPORT_TEXTURE_PIXELS;
};

// The image callback tinygltf calls during loading, with user pointing at the ImageProblems of
// this import. It returns true on every path, because false would make tinygltf fail the whole
// model over one picture; failures go into the map instead and leave the image without pixels.
bool loadImage(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto& loading = *static_cast<ImageProblems*>(user);
    auto& problems = loading.byImage;
    int width = 0, height = 0, channels = 0;
    // Reads only the header, so width and height are known and can be judged while no pixel memory
    // has been allocated.
    if (!bytes || size <= 0 || !stbi_info_from_memory(bytes, size, &width, &height, &channels)) {
        problems[index] = "the image data could not be decoded";
        return true;  // the model still loads, without this texture
    }
    if (width <= 0 || height <= 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE) {
        problems[index] = std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is larger than " + std::to_string(MAX_TEXTURE_SIDE) + " on a side";
        return true;
    }
    // Counted by the header's size before decoding, so that many pictures
    // claiming large sizes cannot be held at once.
    const std::uint64_t claimed = std::uint64_t(width) * std::uint64_t(height);
    if (claimed > loading.pixelsLeft) {
        problems[index] = std::to_string(width) + " x " + std::to_string(height) +
                          " pixels would pass the import's budget of " +
                          std::to_string(MAX_IMPORT_TEXTURE_PIXELS) + " pixels for all its pictures";
        return true;
    }
    // The budget is charged before decoding and not given back when decoding fails, so a picture
    // with a good header and broken data still counts.
    loading.pixelsLeft -= claimed;
    // The last argument asks for four channels whatever the file holds, which is why component is
    // set to 4 below and the copied size is width * height * 4. The channels variable receives the
    // file's own count and is not used further.
    unsigned char* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) {
        problems[index] = stbi_failure_reason() ? stbi_failure_reason() : "decoding failed";
        return true;
    }
    // The pixels are copied into the model because stb_image owns its block, which must be
    // released with stbi_image_free.
    image->image.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    image->width = width;
    image->height = height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

// Turns %XX escapes into bytes in a single pass, so "a%20b" gives "a b" and "%2520" gives "%20",
// not a space. An escape that is cut short or not hexadecimal stays as written, and a plus sign is
// not taken for a space. Both digits are checked first, so std::stoi cannot throw.
std::string urlDecoded(const std::string& uri) {
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// The collected answers, under the names the reader asks for (URIs decoded).
struct Sidecars {
    // The pointers lead into the caller's MeshSidecars, which must stay alive and unchanged until
    // loading ends.
    std::map<std::string, const MeshBytes*> byName;
};

// Together with the three functions below this replaces the file system for tinygltf: a name
// exists only if an answer was collected for it, and the lookup is by exact name, with no
// directory search.
bool sidecarExists(const std::string& name, void* user) {
    const auto& byName = static_cast<Sidecars*>(user)->byName;
    return byName.count(name) != 0;
}

// Names pass through unchanged, so that the name tinygltf goes on to read is still a key of
// byName.
std::string sidecarPath(const std::string& name, void*) {
    return name;
}

bool readSidecar(std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
    const auto& byName = static_cast<Sidecars*>(user)->byName;
    const auto it = byName.find(name);
    if (it == byName.end()) {
        if (err) {
            *err = "not available";
        }
        return false;
    }
    *out = *it->second;
    return true;
}

bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) {
        *err = "writing is not allowed";
    }
    return false;
}

// Only the four magic bytes decide between the binary and the text path. The size is tested first,
// so a shorter or empty input counts as text and is left to the JSON parser to refuse.
bool isGlb(const MeshBytes& bytes) {
    return bytes.size() >= 4 && bytes[0] == 'g' && bytes[1] == 'l' && bytes[2] == 'T' && bytes[3] == 'F';
}

// The JSON text of a glTF file: all of a text file, a GLB's first chunk (as
// far as it is there; a broken header is left to tinygltf to refuse).
std::string_view gltfJsonText(const MeshBytes& bytes) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    if (!isGlb(bytes)) {
        return {chars, bytes.size()};
    }
    constexpr std::size_t CHUNK_START = 20;  // file header, then the chunk's length and type
    if (bytes.size() < CHUNK_START) {
        return {};
    }
    // The chunk length is little-endian and is put together byte by byte, independent of the
    // host's byte order and of alignment: 0x10 0x01 0x00 0x00 gives 16 + 256 = 272. Below, it is
    // cut to the bytes present, so the view cannot reach past the file.
    const std::uint32_t length = std::uint32_t(bytes[12]) | std::uint32_t(bytes[13]) << 8 |
                                 std::uint32_t(bytes[14]) << 16 | std::uint32_t(bytes[15]) << 24;
    return {chars + CHUNK_START, std::min<std::size_t>(length, bytes.size() - CHUNK_START)};
}

// Extensions a file may require that change nothing we read.
const std::set<std::string>& readableExtensions() {
    static const std::set<std::string> names{"KHR_materials_unlit", "KHR_texture_transform",
                                             "KHR_mesh_quantization", "KHR_materials_emissive_strength"};
    return names;
}

// Turns a loaded model into one SceneRead by walking the default scene's nodes. Geometries are
// appended in the order met, with vertices already in world space, and materials are numbered as
// primitives first use them. An error in _out stops the rest of the walk. It keeps references to
// the model and the image problems, which must outlive it, and run moves its results out, so an
// instance serves one run.
class Converter {
  public:
    Converter(const tinygltf::Model& model, const ImageProblems& problems)
        : _model(model), _problems(problems) {}

    SceneRead run() {
        // tinygltf reports -1 when the file names no default scene, and the first scene is taken
        // then. With no scenes at all nothing is walked and the result has no geometries and no
        // error.
        const int sceneIndex = _model.defaultScene >= 0 ? _model.defaultScene : 0;
        if (static_cast<std::size_t>(sceneIndex) < _model.scenes.size()) {
            for (int node : _model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
                walk(node, IDENTITY, 0);
            }
        }
        // After an error the materials are not handed over; the caller gets the error with
        // whatever geometries were added before it.
        if (!_out.error.empty()) {
            return std::move(_out);
        }
        _out.materials = std::move(_records);
        if (!_out.materials->empty()) {
            // The scene's single colour is that of the first material met on the walk, which need
            // not be material 0 of the file.
            _out.color = _out.materials->front().baseColor;
        }
        return std::move(_out);
    }

  private:
    void walk(int index, const Matrix& parent, int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= _model.nodes.size() || depth > MAX_NODE_DEPTH ||
            !_out.error.empty()) {
            return;
        }
        // Nodes form a tree: one met again (a node listed as the child of two)
        // is not walked twice, or shared children would multiply at every level.
        if (!_walked.insert(index).second) {
            return;
        }
        const tinygltf::Node& node = _model.nodes[static_cast<std::size_t>(index)];
        const Matrix world = multiply(parent, localMatrix(node));
        if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < _model.meshes.size()) {
            // A mesh used by several nodes is read once per node, since each gives its vertices
            // another world matrix.
            for (const tinygltf::Primitive& p : _model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                addPrimitive(p, world);
            }
        }
        for (int child : node.children) {
            walk(child, world, depth + 1);
        }
    }

    void addPrimitive(const tinygltf::Primitive& p, const Matrix& world) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            p.mode != TINYGLTF_MODE_TRIANGLE_FAN && p.mode != -1) {
            return;  // points and lines make no mesh
        }
        const auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) {
            return;
        }
        // Positions are essential, so an unreadable accessor fails the import, whereas a primitive
        // with no POSITION at all is merely skipped. Unreadable texture coordinates further down
        // only leave the geometry without uvs.
        const auto xyz = readAccessor(_model, position->second, 3);
        if (!xyz) {
            _out.error = "glTF: an accessor does not fit its buffer";
            return;
        }
        Geometry g;
        const std::size_t count = xyz->size() / 3;
        for (std::size_t i = 0; i < count; ++i) {
            g.positions.push_back(transform(world, (*xyz)[i * 3], (*xyz)[i * 3 + 1], (*xyz)[i * 3 + 2]));
        }
        if (const auto uv = p.attributes.find("TEXCOORD_0"); uv != p.attributes.end()) {
            if (const auto values = readAccessor(_model, uv->second, 2)) {
                std::vector<FaceUv> uvs;
                for (std::size_t i = 0; i + 1 < values->size(); i += 2) {
                    uvs.push_back({(*values)[i], (*values)[i + 1]});
                }
                g.uvs = std::move(uvs);
            }
        }
        std::vector<std::uint32_t> corners;
        if (p.indices >= 0) {
            const auto values = readAccessor(_model, p.indices, 1);
            if (!values) {
                _out.error = "glTF: an index accessor does not fit its buffer";
                return;
            }
            for (double v : *values) {
                // A corner past the vertices would make a face of nothing.
                if (!(v >= 0 && v < static_cast<double>(count))) {
                    _out.error = "glTF: an index points past the vertices";
                    return;
                }
                corners.push_back(static_cast<std::uint32_t>(v));
            }
        } else {
            // Without an index accessor the vertices are used in stored order, which gives
            // triangleList something to unroll for strips and fans.
            for (std::size_t i = 0; i < count; ++i) {
                corners.push_back(static_cast<std::uint32_t>(i));
            }
        }
        // -1 is the value tinygltf gives a primitive whose mode was never set; glTF's default is
        // triangles.
        const int mode = p.mode == -1 ? TINYGLTF_MODE_TRIANGLES : p.mode;
        // Unindexed plain triangles keep indices unset, as their vertices already follow one
        // another in threes; every other case needs an explicit list.
        if (p.indices >= 0 || mode != TINYGLTF_MODE_TRIANGLES) {
            g.indices = triangleList(std::move(corners), mode);
        }
        g.materialIndex = materialRecord(p.material);
        _out.geometries.push_back(std::move(g));
    }

    // The record of a material, made the first time it is met; -1 is the default material.
    std::optional<int> materialRecord(int material) {
        // An index past the list is folded into -1 before the lookup, so all such primitives share
        // one default record with those that name no material.
        if (material >= 0 && static_cast<std::size_t>(material) >= _model.materials.size()) {
            material = -1;
        }
        const auto known = _recordOf.find(material);
        if (known != _recordOf.end()) {
            return known->second;
        }
        PolygonMaterial record = material < 0 ? defaultMaterial()
                                              : convert(_model.materials[static_cast<std::size_t>(material)]);
        // The record number is the position in _records, not the file's material index. Primitives
        // using materials 5, -1, 5 in turn get records 0, 1, 0, and materials no primitive uses
        // are not converted.
        const int number = static_cast<int>(_records.size());
        _records.push_back(std::move(record));
        _recordOf[material] = number;
        return number;
    }

    // glTF takes metallic and roughness as 1 when they are not given; both are set explicitly here
    // instead of being left to PolygonMaterial's own initial values.
    static PolygonMaterial defaultMaterial() {
        PolygonMaterial m;
        m.metallic = 1;
        m.roughness = 1;
        return m;
    }

    PolygonMaterial convert(const tinygltf::Material& source) const {
        PolygonMaterial m;
        if (!source.name.empty()) {
            m.name = source.name;
        }
        const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
        const auto channel = [&factor](std::size_t i) { return i < factor.size() ? factor[i] : 1.0; };
        m.baseColor = {channel(0), channel(1), channel(2)};
        m.doubleSided = source.doubleSided;
        // Unlit materials are not shaded by these two factors, so both fields keep the values
        // PolygonMaterial starts with.
        if (source.extensions.count("KHR_materials_unlit") == 0) {
            m.metallic = source.pbrMetallicRoughness.metallicFactor;
            m.roughness = source.pbrMetallicRoughness.roughnessFactor;
        }
        if (source.alphaMode == "BLEND") {
            m.alphaMode = "BLEND";
            // The fourth base colour factor counts only in BLEND mode, and opacity is set only
            // when it is below 1: a factor ending in 0.25 gives opacity 0.25, one ending in 1
            // leaves the field unset.
            if (channel(3) < 1) {
                m.opacity = channel(3);
            }
        } else if (source.alphaMode == "MASK" && source.alphaCutoff > 0) {
            m.alphaMode = "MASK";
            m.alphaCutoff = source.alphaCutoff;
        }
        m.baseColorTextureDataUrl = textureUrl(source.pbrMetallicRoughness.baseColorTexture.index);
        m.normalMapDataUrl = textureUrl(source.normalTexture.index);
        m.metallicRoughnessMapDataUrl = textureUrl(source.pbrMetallicRoughness.metallicRoughnessTexture.index);
        return m;
    }

    // Follows texture to image to pixels and returns a PNG data URL. A reference that leads
    // nowhere gives nothing silently, while a picture that loadImage refused or that cannot be
    // encoded also logs its reason. Either way the material is kept without that texture.
    std::optional<std::string> textureUrl(int texture) const {
        if (texture < 0 || static_cast<std::size_t>(texture) >= _model.textures.size()) {
            return std::nullopt;
        }
        const int source = _model.textures[static_cast<std::size_t>(texture)].source;
        if (source < 0 || static_cast<std::size_t>(source) >= _model.images.size()) {
            return std::nullopt;
        }
        std::string problem;
        if (const auto it = _problems.byImage.find(source); it != _problems.byImage.end()) {
            problem = it->second;
        } else {
            const tinygltf::Image& image = _model.images[static_cast<std::size_t>(source)];
            if (image.width <= 0 || image.height <= 0 || image.image.empty()) {
                return std::nullopt;  // no image to draw
            }
            if (auto url = pngDataUrl(image.image, image.width, image.height, &problem)) {
                return url;
            }
        }
        consoleWarn("[meshImporter] テクスチャ dataURL 化に失敗: " + problem);
        return std::nullopt;
    }

    const tinygltf::Model& _model;
    const ImageProblems& _problems;
    SceneRead _out;
    std::vector<PolygonMaterial> _records;
    // Maps a file's material index, or -1 for the default, to its number in _records.
    std::map<int, int> _recordOf;
    std::set<int> _walked;
};

}  // namespace

// Lists what the caller has to fetch before readGltf: each outside URI once, in order of first
// appearance, buffers before images, spelled as in the file. The caller's answers go back under
// these same spellings, and readGltf decodes them. A GLB yields an empty list, matching readGltf,
// which serves it no sidecars.
std::vector<std::string> gltfExternalUris(const MeshBytes& bytes) {
    std::vector<std::string> uris;
    if (isGlb(bytes) || !jsonNestingWithin(gltfJsonText(bytes))) {
        return uris;
    }
    // The last argument turns off exceptions; broken JSON gives a discarded value, which is not an
    // object, so the list stays empty and the error is left for readGltf to report.
    const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object()) {
        return uris;
    }
    for (const char* list : {"buffers", "images"}) {
        const auto it = json.find(list);
        if (it == json.end() || !it->is_array()) {
            continue;
        }
        for (const auto& item : *it) {
            const auto uri = item.is_object() ? item.find("uri") : item.end();
            if (!item.is_object() || uri == item.end() || !uri->is_string()) {
                continue;
            }
            const std::string text = uri->get<std::string>();
            if (text.rfind("data:", 0) != 0 && std::find(uris.begin(), uris.end(), text) == uris.end()) {
                uris.push_back(text);
            }
        }
    }
    return uris;
}

SceneRead readGltf(const MeshBytes& bytes, const MeshSidecars* sidecars) {
    SceneRead out;
    // tinygltf copies `extras` and `extensions` one call per level.
    if (!jsonNestingWithin(gltfJsonText(bytes))) {
        out.error = "glTF: the JSON is nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return out;
    }
    Sidecars served;
    if (sidecars && !isGlb(bytes)) {
        for (const auto& [uri, answer] : *sidecars) {
            // URIs without an answer are left out, so sidecarExists denies them and tinygltf deals
            // with them as missing files.
            if (answer) {
                served.byName[urlDecoded(uri)] = &*answer;
            }
        }
    }
    ImageProblems problems;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(loadImage, &problems);
    loader.SetFsCallbacks({sidecarExists, sidecarPath, readSidecar, refuseWrite, &served});
    tinygltf::Model model;
    std::string error, warning;
    // tinygltf takes a 32-bit length; clamping keeps a larger size from wrapping around to a small
    // one.
    const auto length = static_cast<unsigned int>(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu));
    const bool read =
        isGlb(bytes)
            ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), length, "")
            : loader.LoadASCIIFromString(&model, &error, &warning,
                                         reinterpret_cast<const char*>(bytes.data()), length, "");
    if (!read) {
        out.error = "glTF: " + (error.empty() ? std::string("the file could not be read") : error);
        // tinygltf ends its messages with line breaks, which are removed so the text fits on one
        // line with others.
        while (!out.error.empty() && out.error.back() == '\n') {
            out.error.pop_back();
        }
        return out;
    }
    // Checked only after loading, when the list is filled. Extensions that are merely used, not
    // required, do not stop the import, since the file is then meant to be readable without them.
    for (const std::string& name : model.extensionsRequired) {
        if (readableExtensions().count(name) == 0) {
            out.error = "glTF: the file requires the extension " + name + ", which cannot be decoded";
            return out;
        }
    }
    return Converter(model, problems).run();
}

}  // namespace tevro::mesh
