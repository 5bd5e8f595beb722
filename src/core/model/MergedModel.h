// The solid result of merging parts; the merging itself lives with the solid
// booleans. Snaps to its crease corners like a processed solid.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

class MergedModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<MergedModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
};

}  // namespace tevro
