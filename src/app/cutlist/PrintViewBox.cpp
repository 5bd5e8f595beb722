/*
 * Shows one print source through a camera of its own and lets the user pan and zoom it. Changes
 * mark the box dirty and ask for a repaint; the paint then prepares the shared scene for this
 * source, renders it into a cached image and calls the scene's restore. Moves by the user end in
 * afterMove, which reports zoom and target to the callbacks, whereas setZoom and setTarget stay
 * silent, so linked boxes do not call each other in circles. High-resolution pictures use a copy
 * of the camera and leave the cached image alone.
 */
#include "app/cutlist/PrintViewBox.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

#include "app/cutlist/printRenderer.h"
#include "app/render/Camera.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/scene/SceneController.h"
#include "app/scene/sceneTexts.h"

namespace tevro {
namespace {

constexpr double PAN_SPEED = 0.4;
constexpr double WHEEL_SCALE = 0.95;  // per wheel notch at zoom speed 1
constexpr double DOLLY_PIXELS_PER_STEP = 10;
constexpr double ZOOM_EPSILON = 1e-6;
// Compared with a squared length, so a target has to move by more than 0.001 to be reported.
constexpr double TARGET_EPSILON_SQUARED = 1e-6;
constexpr float MIN_ZOOM = 1e-6f;
constexpr int TEXT_WAIT_MS = 50;

// Looks through all objects registered with the controller, so a text outside this source's
// folders can also prolong the wait.
bool textsAwaitLayout(scene::SceneController& controller) {
    for (const std::string& id : controller.registeredIds()) {
        const SceneObject* mesh = controller.getMesh(id);
        if (mesh && scene::hasTextAwaitingLayout(*mesh)) {
            return true;
        }
    }
    return false;
}

// Projections, isometrics and a slide source without its record have no folder list. That is not
// the same as an empty list, which names no folder.
std::optional<std::vector<int>> folderIdsOf(const PrintSource& source) {
    if (source.kind == PrintSourceKind::Slide && source.slide) {
        return source.slide->visibleLayerIds;
    }
    if (source.kind == PrintSourceKind::Current) {
        return source.visibleLayerIds;
    }
    return std::nullopt;
}

}  // namespace

// Tells whether two sources are the same view, not whether they are equal: caption, folders and
// the rest of a slide's record may differ.
bool samePrintIdentity(const PrintSource& a, const PrintSource& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
        case PrintSourceKind::Projection:
            return a.projection == b.projection;
        case PrintSourceKind::Isometric:
            return a.isometric == b.isometric;
        case PrintSourceKind::Slide:
            // b.slide is read only once both sides are known to hold a record; two slide sources
            // without one count as the same.
            return a.slide.has_value() == b.slide.has_value() &&
                   (!a.slide || a.slide->id == b.slide->id);
        case PrintSourceKind::Current:
            return true;
    }
    return false;
}

PrintViewBox::PrintViewBox(const PrintSceneAccess& access, PrintSource source, QWidget* parent)
    : QWidget(parent), _access(access), _source(std::move(source)) {
    setObjectName("printViewBox");
    // Qt does not clear the background of such a widget, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
    _caption = new QLabel(this);
    _caption->setObjectName("printViewCaption");
    // Lets a drag or a wheel turn that begins over the caption reach the box.
    _caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    _caption->setStyleSheet(
        "QLabel { font-size: 11px; color: #444; background: rgba(255, 255, 255, 0.7);"
        " padding: 1px 6px; border-radius: 2px; }");
    _caption->hide();
    buildCamera();
}

PrintViewBox::~PrintViewBox() = default;

double PrintViewBox::aspect() const {
    return height() > 0 && width() > 0 ? double(width()) / height() : 1.0;
}

void PrintViewBox::buildCamera() {
    scene::SceneController& controller = _access.scene;
    const LiveView live{&controller.getActiveCamera(), controller.getCameraTarget()};
    _camera = buildPrintViewCamera(_source, aspect(), visibleObjectsBounds(_access), live);
    // Takes the new framing as already reported, so the next drag step does not announce the
    // rebuild as a change by the user.
    _lastZoom = getZoom();
    _lastTarget = _camera.target;
}

void PrintViewBox::setSource(PrintSource source) {
    // Must be compared before _source is overwritten. The same view keeps its camera and so the
    // user's framing, but is still redrawn because its contents may have changed.
    const bool rebuild = !samePrintIdentity(source, _source);
    _source = std::move(source);
    if (rebuild) {
        buildCamera();
    }
    markDirty();
}

void PrintViewBox::setCaption(const QString& caption) {
    _caption->setText(caption);
    _caption->setVisible(!caption.isEmpty());
    // The position is worked out from the label's size, so the label must first be fitted to its
    // text.
    _caption->adjustSize();
    _caption->move(width() - _caption->width() - 6, height() - _caption->height() - 4);
}

void PrintViewBox::setPaperPixelSize(std::optional<QSize> size) {
    if (size != _paperPixelSize) {
        _paperPixelSize = size;
        markDirty();
    }
}

