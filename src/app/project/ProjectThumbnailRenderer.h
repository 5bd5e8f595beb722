// The small picture saved with a design and shown in the recent list: the
// scene drawn offscreen through a square crop of the current view, as a data
// URL. Once its GL context cannot be made it never tries again.
#pragma once

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>
#include <string>

#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"

namespace tevro::render {
class Camera;
class Scene;
}  // namespace tevro::render

namespace tevro {

inline constexpr int THUMBNAIL_SIZE_PX = 512;
inline constexpr const char* THUMBNAIL_DEFAULT_TYPE = "image/webp";
inline constexpr double THUMBNAIL_DEFAULT_QUALITY = 0.9;

class ProjectThumbnailRenderer {
  public:
    ProjectThumbnailRenderer() = default;
    ~ProjectThumbnailRenderer();
    ProjectThumbnailRenderer(const ProjectThumbnailRenderer&) = delete;
    ProjectThumbnailRenderer& operator=(const ProjectThumbnailRenderer&) = delete;

    // A data URL of the scene seen by `camera`, or "" when it cannot be made.
    // The camera's aspect (or left and right) is as before afterwards.
    std::string renderProjectThumbnail(render::Scene* scene, render::Camera* camera,
                                       const std::string& type = THUMBNAIL_DEFAULT_TYPE,
                                       double quality = THUMBNAIL_DEFAULT_QUALITY);
    // The picture alone, to be encoded elsewhere; null when it cannot be made.
    QImage renderThumbnailImage(render::Scene* scene, render::Camera* camera);

  private:
    bool ensureReady();

    bool _failed = false;
    std::unique_ptr<QOpenGLContext> _context;
    std::unique_ptr<QOffscreenSurface> _surface;
    std::unique_ptr<render::Renderer> _renderer;
    render::RenderTarget _target{QSize(THUMBNAIL_SIZE_PX, THUMBNAIL_SIZE_PX), 4};
};

// A rendered picture as a data URL, "" when it cannot be encoded. Needs no GL
// and may run on any thread: the encoding is the slow part of a thumbnail.
std::string thumbnailDataUrl(const QImage& image, const std::string& type = THUMBNAIL_DEFAULT_TYPE,
                             double quality = THUMBNAIL_DEFAULT_QUALITY);

}  // namespace tevro
