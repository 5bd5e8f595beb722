/*
 * Carries slide playback over to the 3D scene. Mode and visibility calls pass straight through,
 * while the camera is read out as one SlideCameraState and written back from one. Both directions
 * work on whichever camera is active, so the view mode must already match a state before that
 * state is applied.
 */
#include "app/motion/SceneSlideView.h"

#include <QVector3D>

#include "app/render/Camera.h"
#include "app/render/GlView.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/playSfx.h"

namespace tevro {

namespace {

Vec3 toVec3(const QVector3D& v) {
    return {v.x(), v.y(), v.z()};
}

QVector3D toQt(const Vec3& v) {
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

}  // namespace

void SceneSlideView::playSfx(const std::string& name) {
    scene::playSfx(name);
}

bool SceneSlideView::isWalkthroughActive() const {
    return _scene.isWalkthroughActive();
}

void SceneSlideView::exitWalkthroughForSlidePlayback() {
    _scene.exitWalkthroughForSlidePlayback();
}

void SceneSlideView::setShadowEnabled(bool on) {
    _scene.setShadowEnabled(on);
}

void SceneSlideView::setFloorVisible(bool on) {
    _scene.setFloorVisible(on);
}

void SceneSlideView::setDrawMode(DrawMode mode) {
    _scene.setDrawMode(mode);
}

bool SceneSlideView::isOrthographicView() const {
    // Compares addresses: the view is orthographic exactly when the active camera is the scene's
    // one orthographic camera object.
    return &_scene.getActiveCamera() == &_scene.orthoCamera();
}

void SceneSlideView::exitOrthographicMode() {
    _scene.exitOrthographicMode();
}

void SceneSlideView::enterOrthographicWithFace(const std::optional<std::string>& face) {
    _scene.enterOrthographicWithFace(face);
}

std::optional<std::string> SceneSlideView::orthoLockedFace() const {
    return _scene.orthoLockedFace();
}

SlideCameraState SceneSlideView::cameraState() const {
    render::Camera& active = _scene.getActiveCamera();
    render::OrthographicCamera& ortho = _scene.orthoCamera();
    SlideCameraState state;
    state.position = toVec3(active.position);
    // In a walkthrough the target is a point one unit ahead along the view direction: from (0, 0,
    // 5) looking down -z it is (0, 0, 4).
    state.target = _scene.isWalkthroughActive()
                       ? toVec3(active.position + active.worldDirection().normalized())
                       : toVec3(_scene.getCameraTarget());
    // Taken from the perspective camera in both modes; zoom and frustum are filled in only for an
    // orthographic state.
    state.fov = _scene.camera().fov;
    state.orthographic = &active == &ortho;
    if (state.orthographic) {
        state.zoom = ortho.zoom;
        state.frustum = OrthoFrustum{ortho.left, ortho.right, ortho.top, ortho.bottom};
    }
    return state;
}

void SceneSlideView::setCameraState(const SlideCameraState& state) {
    // Does not switch cameras: position and aim go to the active one, the lens values to the one
    // state.orthographic names.
    render::Camera& active = _scene.getActiveCamera();
    active.position = toQt(state.position);
    if (state.orthographic) {
        render::OrthographicCamera& ortho = _scene.orthoCamera();
        ortho.zoom = float(state.zoom);
        if (state.frustum) {
            ortho.left = float(state.frustum->left);
            ortho.right = float(state.frustum->right);
            ortho.top = float(state.frustum->top);
            ortho.bottom = float(state.frustum->bottom);
        }
    } else {
        _scene.camera().fov = float(state.fov);
    }
    if (scene::OrbitControls* controls = _scene.controls()) {
        controls->target = toQt(state.target);
        active.lookAt(controls->target);
        active.updateProjectionMatrix();
        controls->update();
    } else {
        active.lookAt(toQt(state.target));
        active.updateProjectionMatrix();
    }
    active.updateWorldMatrix();
    _scene.requestRender();
}

double SceneSlideView::canvasAspect() const {
    const render::GlView* canvas = _scene.canvas();
    // Without a canvas, or with one of no height, the ratio falls back to square instead of
    // dividing by zero.
    if (!canvas || canvas->height() <= 0) {
        return 1;
    }
    return double(canvas->width()) / canvas->height();
}

void SceneSlideView::runFrames(double durationMs, std::function<void(double)> step,
                               std::function<void()> done) {
    // Shows the first frame at once, before the animation ticks. Progress is then scaled to
    // milliseconds: with durationMs 800, a progress of 0.25 calls step(200).
    step(0);
    _scene.runAnimation(
        durationMs, [step, durationMs](double progress) { step(progress * durationMs); },
        std::move(done));
}

}  // namespace tevro
