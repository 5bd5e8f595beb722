// Geometry bounds and change tracking.
#include "app/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace tevro::render {

void Geometry::setData(SharedMeshData data) {
    _data = std::move(data);
    changed();
}

void Geometry::setColors(std::vector<float> colors) {
    _colors = std::move(colors);
    changed();
}

// Leaves version and bounds alone: the buffers stay as they are, and the bounds keep covering
// every position, not just the drawn part.
void Geometry::setDrawRange(int start, int count) {
    _drawStart = std::max(0, start);
    _drawCount = count;
}

void Geometry::changed() {
    _boundsValid = false;
    needsUpdate();
}

const Box3& Geometry::boundingBox() const {
    boundingSphere();
    return _box;
}

// Fills the box and the sphere together on the first call after a change; the sphere is centred on
// the box and reaches the farthest position.
const Sphere& Geometry::boundingSphere() const {
    if (_boundsValid) {
        return _sphere;
    }
    _box = Box3{};
    const auto& p = _data->positions;
    // The bound skips an incomplete last triple: with 7 floats, i takes 0 and 3, and the seventh
    // float is ignored.
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        _box.expandByPoint(QVector3D(p[i], p[i + 1], p[i + 2]));
    }
    _sphere = Sphere{};
    if (!_box.isEmpty()) {
        const QVector3D c = _box.center();
        float r2 = 0;
        for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
            r2 = std::max(r2, (QVector3D(p[i], p[i + 1], p[i + 2]) - c).lengthSquared());
        }
        _sphere = Sphere{c, std::sqrt(r2)};
    }
    // Set for an empty mesh too, which keeps the default box and sphere.
    _boundsValid = true;
    return _sphere;
}

std::vector<MaterialGroup> Geometry::effectiveGroups() const {
    if (!_data->groups.empty()) {
        return _data->groups;
    }
    return {MaterialGroup{0, static_cast<std::uint32_t>(_data->elementCount()), 0}};
}

}  // namespace tevro::render
