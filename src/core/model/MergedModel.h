// The solid result of merging parts, and the merge itself: the parts' solids
// are combined by union, difference or intersection and the parts' records are
// kept so that the merge can be undone and the cut list still counts the stock.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/solidBooleans.h"
#include "core/model/BaseModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

class MergedModel;

// A merge that failed carries the message to show and no model.
struct MergeOutcome {
    std::unique_ptr<MergedModel> model;
    std::string failureMessage;
};

class MergedModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    static std::unique_ptr<MergedModel> fromPlain(const ObjectRecord& record);

    SceneObject createMesh() const override;
    std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const override;
    bool isShapeEditable() const override { return false; }

    // The part that names and colours the merge; nothing when the index is out of range.
    std::optional<ObjectRecord> getBaseModel() const;

    // Combines the records' solids left to right (the first is the piece the
    // others are cut from). Throws with the reason when fewer than two records
    // are given or a solid cannot be formed; nothing is changed then.
    static std::unique_ptr<MergedModel> mergeFromPlains(const std::vector<ObjectRecord>& records,
                                                        int baseIndex, BooleanOperation operation);
    // The same, with a failure turned into the user's message ("Merge failed: ...").
    static MergeOutcome tryMergeFromPlains(const std::vector<ObjectRecord>& records, int baseIndex,
                                           BooleanOperation operation);

    // The kept part records follow the merged object when it moves or turns.
    static std::vector<ObjectRecord> applyMoveToOriginalModels(std::vector<ObjectRecord> records,
                                                               const Vec3& oldPosition,
                                                               const Vec3& newPosition);
    static std::vector<ObjectRecord> applyRotationToOriginalModels(
        std::vector<ObjectRecord> records, const Vec3& centre, const Quat& oldQuaternion,
        const Quat& newQuaternion);
};

// The record's solid in world coordinates: a merged record's stored mesh placed
// by its pose, any other record's built mesh placed by the mesh's pose.
MeshData mergedWorldGeometry(const ObjectRecord& record);

}  // namespace tevro
