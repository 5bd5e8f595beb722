// Environment prefiltering: GGX-weighted sampling of a radiance function per
// cube texel and roughness level, and the diffuse part as nine harmonics.
#include "app/render/Environment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro::render {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The direction through texel (x, y) of a GL cube face.
QVector3D cubeDirection(int face, int x, int y, int size) {
    // The half texel aims at texel centres: with size 2, x = 0 and 1 give s = -0.5 and 0.5, never
    // the face's edge. The cases below follow the face order stated for Level::faces.
    const float s = 2 * (float(x) + 0.5f) / float(size) - 1;
    const float t = 2 * (float(y) + 0.5f) / float(size) - 1;
    switch (face) {
        case 0:
            return QVector3D(1, -t, -s).normalized();
        case 1:
            return QVector3D(-1, -t, s).normalized();
        case 2:
            return QVector3D(s, 1, t).normalized();
        case 3:
            return QVector3D(s, -1, -t).normalized();
        case 4:
            return QVector3D(s, -t, 1).normalized();
        default:
            return QVector3D(-s, -t, -1).normalized();
    }
}

// Reverses the 32 bits by swapping ever smaller groups, then scales by 2^-32 into a fraction. The
// indices 1, 2, 3 become 0.5, 0.25, 0.75, so successive samples spread evenly instead of
// clustering.
float radicalInverse(std::uint32_t bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10f;
}

// Mirror direction for the normal, or the GGX-weighted mean around it.
QVector3D prefilter(const Environment::Radiance& radiance, const QVector3D& n, float roughness,
                    int samples) {
    // Roughness 0 needs just one call, and the first level is therefore an exact copy of the
    // radiance at the texel centres.
    if (roughness <= 0) {
        return radiance(n);
    }
    const float a = roughness * roughness;
    // The helper axis must not be parallel to n, or the cross product would vanish and leave no
    // tangent. Near the z axis x takes over.
    const QVector3D up = std::abs(n.z()) < 0.999f ? QVector3D(0, 0, 1) : QVector3D(1, 0, 0);
    const QVector3D tx = QVector3D::crossProduct(up, n).normalized();
    const QVector3D ty = QVector3D::crossProduct(n, tx);
    QVector3D sum;
    float weight = 0;
    for (int i = 0; i < samples; ++i) {
        const float u = (float(i) + 0.5f) / float(samples);
        const float v = radicalInverse(std::uint32_t(i));
        const float phi = 2 * PI * v;
        // Smaller roughness pulls the half vectors towards n. For roughness 0.5, a is 0.25, and u
        // = 0.5 gives the root of 0.5 / 0.53125, about 0.97 or 14 degrees off the normal.
        const float cosTheta = std::sqrt((1 - u) / (1 + (a * a - 1) * u));
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const QVector3D h =
            tx * (sinTheta * std::cos(phi)) + ty * (sinTheta * std::sin(phi)) + n * cosTheta;
        const QVector3D l = 2 * QVector3D::dotProduct(n, h) * h - n;  // view = normal
        const float nDotL = QVector3D::dotProduct(n, l);
        // A half vector tilted more than 45 degrees reflects below the surface. Such samples add
        // neither light nor weight, so they do not darken the mean.
        if (nDotL > 0) {
            sum += radiance(l) * nDotL;
            weight += nDotL;
        }
    }
    return weight > 0 ? sum / weight : radiance(n);
}

// Expects a unit vector. The order is the constant, then y, z, x, then the five quadratic terms;
// BAND_SCALE and the stored harmonics are indexed the same way, so all must change together.
std::array<float, 9> shBasis(const QVector3D& d) {
    const float x = d.x(), y = d.y(), z = d.z();
    return {0.282095f,
            0.488603f * y,
            0.488603f * z,
            0.488603f * x,
            1.092548f * x * y,
            1.092548f * y * z,
            0.315392f * (3 * z * z - 1),
            1.092548f * x * z,
            0.546274f * (x * x - y * y)};
}

// Cosine-lobe convolution per band, divided by pi: mean radiance over the hemisphere.
constexpr std::array<float, 9> BAND_SCALE = {1.0f,  2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.25f,
                                             0.25f, 0.25f,       0.25f,       0.25f};

}  // namespace

