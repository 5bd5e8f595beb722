/*
 * Builds tube surfaces from rings of vertices and assembles them into a scene object. The same
 * circle table serves walls, caps and rings, so equal radii and segment counts give identical edge
 * positions. The finished tube is an invisible box with the drawn parts as children: slant cuts
 * are applied to each part before it is added, and the edge lines and outline are taken from the
 * cut outer shell. One test decides between hollow and solid for both the drawing and the section
 * area, which keeps the two in agreement.
 */
#include "core/geometry/tubeGeometry.h"

#include "core/geometry/beamGeometry.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/sceneMaterialFromPbr.h"
#include "core/geometry/slantCut.h"
#include "core/geometry/vertexNormals.h"

#include <algorithm>
#include <memory>

#include <cmath>
#include <numbers>
#include <vector>

namespace tevro {
namespace {

// Holds segments + 1 entries, so 32 segments give 33; addCap works the segment count back out from
// that.
struct Circle {
    std::vector<double> cosines, sines;
};

// Angles j = 0..segments, the last exactly repeating the first.
Circle circleOf(int segments) {
    Circle c;
    for (int j = 0; j <= segments; ++j) {
        // The modulo takes the last angle back to exactly 0; the cosine and sine of a full turn
        // would differ slightly through rounding and leave the seam open.
        const double theta = 2 * std::numbers::pi * (j % segments) / segments;
        c.cosines.push_back(std::cos(theta));
        c.sines.push_back(std::sin(theta));
    }
    return c;
}

void addVertex(MeshData& m, double x, double y, double z, double nx, double ny, double nz) {
    m.positions.insert(m.positions.end(),
                       {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    m.normals.insert(m.normals.end(),
                     {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)});
}

// A cap has its own rim vertices, because its normals point along z while those of the wall point
// outward.
void addCap(MeshData& m, const Circle& c, double radius, double z, bool top) {
    // Must be read before the centre is added, so that it is the index the centre will get; the
    // rim follows from centre + 1.
    const auto centre = static_cast<std::uint32_t>(m.vertexCount());
    const double nz = top ? 1 : -1;
    addVertex(m, 0, 0, z, 0, 0, nz);
    const std::size_t segments = c.cosines.size() - 1;
    for (std::size_t j = 0; j <= segments; ++j) {
        addVertex(m, radius * c.cosines[j], radius * c.sines[j], z, 0, 0, nz);
    }
    for (std::uint32_t j = 0; j < segments; ++j) {
        const std::uint32_t a = centre + 1 + j, b = a + 1;
        // The bottom cap reverses the corner order so that its triangles face -z, in line with its
        // normals.
        if (top) {
            m.indices.insert(m.indices.end(), {centre, a, b});
        } else {
            m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
}

}  // namespace

MeshData buildCylinderSurface(double radius, double length, int segments, bool withCaps) {
    MeshData m;
    // Writing the test as !(radius > 0) also rejects NaN, which radius <= 0 would let through. Bad
    // input gives an empty mesh.
    if (segments < 3 || !(radius > 0) || !std::isfinite(radius) || !std::isfinite(length)) {
        return m;
    }
    const Circle c = circleOf(segments);
    const double top = length / 2, bottom = -length / 2;
    // Vertices go in as top and bottom pairs, so pair j sits at 2j and 2j + 1, and the indices
    // below rely on this. With 32 segments the wall has 66 vertices and 64 triangles.
    for (int j = 0; j <= segments; ++j) {
        const auto i = static_cast<std::size_t>(j);
        addVertex(m, radius * c.cosines[i], radius * c.sines[i], top, c.cosines[i], c.sines[i], 0);
        addVertex(m, radius * c.cosines[i], radius * c.sines[i], bottom, c.cosines[i], c.sines[i],
                  0);
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        const std::uint32_t t0 = 2 * j, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        m.indices.insert(m.indices.end(), {t0, b0, b1, t0, b1, t1});
    }
    if (withCaps) {
        addCap(m, c, radius, top, true);
        addCap(m, c, radius, bottom, false);
    }
    return m;
}

MeshData buildFlatRing(double innerRadius, double outerRadius, int segments, double z,
                       bool facingPlusZ) {
    MeshData m;
    // The negated comparisons also reject NaN radii, and a finite outer radius above the inner one
    // means that the inner one is finite too.
    if (segments < 3 || !(outerRadius > innerRadius) || !(innerRadius >= 0) ||
        !std::isfinite(outerRadius) || !std::isfinite(z)) {
        return m;
    }
    const Circle c = circleOf(segments);
    const double nz = facingPlusZ ? 1 : -1;
    // Inner and outer vertices alternate, so segment j uses 2j to 2j + 3.
    for (std::size_t j = 0; j < c.cosines.size(); ++j) {
        addVertex(m, innerRadius * c.cosines[j], innerRadius * c.sines[j], z, 0, 0, nz);
        addVertex(m, outerRadius * c.cosines[j], outerRadius * c.sines[j], z, 0, 0, nz);
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        const std::uint32_t i0 = 2 * j, o0 = i0 + 1, i1 = i0 + 2, o1 = i0 + 3;
        if (facingPlusZ) {
            m.indices.insert(m.indices.end(), {i0, o0, o1, i0, o1, i1});
        } else {
            m.indices.insert(m.indices.end(), {i0, o1, o0, i0, i1, o1});
        }
    }
    return m;
}

namespace {

SceneObject tubePart(MeshData geometry, const SceneMaterial& material) {
    SceneObject part;
    part.geometry = std::move(geometry);
    part.materials = {material};
    part.castShadow = true;
    part.receiveShadow = true;
    return part;
}

// A painted surface takes precedence; otherwise the record's colour is combined with the roughness
// and metalness of the tube's subtype.
SceneMaterial tubeMaterial(const ObjectRecord& record) {
    if (std::optional<SceneMaterial> painted = paintedSurfaceMaterial(record)) {
        return *painted;
    }
    const auto& tube = record.as<TubeRecord>();
    const TubeMaterialParams params = tubeMaterialParams(tube.subType);
    SceneMaterial m;
    m.color = record.color;
    m.roughness = params.roughness;
    m.metalness = params.metalness;
    // An opacity of 0.4 is drawn transparent without writing depth, so it does not hide what is
    // drawn after it; 1 or more is drawn opaque and writes depth.
    const double opacity = std::clamp(recordOpacity(record), 0.0, 1.0);
    m.transparent = opacity < 1;
    m.opacity = m.transparent ? opacity : 1;
    m.depthWrite = !m.transparent;
    return m;
}

}  // namespace

SceneObject createTubeMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::Tube, "createTubeMesh");
    const auto& tube = record.as<TubeRecord>();
    const Vec3 size = record.size;
    // The radius comes from size.x alone; size.y plays no part in the cylinders.
    const double outer = size.x / 2, length = size.z;
    const double wall = std::max(0.0, tube.thickness);
    const bool hollow = tubeDrawsHollow(outer, wall);
    const std::vector<SlantCut> cuts = clampSlantCuts(tube.slantCuts, size);
    const SceneMaterial material = tubeMaterial(record);

    SceneObject container;
    // Built from planes: a size that is not finite gives an empty box, not NaNs.
    container.geometry = buildConvexGeometryFromPlanes(boxFacePlanes(size, DEFAULT_CUT_ANGLES));
    SceneMaterial invisible;
    invisible.visible = false;
    container.materials = {invisible};
    container.tags.isAabbContainer = true;

    MeshData shell;
    if (hollow) {
        shell = buildCylinderSurface(outer, length, TUBE_SEGMENTS, false);
        // The inner wall is built like the outer one, with its faces pointing away from the axis.
        MeshData inner = buildCylinderSurface(outer - wall, length, TUBE_SEGMENTS, false);
        MeshData top = buildFlatRing(outer - wall, outer, TUBE_SEGMENTS, length / 2, true);
        MeshData bottom = buildFlatRing(outer - wall, outer, TUBE_SEGMENTS, -length / 2, false);
        applySlantCutsToGeometry(shell, size, cuts, false);
        applySlantCutsToGeometry(inner, size, cuts, false);
        applySlantCutsToGeometry(top, size, cuts, true);
        applySlantCutsToGeometry(bottom, size, cuts, true);
        SceneMaterial insideWall = material;
        // Someone looking into the bore sees the back of the inner wall's faces, so that side is
        // the one drawn.
        insideWall.side = MaterialSide::Back;
        // The shell is copied here, not moved, because the edge lines and the outline still need
        // it below.
        container.children.push_back(tubePart(shell, material));
        container.children.push_back(tubePart(std::move(inner), insideWall));
        container.children.push_back(tubePart(std::move(top), material));
        container.children.push_back(tubePart(std::move(bottom), material));
    } else {
        shell = buildCylinderSurface(outer, length, TUBE_SEGMENTS, true);
        applySlantCutsToGeometry(shell, size, cuts, true);
        container.children.push_back(tubePart(shell, material));
    }

    SceneObject lines;
    lines.kind = SceneObjectKind::LineSegments;
    // Taken after the slant cuts so that the lines follow the slanted ends. For a hollow tube the
    // shell is the outer wall alone, so the bore adds no lines.
    lines.geometry = featureEdges(shell, EDGE_LINE_ANGLE_DEG);
    lines.materials = {edgeLineMaterial(record.color)};
    lines.visible = false;
    lines.tags.isEdgeLine = true;
    container.children.push_back(std::move(lines));
    // The last use of the shell, so it can be moved.
    container.tags.outlineGeometry = std::make_shared<const MeshData>(std::move(shell));
    return std::move(finalizeObjectMesh(container, record));
}

// With a radius of 0.05, a wall of 0.01 draws hollow, while walls of 0 and 0.05 draw solid. The
// margin on both sides avoids two coinciding walls and a bore of almost no radius.
bool tubeDrawsHollow(double outerRadius, double wall) {
    const double thickness = std::max(0.0, wall);
    return thickness > TUBE_WALL_EPSILON && thickness < outerRadius - TUBE_WALL_EPSILON;
}

// Takes a diameter, unlike tubeDrawsHollow: 0.1 with a wall of 0.01 gives radii 0.05 and 0.04, so
// pi * 0.0009, about 0.00283. A solid tube has an inner radius of 0, which leaves the full circle.
double tubeSectionArea(double outerDiameter, double wall) {
    const double outer = outerDiameter / 2;
    const double inner = tubeDrawsHollow(outer, wall) ? outer - std::max(0.0, wall) : 0;
    return std::numbers::pi * (outer * outer - inner * inner);
}

}  // namespace tevro
