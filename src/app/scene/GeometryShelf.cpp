// Shared renderer geometry of shared meshes.
#include "app/scene/GeometryShelf.h"

namespace tevro::scene {

std::shared_ptr<render::Geometry> GeometryShelf::geometryFor(const SharedMeshData& mesh) {
    const std::shared_ptr<const MeshData> shared = mesh.shared();
    if (!shared) {
        return std::make_shared<render::Geometry>(mesh);
    }
    // An entry is this mesh's only while the mesh it was made for lives: the
    // address may be another mesh's once that one is gone.
    if (auto it = _entries.find(shared.get());
        it != _entries.end() && it->second.mesh.lock() == shared) {
        std::shared_ptr<render::Geometry> geometry = it->second.geometry.lock();
        if (geometry && geometry->sharedData() == shared) {
            return geometry;
        }
    }
    auto geometry = std::make_shared<render::Geometry>(mesh);
    _entries[shared.get()] = {shared, geometry};
    if (_entries.size() >= _sweepAt) {
        std::erase_if(_entries, [](const auto& e) { return e.second.geometry.expired(); });
        _sweepAt = 2 * _entries.size() + 64;
    }
    return geometry;
}

}  // namespace tevro::scene
