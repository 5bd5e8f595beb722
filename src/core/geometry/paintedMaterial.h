// How a part's surface looks: its colour, texture, opacity and paint turned
// into a renderer-neutral physically based material (metalness-roughness),
// with the paint finishes, the saturation patch every part material carries
// and the tint colours of selected and hovered parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/Texture.h"
#include "core/geometry/TextureCache.h"
#include "core/records/ValueRecords.h"

namespace tevro {

struct PaintFinish {
    const char* finish;
    double roughness;
    double metalness;
    double opacity;
};

inline constexpr PaintFinish PAINT_FINISHES[] = {
    {"flat", 0.85, 0, 1}, {"smooth", 0.3, 0.05, 1},     {"rough", 0.7, 0.6, 1},
    {"wood", 0.85, 0, 1}, {"transparent", 0.2, 0, 0.6},
};

// The row of a finish; paints only carry the five finishes above, and any
// other text is drawn as "flat" rather than failing.
const PaintFinish& findPaintFinish(std::string_view finish);

// What a material reads of a paint record.
struct PaintLook {
    ColorRgb color;
    std::string finish = "flat";
};

constexpr double UNPAINTED_COLOR_FACTOR = 0.7;
constexpr double UNPAINTED_ROUGHNESS = 0.7;
constexpr double SATURATION_DOWN_FACTOR = 0.5;
// Rec. 709 luminance weights of the saturation patch.
constexpr double LUMA_R = 0.2126;
constexpr double LUMA_G = 0.7152;
constexpr double LUMA_B = 0.0722;

struct MaterialParams {
    ColorRgb color;
    double roughness = UNPAINTED_ROUGHNESS;
    double metalness = 0;
    double opacity = 1;
    bool transparent = false;
    std::optional<Texture> map;
};

// Colour, texture and opacity of one part or face under a paint (or none).
MaterialParams resolvePaintMaterialParams(const PaintLook* paint, const Texture* texture,
                                          ColorRgb baseColor, bool textured,
                                          std::optional<double> opacity = std::nullopt);

// The parameters plus what a part's surface needs of the renderer.
struct PbrMaterial : MaterialParams {
    bool depthWrite = true;
    // On for part faces, so that the part's edge lines draw over them.
    bool polygonOffset = false;
    double polygonOffsetFactor = 0;
    double polygonOffsetUnits = 0;
    std::optional<Texture> normalMap;
    double normalScaleX = 1;
    double normalScaleY = 1;
    std::optional<Texture> roughnessMap;
    // The fragment colour becomes mix(luminance, colour, saturation) before
    // dithering; 1 means unpatched.
    double saturation = 1;

    // Materials with equal keys share one compiled program: "" unpatched, else
    // "sat=" and the factor with four decimals.
    std::string programKey() const;
};

// A new material for one part or face; setMaps (the normal and roughness maps
// of the part's texture set) are kept only unpainted or under a "wood" paint.
PbrMaterial createPaintedMaterial(const PaintLook* paint, const Texture* texture,
                                  ColorRgb baseColor, bool textured,
                                  std::optional<double> opacity = std::nullopt,
                                  const PbrTextureMaps* setMaps = nullptr);

// Installs the saturation patch; a factor of 0.999 or more leaves the material alone.
void applySaturationDown(PbrMaterial& material, double factor);
// The patch's formula, for the renderer's reference and for tests.
ColorRgb saturationDown(ColorRgb color, double factor);

// While the edge tool runs (and during model export) selected parts are not tinted.
void setEdgeToolActive(bool active);
bool isEdgeToolActive();

// Tints of selected and hovered parts.
constexpr std::uint32_t PRIMARY_SELECTION_TINT = 0xFF8888;
constexpr double PRIMARY_SELECTION_STRENGTH = 0.7;
constexpr std::uint32_t SECONDARY_SELECTION_TINT = 0xFFBBBB;
constexpr double SECONDARY_SELECTION_STRENGTH = 0.5;
constexpr std::uint32_t SELECTED_EDGE_COLOR = 0xFF2020;
constexpr std::uint32_t HOVER_COLOR = 0xFFCC00;
constexpr double HOVER_EMISSIVE_INTENSITY = 0.4;

}  // namespace tevro
