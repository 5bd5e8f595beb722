// Processed solids taken over from legacy projects: fixed in size, snapping
// to their crease corners.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

class BooleanModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<BooleanModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    bool isShapeEditable() const override { return false; }
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
};

}  // namespace tevro
