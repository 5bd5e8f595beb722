// Which texture each kind of part shows, how often it repeats, whether its
// faces count as textured and how rough it is unpainted: the rules the solid
// builders share, so that every builder asks one place.
#pragma once

#include <optional>

#include "core/geometry/TextureCache.h"
#include "core/geometry/paintedMaterial.h"

namespace tevro {

struct FaceTexturing {
    std::optional<Texture> map;             // the colour image (set or legacy)
    std::optional<PbrTextureMaps> setMaps;  // when the part uses a set
    bool textured = false;
};

struct PartTexturing {
    FaceTexturing faces;  // all faces; for round parts the side
    FaceTexturing ends;   // round parts only
    double unpaintedRoughness = UNPAINTED_ROUGHNESS;
};

constexpr double EXTRUDED_UNPAINTED_ROUGHNESS = 0.55;
constexpr double SET_SOLID_UNPAINTED_ROUGHNESS = 1;
constexpr double MIN_TEXTURED_SIZE_M = 0.01;

// Lumber and boards: texture coordinates in metres, the second along z. The
// set spans `long` metres along the part; without a set the legacy bitmap
// repeats four times per metre. Textured on all six faces, even with no texture.
PartTexturing lumberTexturing(TextureCache& cache, int textureId);
// Cylinders and round boards: the legacy bitmap on the side of long parts
// (length >= diameter), on both ends of short ones.
PartTexturing roundTexturing(TextureCache& cache, int textureId, double diameter, double length);
// Merged and legacy processed solids, texture coordinates normalised to the
// bounding box of width (x) by length (z).
PartTexturing solidTexturing(TextureCache& cache, int textureId, double width, double length,
                             bool merged);
// Extruded parts carry no texture.
PartTexturing extrudedTexturing();

// The material of one face: createPaintedMaterial with the face's texturing,
// and the part's own roughness when unpainted.
PbrMaterial createPartMaterial(const PaintLook* paint, ColorRgb baseColor,
                               std::optional<double> opacity, const FaceTexturing& face,
                               double unpaintedRoughness);

}  // namespace tevro
