// The camera shake after something lands: four smooth noises move the camera
// sideways, up, along its line of sight and (perspective only) roll it a
// little, fading out quadratically. Pure maths, so the pose of any progress
// can be checked without a view.
#pragma once

#include <QQuaternion>
#include <QVector3D>

#include <array>
#include <cstdint>
#include <functional>

namespace tevro::scene {

inline constexpr double CAMERA_SHAKE_MS = 600;
inline constexpr double CAMERA_SHAKE_AMPLITUDE = 0.0032;
inline constexpr double CAMERA_SHAKE_MAX_ROLL_RAD = 0.0037;
inline constexpr double CAMERA_SHAKE_NOISE_RATE = 18;

// Standard 2D simplex noise over a shuffled permutation, about -1..1.
class SimplexNoise2D {
  public:
    // `random` gives values in [0, 1).
    explicit SimplexNoise2D(const std::function<double()>& random);
    double noise(double x, double y) const;

  private:
    std::array<std::uint8_t, 512> _perm{};
};

struct ShakeStart {
    QVector3D target;
    QVector3D position;
    QQuaternion orientation;
    bool orthographic = false;
};

struct ShakeNoises {
    SimplexNoise2D side, lift, depth, roll;
};

// The camera pose at progress p (0..1) of a shake from `start`.
struct ShakePose {
    QVector3D position;
    QQuaternion orientation;
};
ShakePose shakePoseAt(const ShakeStart& start, const ShakeNoises& noises, double p);

}  // namespace tevro::scene
