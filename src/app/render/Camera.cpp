// Camera projections, projecting and unprojecting, pixel sizes.
#include "app/render/Camera.h"

#include <QVector4D>

#include <cmath>
#include <numbers>

namespace tevro::render {

namespace {
QVector3D divide(const QVector4D& v) {
    return QVector3D(v.x() / v.w(), v.y() / v.w(), v.z() / v.w());
}
}  // namespace

// The inverse is stored along with the projection because unproject() reads it; setting one
// without the other would break the round trip.
void Camera::setProjection(const QMatrix4x4& projection) {
    _projection = projection;
    _projectionInverse = projection.inverted();
}

void Camera::worldMatrixChanged() {
    _view = worldMatrix().inverted();
}

// World to eye to clip space, then the divide by w. unproject() undoes the steps in reverse order,
// and its own divide removes the scale that the first one left.
QVector3D Camera::project(const QVector3D& world) const {
    return divide(_projection * (_view * QVector4D(world, 1)));
}

QVector3D Camera::unproject(const QVector3D& ndc) const {
    return divide(worldMatrix() * (_projectionInverse * QVector4D(ndc, 1)));
}

QVector3D Camera::worldDirection() const {
    // The third column is the camera's +z axis in world space, and it looks down -z. Normalising
    // removes the node's scale.
    return (-QVector3D(worldMatrix().column(2))).normalized();
}

float Camera::pixelSizeAt(const QVector3D& worldPoint, float viewportHeight) const {
    // The distance is the depth along the viewing axis, not the straight line to the eye. Points
    // in front have a negative z here, hence the abs().
    const QVector3D eye = _view.map(worldPoint);
    return pixelSize(std::abs(eye.z()), viewportHeight);
}

PerspectiveCamera::PerspectiveCamera(float fovDegrees, float aspect, float near, float far)
    : fov(fovDegrees), aspect(aspect) {
    // near and far belong to the base class, so they cannot go in the initialiser list, and the
    // parameters hide them without `this`.
    this->near = near;
    this->far = far;
    updateProjectionMatrix();
}

// fov * pi / 360 is half the angle in radians. With fov 90, near 0.1 and zoom 2 the half height is
// 0.1 * 1 / 2 = 0.05.
void PerspectiveCamera::updateProjectionMatrix() {
    // Zoom narrows the view the way an orbit "dolly" would not: through the angle.
    const float halfHeight = near * std::tan(fov * std::numbers::pi_v<float> / 360.0f) / zoom;
    const float halfWidth = halfHeight * aspect;
    QMatrix4x4 m;
    m.frustum(-halfWidth, halfWidth, -halfHeight, halfHeight, near, far);
    setProjection(m);
}

float PerspectiveCamera::pixelSize(float distance, float viewportHeight) const {
    if (viewportHeight <= 0) {
        return 0;
    }
    // With fov 90, zoom 1, distance 5 and a viewport 1000 pixels high: 2 * 5 * 1 / 1000 = 0.01
    // world units per pixel.
    const float visibleHeight =
        2 * distance * std::tan(fov * std::numbers::pi_v<float> / 360.0f) / zoom;
    return visibleHeight / viewportHeight;
}

OrthographicCamera::OrthographicCamera(float left, float right, float top, float bottom, float near,
                                       float far)
    : left(left), right(right), top(top), bottom(bottom) {
    this->near = near;
    this->far = far;
    updateProjectionMatrix();
}

void OrthographicCamera::updateProjectionMatrix() {
    // Zoom scales the frustum about its centre.
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    // With left -1, right 3 and zoom 2 the centre is 1 and dx is 1, so x from 0 to 2 is seen.
    const float dx = (right - left) / (2 * zoom), dy = (top - bottom) / (2 * zoom);
    QMatrix4x4 m;
    m.ortho(cx - dx, cx + dx, cy - dy, cy + dy, near, far);
    setProjection(m);
}

// Distance plays no part in a parallel projection: top 1, bottom -1, zoom 2 and 500 pixels give
// 0.002 at any depth.
float OrthographicCamera::pixelSize(float /*distance*/, float viewportHeight) const {
    if (viewportHeight <= 0) {
        return 0;
    }
    return (top - bottom) / zoom / viewportHeight;
}

}  // namespace tevro::render
