/*
 * Records one full turn of the camera around its target, and also holds the step that fits a
 * picture into a video frame. The starting offset is reduced to a radius, an azimuth and a height,
 * and each pose is computed from these and the frame number, so rounding does not build up from
 * frame to frame. The loop moves the camera between the session's startFrame and makeFrame, and
 * finish gives the result. A guard object puts the camera back on return or exception.
 */
#include "app/motion/videoRecorder.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/motion/VideoRecordSession.h"
#include "app/motion/videoRecordErrors.h"
#include "app/render/Camera.h"
#include "app/scene/SceneController.h"

namespace tevro {

void drawFrameToCanvas(QImage& frame, const QImage& source, VideoFitMode fit) {
    QPainter painter(&frame);
    painter.fillRect(frame.rect(), Qt::white);
    if (source.width() <= 0 || source.height() <= 0) return;
    const double sx = double(frame.width()) / source.width();
    const double sy = double(frame.height()) / source.height();
    // A 1600×900 source in an 800×800 frame has ratios 0.5 and 0.89. Contain draws 800×450 with
    // 175 white rows above and below; Cover draws about 1422×800 and loses 311 columns on each
    // side.
    const double scale = fit == VideoFitMode::Cover ? std::max(sx, sy) : std::min(sx, sy);
    const double w = source.width() * scale;
    const double h = source.height() * scale;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF((frame.width() - w) / 2, (frame.height() - h) / 2, w, h), source);
}

int turntableFrameCount(double durationSec, double fps) {
    // 6 s at 60 fps gives 360. The minimum of 1 matters because turntablePose divides by the
    // count.
    return std::max(1, static_cast<int>(std::lround(durationSec * fps)));
}

TurntableStart turntableStart(double offsetX, double offsetY, double offsetZ) {
    TurntableStart start;
    start.radius = std::sqrt(offsetX * offsetX + offsetY * offsetY + offsetZ * offsetZ);
    // Measured from +Z towards +X, so turntablePose must take x from the sine and z from the
    // cosine.
    start.azimuth = std::atan2(offsetX, offsetZ);
    start.height = offsetY;
    return start;
}

TurntablePose turntablePose(const TurntableStart& start, int frame, int frames, bool reverse) {
    const double direction = reverse ? -1 : 1;
    // The recording loop stops at frames - 1, so with 360 frames the last pose is at 359° and a
    // looped video does not show the start twice.
    const double a = start.azimuth + double(frame) / frames * 2 * std::numbers::pi * direction;
    // The start's horizontal distance; the square root cannot give NaN where
    // asin(h / r) would for a height rounded past the radius.
    const double s = std::sqrt(std::max(0.0, start.radius * start.radius - start.height * start.height));
    TurntablePose pose;
    pose.x = s * std::sin(a);
    pose.y = start.height;
    pose.z = s * std::cos(a);
    // Straight above or below: the picture turns about the vertical axis,
    // its top towards (above) or away from (below) the far side.
    if (s <= 1e-6 * start.radius) {
        const double sign = start.height > 0 ? -1 : 1;
        pose.upX = sign * std::sin(a);
        pose.upY = 0;
        pose.upZ = sign * std::cos(a);
    }
    return pose;
}

namespace {

// Puts the camera back as it was, whatever ends the recording.
class CameraRestore {
  public:
    CameraRestore(scene::SceneController& scene, render::Camera& camera)
        : _scene(scene), _camera(camera), _position(camera.position),
          _quaternion(camera.quaternion) {}
    ~CameraRestore() {
        _camera.position = _position;
        _camera.quaternion = _quaternion;
        _camera.updateWorldMatrix();
        _scene.requestRender();
        _scene.renderOnce();
    }
    CameraRestore(const CameraRestore&) = delete;
    CameraRestore& operator=(const CameraRestore&) = delete;

  private:
    scene::SceneController& _scene;
    render::Camera& _camera;
    QVector3D _position;
    QQuaternion _quaternion;
};

}  // namespace

VideoRecordResult recordTurntableVideo(scene::SceneController& scene,
                                       const TurntableRecordOptions& options) {
    // Comes before the camera and target are read, so both reflect the state it leaves.
    scene.exitWalkthroughForSlidePlayback();
    render::Camera& camera = scene.getActiveCamera();
    const QVector3D centre = scene.getCameraTarget();
    const QVector3D offset = camera.position - centre;
    // Closer than 1 mm the orbit has no radius to turn on.
    if (!(offset.length() >= 1e-3f)) throw videoRecordFailure(videoRecordMessages::cameraOnTarget);
    const TurntableStart start = turntableStart(offset.x(), offset.y(), offset.z());
    const int frames = turntableFrameCount(options.durationSec, options.fps);

    // Declared before the session, so it is destroyed after it and its closing render comes last.
    CameraRestore restore(scene, camera);
    VideoRecordSession session(scene, options, frames);
    for (int n = 0; n < frames; ++n) {
        session.startFrame(n);
        const TurntablePose pose = turntablePose(start, n, frames, options.reverse);
        camera.position = centre + QVector3D(float(pose.x), float(pose.y), float(pose.z));
        camera.lookAt(centre, QVector3D(float(pose.upX), float(pose.upY), float(pose.upZ)));
        camera.updateWorldMatrix();
        session.makeFrame(n);
    }
    return session.finish();
}

}  // namespace tevro
