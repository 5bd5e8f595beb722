// 3D-printer parts: prisms, round shapes, holes, text and outlines, each with
// its own rule for how a drag changes its size.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

inline constexpr double EXTRUDE_MIN_EXTENT = 0.001;

class ExtrudeModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<ExtrudeModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    bool isEdgeCutEditable() const override { return false; }
    // Takes over the aspect ratio that the mesh measured, when none is stored.
    void attachMesh(SceneObject* mesh) override;
    ResizeHandleConfig getResizeHandleConfig() const override;
    std::vector<SnapSegment> getSnapEdges(const SceneObject& mesh) const override;
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;

    // The size a drag from the current size to `requested` gives.
    Vec3 resizedSize(const Vec3& requested) const;

    // Width follows height times the aspect ratio; true when the size changed.
    bool syncTextSizeWithAspect();
    bool syncFreeformSizeWithAspect();
    // Lays the text or outline out again and stores its aspect ratio; true when
    // the ratio or the size changed.
    bool remeasureTextAspect();
    bool remeasureFreeformAspect();

  private:
    ExtrudeRecord& part() { return _record.as<ExtrudeRecord>(); }
    const ExtrudeRecord& part() const { return _record.as<ExtrudeRecord>(); }
    std::string textOrDefault() const;
};

}  // namespace tevro
