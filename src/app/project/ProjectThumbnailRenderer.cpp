/*
 * Draws a scene into a small square image off screen and turns it into a base64 data URL. The
 * first picture asked for sets up a context, surface and renderer of its own, which later pictures
 * reuse. Each picture borrows the caller's camera, makes it square while drawing, reads the pixels
 * back and then makes current again the GL context that was current before. A failure on the way
 * gives a null image, which the encoding step turns into an empty string, so callers check for ""
 * and need no error path.
 */
#include "app/project/ProjectThumbnailRenderer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QVector3D>

#include <cmath>

#include "app/render/Camera.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/offscreenRenderer.h"

namespace tevro {

namespace {

// The image writer's format for a MIME type; nothing for types we don't write.
const char* writerFormat(const std::string& type) {
    if (type == "image/webp") {
        return "WEBP";
    }
    if (type == "image/png") {
        return "PNG";
    }
    if (type == "image/jpeg") {
        return "JPEG";
    }
    // Null makes `dataUrl` answer "", so an unlisted type gives no URL instead of one whose label
    // doesn't match its bytes.
    return nullptr;
}

std::string dataUrl(const QImage& image, const std::string& type, double quality) {
    const char* format = writerFormat(type);
    if (format == nullptr || image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality comes in as a fraction and the writer takes 0 to 100, so 0.8 becomes 80. The save
    // also fails when Qt has no writer for the format, and the result is then "".
    if (!image.save(&buffer, format, static_cast<int>(std::lround(quality * 100)))) {
        return {};
    }
    return "data:" + type + ";base64," + bytes.toBase64().toStdString();
}

// Makes the camera square for one picture and puts it back when it goes.
class SquareCameraScope {
  public:
    explicit SquareCameraScope(render::Camera& camera) : _camera(camera) {
        if (auto* perspective = dynamic_cast<render::PerspectiveCamera*>(&camera)) {
            _aspect = perspective->aspect;
            perspective->aspect = 1;
        } else if (auto* ortho = dynamic_cast<render::OrthographicCamera*>(&camera)) {
            _left = ortho->left;
            _right = ortho->right;
            // Keeps the height and the horizontal centre and changes only the width: left -6,
            // right 10, top 5, bottom -5 give centre 2 and half height 5, so the view runs from -3
            // to 7.
            const float centre = (ortho->left + ortho->right) / 2;
            const float halfHeight = (ortho->top - ortho->bottom) / 2;
            ortho->left = centre - halfHeight;
            ortho->right = centre + halfHeight;
        }
        _camera.updateProjectionMatrix();
    }
    ~SquareCameraScope() {
        if (auto* perspective = dynamic_cast<render::PerspectiveCamera*>(&_camera)) {
            perspective->aspect = _aspect;
        } else if (auto* ortho = dynamic_cast<render::OrthographicCamera*>(&_camera)) {
            ortho->left = _left;
            ortho->right = _right;
        }
        // The projection matrix is derived from the fields just put back; without this the
        // caller's next frame would still use the square one.
        _camera.updateProjectionMatrix();
    }
    SquareCameraScope(const SquareCameraScope&) = delete;
    SquareCameraScope& operator=(const SquareCameraScope&) = delete;

  private:
    render::Camera& _camera;
    float _aspect = 1;
    float _left = 0;
    float _right = 0;
};

}  // namespace

ProjectThumbnailRenderer::~ProjectThumbnailRenderer() {
    // GL objects can only be released while their context is current, so this runs before the
    // members holding context and surface are destroyed.
    if (_renderer && _context && _context->makeCurrent(_surface.get())) {
        _renderer->releaseGlObjects();
        _context->doneCurrent();
    }
}

bool ProjectThumbnailRenderer::ensureReady() {
    // Set-up is tried once: a failure is remembered, and later calls return false without trying
    // again.
    if (_renderer || _failed) {
        return !_failed;
    }
    std::optional<render::OffscreenRenderer> made = render::makeOffscreenRenderer();
    if (!made) {
        _failed = true;
        return false;
    }
    made->renderer->setSize(QSize(THUMBNAIL_SIZE_PX, THUMBNAIL_SIZE_PX));
    made->renderer->setClearColor(QVector3D(1, 1, 1), 1);
    _context = std::move(made->context);
    _surface = std::move(made->surface);
    _renderer = std::move(made->renderer);
    return true;
}

std::string ProjectThumbnailRenderer::renderProjectThumbnail(render::Scene* scene,
                                                             render::Camera* camera,
                                                             const std::string& type,
                                                             double quality) {
    return thumbnailDataUrl(renderThumbnailImage(scene, camera), type, quality);
}

QImage ProjectThumbnailRenderer::renderThumbnailImage(render::Scene* scene,
                                                      render::Camera* camera) {
    if (scene == nullptr || camera == nullptr || !ensureReady()) {
        return {};
    }
    // Read before `makeCurrent` below, which replaces the current context.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous != nullptr ? previous->surface() : nullptr;
    if (!_context->makeCurrent(_surface.get())) {
        return {};
    }
    QImage image;
    {
        // The inner block ends both scopes while the context is still current, and the pixels are
        // read before the render target is let go.
        SquareCameraScope square(*camera);
        render::RenderTargetScope drawn(*_renderer, _target);
        _renderer->render(*scene, *camera);
        image = _renderer->readPixels();
    }
    _context->doneCurrent();
    if (previous != nullptr) {
        previous->makeCurrent(previousSurface);
    }
    return image;
}

std::string thumbnailDataUrl(const QImage& image, const std::string& type, double quality) {
    if (image.isNull()) {
        return {};
    }
    // RGB32 has no alpha channel, so the picture is encoded opaque whatever the type.
    const std::string url = dataUrl(image.convertToFormat(QImage::Format_RGB32), type, quality);
    return url.starts_with("data:image/") ? url : std::string();
}

}  // namespace tevro
