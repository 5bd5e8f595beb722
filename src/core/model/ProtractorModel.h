// An angle drawn in the local x-z plane from the local +x axis through `angle`
// degrees, on an arc of radius size.x / 2.
#pragma once

#include "core/model/AnnotationModel.h"

#include <memory>

namespace tevro {

class ProtractorModel : public AnnotationModel {
  public:
    using AnnotationModel::AnnotationModel;
    static std::unique_ptr<ProtractorModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    std::vector<SnapSegment> getSnapEdges(const SceneObject& mesh) const override;
    std::optional<std::vector<Vec3>> getSelectionBboxPoints(const SceneObject& mesh) const override;
    // The centre and the ends of the two arms.
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
    ResizeHandleConfig getResizeHandleConfig() const override;
    void applySelectionVisual(SceneObject& mesh, bool on) override;
    std::optional<HoverRect> getHoverRect(const SceneObject& mesh) const override;
    bool needsRecursiveRaycast() const override { return true; }
    // The diameter drags round: x and z stay equal.
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;

    Vec3 getTextAnchorLocal() const;

    // The local box of the arc: min x, max x, min z, max z.
    std::array<double, 4> arcBox() const;

  private:
    double radians() const;
};

}  // namespace tevro