std::shared_ptr<Environment> Environment::prefiltered(const Radiance& radiance, int baseSize,
                                                      int levels, int samples) {
    auto env = std::make_shared<Environment>();
    for (int level = 0; level < levels; ++level) {
        Level l;
        // The defaults give sizes 64, 32, 16, 8, 4 at roughness 0, 0.25, 0.5, 0.75, 1. The lower
        // limit of 1 matters for a small base: 8 shifted by 4 would be 0.
        l.size = std::max(1, baseSize >> level);
        const float roughness = levels > 1 ? float(level) / float(levels - 1) : 0.0f;
        for (int face = 0; face < 6; ++face) {
            auto& texels = l.faces[face];
            texels.reserve(std::size_t(l.size * l.size * 3));
            // Texels are stored row by row, three floats each; cubeDirection() takes x and y in
            // that same sense.
            for (int y = 0; y < l.size; ++y) {
                for (int x = 0; x < l.size; ++x) {
                    const QVector3D c =
                        prefilter(radiance, cubeDirection(face, x, y, l.size), roughness, samples);
                    texels.push_back(c.x());
                    texels.push_back(c.y());
                    texels.push_back(c.z());
                }
            }
        }
        env->_levels.push_back(std::move(l));
    }
    // Harmonics from a uniform spread of directions (a spiral over the sphere).
    constexpr int DIRECTIONS = 4096;
    std::array<QVector3D, 9> sh{};
    for (int i = 0; i < DIRECTIONS; ++i) {
        // Equal steps in z cut the sphere into bands of equal area, and turning by the golden
        // angle, about 137.5 degrees, keeps neighbours apart. Every direction can thus carry the
        // same weight.
        const float z = 1 - 2 * (float(i) + 0.5f) / DIRECTIONS;
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const float phi = float(i) * PI * (3 - std::sqrt(5.0f));
        const QVector3D d(r * std::cos(phi), r * std::sin(phi), z);
        const QVector3D c = radiance(d);
        const auto basis = shBasis(d);
        for (int k = 0; k < 9; ++k) {
            sh[k] += c * basis[k];
        }
    }
    for (int k = 0; k < 9; ++k) {
        // 4 * PI / DIRECTIONS is each direction's share of the sphere. A constant radiance of 1
        // gives a first coefficient of about 3.545, which times 0.282095 in diffuse() is 1 again.
        env->_sh[k] = sh[k] * (4 * PI / DIRECTIONS) * BAND_SCALE[k];
    }
    return env;
}

QVector3D Environment::diffuse(const QVector3D& normal) const {
    const auto basis = shBasis(normal.normalized());
    QVector3D sum;
    for (int k = 0; k < 9; ++k) {
        sum += _sh[k] * basis[k];
    }
    // Nine harmonics only approximate the light and can dip below zero opposite a bright source,
    // so negative channels are cut off.
    return QVector3D(std::max(0.0f, sum.x()), std::max(0.0f, sum.y()), std::max(0.0f, sum.z()));
}

// Expects a unit direction, since the panels compare cosines. Straight up gives 0.9 from the
// ceiling plus 2 from the first panel, 2.9 in all; straight down gives 0.45.
QVector3D neutralRoomRadiance(const QVector3D& d) {
    // Walls, floor and ceiling of an evenly lit room.
    float value = d.y() >= 0 ? 0.6f + 0.3f * d.y() : 0.45f + 0.1f * (1 + d.y());
    auto panel = [&](const QVector3D& towards, float cosine, float strength) {
        const float c = QVector3D::dotProduct(d, towards.normalized());
        // A soft edge so the prefiltered levels stay smooth.
        const float t = std::clamp((c - cosine) / (1 - cosine) * 4, 0.0f, 1.0f);
        // Smoothstep from the panel's rim, reaching full strength a quarter of the way to its
        // centre: for cosine 0.85 the ramp ends at 0.8875.
        value += strength * t * t * (3 - 2 * t);
    };
    panel(QVector3D(0, 1, 0), 0.85f, 2.0f);
    panel(QVector3D(1, 0.25f, 0.3f), 0.95f, 3.0f);
    panel(QVector3D(-1, 0.25f, -0.6f), 0.96f, 2.0f);
    return QVector3D(value, value, value);
}

// With the default sizes and samples this evaluates the radiance up to some 1.6 million times, and
// each call builds a new environment, so keep the result.
std::shared_ptr<Environment> makeRoomEnvironment() {
    return Environment::prefiltered(neutralRoomRadiance);
}

}  // namespace tevro::render
