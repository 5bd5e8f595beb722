// Merged solids.
#include "core/model/MergedModel.h"

#include "core/geometry/meshFactory.h"
#include "core/model/creaseSnapVertices.h"

namespace tevro {

std::unique_ptr<MergedModel> MergedModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<MergedModel>(record);
}

SceneObject MergedModel::createMesh() const {
    return createMergedMesh(toPlain());
}

std::vector<Vec3> MergedModel::getSnapVertices(const SceneObject& mesh) const {
    return creaseSnapVertices(mesh);
}

}  // namespace tevro
