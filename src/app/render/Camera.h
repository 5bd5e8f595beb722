// Cameras: a node whose inverse world matrix is the view, with a projection to
// OpenGL clip space (depth -1 at near, +1 at far). project() maps world points
// to normalised device coordinates and unproject() maps them back; both keep
// the homogeneous divide, so points behind a perspective camera round-trip too.
#pragma once

#include <QMatrix4x4>
#include <QVector3D>

#include "app/render/Node.h"

namespace tevro::render {

class Camera : public Node {
  public:
    Camera() : Node(NodeKind::Camera) {}

    float near = 0.01f;
    float far = 100;

    virtual bool isPerspective() const = 0;
    // Recomputes the projection after a change of its parameters.
    virtual void updateProjectionMatrix() = 0;
    // World size of one output pixel at the given distance from the camera, for
    // an output viewport height in pixels.
    virtual float pixelSize(float distance, float viewportHeight) const = 0;
    float pixelSizeAt(const QVector3D& worldPoint, float viewportHeight) const;

    const QMatrix4x4& projectionMatrix() const { return _projection; }
    const QMatrix4x4& projectionMatrixInverse() const { return _projectionInverse; }
    const QMatrix4x4& viewMatrix() const { return _view; }

    QVector3D project(const QVector3D& world) const;
    QVector3D unproject(const QVector3D& ndc) const;
    // The direction the camera looks, in world space.
    QVector3D worldDirection() const;

  protected:
    void setProjection(const QMatrix4x4& projection);
    bool looksDownNegativeZ() const override { return true; }
    void worldMatrixChanged() override;

  private:
    QMatrix4x4 _projection;
    QMatrix4x4 _projectionInverse;
    QMatrix4x4 _view;
};

class PerspectiveCamera : public Camera {
  public:
    PerspectiveCamera(float fovDegrees = 50, float aspect = 1, float near = 0.1f, float far = 2000);

    float fov;  // vertical, degrees
    float aspect;
    float zoom = 1;

    bool isPerspective() const override { return true; }
    void updateProjectionMatrix() override;
    float pixelSize(float distance, float viewportHeight) const override;
};

class OrthographicCamera : public Camera {
  public:
    OrthographicCamera(float left = -1, float right = 1, float top = 1, float bottom = -1,
                       float near = 0.1f, float far = 2000);

    float left, right, top, bottom;
    float zoom = 1;

    bool isPerspective() const override { return false; }
    void updateProjectionMatrix() override;
    float pixelSize(float distance, float viewportHeight) const override;
};

}  // namespace tevro::render
