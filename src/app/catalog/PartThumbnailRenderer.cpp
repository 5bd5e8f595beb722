/*
 * Draws a part model into an offscreen picture and can encode it as a PNG data URL. A picture
 * request first makes sure a context, surface and renderer exist, then builds a fresh scene from
 * the mesh, frames it by its bounding box, draws into the shared multisampled target and reads the
 * pixels back. The GL trio and the texture library are kept between pictures, while scene, lights
 * and camera last for one. Failure to get or enter the context gives a null image, which becomes
 * an empty string.
 */
#include "app/catalog/PartThumbnailRenderer.h"

#include <QBuffer>
#include <QByteArray>
#include <QVector3D>

#include <algorithm>
#include <cmath>

#include "app/render/Camera.h"
#include "app/render/Light.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/offscreenRenderer.h"
#include "app/scene/MeshMirror.h"
#include "core/catalog/meshImporter.h"
#include "core/geometry/meshFactory.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"

namespace tevro {

namespace {

constexpr double PI = 3.14159265358979323846;
// The vertical angle of the camera. partThumbnailDistance uses half of it, 15 degrees, as a
// literal, so the two must change together.
constexpr double FIELD_OF_VIEW_DEG = 30;
constexpr double MIN_RADIUS_M = 0.05;

// The middle of the bounding box, not the mean of the vertices, so a densely meshed corner doesn't
// pull the part off centre. A mesh without vertices gives the origin.
Vec3 boundsCentre(const DmeshData& mesh) {
    if (mesh.vertices.empty()) {
        return {0, 0, 0};
    }
    Vec3 low = mesh.vertices.front();
    Vec3 high = low;
    for (const Vec3& v : mesh.vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
}

// The part as the 3D view builds it, its centre at the origin.
SceneObject thumbnailMesh(const DmeshData& mesh, const ColorRgb& color) {
    const Vec3 centre = boundsCentre(mesh);
    // Moving the object by the negated centre puts the part's middle at the origin, where the
    // camera looks. The factor 0.01 turns centimetres into metres: x from -10 to 30 has its centre
    // at 10, so the position is -0.1.
    Json extra{{"name", "__thumb__"},
               {"position", jsonVec3({-centre.x * 0.01, -centre.y * 0.01, -centre.z * 0.01})},
               {"color", jsonRgb(color)}};
    if (mesh.materials) {
        extra["materials"] = polygonMaterialsJson(*mesh.materials);
    }
    return createPolygonMesh(createPolygonRecord("__thumb__", mesh.vertices, mesh.faces, extra));
}

std::string pngDataUrl(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

}  // namespace

// A sphere around the box fits the view when its radius over the distance equals the sine of the
// half angle; 1.4 adds the margin. A 10 cm cube has a half diagonal of 0.0866 m, so the camera
// stands about 0.47 m away.
double partThumbnailDistance(const Vec3& sizeCm) {
    const double diagonal =
        std::sqrt(sizeCm.x * sizeCm.x + sizeCm.y * sizeCm.y + sizeCm.z * sizeCm.z) * 0.01;
    const double radius = std::max(diagonal * 0.5, MIN_RADIUS_M);
    return radius / std::sin(15 * PI / 180) * 1.4;
}

PartThumbnailRenderer::~PartThumbnailRenderer() {
    // GL objects can only be deleted while their own context is current, so the release is skipped
    // when it can't be made so.
    if (_renderer && _context && _context->makeCurrent(_surface.get())) {
        _renderer->releaseGlObjects();
        _context->doneCurrent();
    }
}

// Leaves all three pointers empty, which makes ensureReady build a new set. The renderer goes
// before the context and surface it drew with.
void PartThumbnailRenderer::forget() {
    if (_renderer) {
        _renderer->forgetGlObjects();
    }
    _renderer.reset();
    _context.reset();
    _surface.reset();
}

void PartThumbnailRenderer::loseContext() {
    forget();
}

bool PartThumbnailRenderer::ensureReady() {
    if (_renderer && _context && _context->isValid()) {
        return true;
    }
    forget();
    std::optional<render::OffscreenRenderer> made = render::makeOffscreenRenderer();
    if (!made) {
        return false;  // tried again on the next picture
    }
    made->context->doneCurrent();
    _context = std::move(made->context);
    _surface = std::move(made->surface);
    _renderer = std::move(made->renderer);
    return true;
}

QImage PartThumbnailRenderer::renderPartImage(const DmeshData& mesh, const ColorRgb& color,
                                              const PartThumbnailOptions& options) {
    const int width = std::max(options.width, 1);
    const int height = std::max(options.height, 1);
    if (!ensureReady()) {
        return {};
    }
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous != nullptr ? previous->surface() : nullptr;
    // A context that can't be entered is dropped at once, so the next picture starts with a new
    // one.
    if (!_context->makeCurrent(_surface.get())) {
        forget();
        return {};
    }
    render::Scene scene;
    scene::MeshMirror mirror(&_textures, false);
    mirror.sync(thumbnailMesh(mesh, color));
    if (mirror.root()) {
        scene.add(mirror.root());
    }
    auto sky = std::make_shared<render::Light>(render::LightKind::Hemisphere, QVector3D(1, 1, 1), 1);
    sky->groundColor = QVector3D(0x44 / 255.0f, 0x44 / 255.0f, 0x44 / 255.0f);
    scene.add(sky);
    auto key = std::make_shared<render::Light>(render::LightKind::Directional, QVector3D(1, 1, 1), 1.2f);
    key->position = QVector3D(1, 2, 1);
    scene.add(key);

    const double distance = partThumbnailDistance(dmeshBoundsSize(mesh));
    render::PerspectiveCamera camera(static_cast<float>(FIELD_OF_VIEW_DEG),
                                     static_cast<float>(width) / static_cast<float>(height), 0.01f, 1000);
    // Only the direction comes from the vector; its length is set by the distance. At 0.47 m the
    // camera sits near (0.30, 0.21, 0.30).
    camera.position = QVector3D(1, 0.7f, 1).normalized() * static_cast<float>(distance);
    camera.lookAt(QVector3D(0, 0, 0));
    camera.updateProjectionMatrix();

    if (const ColorRgba* bg = options.background ? &*options.background : nullptr) {
        _renderer->setClearColor(QVector3D(float(bg->r), float(bg->g), float(bg->b)), float(bg->a));
    } else {
        _renderer->setClearColor(QVector3D(0, 0, 0), 0);
    }
    _target.setSize(QSize(width, height));
    _renderer->setSize(QSize(width, height));
    QImage image;
    {
        // The pixels must be read inside this block, while the target is still the one drawn to,
        // and before the context is released below.
        render::RenderTargetScope drawn(*_renderer, _target);
        _renderer->render(scene, camera);
        image = _renderer->readPixels();
    }
    _context->doneCurrent();
    if (previous != nullptr) {
        previous->makeCurrent(previousSurface);
    }
    return image;
}

std::string PartThumbnailRenderer::renderPartThumbnail(const DmeshData& mesh, const ColorRgb& color,
                                                       const PartThumbnailOptions& options) {
    return pngDataUrl(renderPartImage(mesh, color, options));
}

}  // namespace tevro
