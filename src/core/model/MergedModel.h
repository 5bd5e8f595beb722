// The solid result of merging parts; the merging itself lives with the solid
// booleans. Snaps to its crease corners like a processed solid.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>
#include <vector>

namespace tevro {

class MergedModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<MergedModel> fromPlain(const ObjectRecord& record);

    // The merged parts follow their solid when it moves or turns; an unchanged
    // pose gives the list back as it is.
    static std::vector<ObjectRecord> applyMoveToOriginalModels(std::vector<ObjectRecord> records,
                                                               const Vec3& oldPosition,
                                                               const Vec3& newPosition);
    static std::vector<ObjectRecord> applyRotationToOriginalModels(
        std::vector<ObjectRecord> records, const Vec3& centre, const Quat& oldQuaternion,
        const Quat& newQuaternion);

    SceneObject createMesh() const override;
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
};

}  // namespace tevro
