// Tubes, corrugated sheets, wire mesh and steel profiles: their mesh is an
// invisible box holding the visible surfaces, whose edge lines show only while
// the part is selected.
#pragma once

#include "core/model/BaseModel.h"

namespace tevro {

class ProfileModel : public BaseModel {
  public:
    using BaseModel::BaseModel;

    ResizeHandleConfig getResizeHandleConfig() const override;
    void refreshEdgeHighlight(SceneObject& mesh, bool on) override;
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;

  protected:
    // Only the length handles (tube, steel profile) or all four (sheets).
    virtual bool resizesLengthOnly() const = 0;
    // The tube rebuilds every child; the others keep their box edge lines.
    virtual bool keepsBoxEdgeLines() const { return true; }
};

}  // namespace tevro
