// Lumber and board behaviour shared through LumberRecord.
#include "core/model/LumberModel.h"

#include "core/geometry/meshFactory.h"
#include "core/records/ModelEnvironment.h"

namespace tevro {

// Wraps a record of square timber or board as a model, building its mesh and capping its resize
// handles by the stock it was cut from. Both record kinds are reached through beam(), so the
// methods here need no case for boards.
LumberModel::LumberModel(ObjectRecord record) : BaseModel(std::move(record)) {}

std::unique_ptr<LumberModel> LumberModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<LumberModel>(record);
}

LumberRecord& LumberModel::beam() {
    // A board is tried first and handed out as its LumberRecord part; writes through the reference
    // land in the stored record.
    if (auto* board = _record.tryAs<BoardRecord>()) {
        return *board;
    }
    return _record.as<LumberRecord>();
}

const LumberRecord& LumberModel::beam() const {
    if (const auto* board = _record.tryAs<BoardRecord>()) {
        return *board;
    }
    return _record.as<LumberRecord>();
}

SceneObject LumberModel::createMesh() const {
    return createBeamMesh(toPlain());
}

void LumberModel::clearShapeMods() {
    beam().cutAngles = DEFAULT_CUT_ANGLES;
    beam().edgeCuts.clear();
}

ResizeHandleConfig LumberModel::getResizeHandleConfig() const {
    ResizeHandleConfig config;
    if (const auto& ref = beam().standardRef) {
        if (auto standard = findStandard(ref->setId, ref->standardId)) {
            // Only x and y are capped, so the length along z stays free.
            config.maxSize = ResizeHandleConfig::MaxSize{standard->size.x, standard->size.y};
        }
    }
    return config;
}

void LumberModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                     const RebuildOptions& options) {
    mesh.geometry = buildBeamGeometry(toPlain(), size);
    placeRebuilt(mesh, size, position);
    rebuildEdgeLines(mesh);
    // Skipping this step, or getting no materials back, leaves the mesh with the materials it had.
    if (!options.skipExpensive) {
        auto materials = buildFaceMaterials(toPlain(), size);
        if (!materials.empty()) {
            mesh.materials = std::move(materials);
        }
    }
}

}  // namespace tevro
