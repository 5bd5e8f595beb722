// Material conversion, splitting and merging for the kinds that keep materials.
#include "core/motion/exportMaterials.h"
#include "core/base/numberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tevro {

namespace {

// Regroups meshes by material, in two directions. splitGeometryByMaterial gathers the groups of
// one geometry by material index and cuts out a mesh for each, while mergeMeshesByMaterial puts
// single-material meshes into buckets under a text key and joins each bucket. That key is
// materialSignature plus attributeLayoutKey, and the small helpers here write its numbers, colours
// and sides. Both directions flatten the geometry first, so vertices can be copied or appended by
// range without renumbering indices.
std::string number(double value) {
    // Seventeen significant digits are enough to tell any two doubles apart, so nearly equal
    // values keep separate keys.
    return formatGeneral(value, 17);
}

std::string hexColor(const std::optional<ColorRgb>& color) {
    if (!color) {
        // An absent colour must differ from black, which reads 000000.
        return "-";
    }
    // Clamping keeps each channel to two hex digits, so six digits and the terminator fit the
    // buffer. Colours are compared in 8-bit steps: 0.5 becomes 127.5, rounds to 128 and reads 80.
    const auto channel = [](double v) {
        return unsigned(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", channel(color->r), channel(color->g),
                  channel(color->b));
    return buffer;
}

std::string optionalNumber(const std::optional<double>& value) {
    return value ? number(*value) : "-";
}

const char* sideName(MaterialSide side) {
    switch (side) {
        case MaterialSide::Front: return "0";
        case MaterialSide::Back: return "1";
        case MaterialSide::Double: return "2";
    }
    return "0";
}

// Uvs count only when there are exactly two floats for each vertex. extractGroupRanges and
// attributeLayoutKey share this test, so a partial array is treated as absent in both.
bool hasUvs(const MeshData& g) {
    return !g.uvs.empty() && g.uvs.size() == g.vertexCount() * 2;
}
bool hasNormals(const MeshData& g) {
    return !g.normals.empty() && g.normals.size() == g.positions.size();
}

// The vertices of the ranges, each clipped to the vertex count, in order.
MeshData extractGroupRanges(const MeshData& geometry,
                            const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
    MeshData out;
    const std::size_t vertices = geometry.vertexCount();
    const bool normals = hasNormals(geometry), uvs = hasUvs(geometry);
    for (const auto& [start, count] : ranges) {
        // The sum is widened to size_t before adding, so a large start plus count cannot wrap at
        // 32 bits. With 9 vertices the range (6, 6) copies 6 to 8, and a range starting past the
        // end copies nothing.
        const std::size_t end = std::min<std::size_t>(std::size_t(start) + count, vertices);
        for (std::size_t v = start; v < end; ++v) {
            out.positions.insert(out.positions.end(), geometry.positions.begin() + v * 3,
                                 geometry.positions.begin() + v * 3 + 3);
            if (normals) {
                out.normals.insert(out.normals.end(), geometry.normals.begin() + v * 3,
                                   geometry.normals.begin() + v * 3 + 3);
            }
            if (uvs) {
                out.uvs.insert(out.uvs.end(), geometry.uvs.begin() + v * 2,
                               geometry.uvs.begin() + v * 2 + 2);
            }
        }
    }
    return out;
}

// An index past the list falls back to the first material, so null comes back only for an empty
// list. The pointer refers into the caller's vector.
const ExportMaterial* materialAt(const std::vector<ExportMaterial>& materials, std::uint32_t index) {
    if (index < materials.size()) {
        return &materials[index];
    }
    return materials.empty() ? nullptr : &materials.front();
}

}  // namespace

ExportMaterial toStandardMaterial(const ExportMaterial& material) {
    if (material.kind == ExportMaterialKind::Standard) {
        return material;
    }
    // Starts from a fresh material, so whatever is not copied below, such as alphaTest and the
    // maps other than the colour map, is left at its default.
    ExportMaterial out;
    out.kind = ExportMaterialKind::Standard;
    out.name = material.name;
    out.color = material.color.value_or(ColorRgb{1, 1, 1});
    out.map = material.map;
    out.transparent = material.transparent;
    out.opacity = material.opacity;
    out.side = material.side;
    out.roughness = 1;
    out.metalness = 0;
    out.emissive = material.emissive;
    return out;
}

std::optional<std::vector<ExportMesh>> splitGeometryByMaterial(
    const MeshData& geometry, const std::vector<ExportMaterial>& materials) {
    if (geometry.groups.empty()) {
        return std::nullopt;
    }
    // Groups count elements, which are index positions in an indexed mesh. Once flattened, an
    // element is a vertex, and that is what extractGroupRanges expects of its ranges.
    const MeshData flat = toNonIndexed(geometry);
    std::vector<std::uint32_t> order;
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> ranges;
    for (const MaterialGroup& group : flat.groups) {
        // The map sorts by index, so order remembers the first appearance. Groups with indices 2,
        // 0, 2 give the mesh of material 2 first, made of two ranges, then that of material 0.
        if (!ranges.count(group.materialIndex)) {
            order.push_back(group.materialIndex);
        }
        ranges[group.materialIndex].emplace_back(group.start, group.count);
    }
    std::vector<ExportMesh> out;
    // With a single material the geometry is taken whole, including vertices outside its groups.
    // The groups are cleared because one mesh now has one material.
    if (order.size() <= 1) {
        const ExportMaterial* material = materialAt(materials, order.front());
        if (!material) {
            return std::nullopt;
        }
        MeshData whole = flat;
        whole.groups.clear();
        out.push_back(ExportMesh{{}, std::move(whole), {*material}});
        return out;
    }
    for (std::uint32_t index : order) {
        const ExportMaterial* material = materialAt(materials, index);
        if (!material) {
            continue;
        }
        MeshData part = extractGroupRanges(flat, ranges[index]);
        // Ranges that are empty or lie past the last vertex leave no mesh behind.
        if (part.positions.empty()) {
            continue;
        }
        out.push_back(ExportMesh{{}, std::move(part), {*material}});
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::vector<ExportMesh> mergeMeshesByMaterial(std::vector<ExportMesh> meshes) {
    std::vector<ExportMesh> passed;
    struct Bucket {
        ExportMaterial material;
        std::vector<ExportMesh> meshes;
    };
    std::vector<Bucket> buckets;
    std::map<std::string, std::size_t> bucketOf;
    std::map<std::string, ExportMaterial> firstMaterial;
    for (ExportMesh& mesh : meshes) {
        if (mesh.materials.size() > 1) {
            passed.push_back(std::move(mesh));
            continue;
        }
        // A mesh without materials is handled as if it had a default one, and leaves with that
        // material attached.
        const ExportMaterial material = mesh.materials.empty() ? ExportMaterial{} : mesh.materials.front();
        const std::string signature = materialSignature(material);
        // emplace keeps the first material seen for a signature. Names are not part of the
        // signature, so buckets that differ only in layout still share one material and one name.
        firstMaterial.emplace(signature, material);
        mesh.geometry = toNonIndexed(mesh.geometry);
        const std::string key = signature + "||" + attributeLayoutKey(mesh.geometry);
        // buckets.size() is the position the new bucket is about to take. For a known key emplace
        // changes nothing and found holds the earlier position, so buckets stay in order of first
        // appearance.
        auto [found, added] = bucketOf.emplace(key, buckets.size());
        if (added) {
            buckets.push_back(Bucket{firstMaterial.at(signature), {}});
        }
        buckets[found->second].meshes.push_back(std::move(mesh));
    }
    std::vector<ExportMesh> out = std::move(passed);
    for (Bucket& bucket : buckets) {
        // A lone mesh keeps its own name and gets the shared material; its geometry has been
        // flattened all the same.
        if (bucket.meshes.size() == 1) {
            ExportMesh mesh = std::move(bucket.meshes.front());
            mesh.materials = {bucket.material};
            out.push_back(std::move(mesh));
            continue;
        }
        // One layout per bucket, so the attributes always line up.
        ExportMesh merged;
        merged.name = bucket.meshes.front().name;
        merged.materials = {bucket.material};
        for (ExportMesh& mesh : bucket.meshes) {
            MeshData& g = mesh.geometry;
            auto append = [](std::vector<float>& to, const std::vector<float>& from) {
                to.insert(to.end(), from.begin(), from.end());
            };
            append(merged.geometry.positions, g.positions);
            append(merged.geometry.normals, g.normals);
            append(merged.geometry.uvs, g.uvs);
        }
        out.push_back(std::move(merged));
    }
    return out;
}

std::string textureSignature(const ExportTextureRef& texture) {
    if (!texture) {
        return "none";
    }
    // Textures from the same source count as equal even as separate objects, provided their
    // repeat, offset, rotation, wrap and colour space agree. The id stands in only when there is
    // no sourceId.
    const std::string source =
        texture->sourceId.empty() ? std::to_string(texture->id) : texture->sourceId;
    // The one clampToEdge flag fills the wrap slot of both directions.
    const char* wrap = texture->clampToEdge ? "1001" : "1000";
    return source + "," + number(texture->repeatU) + "," + number(texture->repeatV) + "," +
           number(texture->offsetU) + "," + number(texture->offsetV) + "," +
           number(texture->rotation) + "," + wrap + "," + wrap + "," +
           (texture->srgb ? "srgb" : "linear");
}

// Joins the fields in a fixed order, with "-" or "none" holding the place of an absent one, so a
// missing roughness cannot be mistaken for a missing metalness. mergeMeshesByMaterial treats equal
// text as equal look, so a new field that affects the look has to be added here.
std::string materialSignature(const ExportMaterial& m) {
    const std::string normalScale =
        m.normalScale ? number(m.normalScale->first) + "," + number(m.normalScale->second) : "-";
    const std::string type =
        m.kind == ExportMaterialKind::Standard ? "MeshStandardMaterial" : "MeshBasicMaterial";
    const std::vector<std::string> parts = {
        type, hexColor(m.color), hexColor(m.emissive), optionalNumber(m.roughness),
        optionalNumber(m.metalness), number(m.opacity), m.transparent ? "1" : "0",
        sideName(m.side), number(m.alphaTest), textureSignature(m.map),
        textureSignature(m.normalMap), normalScale, textureSignature(m.roughnessMap),
        textureSignature(m.metalnessMap), textureSignature(m.aoMap), textureSignature(m.alphaMap),
        textureSignature(m.emissiveMap)};
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i ? "|" : "") + parts[i];
    }
    return out;
}

// A full geometry gives normal:3:0;position:3:0;uv:2:0. Keeping layouts apart matters when
// merging: appending a mesh with normals to one without would pair those normals with the wrong
// vertices.
std::string attributeLayoutKey(const MeshData& geometry) {
    std::vector<std::string> names;
    if (hasNormals(geometry)) {
        names.push_back("normal:3:0");
    }
    names.push_back("position:3:0");
    if (hasUvs(geometry)) {
        names.push_back("uv:2:0");
    }
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += (i ? ";" : "") + names[i];
    }
    return out;
}

}  // namespace tevro
