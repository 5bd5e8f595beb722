// Flattening, centring and unit conversion of imported meshes; the readers
// themselves are in meshReaders*.cpp.
#include "core/catalog/meshImporter.h"

#include "core/catalog/meshReaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>

namespace tevro {

namespace {

// Turns the bytes of a model file into one centred mesh in centimetres. importMeshFile gathers the
// companion files through the resolver, extractMeshData then has a reader produce geometries,
// merges them and moves the result to the origin, and applyMeshUnits scales and turns it. The
// companions must be complete before extraction, which does not ask for them itself. Centring
// comes before conversion and survives it, because scaling and turning both leave the origin in
// place.
struct Box {
    // Starting from reversed infinities lets the first vertex set both corners. Without vertices
    // the box stays reversed, so callers must rule out an empty list first.
    Vec3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 high{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()};
};

Box boundsOf(const std::vector<Vec3>& vertices) {
    Box box;
    for (const Vec3& v : vertices) {
        box.low = {std::min(box.low.x, v.x), std::min(box.low.y, v.y), std::min(box.low.z, v.z)};
        box.high = {std::max(box.high.x, v.x), std::max(box.high.y, v.y),
                    std::max(box.high.z, v.z)};
    }
    return box;
}

// Centimetres per unit: a length of 50 in "mm" becomes 5, and 2 in "inch" becomes 5.08.
double unitFactor(const std::string& unit) {
    if (unit == "mm") {
        return 0.1;
    }
    if (unit == "m") {
        return 100;
    }
    if (unit == "inch") {
        return 2.54;
    }
    return 1;
}

void appendGeometry(DmeshData& out, const mesh::Geometry& g) {
    // Taken before the insert, because a geometry's indices count from its own first vertex: with
    // 8 vertices already present, its corner 2 becomes 10.
    const std::size_t base = out.vertices.size();
    out.vertices.insert(out.vertices.end(), g.positions.begin(), g.positions.end());
    // Without indices the positions themselves are taken three by three.
    const std::size_t count = g.indices ? g.indices->size() : g.positions.size();
    // Leftover corners make no face: a count of 7 gives faces at 0 and 3. Writing i + 2 on the
    // left also avoids the unsigned wrap that count - 2 would have for a count below 2.
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        PolygonFace face;
        std::vector<FaceUv> uvs;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t corner = g.indices ? (*g.indices)[i + k] : i + k;
            face.indices.push_back(static_cast<double>(base + corner));
            if (g.uvs) {
                // A corner past the end of the list gets a default value, so a face with uvs has
                // one for each of its three corners.
                uvs.push_back(corner < g.uvs->size() ? (*g.uvs)[corner] : FaceUv{});
            }
        }
        if (g.uvs) {
            face.uvs = std::move(uvs);
        }
        face.materialIndex = g.materialIndex;
        out.faces.push_back(std::move(face));
    }
}

}  // namespace

std::string_view meshFormatText(MeshFormat format) {
    switch (format) {
        case MeshFormat::Stl:
            return "stl";
        case MeshFormat::Obj:
            return "obj";
        case MeshFormat::Gltf:
            return "gltf";
    }
    return "gltf";
}

std::optional<MeshFormat> meshFormatFromFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    std::string ext(fileName.substr(dot + 1));
    for (char& c : ext) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of a non-ASCII name can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ext == "stl") {
        return MeshFormat::Stl;
    }
    if (ext == "obj") {
        return MeshFormat::Obj;
    }
    if (ext == "gltf" || ext == "glb") {
        return MeshFormat::Gltf;
    }
    return std::nullopt;
}

std::vector<std::string> meshSidecarUris(const MeshBytes& bytes, MeshFormat format) {
    return format == MeshFormat::Gltf ? mesh::gltfExternalUris(bytes) : std::vector<std::string>{};
}

