// A dimension line between the local points (0, 0, -L/2) and (0, 0, +L/2),
// with extension lines of length w = size.x.
#pragma once

#include "core/geometry/annotationLines.h"
#include "core/model/AnnotationModel.h"

#include <memory>

namespace tevro {

// Describes a dimension by its record alone, with length in size.z and offset in size.x, and
// derives all points from those two numbers. Methods that take a mesh place the points by that
// mesh's pose, and those without one use the record's pose. The two agree only while mesh and
// record stand at the same place.
class DimensionModel : public AnnotationModel {
  public:
    using AnnotationModel::AnnotationModel;
    static std::unique_ptr<DimensionModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    std::optional<Vec3> getManipulatorAnchor(const ManipulatorContext& context) const override;
    std::vector<SnapSegment> getSnapEdges(const SceneObject& mesh) const override;
    std::optional<std::vector<Vec3>> getSelectionBboxPoints(const SceneObject& mesh) const override;
    std::vector<Vec3> getFloorPlacementVertices() const override;
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
    // Gives nothing for x minus or an unknown handle number.
    std::optional<std::vector<Vec3>> getResizeSnapSources(const SceneObject& mesh,
                                                          int handle) const override;
    ResizeHandleConfig getResizeHandleConfig() const override;
    void applySelectionVisual(SceneObject& mesh, bool on) override;
    std::optional<HoverRect> getHoverRect(const SceneObject& mesh) const override;
    bool needsRecursiveRaycast() const override { return true; }
    void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                            const RebuildOptions& options = {}) override;

    // Where the value text stands, in local coordinates.
    Vec3 getTextAnchorLocal() const;
    // The start is the end at negative local z, the end the one at positive z; swapping them would
    // reverse the line's direction.
    Vec3 getStartPoint() const;
    Vec3 getEndPoint() const;
    // The measured value is the length itself, so dragging a z handle changes what the dimension
    // reads.
    double getDistance() const { return _record.size.z; }
    // Turns and then shifts by the record's pose, without any scale.
    Vec3 localToWorld(const Vec3& local) const;

  private:
    // Shared by floor placement and vertex snapping, so a point added here takes part in both.
    std::vector<Vec3> endPointsLocal() const;
};

}  // namespace tevro
