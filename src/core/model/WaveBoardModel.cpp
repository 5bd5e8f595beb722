// Corrugated sheets build with the wave-board builder.
#include "core/model/WaveBoardModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<WaveBoardModel> WaveBoardModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<WaveBoardModel>(record);
}

SceneObject WaveBoardModel::createMesh() const {
    return createWaveBoardMesh(toPlain());
}

}  // namespace tevro
