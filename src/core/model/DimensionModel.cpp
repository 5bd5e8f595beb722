// Dimension lines: their snap points, handles and value text place.
#include "core/model/DimensionModel.h"

#include "core/geometry/meshFactory.h"
#include "core/records/poseMath.h"

namespace tevro {

// Answers for a dimension line lying in its local x-z plane: the measured points are on x = 0, and
// the line itself runs at x = w / 2, where w is size.x. Snapping and hovering place these local
// points with the mesh's pose, while floor placement and the start and end points use the
// record's. A rebuild writes the record first and then swaps the mesh's parts for newly made ones.
std::unique_ptr<DimensionModel> DimensionModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<DimensionModel>(record);
}

SceneObject DimensionModel::createMesh() const {
    return createDimensionMesh(toPlain());
}

std::optional<Vec3> DimensionModel::getManipulatorAnchor(const ManipulatorContext&) const {
    return _record.position;
}

// A dimension offers only its four end points for snapping, never a line.
std::vector<SnapSegment> DimensionModel::getSnapEdges(const SceneObject&) const {
    return {};
}

std::optional<std::vector<Vec3>> DimensionModel::getSelectionBboxPoints(
    const SceneObject& mesh) const {
    return std::vector<Vec3>{mesh.position};
}

// First the two measured points, then the two ends of the dimension line. With w = 0.2 and l = 1
// these are (0, 0, -0.5), (0, 0, 0.5), (0.1, 0, -0.5) and (0.1, 0, 0.5).
std::vector<Vec3> DimensionModel::endPointsLocal() const {
    const double w = _record.size.x;
    const double l = _record.size.z;
    return {{0, 0, -l / 2}, {0, 0, l / 2}, {w / 2, 0, -l / 2}, {w / 2, 0, l / 2}};
}

std::vector<Vec3> DimensionModel::getFloorPlacementVertices() const {
    std::vector<Vec3> out;
    for (const Vec3& p : endPointsLocal()) {
        out.push_back(localToWorld(p));
    }
    return out;
}

std::vector<Vec3> DimensionModel::getSnapVertices(const SceneObject& mesh) const {
    std::vector<Vec3> out;
    for (const Vec3& p : endPointsLocal()) {
        out.push_back(meshLocalToWorld(mesh, p));
    }
    return out;
}

// The moving point is the middle of the dimension line for x plus and a measured point for either
// z handle. Handle x minus is hidden, so it has no source and falls to the default.
std::optional<std::vector<Vec3>> DimensionModel::getResizeSnapSources(const SceneObject& mesh,
                                                                      int handle) const {
    const double w = _record.size.x;
    const double l = _record.size.z;
    switch (handle) {
        case HANDLE_X_PLUS:
            return std::vector<Vec3>{meshLocalToWorld(mesh, {w / 2, 0, 0})};
        case HANDLE_Z_PLUS:
            return std::vector<Vec3>{meshLocalToWorld(mesh, {0, 0, l / 2})};
        case HANDLE_Z_MINUS:
            return std::vector<Vec3>{meshLocalToWorld(mesh, {0, 0, -l / 2})};
        default:
            return std::nullopt;
    }
}

ResizeHandleConfig DimensionModel::getResizeHandleConfig() const {
    ResizeHandleConfig config;
    config.visibleHandles.xMinus = false;
    // What is drawn reaches only to w / 2, so a drag of the one x handle has to change w on both
    // sides to keep the measured points in place.
    config.symmetricAxes.x = true;
    return config;
}

void DimensionModel::applySelectionVisual(SceneObject& mesh, bool on) {
    showRole(mesh, "dimensionSelectionPlane", on);
}

std::optional<HoverRect> DimensionModel::getHoverRect(const SceneObject& mesh) const {
    const double w = _record.size.x;
    // The rectangle covers x from 0 to w / 2: with w = 0.2 its centre is at 0.05 and its width is
    // 0.1.
    return HoverRect{meshLocalToWorld(mesh, {w / 4, 0, 0}), mesh.quaternion, w / 2, _record.size.z};
}

void DimensionModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                        const RebuildOptions& options) {
    // Both createMesh and getTextAnchorLocal read the record, so the new size must be stored
    // before they are called.
    _record.size = size;
    _record.position = position;
    replaceParts(mesh, createMesh(), position, options,
                 {"isDimensionPart", "dimensionTextGroup", "dimensionSelectionPlane"},
                 getTextAnchorLocal());
}

Vec3 DimensionModel::getTextAnchorLocal() const {
    const auto& d = _record.as<DimensionRecord>();
    constexpr double GAP = 0.005;
    constexpr double LIFT = 6 * DIMENSION_PATTERN_UNIT;
    const double w = _record.size.x;
    // The gap is taken back from the line at w / 2, halved for all but "top". With w = 0.1 the
    // base is 0.045 for "top" and 0.0475 otherwise.
    const double base = d.valuePosition == "top" ? w / 2 - GAP : w / 2 - GAP / 2;
    const bool above = d.valuePosition == "top" || d.valuePosition == "topCenter";
    double x = above ? base + LIFT : base - LIFT;
    // In an ordinate group the text stands at the far measured end; otherwise it is centred along
    // the line.
    const double z = d.ordinateGroupId ? _record.size.z / 2 : 0;
    if (d.ordinateGroupId && d.ordinateTextLevel.value_or(0) != 0) {
        // Each level moves the text by 0.35 of the font size, taken in thousandths: level 2 at
        // size 20 adds 0.014. The test above lets only a present, non-zero level get here, so the
        // dereference holds a value.
        x += *d.ordinateTextLevel * d.fontSize * 0.001 * 0.35;
    }
    return {x, 0.0006, z};
}

Vec3 DimensionModel::localToWorld(const Vec3& local) const {
    return _record.position + rotate(_record.quaternion, local);
}

Vec3 DimensionModel::getStartPoint() const {
    return localToWorld({0, 0, -_record.size.z / 2});
}

Vec3 DimensionModel::getEndPoint() const {
    return localToWorld({0, 0, _record.size.z / 2});
}

}  // namespace tevro
