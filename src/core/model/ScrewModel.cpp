// Screw layouts: rebuilt whole, shown selected by their frame box.
#include "core/model/ScrewModel.h"

#include "core/geometry/meshFactory.h"
#include "core/records/poseMath.h"

namespace tevro {

// Builds the mesh of a screw layout from its record, rebuilds it after a resize and shows
// selection and hover through a frame child. createMesh and rebuildMeshInPlace both go through
// createScrewMesh; only the rebuild may skip the dimension chains. A rebuild writes the record
// first, because the builder works from toPlain, and ends in refreshAppearance, because the
// children it brings in include a new frame.
std::unique_ptr<ScrewModel> ScrewModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<ScrewModel>(record);
}

namespace {

// The dimension chains of a layout are drawn by the dimension builder.
ScrewBuildOptions screwBuildOptions(bool skipDimensions) {
    ScrewBuildOptions build;
    build.skipDimensions = skipDimensions;
    build.dimensionMesh = createDimensionMesh;
    return build;
}

}  // namespace

SceneObject ScrewModel::createMesh() const {
    return createScrewMesh(toPlain(), screwBuildOptions(false));
}

std::optional<Vec3> ScrewModel::getManipulatorAnchor(const ManipulatorContext&) const {
    return _record.position;
}

void ScrewModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                    const RebuildOptions& options) {
    _record.size = size;
    _record.position = position;
    SceneObject built = createScrewMesh(toPlain(), screwBuildOptions(options.skipExpensive));
    // The mesh object stays and only its contents are replaced, so pointers into its old children
    // must not be kept.
    mesh.geometry = std::move(built.geometry);
    mesh.children = std::move(built.children);
    placeRebuilt(mesh, size, position);
    refreshAppearance();
}

void ScrewModel::refreshAppearance() {
    SceneObject* mesh = getMesh();
    if (mesh == nullptr) {
        return;
    }
    SceneObject* frame =
        findChild(*mesh, [](const SceneObject& child) { return child.tags.isScrewBoxFrame; });
    if (frame == nullptr) {
        return;
    }
    frame->visible = isSelected() || isHovered();
    // Selected wins over hovered when both hold.
    const ColorRgb color = colorFromHex(isSelected() ? SELECTED_EDGE_COLOR : HOVER_COLOR);
    for (SceneMaterial& m : frame->materials) {
        m.color = color;
        m.markUpdated();
    }
}

}  // namespace tevro
