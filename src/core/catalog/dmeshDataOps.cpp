// Centre, merge and row layout of part models, and the format of a model address.
#include "core/catalog/dmeshDataOps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tevro {

namespace dmeshops {

// Moves, merges and lays out part models, and reads the format and file name from a model address.
// The mesh functions leave their inputs alone and return new meshes, except
// dropFacesOutsideVertices, which edits in place. A row layout builds on the others: each mesh is
// shifted along x, the shifted copies are merged into one with renumbered indices, and the result
// is centred. The two address functions share withoutQuery, so both ignore whatever follows "?" or
// "#".
void moveAll(std::optional<std::vector<Vec3>>& points, const Vec3& by) {
    if (!points) {
        return;
    }
    for (Vec3& p : *points) {
        p = {p.x + by.x, p.y + by.y, p.z + by.z};
    }
}

// Takes the mesh by value, so the caller's one is unchanged. The snap and box points must shift
// with the vertices or they would no longer match the shape; faces hold indices and need no
// change.
DmeshData moved(DmeshData mesh, const Vec3& by) {
    for (Vec3& v : mesh.vertices) {
        v = {v.x + by.x, v.y + by.y, v.z + by.z};
    }
    moveAll(mesh.snapVertices, by);
    moveAll(mesh.aabbVertices, by);
    return mesh;
}

// The first mesh in the list that has a value decides; later ones cannot replace it.
template <typename T>
void takeFirst(std::optional<T>& into, const std::optional<T>& from) {
    if (!into && from) {
        into = from;
    }
}

// Unlike takeFirst, passes over empty text, so a later mesh can still supply the name when an
// earlier one holds a blank entry.
void takeFirstText(std::optional<std::string>& into, const std::optional<std::string>& from) {
    if (!into && from && !from->empty()) {
        into = from;
    }
}

std::string_view withoutQuery(std::string_view url) {
    // When the mark is absent, find gives npos and substr keeps the whole text. "a/b.obj?v=1#x"
    // becomes "a/b.obj".
    url = url.substr(0, url.find('?'));
    return url.substr(0, url.find('#'));
}

}  // namespace dmeshops

bool meshHasTransparency(const DmeshData& mesh) {
    if (!mesh.materials) {
        return false;
    }
    return std::any_of(mesh.materials->begin(), mesh.materials->end(), [](const PolygonMaterial& m) {
        return m.alphaMode == "BLEND" || m.alphaMode == "MASK";
    });
}

DmeshData centerDmeshData(const DmeshData& mesh) {
    if (mesh.vertices.empty()) {
        return mesh;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting from the infinities lets the first vertex set both bounds.
    Vec3 low{inf, inf, inf};
    Vec3 high{-inf, -inf, -inf};
    for (const Vec3& v : mesh.vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const Vec3 mid{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    if (std::abs(mid.x) < 1e-6 && std::abs(mid.y) < 1e-6 && std::abs(mid.z) < 1e-6) {
        return mesh;
    }
    // With x running from 2 to 6 the middle is 4, and the shift by -4 gives -2 to 2.
    return dmeshops::moved(mesh, -mid);
}

DmeshData mergeDmeshData(const std::vector<DmeshData>& meshes) {
    if (meshes.empty()) {
        throw std::invalid_argument("mergeDmeshData: empty list");
    }
    DmeshData merged;
    std::vector<PolygonMaterial> materials;
    std::vector<Vec3> snaps;
    for (const DmeshData& mesh : meshes) {
        // Both bases must be taken before this mesh's vertices and materials are appended. After a
        // first mesh of 8 vertices, index 3 of the second becomes 11.
        const double vertexBase = static_cast<double>(merged.vertices.size());
        const int materialBase = static_cast<int>(materials.size());
        merged.vertices.insert(merged.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        const bool hasMaterials = mesh.materials.has_value();
        if (hasMaterials) {
            materials.insert(materials.end(), mesh.materials->begin(), mesh.materials->end());
        }
        for (const PolygonFace& face : mesh.faces) {
            PolygonFace copy;
            copy.indices.reserve(face.indices.size());
            for (double index : face.indices) {
                copy.indices.push_back(index + vertexBase);
            }
            copy.uvs = face.uvs;
            if (hasMaterials) {
                // A face without an index takes its own mesh's first material. Faces of a mesh
                // without materials stay unset, so they do not pick up a material of another mesh.
                copy.materialIndex = face.materialIndex.value_or(0) + materialBase;
            }
            merged.faces.push_back(std::move(copy));
        }
        if (mesh.snapVertices) {
            snaps.insert(snaps.end(), mesh.snapVertices->begin(), mesh.snapVertices->end());
        }
        dmeshops::takeFirst(merged.color, mesh.color);
        dmeshops::takeFirst(merged.specular, mesh.specular);
        dmeshops::takeFirstText(merged.makerName, mesh.makerName);
        dmeshops::takeFirstText(merged.brandName, mesh.brandName);
        dmeshops::takeFirstText(merged.makerUrl, mesh.makerUrl);
        dmeshops::takeFirstText(merged.remarks, mesh.remarks);
    }
    // Left unset rather than empty when no mesh brought any, and likewise for the snap points.
    if (!materials.empty()) {
        merged.materials = std::move(materials);
    }
    if (!snaps.empty()) {
        merged.snapVertices = std::move(snaps);
    }
    return merged;
}

DmeshData layoutDmeshDataRow(const std::vector<DmeshData>& meshes, double gap) {
    if (meshes.empty()) {
        throw std::invalid_argument("layoutDmeshDataRow: empty list");
    }
    // A single mesh skips the merge, so it keeps fields that merging does not carry over, such as
    // aabbVertices.
    if (meshes.size() == 1) {
        return centerDmeshData(meshes.front());
    }
    std::vector<DmeshData> row;
    double cursor = 0;
    for (const DmeshData& mesh : meshes) {
        // An empty vertex list has no minimum or maximum to dereference, and it takes up no gap in
        // the row.
        if (mesh.vertices.empty()) {
            continue;
        }
        const auto [low, high] = std::minmax_element(
            mesh.vertices.begin(), mesh.vertices.end(),
            [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
        // Widths 10 and 4 with a gap of 2 give 0 to 10 and 12 to 16; the final centring turns that
        // into -8 to 8.
        row.push_back(dmeshops::moved(mesh, {cursor - low->x, 0, 0}));
        cursor += (high->x - low->x) + gap;
    }
    return centerDmeshData(mergeDmeshData(row));
}

void dropFacesOutsideVertices(DmeshData& mesh) {
    const auto count = static_cast<double>(mesh.vertices.size());
    std::erase_if(mesh.faces, [count](const PolygonFace& face) {
        return std::any_of(face.indices.begin(), face.indices.end(),
                           [count](double index) { return !(index >= 0 && index < count); });
    });
}

std::optional<std::string> partFormatFromUrl(std::string_view url) {
    const std::string_view path = dmeshops::withoutQuery(url);
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    // A dot in a folder name does no harm: "a.b/c" yields "b/c", which matches no known format.
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mqo" || extension == "stl" || extension == "obj" || extension == "dmesh") {
        return extension;
    }
    if (extension == "glb" || extension == "gltf") {
        return "gltf";
    }
    return std::nullopt;
}

std::string fileNameFromUrl(std::string_view url) {
    const std::string_view path = dmeshops::withoutQuery(url);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // An address ending in "/" has no last segment, so the full address is returned, query
    // included.
    return name.empty() ? std::string(url) : std::string(name);
}

}  // namespace tevro
