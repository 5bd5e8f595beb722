// Part models.
#include "core/model/PolygonModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<PolygonModel> PolygonModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<PolygonModel>(record);
}

SceneObject PolygonModel::createMesh() const {
    return createPolygonMesh(toPlain());
}

std::optional<Vec3> PolygonModel::getManipulatorAnchor(const ManipulatorContext&) const {
    // The handle sits at the record's own position, whatever the context.
    return _record.position;
}

std::vector<Vec3> PolygonModel::getSnapVertices(const SceneObject& mesh) const {
    std::vector<Vec3> out = boxSnapPointsWorld(mesh);
    if (const auto& extra = _record.as<PolygonRecord>().snapVertices) {
        for (const Vec3& cm : *extra) {
            // The snap vertices are local centimetres, so they are scaled before the mesh pose is
            // applied: 50 becomes 0.5. Without any in the record, only the box points are
            // returned.
            out.push_back(meshLocalToWorld(mesh, {cm.x * 0.01, cm.y * 0.01, cm.z * 0.01}));
        }
    }
    return out;
}

}  // namespace tevro
