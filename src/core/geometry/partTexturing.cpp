/*
 * Chooses the images, repeats and unpainted roughness for lumber, round, solid and extruded parts,
 * then turns the choice for one face into a material. Lumber and solids look for a texture set
 * first and fall back to the legacy bitmap, while round parts use the legacy bitmap alone. The
 * caller passes a FaceTexturing from the result to createPartMaterial, along with the part's
 * unpainted roughness.
 */
#include "core/geometry/partTexturing.h"

#include <algorithm>

namespace tevro {

namespace {

constexpr double PI = 3.141592653589793;

FaceTexturing fromSet(PbrTextureMaps maps) {
    FaceTexturing face;
    // Must be copied before the next line moves the maps away.
    face.map = maps.map;
    face.setMaps = std::move(maps);
    face.textured = true;
    return face;
}

FaceTexturing fromLegacy(std::optional<Texture> legacy, bool textured) {
    FaceTexturing face;
    face.map = std::move(legacy);
    face.textured = textured;
    return face;
}

}  // namespace

PartTexturing lumberTexturing(TextureCache& cache, int textureId) {
    PartTexturing part;
    if (const PbrTextureSet* set = findPbrTextureSet(textureId)) {
        // The coordinates are in metres, so the repeat is one over the set's size: a set 2 m long
        // repeats 0.5 times per metre.
        part.faces = fromSet(*cache.getPbrTextureMaps(textureId, 1 / set->physicalSize.longM,
                                                      1 / set->physicalSize.shortM));
    } else {
        part.faces = fromLegacy(cache.getLegacyTextureRepeated(textureId, 1, 1), true);
    }
    part.faces.textured = true;
    return part;
}

PartTexturing roundTexturing(TextureCache& cache, int textureId, double diameter, double length) {
    PartTexturing part;
    // Only the side or only the ends get a texture; the other stays untextured. The side is as
    // wide as the circumference, about 0.314 m for a diameter of 0.1 m.
    if (length >= diameter) {
        std::optional<Texture> side =
            cache.getLegacyTextureRepeated(textureId, PI * diameter, length);
        const bool has = side.has_value();
        part.faces = fromLegacy(std::move(side), has);
    } else {
        std::optional<Texture> ends = cache.getLegacyTextureRepeated(textureId, diameter, diameter);
        const bool has = ends.has_value();
        part.ends = fromLegacy(std::move(ends), has);
    }
    return part;
}

PartTexturing solidTexturing(TextureCache& cache, int textureId, double width, double length,
                             bool merged) {
    PartTexturing part;
    const double w = std::max(width, MIN_TEXTURED_SIZE_M);
    const double l = std::max(length, MIN_TEXTURED_SIZE_M);
    if (const PbrTextureSet* set = findPbrTextureSet(textureId)) {
        // Here the coordinates run 0..1 over the whole part, so these are total repeats: a 3 m
        // length with a 1.5 m set gives 2.
        part.faces = fromSet(*cache.getPbrTextureMaps(textureId, l / set->physicalSize.longM,
                                                      w / set->physicalSize.shortM));
        part.unpaintedRoughness = SET_SOLID_UNPAINTED_ROUGHNESS;
    } else {
        std::optional<Texture> legacy = cache.getLegacyTextureRepeated(textureId, width, length);
        const bool has = legacy.has_value();
        part.faces = fromLegacy(std::move(legacy), has);
    }
    if (merged) {
        // A merged solid counts as textured even when the cache had no bitmap for it.
        part.faces.textured = true;
    }
    return part;
}

PartTexturing extrudedTexturing() {
    PartTexturing part;
    part.unpaintedRoughness = EXTRUDED_UNPAINTED_ROUGHNESS;
    return part;
}

PbrMaterial createPartMaterial(const PaintLook* paint, ColorRgb baseColor,
                               std::optional<double> opacity, const FaceTexturing& face,
                               double unpaintedRoughness) {
    PbrMaterial material =
        createPaintedMaterial(paint, face.map ? &*face.map : nullptr, baseColor, face.textured,
                              opacity, face.setMaps ? &*face.setMaps : nullptr);
    // With paint, the roughness chosen by createPaintedMaterial stays.
    if (!paint) {
        material.roughness = unpaintedRoughness;
    }
    return material;
}

}  // namespace tevro
