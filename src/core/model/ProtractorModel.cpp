// Protractors: arc snap points, the hover box of the arc, the value place.
#include "core/model/ProtractorModel.h"

#include "core/geometry/meshFactory.h"
#include "core/model/DimensionModel.h"
#include "core/records/poseMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro {

std::unique_ptr<ProtractorModel> ProtractorModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<ProtractorModel>(record);
}

SceneObject ProtractorModel::createMesh() const {
    return createProtractorMesh(toPlain());
}

double ProtractorModel::radians() const {
    // The record holds degrees; 90 gives about 1.571.
    return _record.as<ProtractorRecord>().angle * std::numbers::pi / 180;
}

std::vector<SnapSegment> ProtractorModel::getSnapEdges(const SceneObject&) const {
    // No edges are offered, so snapping works through the three points of getSnapVertices.
    return {};
}

std::optional<std::vector<Vec3>> ProtractorModel::getSelectionBboxPoints(
    const SceneObject& mesh) const {
    // Just the centre counts, so the arc does not widen a selection box around several objects.
    return std::vector<Vec3>{mesh.position};
}

std::vector<Vec3> ProtractorModel::getSnapVertices(const SceneObject& mesh) const {
    const double r = _record.size.x / 2;
    const double a = radians();
    // The centre, then the start and end of the arc. With size.x 0.4 and 90 degrees these are (0,
    // 0, 0), (0.2, 0, 0) and (0, 0, 0.2) before the mesh pose is applied.
    return {meshLocalToWorld(mesh, {0, 0, 0}), meshLocalToWorld(mesh, {r, 0, 0}),
            meshLocalToWorld(mesh, {r * std::cos(a), 0, r * std::sin(a)})};
}

ResizeHandleConfig ProtractorModel::getResizeHandleConfig() const {
    ResizeHandleConfig config;
    // One handle is enough: size.x is the diameter, and the symmetric axis makes both sides grow
    // together.
    config.visibleHandles = {true, false, false, false};
    config.symmetricAxes.x = true;
    return config;
}

void ProtractorModel::applySelectionVisual(SceneObject& mesh, bool on) {
    SceneObject* decor = findChild(
        mesh, [](const SceneObject& c) { return c.tags.hasRole("protractorSelectionDecor"); });
    if (decor == nullptr) {
        return;
    }
    decor->visible = on;
    for (SceneObject& line : decor->children) {
        // Lines without a stored base colour are left alone, as there would be nothing to restore
        // on deselection.
        if (!line.tags.baseProtractorLineColor) {
            continue;
        }
        for (SceneMaterial& m : line.materials) {
            m.color = on ? colorFromHex(SELECTED_EDGE_COLOR) : *line.tags.baseProtractorLineColor;
            m.markUpdated();
        }
    }
}

std::array<double, 4> ProtractorModel::arcBox() const {
    const double r = _record.size.x / 2;
    const double a = radians();
    // Ordered as min x, max x, min z, max z. Starting at zero keeps the centre inside the box:
    // radius 0.2 and 180 degrees give -0.2, 0.2, 0, 0.2.
    std::array<double, 4> box{0, 0, 0, 0};
    const double step = 2 * std::numbers::pi / 180;
    // Bounded: a protractor never turns more than a few full circles.
    for (int k = 0; k <= 720 && k * step <= a + 1e-6; ++k) {
        const double t = std::min(k * step, a);
        const double x = r * std::cos(t);
        const double z = r * std::sin(t);
        box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], z), std::max(box[3], z)};
    }
    return box;
}

std::optional<HoverRect> ProtractorModel::getHoverRect(const SceneObject& mesh) const {
    const auto box = arcBox();
    // The rectangle is centred on the arc's box, not on the protractor's centre, and turns with
    // the mesh.
    const Vec3 middle{(box[0] + box[1]) / 2, 0, (box[2] + box[3]) / 2};
    return HoverRect{meshLocalToWorld(mesh, middle), mesh.quaternion, box[1] - box[0],
                     box[3] - box[2]};
}

void ProtractorModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                         const RebuildOptions& options) {
    // The diameter is held at 0.001 or more, and z copies it so the arc stays circular; size.z
    // from the caller is ignored.
    const double d = std::max(size.x, 0.001);
    _record.size = {d, size.y, d};
    _record.position = position;
    // The record must be updated first, because both the new mesh and the text anchor are derived
    // from it.
    replaceParts(mesh, createMesh(), position, options,
                 {"isProtractorPart", "protractorTextGroup", "protractorSelectionDecor"},
                 getTextAnchorLocal());
}

Vec3 ProtractorModel::getTextAnchorLocal() const {
    // The value stands on the bisector, 14 pattern units outside the arc. At 90 degrees it lies at
    // 45, with equal x and z.
    const double n = _record.size.x / 2 + 14 * DIMENSION_PATTERN_UNIT;
    const double half = radians() / 2;
    return {n * std::cos(half), 0.0001, n * std::sin(half)};
}

}  // namespace tevro
