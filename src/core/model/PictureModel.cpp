// Pictures.
#include "core/model/PictureModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<PictureModel> PictureModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<PictureModel>(record);
}

SceneObject PictureModel::createMesh() const {
    return createPictureMesh(toPlain());
}

void PictureModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                      const RebuildOptions&) {
    // Only x and z shape the panel; the content rotation comes from the record, not from the
    // caller.
    mesh.geometry = buildPanelGeometry(size.x, size.z, _record.as<PictureRecord>().contentRotation);
    placeRebuilt(mesh, size, position);
    // The frame has an outline of its own and would keep the old size if it were not updated with
    // the panel.
    updatePictureSelectionFrame(mesh, size.x, size.z);
}

void PictureModel::applySelectionVisual(SceneObject& mesh, bool on) {
    showRole(mesh, "pictureSelectionFrame", on);
}

}  // namespace tevro
