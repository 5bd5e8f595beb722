// A layout of screws or nails on one face: never tinted, only its frame shows
// when selected or hovered.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

class ScrewModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<ScrewModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    bool isFolderColorTarget() const override { return false; }
    // The gizmo sits on the face where the screws stand.
    std::optional<Vec3> getManipulatorAnchor(const ManipulatorContext& context) const override;
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;
    void refreshAppearance() override;
};

}  // namespace tevro
