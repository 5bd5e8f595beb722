// A part model in memory, as every part-model path produces it: the .dmesh
// reader, the mesh importer and the online parts.
#pragma once

#include "core/records/ObjectRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct DmeshData {
    std::vector<Vec3> vertices;  // centimetres
    std::vector<PolygonFace> faces;
    std::optional<double> weight;  // grams
    std::optional<double> price;
    std::optional<Vec3> size;  // metres, as written
    std::optional<ColorRgb> color;
    std::optional<double> specular;
    std::optional<std::vector<Vec3>> snapVertices;  // centimetres
    std::optional<std::vector<Vec3>> aabbVertices;  // centimetres
    std::optional<std::string> makerName;
    std::optional<std::string> brandName;
    std::optional<std::string> makerUrl;
    std::optional<std::string> remarks;
    std::optional<std::vector<std::string>> subPartsNames;
    std::optional<Vec3> offset;  // metres
    std::optional<std::vector<PolygonMaterial>> materials;
    std::optional<bool> noOutline;
    friend bool operator==(const DmeshData&, const DmeshData&) = default;
};

}  // namespace tevro
