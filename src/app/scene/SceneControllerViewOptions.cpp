// SceneController's view options: the camera and orbit target, the floor and
// its lift, the grid, the shadow and the import preview.
#include "app/scene/SceneController.h"

#include <algorithm>
#include <cmath>

#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/render/WorldBounds.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/playSfx.h"
#include "app/scene/qtValues.h"
#include "core/model/AppModeStore.h"

namespace tevro::scene {

namespace {

// One full turn takes about 10.5 seconds (2π / 0.6).
constexpr double IMPORT_PREVIEW_SPIN_RAD_PER_S = 0.6;
constexpr double FILL_LIGHT_BEARING_OFFSET_DEG = 30;
// Added to each linear-light channel of the background to make the floor.
constexpr float FLOOR_LIGHTEN = 10.0f / 255.0f;

// The sRGB decoding curve for a channel from 0 to 1: linear near black, a power curve above.
// linearToSrgb is its inverse, and light may be added only between the two.
float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float linearToSrgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Per-vertex colours are set only when the set has them; the material colour is set either way.
// The drawable must already own a material.
void fillGridLines(render::Drawable& lines, const GridLineSet& set) {
    MeshData data;
    data.positions = set.positions;
    lines.geometry->setData(std::move(data));
    if (!set.colors.empty()) {
        lines.geometry->setColors(set.colors);
    }
    lines.materials.front()->color = render::colorFromHex(set.color);
}

}  // namespace

render::Renderer* SceneController::getRenderer() const {
    return _canvas ? &_canvas->renderer() : nullptr;
}

Vec3 SceneController::orbitTarget() const {
    const QVector3D t = getCameraTarget();
    return {t.x(), t.y(), t.z()};
}

void SceneController::playSfx(const std::string& name) { scene::playSfx(name); }

bool SceneController::isInteractionLocked() const {
    return _stores.appMode && _stores.appMode->isCutListOrPrintMode();
}

// When following, the main light sits at the camera and the fill light 30 degrees to one side of
// the camera's bearing. The bearing runs from +Z towards +X: a camera straight along +Z from the
// target has bearing 0, which puts the fill light at about (-2.5, 5, 4.33).
void SceneController::updateFollowLights() {
    const QVector3D target = getCameraTarget();
    _directionalLight->target->position = target;
    _directionalLight->target->updateWorldMatrix();
    const bool follow = _stores.settings && _stores.settings->state().lightFollowEnabled;
    if (follow) {
        const QVector3D camera = _cameras.active().position;
        _directionalLight->position = camera;
        const double bearing = std::atan2(camera.x() - target.x(), camera.z() - target.z()) -
                               FILL_LIGHT_BEARING_OFFSET_DEG * M_PI / 180;
        _fillLight->position =
            QVector3D(float(5 * std::sin(bearing)), 5, float(5 * std::cos(bearing)));
    } else {
        // A fixed offset from the target keeps the light's direction the same wherever the view is
        // panned.
        _directionalLight->position = target + QVector3D(5, 8, 5);
        _fillLight->position = QVector3D(0, 5, 5);
    }
}

void SceneController::setFloorVisible(bool visible) {
    requestRender();
    _floor->visible = visible;
    _floorShadow->visible = visible;
    _gridGroup->visible = visible;
}

void SceneController::setShadowEnabled(bool enabled) {
    requestRender();
    // Remembers the choice even when there is no canvas and so no renderer to tell.
    _shadowEnabled = enabled;
    _directionalLight->castShadow = enabled;
    if (render::Renderer* renderer = getRenderer()) {
        renderer->shadowsEnabled = enabled;
    }
}

void SceneController::setBackgroundColor(const QVector3D& srgb) {
    requestRender();
    _scene.background = srgb;
    QVector3D floor;
    for (int i = 0; i < 3; ++i) {
        // Lightens in linear light and clamps at 1. A black channel becomes 0.039 linear, about
        // 0.22 in sRGB, while a white one stays white.
        floor[i] = linearToSrgb(std::min(1.0f, srgbToLinear(srgb[i]) + FLOOR_LIGHTEN));
    }
    _floor->materials.front()->color = floor;
}

void SceneController::setGridColor(std::uint32_t, std::uint32_t main,
                                   std::optional<std::uint32_t> sub) {
    // Without a colour of their own the sub lines take the main one.
    _floorGrid.setLineColors(main, sub.value_or(main));
    updateGrid();
}

void SceneController::setGridPitchAndDivisions(double pitchM, double subDivisions) {
    _floorGrid.rebuild(pitchM, subDivisions, FloorGrid::DEFAULT_HALF_EXTENT_M);
    updateGrid();
}

void SceneController::setAxesColor(const RgbTriple& x, const RgbTriple& z) {
    _floorGrid.setAxisColors(x, z);
    updateGrid();
}

// The setters above change `_floorGrid` and then call this. Comparing revisions spares the upload
// and the repaint when the lines are still the ones last drawn.
void SceneController::updateGrid() {
    if (_floorGrid.revision() == _gridRevision) {
        return;
    }
    _gridRevision = _floorGrid.revision();
    requestRender();
    fillGridLines(*_gridSub, _floorGrid.subLines());
    fillGridLines(*_gridMain, _floorGrid.mainLines());
    fillGridLines(*_gridAxis, _floorGrid.axisLines());
}

// Scales the height of floor, shadow and grid by the view's steepness. |d.y| / length is the sine
// of the viewing angle to the floor: at half of FLOOR_LIFT_FULL_ELEVATION the scale is 0.5, and
// from the full value on it stays 1. Without controls, or with the camera on its target, it is 1
// as well.
void SceneController::updateFloorLift() {
    float s = 1;
    if (_cameras.controls()) {
        const QVector3D d = _cameras.controls()->target - _cameras.active().position;
        const float length = d.length();
        if (length > 1e-9f) {
            s = std::min(1.0f, (std::abs(d.y()) / length) / FLOOR_LIFT_FULL_ELEVATION);
        }
    }
    // Compared with the last applied scale, so slow changes add up until they count, and small
    // camera moves don't rebuild the grid.
    if (std::abs(s - _floorLiftScale) < 0.01f) {
        return;
    }
    _floorLiftScale = s;
    requestRender();
    _floor->position.setY(FLOOR_Y_M * s);
    _floorShadow->position.setY(FLOOR_SHADOW_Y_M * s);
    _floorGrid.setLiftScale(s);
    updateGrid();
}

void SceneController::setImportPreviewMesh(std::shared_ptr<render::Node> mesh) {
    requestRender();
    clearImportPreview();
    if (!mesh) {
        return;
    }
    // Measured at the origin first, so that the box's lowest point gives the lift directly. With a
    // bottom at -0.2 and a target at height 0.5 the mesh goes to 0.7, and its underside rests at
    // 0.5.
    mesh->position = QVector3D();
    mesh->updateWorldMatrix();
    const render::Box3 box = render::worldBox(*mesh);
    const QVector3D target = getCameraTarget();
    mesh->position =
        QVector3D(target.x(), target.y() - (box.isEmpty() ? 0 : box.min.y()), target.z());
    mesh->tags.isImportPreviewMesh = true;
    _importPreviewMesh = std::move(mesh);
    _importPreviewLastTime.reset();
    _scene.add(_importPreviewMesh);
}

void SceneController::clearImportPreview() {
    if (!_importPreviewMesh) {
        return;
    }
    requestRender();
    // Detached and disposed before the reset, which may release the last reference.
    _scene.remove(_importPreviewMesh.get());
    render::disposeSubtree(*_importPreviewMesh);
    _importPreviewMesh.reset();
    _importPreviewLastTime.reset();
}

void SceneController::spinImportPreview() {
    if (!_importPreviewMesh) {
        return;
    }
    const double time = now();
    // Times are in milliseconds. The first step after a new preview has no earlier time and turns
    // by 0, so it starts without a jump; 500 ms later it has turned about 17 degrees.
    const double dt = _importPreviewLastTime ? (time - *_importPreviewLastTime) / 1000 : 0;
    _importPreviewLastTime = time;
    const float degrees = float(dt * IMPORT_PREVIEW_SPIN_RAD_PER_S * 180 / 3.14159265358979);
    // Multiplying from the left turns the mesh about its parent's vertical axis, whatever its own
    // tilt.
    _importPreviewMesh->quaternion =
        QQuaternion::fromAxisAndAngle(0, 1, 0, degrees) * _importPreviewMesh->quaternion;
}

}  // namespace tevro::scene
