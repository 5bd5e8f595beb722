// How a drawable's surface is shaded and which fixed-function state it draws
// with. Colours are sRGB 0..1, converted to linear light by the shaders.
#pragma once

#include <QVector3D>

#include <cstdint>
#include <memory>

#include "app/render/GpuResource.h"
#include "app/render/Texture.h"

namespace tevro::render {

enum class Shading {
    Unlit,    // colour (times map) as it is
    Lambert,  // diffuse under the scene's ambient and directional lights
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
};

struct PolygonOffset {
    bool enabled = false;
    float factor = 0;
    float units = 0;
};

class Material : public GpuResource {
  public:
    Material() = default;
    explicit Material(Shading shading, QVector3D color = QVector3D(1, 1, 1))
        : shading(shading), color(color) {}

    Shading shading = Shading::Unlit;
    QVector3D color{1, 1, 1};
    std::shared_ptr<Texture> map;  // colour map, multiplied with the colour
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

    float pointSize = 1;  // points, in device pixels

    // Two materials with the same key share one compiled program.
    std::uint32_t programKey() const;
};

// Convenience for colours written as 0xRRGGBB.
QVector3D colorFromHex(std::uint32_t rgb);

}  // namespace tevro::render
