// How a drawable's surface is shaded and which fixed-function state it draws
// with. Colours are sRGB 0..1, converted to linear light by the shaders.
#pragma once

#include <QVector2D>
#include <QVector3D>

#include <cstdint>
#include <memory>

#include "app/render/GpuResource.h"
#include "app/render/Texture.h"

namespace tevro::render {

enum class Shading {
    Unlit,       // colour (times map) as it is
    Lambert,     // diffuse under the scene's ambient and directional lights
    Standard,    // metal/roughness physically based, with the scene's environment light
    ShadowOnly,  // invisible except where it receives a shadow: colour at opacity x shadow
};

enum class Side { Front, Back, Double };

enum class CompareFunc { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class StencilOp { Keep, Zero, Replace, Increment, Decrement, Invert };

struct StencilState {
    bool enabled = false;
    CompareFunc func = CompareFunc::Always;
    int ref = 0;
    std::uint8_t readMask = 0xFF;
    std::uint8_t writeMask = 0xFF;
    StencilOp fail = StencilOp::Keep;
    StencilOp depthFail = StencilOp::Keep;
    StencilOp pass = StencilOp::Keep;

    bool operator==(const StencilState&) const = default;
};

struct PolygonOffset {
    bool enabled = false;
    float factor = 0;
    float units = 0;

    bool operator==(const PolygonOffset&) const = default;
};

// Every value of a material but colour, opacity and emissive (what parts of
// one batch may differ in); textures by id, values nothing reads as defaults
// (dashes of solid lines, physical values of other shadings).
struct MaterialState {
    Shading shading = Shading::Unlit;
    std::uint64_t map = 0, normalMap = 0, roughnessMap = 0, emissiveMap = 0;
    bool distanceField = false, vertexColors = false, transparent = false, visible = true;
    bool depthTest = true, depthWrite = true;
    CompareFunc depthFunc = CompareFunc::LessEqual;
    Side side = Side::Front;
    PolygonOffset polygonOffset;
    bool colorWrite = true;
    StencilState stencil;
    float roughness = 1, metalness = 0, envMapIntensity = 1;
    QVector2D normalScale{1, 1};
    float saturation = 1, pointSize = 1, lineWidth = 1;
    bool dashed = false;
    float dashSize = 3, gapSize = 1, dashScale = 1;

    bool operator==(const MaterialState&) const = default;
};

class Material : public GpuResource {
  public:
    Material() = default;
    // A shadow-only material is blended from the start: it shows nothing but shadow.
    explicit Material(Shading shading, QVector3D color = QVector3D(1, 1, 1))
        : shading(shading), color(color), transparent(shading == Shading::ShadowOnly) {}

    Shading shading = Shading::Unlit;
    QVector3D color{1, 1, 1};
    std::shared_ptr<Texture> map;  // colour map, multiplied with the colour
    // The map's red channel is a signed distance field (0.5 on the outline):
    // the surface is cut out along it with a soft edge instead of multiplied.
    bool distanceField = false;
    bool vertexColors = false;     // multiply with the geometry's per-vertex colours
    float opacity = 1;
    bool transparent = false;  // blended and drawn after the opaque pass, back to front
    bool visible = true;       // hides faces without hiding the node's children

    bool depthTest = true;
    bool depthWrite = true;
    CompareFunc depthFunc = CompareFunc::LessEqual;
    Side side = Side::Front;
    PolygonOffset polygonOffset;
    bool colorWrite = true;
    StencilState stencil;

    // Standard shading.
    float roughness = 1;
    float metalness = 0;
    QVector3D emissive{0, 0, 0};  // sRGB 0..1, added after lighting
    float emissiveIntensity = 1;
    std::shared_ptr<Texture> normalMap;  // tangent-space, linear data
    QVector2D normalScale{1, 1};
    std::shared_ptr<Texture> roughnessMap;  // green channel times roughness
    std::shared_ptr<Texture> emissiveMap;   // times the emissive (a picture glows its own colours)
    float envMapIntensity = 1;

    // Below 0.999 the output colour is pulled towards its luminance:
    // mix(luminance, colour, saturation), on the sRGB-encoded result.
    float saturation = 1;

    // Points: size in pixels, the same at any distance (times the pixel ratio);
    // with a map the point is a textured sprite.
    float pointSize = 1;

    // Fat lines: width in pixels of the viewport drawn into, and dashes measured
    // along the line in world units times dashScale.
    float lineWidth = 1;
    bool dashed = false;
    float dashSize = 3;
    float gapSize = 1;
    float dashScale = 1;

    // Materials with equal state (every value but colour, opacity and emissive)
    // share this key. It is worked out again only when a value changed since it
    // was made, found by comparing with the values it was made from.
    std::uint32_t stateKey() const;
    // State keys worked out so far in the process (not those found unchanged).
    static std::uint64_t stateKeyComputations();

  private:
    bool stateMatches(const MaterialState& s) const;
    MaterialState currentState() const;

    mutable MaterialState _keyState;
    mutable std::uint32_t _stateKey = 0;  // 0: not yet made
};

// True when the two draw exactly alike (every value and texture the same), so
// their triangles may go in one draw call.
bool drawsAlike(const Material& a, const Material& b);

// Convenience for colours written as 0xRRGGBB.
QVector3D colorFromHex(std::uint32_t rgb);

}  // namespace tevro::render
