// A text note at `position` with a leader line to `arrowPoint`, dragged by
// three handles: the tip, the middle and the text.
#pragma once

#include "core/model/AnnotationModel.h"

#include <memory>

namespace tevro {

struct CommentHandlePoints {
    Vec3 arrow;
    Vec3 middle;
    Vec3 text;
};

struct CommentHandleDrag {
    Vec3 position;
    Vec3 arrowPoint;
};

class CommentModel : public AnnotationModel {
  public:
    using AnnotationModel::AnnotationModel;
    static std::unique_ptr<CommentModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    bool isShapeEditable() const override { return false; }
    bool needsRecursiveRaycast() const override { return true; }
    std::optional<Vec3> getManipulatorAnchor(const ManipulatorContext& context) const override;
    std::optional<std::vector<Vec3>> getSelectionBboxPoints(const SceneObject& mesh) const override;
    // Placing a comment on the floor puts its leader tip there.
    std::vector<Vec3> getFloorPlacementVertices() const override;
    void offsetVertically(ObjectRecord& record, double dy) const override;
    std::optional<HoverRect> getHoverRect(const SceneObject& mesh) const override;

    Vec3 getMiddlePoint() const;
    CommentHandlePoints computeHandlePoints() const;
    static CommentHandleDrag computeHandleDragResult(const std::string& handle, const Vec3& delta,
                                                     const Vec3& position, const Vec3& arrowPoint);

  private:
    const Vec3& arrowPoint() const { return _record.as<CommentRecord>().arrowPoint; }
};

}  // namespace tevro
