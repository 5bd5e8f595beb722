// An image texture: pixels on the CPU side (kept for re-upload after a lost
// context), colour space, wrapping and filtering. An empty image draws as white.
#pragma once

#include <QImage>
#include <QMatrix3x3>
#include <QVector2D>

#include "app/render/GpuResource.h"

namespace tevro::render {

enum class ColorSpace { Srgb, Linear };  // colour images vs data (normals, roughness)
enum class Wrap { Repeat, ClampToEdge };
enum class Filter { Nearest, Linear, LinearMipmapLinear };

class Texture : public GpuResource {
  public:
    Texture() = default;
    explicit Texture(QImage image, ColorSpace space = ColorSpace::Srgb);

    const QImage& image() const { return _image; }
    // A late fill: the image arrives after the texture was handed out.
    void setImage(QImage image);

    ColorSpace colorSpace = ColorSpace::Srgb;
    Wrap wrapS = Wrap::Repeat;
    Wrap wrapT = Wrap::Repeat;
    Filter minFilter = Filter::LinearMipmapLinear;
    Filter magFilter = Filter::Linear;
    int anisotropy = 1;
    // Shared by many drawables (the glyph pages): freeing one of them keeps it,
    // it goes only with the texture itself.
    bool keptOnUserDispose = false;

    // Texture-coordinate transform: scale by repeat after turning by rotation
    // (radians) about center, then shift by offset.
    QVector2D repeat{1, 1};
    QVector2D offset{0, 0};
    QVector2D center{0, 0};
    float rotation = 0;
    QMatrix3x3 uvTransform() const;

  private:
    QImage _image;
};

}  // namespace tevro::render
