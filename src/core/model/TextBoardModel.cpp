// Text boards.
#include "core/model/TextBoardModel.h"

#include "core/geometry/meshFactory.h"

namespace tevro {

std::unique_ptr<TextBoardModel> TextBoardModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<TextBoardModel>(record);
}

SceneObject TextBoardModel::createMesh() const {
    return createTextBoardMesh(toPlain());
}

MeshData panelFrameLines(double width, double height) {
    const float x = static_cast<float>(width / 2);
    const float z = static_cast<float>(height / 2);
    const float corners[4][3] = {{-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}};
    MeshData lines;
    for (int i = 0; i < 4; ++i) {
        const float* a = corners[i];
        const float* b = corners[(i + 1) % 4];
        lines.positions.insert(lines.positions.end(), {a[0], a[1], a[2], b[0], b[1], b[2]});
    }
    return lines;
}

void TextBoardModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                        const RebuildOptions&) {
    mesh.geometry =
        buildPanelGeometry(size.x, size.z, _record.as<TextBoardRecord>().contentRotation);
    placeRebuilt(mesh, size, position);
    if (SceneObject* frame = findChild(
            mesh, [](const SceneObject& c) { return c.tags.hasRole("textBoardFrame"); })) {
        frame->geometry = panelFrameLines(size.x, size.z);
    }
}

std::optional<HoverRect> TextBoardModel::getHoverRect(const SceneObject& mesh) const {
    return HoverRect{mesh.position, mesh.quaternion, _record.size.x, _record.size.z};
}

}  // namespace tevro
