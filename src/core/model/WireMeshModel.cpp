// Wire mesh builds with the wire-mesh builder.
#include "core/model/WireMeshModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<WireMeshModel> WireMeshModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<WireMeshModel>(record);
}

SceneObject WireMeshModel::createMesh() const {
    return createWireMeshMesh(toPlain());
}

}  // namespace tevro
