// Geometry the renderer draws: the core's mesh data (positions, normals, uvs,
// indices, material groups) plus optional per-vertex colours for lines, with
// cached local bounds. Change the data, then call changed(). The mesh is shared
// with the scene objects it came from until it is written.
#pragma once

#include <vector>

#include "app/render/Bounds.h"
#include "app/render/GpuResource.h"
#include "core/geometry/MeshData.h"

namespace tevro::render {

class Geometry : public GpuResource {
  public:
    Geometry() = default;
    explicit Geometry(SharedMeshData data) : _data(std::move(data)) {}

    const MeshData& data() const { return _data.get(); }
    // Writable access (a copy of its own first when shared); call changed()
    // afterwards so bounds and GL buffers follow.
    MeshData& mutableData() { return _data.edit(); }
    void setData(SharedMeshData data);
    // The mesh as it is shared (null while empty), to find what was made from it.
    std::shared_ptr<const MeshData> sharedData() const { return _data.shared(); }

    // r, g, b per vertex in linear light (0..1), for materials with vertex colours.
    const std::vector<float>& colors() const { return _colors; }
    void setColors(std::vector<float> colors);

    // Part of the elements drawn (points buffers filled up to a count, say);
    // count < 0 means up to the end.
    int drawStart() const { return _drawStart; }
    int drawCount() const { return _drawCount; }
    void setDrawRange(int start, int count);

    void changed();

    const Box3& boundingBox() const;
    const Sphere& boundingSphere() const;

    // The groups drawn: the mesh's own, or one over everything.
    std::vector<MaterialGroup> effectiveGroups() const;

  private:
    SharedMeshData _data;
    std::vector<float> _colors;
    int _drawStart = 0;
    int _drawCount = -1;
    mutable bool _boundsValid = false;
    mutable Box3 _box;
    mutable Sphere _sphere;
};

}  // namespace tevro::render
