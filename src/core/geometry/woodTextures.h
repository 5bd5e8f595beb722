// Deterministic generators of the surface pictures of the texture kinds: the
// colour, normal and roughness maps of each set and the small legacy bitmaps.
// Features are laid out in metres, so a smaller picture of the same patch looks
// the same, only coarser; every picture tiles seamlessly.
#pragma once

#include "core/geometry/PixelImage.h"
#include "core/geometry/textureKinds.h"

namespace tevro {

struct WoodMaps {
    PixelImage color;      // sRGB
    PixelImage normal;     // tangent space, +y up the picture
    PixelImage roughness;  // grey, linear
};

// The three maps of texture kind textureId (1 to 7) over a patch of
// patch.longM x patch.shortM metres drawn at width x height pixels.
// Unknown ids give empty maps.
WoodMaps generateWoodMaps(int textureId, int width, int height, PhysicalSize patch);

// The set's maps at the set's own size and resolution.
WoodMaps generatePbrSetMaps(const PbrTextureSet& set);

// The legacy bitmap of a kind: the colour map of a 0.25 m square patch (the
// builders repeat it four times per metre).
PixelImage generateLegacyTexture(const LegacyTexture& legacy);

// Tangent-space normals from a height field (heights in metres, width x height
// values, wrapping at the edges), metres per pixel given along x and y.
PixelImage normalMapFromHeight(const float* heights, int width, int height, double metresPerPixelX,
                               double metresPerPixelY, double strength);

}  // namespace tevro
