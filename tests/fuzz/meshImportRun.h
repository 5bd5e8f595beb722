// What the mesh-import targets share: one companion file on offer, and the
// importer answers a model or an error, never both, never throws, and a model's
// faces are triangles whose indices, uvs and material numbers all point at what
// the model holds.
#pragma once

#include "core/catalog/meshImporter.h"

#include <optional>
#include <string>
#include <vector>

#include "require.h"

namespace tevro::fuzz {

inline void requireWellFormed(const DmeshData& d) {
    require(!d.vertices.empty() && !d.faces.empty());
    const std::size_t materials = d.materials ? d.materials->size() : 0;
    for (const PolygonFace& f : d.faces) {
        require(f.indices.size() == 3);
        for (double i : f.indices) {
            require(i >= 0 && i < static_cast<double>(d.vertices.size()));
        }
        require(!f.uvs || f.uvs->size() == 3);
        require(!f.materialIndex || (*f.materialIndex >= 0 && static_cast<std::size_t>(*f.materialIndex) < materials));
    }
    for (const PolygonMaterial& m : (d.materials ? *d.materials : std::vector<PolygonMaterial>{})) {
        for (const auto* url : {&m.baseColorTextureDataUrl, &m.normalMapDataUrl, &m.metallicRoughnessMapDataUrl}) {
            require(!*url || (*url)->rfind("data:image/png;base64,", 0) == 0);
        }
    }
}

inline void importAndCheck(const MeshBytes& bytes, MeshFormat format) {
    MeshSidecars sidecars;
    for (const std::string& uri : meshSidecarUris(bytes, format)) {
        // Half the companions are there: a copy of the file itself.
        sidecars[uri] = uri.size() % 2 ? std::optional<MeshBytes>(bytes) : std::nullopt;
    }
    const MeshImport read = extractMeshData(bytes, format, &sidecars);
    require(read.data.has_value() == read.error.empty());
    if (read.data) {
        requireWellFormed(*read.data);
        const DmeshData scaled = applyMeshUnits(*read.data, {"inch", "z"});
        require(scaled.vertices.size() == read.data->vertices.size());
    }
}

}  // namespace tevro::fuzz
