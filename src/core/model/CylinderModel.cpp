// Round bars and round boards.
#include "core/model/CylinderModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

// Models a round solid along local z, with size.x as its diameter and size.z as its length.
// Resizing first makes the record round again, then rebuilds geometry, edge lines and materials
// from it. The same code serves cylinder and round board records, which differ here only in where
// their edge cuts are read.
CylinderModel::CylinderModel(ObjectRecord record) : BaseModel(std::move(record)) {}

std::unique_ptr<CylinderModel> CylinderModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<CylinderModel>(record);
}

SceneObject CylinderModel::createMesh() const {
    return createCylinderMesh(toPlain());
}

// Any record that is not a round board is read as a cylinder, so no other type may reach this. The
// reference points into the record and lives no longer than it.
const std::vector<RoundEdgeCut>& CylinderModel::roundEdgeCuts() const {
    if (const auto* disc = _record.tryAs<RoundBoardRecord>()) {
        return disc->roundEdgeCuts;
    }
    return _record.as<CylinderRecord>().roundEdgeCuts;
}

std::vector<SnapSegment> CylinderModel::getSnapEdges(const SceneObject& mesh) const {
    std::vector<SnapSegment> out;
    appendCircleEdges(out, mesh, _record.size.x / 2, _record.size.z / 2);
    appendCircleEdges(out, mesh, _record.size.x / 2, -_record.size.z / 2);
    return out;
}

ResizeHandleConfig CylinderModel::getResizeHandleConfig() const {
    ResizeHandleConfig config;
    // The diameter grows equally on both sides, so the axis stays in place while an x handle is
    // dragged.
    config.symmetricAxes.x = true;
    return config;
}

void CylinderModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                       const RebuildOptions&) {
    const double d = size.x;
    const double length = size.z;
    // The record is written before anything is built because the edge cuts and materials are read
    // from it. The requested y is ignored: (0.04, 0.03, 1) is stored as (0.04, 0.04, 1).
    _record.size = {d, d, length};
    _record.position = position;
    mesh.geometry =
        buildRoundEdgeCylinderGeometry(d / 2, length, roundEdgeCuts(), cylinderSegmentCount(d / 2));
    placeRebuilt(mesh, _record.size, position);
    rebuildEdgeLines(mesh);
    auto materials = buildCylinderMaterials(toPlain());
    // An empty list means there is nothing to put on, and the mesh keeps the materials it has.
    if (!materials.empty()) {
        mesh.materials = std::move(materials);
    }
}

}  // namespace tevro
