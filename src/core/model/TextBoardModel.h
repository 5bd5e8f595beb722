// A text panel in the local x-z plane with an optional frame line.
#pragma once

#include "core/model/AnnotationModel.h"

#include <memory>

namespace tevro {

class TextBoardModel : public AnnotationModel {
  public:
    using AnnotationModel::AnnotationModel;
    static std::unique_ptr<TextBoardModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;
    std::optional<HoverRect> getHoverRect(const SceneObject& mesh) const override;
};

}  // namespace tevro
