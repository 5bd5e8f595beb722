// Round bars (dowels): a turned solid whose diameter grows on both sides.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

class CylinderModel : public BaseModel {
  public:
    explicit CylinderModel(ObjectRecord record);
    static std::unique_ptr<CylinderModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    // The two end circles, 32 chords each.
    std::vector<SnapSegment> getSnapEdges(const SceneObject& mesh) const override;
    ResizeHandleConfig getResizeHandleConfig() const override;
    // Round in section: the size becomes (d, d, L) with d the new width.
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;

  protected:
    const std::vector<RoundEdgeCut>& roundEdgeCuts() const;
};

}  // namespace tevro
