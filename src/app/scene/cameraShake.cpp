// Simplex noise and the shaken camera pose.
#include "app/scene/cameraShake.h"

#include <cmath>
#include <numeric>
#include <utility>

namespace tevro::scene {

namespace {

// Computes repeatable smooth noise and uses it to displace a camera pose. The constructor shuffles
// a permutation once; noise() then picks gradients through it and sums the contributions of the
// three corners of the triangle around a point. shakePoseAt reads four such noises along one line
// as progress grows and holds no state, so equal inputs give equal poses.
constexpr int SIMPLEX_GRADIENTS[12][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0},
                                          {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 1}, {0, -1}};

double simplexCorner(int gradient, double x, double y) {
    // A corner reaches only to a squared distance of 0.5; the fourth power makes its share fade
    // smoothly to 0 there.
    const double t = 0.5 - x * x - y * y;
    if (t < 0) {
        return 0;
    }
    const int* g = SIMPLEX_GRADIENTS[gradient % 12];
    return t * t * t * t * (g[0] * x + g[1] * y);
}

}  // namespace

SimplexNoise2D::SimplexNoise2D(const std::function<double()>& random) {
    std::array<int, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    for (int n = 0; n < 255; ++n) {
        // Fisher-Yates shuffle: each place swaps with itself or a later one, so every value 0..255
        // stays in the table exactly once.
        const int r = n + int(std::floor(random() * (256 - n)));
        std::swap(p[std::size_t(n)], p[std::size_t(std::min(r, 255))]);
    }
    // The table is stored twice because noise() looks up as far as 255 + 1 + 255 = 511 without
    // wrapping.
    for (std::size_t i = 0; i < 512; ++i) {
        _perm[i] = std::uint8_t(p[i & 255]);
    }
}

double SimplexNoise2D::noise(double xin, double yin) const {
    static const double F2 = 0.5 * (std::sqrt(3.0) - 1);
    static const double G2 = (3 - std::sqrt(3.0)) / 6;
    const double s = (xin + yin) * F2;
    const int i = int(std::floor(xin + s));
    const int j = int(std::floor(yin + s));
    const double t = (i + j) * G2;
    const double x0 = xin - (i - t);
    const double y0 = yin - (j - t);
    // The cell is split along its diagonal; the larger offset tells which triangle holds the
    // point, and so its middle corner.
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const double x1 = x0 - i1 + G2, y1 = y0 - j1 + G2;
    const double x2 = x0 - 1 + 2 * G2, y2 = y0 - 1 + 2 * G2;
    const int ii = i & 255, jj = j & 255;
    const auto at = [this](int k) { return int(_perm[std::size_t(k)]); };
    const double n0 = simplexCorner(at(ii + at(jj)), x0, y0);
    const double n1 = simplexCorner(at(ii + i1 + at(jj + j1)), x1, y1);
    const double n2 = simplexCorner(at(ii + 1 + at(jj + 1)), x2, y2);
    return 70 * (n0 + n1 + n2);
}

ShakePose shakePoseAt(const ShakeStart& start, const ShakeNoises& noises, double p) {
    const QVector3D offset = start.position - start.target;
    const double d = offset.length();
    // The finished shake returns the start pose exactly, and a camera on its target has no line of
    // sight to divide by.
    if (p >= 1 || d <= 1e-6) {
        return {start.position, start.orientation};
    }
    const QVector3D right = start.orientation.rotatedVector(QVector3D(1, 0, 0));
    const QVector3D up = start.orientation.rotatedVector(QVector3D(0, 1, 0));
    const QVector3D view = offset / float(d);
    const double m = (1 - p) * (1 - p);
    const double x = CAMERA_SHAKE_NOISE_RATE * p;
    // Scaling by the distance keeps the shake looking equally strong at any range: at p = 0.5 and
    // distance 10 it is 0.0032 * 0.25 * 10 = 0.008.
    const double scale = CAMERA_SHAKE_AMPLITUDE * m * d;
    ShakePose pose;
    pose.position = start.position + right * float(noises.side.noise(x, 0) * scale) +
                    up * float(noises.lift.noise(x, 0) * 0.5 * scale) +
                    view * float(noises.depth.noise(x, 0) * 0.3 * scale);
    pose.orientation = start.orientation;
    if (!start.orthographic) {
        const double roll = noises.roll.noise(x, 0) * CAMERA_SHAKE_MAX_ROLL_RAD * m;
        pose.orientation =
            QQuaternion::fromAxisAndAngle(view, float(roll * 180 / M_PI)) * start.orientation;
    }
    return pose;
}

}  // namespace tevro::scene
