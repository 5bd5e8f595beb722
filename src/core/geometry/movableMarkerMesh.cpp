// The axis marker of a movable group: a shaft along the motion axis with a
// swept sector and start bar for hinges, or an arrow head for slides, drawn
// through everything so that it stays findable inside a cabinet.
#include "core/geometry/featureEdges.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/outlineExtrusion.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/transformGeometry.h"
#include "core/records/poseMath.h"

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// The lengths below are fractions of this, so changing it scales the whole marker.
constexpr double N = MOVABLE_MARKER_SIZE;
// Without a depth test the drawing order decides what ends up on top: 200 for the marker and its
// lines, 201 for the start bar, 202 for the bar's lines.
constexpr int MARKER_ORDER = 200;
// Even a full turn bends only 360 / 32 = 11.25 degrees per step, below the edge line angle of 35,
// so the curved wall gets no lines between its steps.
constexpr int SECTOR_ARC_SEGMENTS = 32;

SceneMaterial markerMaterial(std::uint32_t hex, double opacity) {
    SceneMaterial m;
    m.color = colorFromHex(hex);
    m.metalness = 0.1;
    m.roughness = 0.6;
    m.opacity = opacity;
    m.transparent = opacity < 1;
    m.depthTest = false;
    m.depthWrite = false;
    return m;
}

SceneObject edgeLines(const MeshData& geometry, int renderOrder) {
    SceneObject lines;
    lines.kind = SceneObjectKind::LineSegments;
    lines.geometry = featureEdges(geometry, EDGE_LINE_ANGLE_DEG);
    SceneMaterial m;
    m.kind = MaterialKind::Line;
    m.color = colorFromHex(0x00838F);
    m.opacity = 0.7;
    m.transparent = true;
    m.depthTest = false;
    m.depthWrite = false;
    lines.materials = {m};
    lines.renderOrder = renderOrder;
    lines.pickable = false;
    lines.tags.isEdgeLine = true;
    return lines;
}

// A part with its edge lines as its child.
SceneObject markerPart(MeshData geometry, const SceneMaterial& material, int renderOrder,
                       int lineOrder) {
    SceneObject part;
    part.geometry = std::move(geometry);
    part.materials = {material};
    part.renderOrder = renderOrder;
    // Reads part.geometry, because the parameter has already been moved from.
    part.children.push_back(edgeLines(part.geometry, lineOrder));
    return part;
}

// The outline is the centre and 33 arc points, counter-clockwise from +x: for 90 degrees, k = 16
// lies at 45.
MeshData sectorGeometry(double radius, double degrees, double thickness) {
    Outline sector;
    sector.outer.push_back({0, 0});
    for (int k = 0; k <= SECTOR_ARC_SEGMENTS; ++k) {
        const double t = degrees * std::numbers::pi / 180 * k / SECTOR_ARC_SEGMENTS;
        sector.outer.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    MeshData mesh = extrudeOutlines({sector}, thickness);
    // The extrusion puts caps and walls in groups with materials 0 and 1, but a marker part has a
    // single material.
    mesh.groups.clear();
    // The extrusion runs from z = 0 to thickness; this centres it on the plane of the axis
    // position.
    translateGeometry(mesh, {0, 0, -thickness / 2});
    return mesh;
}

}  // namespace

SceneObject createMovableMarkerMesh(const MovableGroupRecord& group) {
    const SceneMaterial material = markerMaterial(0x00BCD4, 0.9);
    SceneObject marker;
    // Any kind other than "move" is drawn as a hinge.
    if (group.kind == "move") {
        marker = markerPart(buildTurnedGeometry(0.07 * N, 0.07 * N, N, 24), material,
                            MARKER_ORDER, MARKER_ORDER);
        // Half the shaft plus half the head's 0.32 N, so the head sits on the shaft's end: 0.03 +
        // 0.0096 = 0.0396.
        const Vec3 headAt{0, 0, N / 2 + 0.16 * N};
        SceneObject head;
        head.geometry = buildTurnedGeometry(0.18 * N, 0, 0.32 * N, 24);
        head.materials = {material};
        head.position = headAt;
        head.renderOrder = MARKER_ORDER;
        SceneObject headLines;
        headLines.kind = SceneObjectKind::Group;
        // The lines are in the head's own coordinates and hang beside it, not under it, so their
        // group needs the same position. They must be made before the head is moved away below.
        headLines.position = headAt;
        headLines.children.push_back(edgeLines(head.geometry, MARKER_ORDER));
        marker.children.push_back(std::move(head));
        marker.children.push_back(std::move(headLines));
    } else {
        marker = markerPart(buildTurnedGeometry(0.16 * N, 0.16 * N, 0.7 * N, 24), material,
                            MARKER_ORDER, MARKER_ORDER);
        // The sign is dropped, so -90 and 90 give the same sector. NaN or infinity counts as 0,
        // which leaves just the hub.
        const double sweep = std::isfinite(group.rotateMax) ? std::fabs(group.rotateMax) : 0;
        if (sweep > 0.001) {
            SceneObject sector = markerPart(sectorGeometry(0.5 * N, sweep, 0.14 * N), material,
                                            MARKER_ORDER, MARKER_ORDER);
            sector.pickable = false;
            marker.children.push_back(std::move(sector));
            SceneMaterial barMaterial = markerMaterial(0xFFD200, 1);
            barMaterial.depthWrite = true;
            // Marks where the sweep begins: it stands at the sector's first arc point, (0.5 N, 0),
            // and at 0.196 N is taller than the 0.14 N sector, so it shows on both faces.
            SceneObject bar = markerPart(buildTurnedGeometry(0.06 * N, 0.06 * N, 0.196 * N, 16),
                                         barMaterial, MARKER_ORDER + 1, MARKER_ORDER + 2);
            bar.position = {0.5 * N, 0, 0};
            bar.pickable = false;
            bar.tags.isMovableStartBar = true;
            marker.children.push_back(std::move(bar));
        }
    }
    // Set after the branches, because each of them assigns a whole new object to marker.
    marker.position = group.axisPosition;
    marker.quaternion = group.axisQuaternion;
    marker.renderOrder = MARKER_ORDER;
    marker.castShadow = false;
    marker.receiveShadow = false;
    marker.tags.isMovableMarker = true;
    marker.tags.movableGroupId = group.id;
    return marker;
}

}  // namespace tevro