void PrintViewBox::setDimensionTextScale(double scale) {
    // annotationSize divides by the scale, so zero and negative values are ignored.
    if (scale > 0 && scale != _textScale) {
        _textScale = scale;
        markDirty();
    }
}

void PrintViewBox::markDirty() {
    // Nothing is rendered here: several changes before the next paint cost one render.
    _dirty = true;
    update();
}

void PrintViewBox::reset() {
    buildCamera();
    markDirty();
}

double PrintViewBox::getZoom() const {
    if (const auto* o = dynamic_cast<const render::OrthographicCamera*>(_camera.camera.get())) {
        return o->zoom;
    }
    if (const auto* p = dynamic_cast<const render::PerspectiveCamera*>(_camera.camera.get())) {
        return p->zoom;
    }
    return 1;
}

void PrintViewBox::setZoom(double zoom) {
    if (!_camera.camera || !std::isfinite(zoom) || zoom <= 0) {
        return;
    }
    if (auto* o = dynamic_cast<render::OrthographicCamera*>(_camera.camera.get())) {
        o->zoom = float(zoom);
    } else if (auto* p = dynamic_cast<render::PerspectiveCamera*>(_camera.camera.get())) {
        p->zoom = float(zoom);
    }
    _camera.camera->updateProjectionMatrix();
    // Read back from the camera because it stores a float. afterMove then compares with the value
    // really in use and does not report this change.
    _lastZoom = getZoom();
    markDirty();
}

QVector3D PrintViewBox::getTarget() const { return _camera.target; }

void PrintViewBox::setTarget(const QVector3D& target) {
    const QVector3D offset = target - _camera.target;
    if (!_camera.camera || offset.length() < 1e-6f) {
        return;
    }
    // Camera and target shift by the same offset, which keeps the viewing direction and distance.
    _camera.camera->position += offset;
    _camera.camera->updateWorldMatrix();
    _camera.target = target;
    _lastTarget = target;
    markDirty();
}

void PrintViewBox::panByPixels(QPointF delta) {
    render::Camera* camera = _camera.camera.get();
    if (!camera || width() <= 0 || height() <= 0) {
        return;
    }
    const QVector3D right = camera->quaternion.rotatedVector(QVector3D(1, 0, 0));
    const QVector3D up = camera->quaternion.rotatedVector(QVector3D(0, 1, 0));
    double dx = 0, dy = 0;
    if (auto* p = dynamic_cast<render::PerspectiveCamera*>(camera)) {
        // Half the height visible at the target's distance. With a field of view of 90 degrees and
        // a camera 10 units away it is 10, so 50 px in a box 400 px high make 2.5 units, and 1
        // unit after PAN_SPEED. Both axes divide by the height because the angle is measured
        // vertically.
        const double distance =
            (camera->position - _camera.target).length() * std::tan(p->fov / 2 * std::numbers::pi / 180);
        dx = 2 * delta.x() * distance / height();
        dy = 2 * delta.y() * distance / height();
    } else if (auto* o = dynamic_cast<render::OrthographicCamera*>(camera)) {
        // The visible width per pixel: 8 units at zoom 2 across 400 px give 0.01 unit for each
        // pixel.
        dx = delta.x() * (o->right - o->left) / o->zoom / width();
        dy = delta.y() * (o->top - o->bottom) / o->zoom / height();
    }
    // The camera goes against the drag, so the picture follows the pointer. The vertical sign is
    // the other way round because screen y grows downwards.
    const QVector3D offset = (-right * float(dx) + up * float(dy)) * float(PAN_SPEED);
    camera->position += offset;
    camera->updateWorldMatrix();
    _camera.target += offset;
    afterMove();
}

void PrintViewBox::zoomBySteps(double steps) {
    render::Camera* camera = _camera.camera.get();
    if (!camera || steps == 0) {
        return;
    }
    // Two steps give 0.9025: an orthographic zoom grows by about 1.108, and a perspective camera
    // 10 units from its target ends up 9.025 away.
    const double scale = std::pow(WHEEL_SCALE, steps);  // steps > 0: closer
    if (auto* o = dynamic_cast<render::OrthographicCamera*>(camera)) {
        // The lower bound keeps zoom above zero, since panByPixels divides by it.
        o->zoom = std::max(MIN_ZOOM, float(o->zoom / scale));
        o->updateProjectionMatrix();
    } else {
        // A perspective view comes closer by moving its camera. Its zoom value stays as it was, so
        // onZoomChange is not called.
        const QVector3D offset = camera->position - _camera.target;
        camera->position = _camera.target + offset * float(scale);
        camera->updateWorldMatrix();
    }
    afterMove();
}

void PrintViewBox::afterMove() {
    markDirty();
    const double zoom = getZoom();
    if (std::abs(zoom - _lastZoom) > ZOOM_EPSILON) {
        // Stored before the callback runs, so code called from there finds it up to date. A change
        // below the threshold is not stored, so small moves add up until they are reported.
        _lastZoom = zoom;
        if (onZoomChange) {
            onZoomChange(zoom);
        }
    }
    if ((_camera.target - _lastTarget).lengthSquared() > TARGET_EPSILON_SQUARED) {
        _lastTarget = _camera.target;
        if (onTargetChange) {
            onTargetChange(_camera.target);
        }
    }
}

