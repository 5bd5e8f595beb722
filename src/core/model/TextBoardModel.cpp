// Text boards.
#include "core/model/TextBoardModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

// Builds the mesh of a text board from its record and, on a resize, replaces only the geometry of
// the mesh and its frame.
std::unique_ptr<TextBoardModel> TextBoardModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<TextBoardModel>(record);
}

SceneObject TextBoardModel::createMesh() const {
    return createTextBoardMesh(toPlain());
}

// The panel is spanned by x and z and uses the record's content rotation. A board without a frame
// child just skips the frame.
void TextBoardModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                        const RebuildOptions&) {
    mesh.geometry =
        buildPanelGeometry(size.x, size.z, _record.as<TextBoardRecord>().contentRotation);
    placeRebuilt(mesh, size, position);
    if (SceneObject* frame = findChild(
            mesh, [](const SceneObject& c) { return c.tags.hasRole("textBoardFrame"); })) {
        frame->geometry = buildPanelFrameLines(size.x, size.z);
    }
}

// Takes its place from the mesh but its size from the record.
std::optional<HoverRect> TextBoardModel::getHoverRect(const SceneObject& mesh) const {
    return HoverRect{mesh.position, mesh.quaternion, _record.size.x, _record.size.z};
}

}  // namespace tevro
