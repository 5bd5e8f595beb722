// Image-based ambient light: a cube map prefiltered for roughness (one mip
// level per roughness step, 0 = mirror) and the diffuse light per normal as
// spherical harmonics. Built on the CPU from a radiance function, once.
#pragma once

#include <QVector3D>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/render/GpuResource.h"

namespace tevro::render {

class Environment : public GpuResource {
  public:
    using Radiance = std::function<QVector3D(const QVector3D& direction)>;

    struct Level {
        int size = 0;                             // face width and height
        std::array<std::vector<float>, 6> faces;  // rgb per texel, GL face order +x -x +y -y +z -z
    };

    // Prefilters the radiance for roughness 0 to 1 in levels steps, the first
    // level baseSize texels wide, with samples GGX samples per texel.
    static std::shared_ptr<Environment> prefiltered(const Radiance& radiance, int baseSize = 64,
                                                    int levels = 5, int samples = 192);

    const std::vector<Level>& levels() const { return _levels; }
    // Mean radiance seen by a surface with this normal (irradiance / pi).
    QVector3D diffuse(const QVector3D& normal) const;
    const std::array<QVector3D, 9>& diffuseHarmonics() const { return _sh; }

  private:
    std::vector<Level> _levels;
    std::array<QVector3D, 9> _sh{};
};

// The neutral room the view lights its parts with: a light grey box, brighter
// overhead, with a large soft ceiling panel and two softboxes at the sides.
QVector3D neutralRoomRadiance(const QVector3D& direction);
std::shared_ptr<Environment> makeRoomEnvironment();

}  // namespace tevro::render
