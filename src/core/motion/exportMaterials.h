// How the kinds that keep materials regroup meshes by material: converting to
// the standard metallic-roughness kind, splitting a multi-material mesh into
// one mesh per material and merging meshes that look the same.
#pragma once

#include "core/motion/exportScene.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

// A standard material stays as it is; any other becomes a standard one with its
// colour (white without), colour map, transparency, opacity and side,
// roughness 1, metalness 0 and its emissive colour when it has one.
ExportMaterial toStandardMaterial(const ExportMaterial& material);

// One mesh per material index of the groups, each over the non-indexed ranges
// of its groups; nothing for a geometry without groups or without any mesh made.
std::optional<std::vector<ExportMesh>> splitGeometryByMaterial(
    const MeshData& geometry, const std::vector<ExportMaterial>& materials);

// Meshes of one material with the same look and the same attributes become one;
// multi-material meshes pass through first, unchanged.
std::vector<ExportMesh> mergeMeshesByMaterial(std::vector<ExportMesh> meshes);

std::string textureSignature(const ExportTextureRef& texture);
std::string materialSignature(const ExportMaterial& material);
// The attributes a geometry carries, sorted by name, as name:itemSize:normalised.
std::string attributeLayoutKey(const MeshData& geometry);

}  // namespace tevro