// With a paper size set, the screen and the high-resolution picture get the same annotation size,
// however many pixels each has. A paper width of 3444 px at text scale 4 gives 861.
QSize PrintViewBox::annotationSize(QSize drawn) const {
    const QSize base = _paperPixelSize.value_or(drawn);
    return QSize(std::max(1, int(std::lround(base.width() / _textScale))),
                 std::max(1, int(std::lround(base.height() / _textScale))));
}

void PrintViewBox::drawIfDirty() {
    // A box without an area stays dirty and is drawn once it has one.
    if (!_dirty || !_camera.camera || width() <= 0 || height() <= 0) {
        return;
    }
    const double ratio = devicePixelRatioF();
    // Renders in device pixels: 400 px at a ratio of 1.5 become 600.
    const QSize pixels(std::max(1, int(std::lround(width() * ratio))),
                       std::max(1, int(std::lround(height() * ratio))));
    render::Camera& camera = *_camera.camera;
    setCameraAspect(camera, double(pixels.width()) / pixels.height());
    // This changes the scene that the boxes share, so restore() has to follow the render before
    // another view draws.
    PrintSceneRestore restore =
        preparePrintScene(_access, folderIdsOf(_source), &camera, annotationSize(pixels));
    render::Scene& scene = _access.scene.getScene();
    QImage image = renderPrintViewFrame(
        pixels, [&scene, &camera](render::Renderer& r, QSize) { r.render(scene, camera); });
    restore.restore();
    // After a failed render the old frame and the dirty flag stay, so the next paint tries again.
    if (!image.isNull()) {
        image.setDevicePixelRatio(ratio);
        _frame = std::move(image);
        _dirty = false;
        ++_drawCount;
    }
    redrawOnceTextsAreLaidOut();
}

// A text still being laid out is not in the frame yet (a dimension's value, a
// comment): the box looks again until every text is in and then draws once more.
void PrintViewBox::redrawOnceTextsAreLaidOut() {
    // At most one timer is pending, however often the box is drawn in the meantime.
    if (_textWaitPending || !textsAwaitLayout(_access.scene)) {
        return;
    }
    _textWaitPending = true;
    QTimer::singleShot(TEXT_WAIT_MS, this, [this] {
        // Has to be cleared first, or the call below would return at once and the waiting would
        // end.
        _textWaitPending = false;
        if (textsAwaitLayout(_access.scene)) {
            redrawOnceTextsAreLaidOut();
        } else {
            markDirty();
        }
    });
}

QImage PrintViewBox::getHighResImage(int width, int height) {
    if (!_camera.camera || this->width() <= 0 || this->height() <= 0) {
        return {};
    }
    // The copy takes the aspect of the picture, and the camera on screen keeps its own.
    std::unique_ptr<render::Camera> camera =
        copyCameraForAspect(*_camera.camera, double(width) / std::max(1, height));
    render::Scene& scene = _access.scene.getScene();
    const std::optional<std::vector<int>> folders = folderIdsOf(_source);
    return renderPrintImage(
        width, height,
        [&](render::Renderer& r, QSize size) {
            PrintSceneRestore restore =
                preparePrintScene(_access, folders, camera.get(), annotationSize(size));
            r.render(scene, *camera);
        },
        "[PrintViewBox]");
}

void PrintViewBox::paintEvent(QPaintEvent*) {
    drawIfDirty();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!_frame.isNull()) {
        // Stretches the frame to the box, so a frame left from before a resize still fills it when
        // the new render failed.
        p.drawImage(rect(), _frame);
    }
}

void PrintViewBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_camera.camera) {
        setCameraAspect(*_camera.camera, aspect());
    }
    _caption->move(width() - _caption->width() - 6, height() - _caption->height() - 4);
    markDirty();
}

void PrintViewBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        // A second press takes over the drag, and releasing the first button then no longer ends
        // it.
        _dragButton = event->button();
        _lastPointer = event->position();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PrintViewBox::mouseMoveEvent(QMouseEvent* event) {
    if (_dragButton == Qt::NoButton) {
        return;
    }
    const QPointF delta = event->position() - _lastPointer;
    _lastPointer = event->position();
    if (_dragButton == Qt::LeftButton) {
        panByPixels(delta);
    } else {
        // Dragging down moves away: 20 px make -2 steps, a factor of about 1.108 on the distance.
        zoomBySteps(-delta.y() / DOLLY_PIXELS_PER_STEP);
    }
}

void PrintViewBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == _dragButton) {
        _dragButton = Qt::NoButton;
    }
}

void PrintViewBox::wheelEvent(QWheelEvent* event) {
    // An ordinary wheel notch reports 120; finer devices send less, so 30 counts as a quarter
    // step.
    zoomBySteps(event->angleDelta().y() / 120.0);
    event->accept();
}

}  // namespace tevro
