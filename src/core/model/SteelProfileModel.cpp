// Steel profiles build with the section builder.
#include "core/model/SteelProfileModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<SteelProfileModel> SteelProfileModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<SteelProfileModel>(record);
}

SceneObject SteelProfileModel::createMesh() const {
    return createSteelProfileMesh(toPlain());
}

}  // namespace tevro
