// Round boards build with their own builder.
#include "core/model/RoundBoardModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<RoundBoardModel> RoundBoardModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<RoundBoardModel>(record);
}

SceneObject RoundBoardModel::createMesh() const {
    return createRoundBoardMesh(toPlain());
}

}  // namespace tevro
