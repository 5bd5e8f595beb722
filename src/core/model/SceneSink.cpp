// The serial way of handing a whole design to the view.
#include "core/model/SceneSink.h"

#include "core/model/BaseModel.h"

namespace tevro {

void SceneSink::addMeshes(const std::vector<BaseModel*>& models) {
    for (BaseModel* model : models) {
        addMesh(model->id(), model->createMesh(), *model);
    }
}

}  // namespace tevro
