// Part models from the catalogue and imported meshes: fixed in size, with
// extra snap points of their own.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

class PolygonModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<PolygonModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    bool isShapeEditable() const override { return false; }
    std::optional<Vec3> getManipulatorAnchor(const ManipulatorContext& context) const override;
    // The box points, then the model's snap vertices (centimetres) in the world.
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
};

}  // namespace tevro