MeshImport extractMeshData(const MeshBytes& bytes, MeshFormat format, const MeshSidecars* sidecars) {
    mesh::SceneRead read =
        format == MeshFormat::Gltf ? mesh::readGltf(bytes, sidecars) : mesh::readWithAssimp(bytes, format);
    if (!read.error.empty()) {
        return {std::nullopt, read.error};
    }
    // Reached without a reader error too, for example by an OBJ text holding only lines or points.
    if (read.geometries.empty()) {
        return {std::nullopt, "meshImporter: メッシュを 1 つも抽出できませんでした"};
    }
    DmeshData out;
    for (const mesh::Geometry& g : read.geometries) {
        // Indices without positions would end up pointing at the vertices of the next geometry, so
        // such a geometry is passed over whole.
        if (!g.positions.empty()) {
            appendGeometry(out, g);
        }
    }
    if (out.vertices.empty() || out.faces.empty()) {
        return {std::nullopt, "meshImporter: 頂点または面情報が空です"};
    }
    const Box box = boundsOf(out.vertices);
    // The middle of the bounding box, not the mean of the vertices: x from 0 to 10 gives 5 however
    // the vertices are spread.
    const Vec3 centre{(box.low.x + box.high.x) / 2, (box.low.y + box.high.y) / 2,
                      (box.low.z + box.high.z) / 2};
    constexpr double EPSILON = 1e-9;
    // A model already centred within the tolerance keeps its exact coordinates.
    if (std::abs(centre.x) > EPSILON || std::abs(centre.y) > EPSILON || std::abs(centre.z) > EPSILON) {
        for (Vec3& v : out.vertices) {
            v = {v.x - centre.x, v.y - centre.y, v.z - centre.z};
        }
    }
    out.color = read.color;
    out.materials = std::move(read.materials);
    return {std::move(out), {}};
}

DmeshData applyMeshUnits(const DmeshData& mesh, const MeshImportOptions& options) {
    DmeshData out = mesh;
    const double f = unitFactor(options.unit);
    const bool zUp = options.upAxis == "z";
    for (Vec3& v : out.vertices) {
        // The z-up case is a quarter turn about x, not a mirroring, so the faces keep their
        // winding. In "mm", (10, 20, 30) becomes (1, 3, -2).
        v = zUp ? Vec3{v.x * f, v.z * f, -v.y * f} : Vec3{v.x * f, v.y * f, v.z * f};
    }
    return out;
}

void importMeshFile(MeshBytes bytes, MeshFormat format, MeshImportOptions options,
                    MeshSidecarResolver resolver, std::function<void(MeshImport)> done) {
    // Owns everything the import needs, since the answers may arrive after importMeshFile has
    // returned.
    struct Pending {
        MeshBytes bytes;
        MeshFormat format;
        MeshImportOptions options;
        MeshSidecarResolver resolver;
        std::function<void(MeshImport)> done;
        std::vector<std::string> uris;
        MeshSidecars sidecars;
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(bytes), format, std::move(options),
                                                     std::move(resolver), std::move(done), {}, {}});
    const bool glbBytes = pending->bytes.size() >= 4 && pending->bytes[0] == 'g' &&
                          pending->bytes[1] == 'l' && pending->bytes[2] == 'T' &&
                          pending->bytes[3] == 'F';
    // With no resolver, or for GLB bytes, the list stays empty and the chain below goes straight
    // to extraction.
    if (pending->resolver && format == MeshFormat::Gltf && !glbBytes) {
        pending->uris = meshSidecarUris(pending->bytes, format);
    }
    // Asks for the URIs one after another, then reads with the answers.
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    *next = [pending, weakNext = std::weak_ptr<std::function<void(std::size_t)>>(next)](std::size_t i) {
        if (i == pending->uris.size()) {
            MeshImport result = extractMeshData(pending->bytes, pending->format, &pending->sidecars);
            if (result.data) {
                result.data = applyMeshUnits(*result.data, pending->options);
            }
            // If the resolver answers at once, or there is nothing to ask, this runs before
            // importMeshFile returns.
            pending->done(std::move(result));
            return;
        }
        const std::string uri = pending->uris[i];
        // The function holds itself only weakly, since a strong reference would be a cycle that is
        // not freed. The lock succeeds because whoever is calling, the first call or an earlier
        // answer, holds a strong one.
        auto self = weakNext.lock();
        pending->resolver(uri, [pending, self, uri, i](std::optional<MeshBytes> answer) {
            // A refused URI is stored as nothing and the chain goes on; the reader decides what
            // its absence means.
            pending->sidecars[uri] = std::move(answer);
            (*self)(i + 1);
        });
    };
    // While an answer is awaited, the callback handed out keeps the chain alive.
    (*next)(0);
}

Vec3 dmeshBoundsSize(const DmeshData& mesh) {
    if (mesh.vertices.empty()) {
        return {0, 0, 0};
    }
    const Box box = boundsOf(mesh.vertices);
    return {box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z};
}

}  // namespace tevro
