// An image panel in the local x-z plane, framed while selected.
#pragma once

#include "core/model/AnnotationModel.h"

#include <memory>

namespace tevro {

class PictureModel : public AnnotationModel {
  public:
    using AnnotationModel::AnnotationModel;
    static std::unique_ptr<PictureModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;
    void applySelectionVisual(SceneObject& mesh, bool on) override;
};

}  // namespace tevro
