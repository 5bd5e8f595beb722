// Shared renderer geometry of shared meshes.
#include "app/scene/GeometryShelf.h"

namespace tevro::scene {

std::shared_ptr<render::Geometry> GeometryShelf::geometryFor(const SharedMeshData& mesh) {
    const std::shared_ptr<const MeshData> shared = mesh.shared();
    // One given other data since is no longer this mesh's.
    if (std::shared_ptr<render::Geometry> kept = _made.find(shared);
        kept && kept->sharedData() == shared) {
        return kept;
    }
    auto geometry = std::make_shared<render::Geometry>(mesh);
    _made.keep(shared, geometry);
    return geometry;
}

}  // namespace tevro::scene
