// Square timber: a cut box whose width and thickness never outgrow its stock.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

class LumberModel : public BaseModel {
  public:
    explicit LumberModel(ObjectRecord record);
    static std::unique_ptr<LumberModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    // Back to a plain box: no cut angles, no edge cuts (how the cut list shows stock).
    void clearShapeMods();
    ResizeHandleConfig getResizeHandleConfig() const override;
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;

  protected:
    LumberRecord& beam();
    const LumberRecord& beam() const;
};

}  // namespace tevro
