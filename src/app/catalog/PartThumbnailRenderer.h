// Small pictures of part models for the parts list: the model drawn offscreen
// under a sky light and a key light, framed from the front right above, as a
// PNG data URL. One context and renderer serve the whole run; a lost context
// is replaced on the next picture.
#pragma once

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>
#include <optional>
#include <string>

#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "app/scene/TextureLibrary.h"
#include "core/catalog/DmeshData.h"

namespace tevro {

struct PartThumbnailOptions {
    int width = 128;
    int height = 128;
    std::optional<ColorRgba> background;  // transparent around the part without one
};

inline constexpr ColorRgb PART_THUMBNAIL_COLOR{0.7, 0.7, 0.75};

// The camera's distance from the part's centre (metres) for a bounding box in
// centimetres: the half diagonal (at least 5 cm) seen at 15 degrees, with room.
double partThumbnailDistance(const Vec3& sizeCm);

class PartThumbnailRenderer {
  public:
    PartThumbnailRenderer() = default;
    ~PartThumbnailRenderer();
    PartThumbnailRenderer(const PartThumbnailRenderer&) = delete;
    PartThumbnailRenderer& operator=(const PartThumbnailRenderer&) = delete;

    // "data:image/png;base64,..." or "" when no GL context can be had.
    std::string renderPartThumbnail(const DmeshData& mesh, const ColorRgb& color = PART_THUMBNAIL_COLOR,
                                    const PartThumbnailOptions& options = {});
    // The picture alone; null when no GL context can be had.
    QImage renderPartImage(const DmeshData& mesh, const ColorRgb& color = PART_THUMBNAIL_COLOR,
                           const PartThumbnailOptions& options = {});

    // The context goes as a lost one does, its GL objects with it.
    void loseContext();

  private:
    bool ensureReady();
    void forget();

    std::unique_ptr<QOpenGLContext> _context;
    std::unique_ptr<QOffscreenSurface> _surface;
    std::unique_ptr<render::Renderer> _renderer;
    render::RenderTarget _target{QSize(128, 128), 4};
    scene::TextureLibrary _textures;
};

}  // namespace tevro
