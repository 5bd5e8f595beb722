/*
 * Builds a part's surface material in two stages: colour, roughness, metalness, opacity and colour
 * map are resolved first, then depth, offset, finish maps and saturation are laid over them. Both
 * stages look the finish up in one table, so unknown text gets the same fallback row in each.
 * Saturation is only recorded on the material here; saturationDown works the formula out on a
 * single colour. The edge tool flag is process-wide and touches no material.
 */
#include "core/geometry/paintedMaterial.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/base/numberFormat.h"
#include "core/geometry/TextureCache.h"

namespace tevro {

namespace {

constexpr double ROUGH_FINISH_NORMAL_SCALE = 0.4;
std::atomic<bool> edgeToolActive{false};

std::string fourDecimals(double value) {
    return formatFixed(value, 4);
}

}  // namespace

const PaintFinish& findPaintFinish(std::string_view finish) {
    for (const PaintFinish& row : PAINT_FINISHES) {
        if (finish == row.finish) {
            return row;
        }
    }
    return PAINT_FINISHES[0];
}

MaterialParams resolvePaintMaterialParams(const PaintLook* paint, const Texture* texture,
                                          ColorRgb baseColor, bool textured,
                                          std::optional<double> opacity) {
    // NaN would pass through clamp, so a non-finite opacity counts as none given and becomes 1.
    const double ownOpacity =
        opacity && std::isfinite(*opacity) ? std::clamp(*opacity, 0.0, 1.0) : 1.0;
    MaterialParams params;
    if (!paint) {
        // The darkening depends on the flag alone: textured without a texture still keeps the full
        // base colour.
        const double k = textured ? 1.0 : UNPAINTED_COLOR_FACTOR;
        params.color = {baseColor.r * k, baseColor.g * k, baseColor.b * k};
        params.roughness = UNPAINTED_ROUGHNESS;
        params.metalness = 0;
        params.opacity = ownOpacity;
        if (textured && texture) {
            params.map = *texture;
        }
    } else {
        const PaintFinish& row = findPaintFinish(paint->finish);
        params.color = paint->color;
        params.roughness = row.roughness;
        params.metalness = row.metalness;
        // The two opacities multiply: a "transparent" paint (0.6) on a part at 0.5 gives 0.3.
        params.opacity = row.opacity * ownOpacity;
        if (std::string_view(row.finish) == "wood" && textured && texture) {
            params.map = *texture;
        }
    }
    params.transparent = params.opacity < 1;
    return params;
}

PbrMaterial createPaintedMaterial(const PaintLook* paint, const Texture* texture,
                                  ColorRgb baseColor, bool textured, std::optional<double> opacity,
                                  const PbrTextureMaps* setMaps) {
    const MaterialParams params =
        resolvePaintMaterialParams(paint, texture, baseColor, textured, opacity);
    PbrMaterial material;
    // Only the base part is assigned; the material's other fields keep their defaults until set
    // below.
    static_cast<MaterialParams&>(material) = params;
    material.depthWrite = !params.transparent;
    material.polygonOffset = true;
    material.polygonOffsetFactor = 1;
    material.polygonOffsetUnits = 1;
    const std::string_view finish = paint ? findPaintFinish(paint->finish).finish : "";
    if (setMaps && (!paint || finish == "wood")) {
        material.normalMap = setMaps->normalMap;
        material.roughnessMap = setMaps->roughnessMap;
    }
    if (finish == "rough") {
        material.normalMap = roughFinishNormalMap();
        material.normalScaleX = ROUGH_FINISH_NORMAL_SCALE;
        material.normalScaleY = ROUGH_FINISH_NORMAL_SCALE;
    }
    applySaturationDown(material, SATURATION_DOWN_FACTOR);
    return material;
}

void applySaturationDown(PbrMaterial& material, double factor) {
    // Negated so that NaN also returns here.
    if (!(factor < 0.999)) {
        return;
    }
    material.saturation = factor;
}

std::string PbrMaterial::programKey() const {
    return saturation < 0.999 ? "sat=" + fourDecimals(saturation) : std::string();
}

ColorRgb saturationDown(ColorRgb c, double factor) {
    // The weights sum to 1, so greys stay unchanged. Pure red at factor 0.5 has l = 0.2126 and
    // becomes (0.6063, 0.1063, 0.1063).
    const double l = LUMA_R * c.r + LUMA_G * c.g + LUMA_B * c.b;
    return {l + (c.r - l) * factor, l + (c.g - l) * factor, l + (c.b - l) * factor};
}

void setEdgeToolActive(bool active) {
    edgeToolActive = active;
}

bool isEdgeToolActive() {
    return edgeToolActive;
}

}  // namespace tevro
