// A part model as the document model places it: the mesh and the facts a placed
// part copies, whichever catalogue it came from. The catalogue answers these
// through the resolver installed in the model environment.
#pragma once

#include "core/records/ObjectRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct PartModel {
    std::vector<Vec3> vertices;  // centimetres
    std::vector<PolygonFace> faces;
    std::optional<double> weight;  // grams
    std::optional<double> price;
    std::vector<Vec3> snapVertices;  // centimetres
    // Given defaults, so that a record of the mesh and its facts alone may
    // leave them out.
    std::optional<ColorRgb> color = {};
    std::vector<PolygonMaterial> materials = {};
    bool noOutline = false;
    std::vector<std::string> subPartsNames = {};
    std::optional<Vec3> offset = {};  // metres, only relative to the sub-parts
    // The label a catalogue shows for the model; nothing for sub-parts and unknown names.
    std::optional<std::string> label = {};
};

using PartModelResolver = std::function<std::optional<PartModel>(const std::string& modelName)>;

}  // namespace tevro
