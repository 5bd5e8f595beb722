// Merged solids.
#include "core/model/MergedModel.h"

#include "core/geometry/meshFactory.h"
#include "core/model/creaseSnapVertices.h"
#include "core/model/poseMath.h"

#include <cmath>

namespace tevro {

std::unique_ptr<MergedModel> MergedModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<MergedModel>(record);
}

std::vector<ObjectRecord> MergedModel::applyMoveToOriginalModels(std::vector<ObjectRecord> records,
                                                                 const Vec3& oldPosition,
                                                                 const Vec3& newPosition) {
    const Vec3 delta = newPosition - oldPosition;
    if (delta.x == 0 && delta.y == 0 && delta.z == 0) {
        return records;
    }
    for (ObjectRecord& record : records) {
        record.position = record.position + delta;
    }
    return records;
}

std::vector<ObjectRecord> MergedModel::applyRotationToOriginalModels(
    std::vector<ObjectRecord> records, const Vec3& centre, const Quat& oldQuaternion,
    const Quat& newQuaternion) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    if (near(oldQuaternion.x, newQuaternion.x) && near(oldQuaternion.y, newQuaternion.y) &&
        near(oldQuaternion.z, newQuaternion.z) && near(oldQuaternion.w, newQuaternion.w)) {
        return records;
    }
    const Quat inverse{-oldQuaternion.x, -oldQuaternion.y, -oldQuaternion.z, oldQuaternion.w};
    const Quat turn = newQuaternion * inverse;
    for (ObjectRecord& record : records) {
        record.position = centre + rotate(turn, record.position - centre);
        record.quaternion = turn * record.quaternion;
    }
    return records;
}

SceneObject MergedModel::createMesh() const {
    return createMergedMesh(toPlain());
}

std::vector<Vec3> MergedModel::getSnapVertices(const SceneObject& mesh) const {
    return creaseSnapVertices(mesh);
}

}  // namespace tevro
