// Tubes build with the tube builder.
#include "core/model/TubeModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<TubeModel> TubeModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<TubeModel>(record);
}

SceneObject TubeModel::createMesh() const {
    return createTubeMesh(toPlain());
}

}  // namespace tevro
