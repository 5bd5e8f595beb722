// Legacy processed solids.
#include "core/model/BooleanModel.h"

#include "core/geometry/meshFactory.h"
#include "core/model/creaseSnapVertices.h"

namespace tevro {

// Shows a processed solid through the mesh factory and offers the crease corners found in the mesh
// as snap points, in place of the box's 26.
std::unique_ptr<BooleanModel> BooleanModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<BooleanModel>(record);
}

SceneObject BooleanModel::createMesh() const {
    return createBooleanMesh(toPlain());
}

std::vector<Vec3> BooleanModel::getSnapVertices(const SceneObject& mesh) const {
    return creaseSnapVertices(mesh);
}

}  // namespace tevro
