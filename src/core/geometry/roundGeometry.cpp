/*
 * Builds cylinders and round boards by turning an outline of (r, z) points around the z axis. The
 * outline runs from the centre of the top face, down the side, to the centre of the bottom face,
 * and the triangle winding relies on that direction. A record's edge cuts become such an outline,
 * the lathe step sweeps it into rings of vertices, and the triangles are grouped by the face their
 * points carry. Those group numbers pick from the material list, so both must keep the same order.
 */
#include "core/geometry/roundGeometry.h"

#include "core/geometry/creaseNormals.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/sceneMaterialFromPbr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// Below this a profile radius is on the axis.
constexpr double AXIS_RADIUS = 1e-9;

// Modes not named here, unknown ones included, are shaped as a rounded edge.
bool isBevel(std::string_view mode) {
    return mode == "cut" || mode == "chamfer45";
}

struct EndDepths {
    double radial = 0;
    double axial = 0;
    // A cut needs depth in both directions; with either at zero there is no slope to build.
    bool counts() const { return radial > 0 && axial > 0; }
};

// A missing cut and negative, NaN or infinite depths all become 0, which counts() then rejects.
EndDepths depthsOf(const RoundEdgeCut* cut) {
    if (!cut) {
        return {};
    }
    const auto positive = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    return {positive(cut->faceADist), positive(cut->faceBDist)};
}

SceneObject createTurnedMesh(const ObjectRecord& record) {
    const auto* cylinder = record.tryAs<CylinderRecord>();
    const auto* disc = record.tryAs<RoundBoardRecord>();
    const std::vector<RoundEdgeCut> none;
    const std::vector<RoundEdgeCut>& cuts = cylinder ? cylinder->roundEdgeCuts
                                            : disc   ? disc->roundEdgeCuts
                                                     : none;
    const double radius = record.size.x / 2;
    SceneObject mesh;
    mesh.geometry =
        buildRoundEdgeCylinderGeometry(radius, record.size.z, cuts, cylinderSegmentCount(radius));
    mesh.materials = buildCylinderMaterials(record);
    return std::move(finalizeObjectMesh(mesh, record));
}

}  // namespace

// A chord of an n-sided ring strays from the circle by about r * pi^2 / (2 * n^2); solving that
// for the allowed ROUND_SAGITTA gives n. The negated test also sends a NaN radius to the minimum.
int cylinderSegmentCount(double radius) {
    if (!(radius > 0)) {
        return ROUND_MIN_SEGMENTS;
    }
    const double n = std::ceil(std::numbers::pi / std::sqrt(2 * ROUND_SAGITTA / radius));
    // Clamped while still a double, because an infinite radius gives an infinite n that must not
    // be cast to int.
    const double clamped = std::clamp(n, double{ROUND_MIN_SEGMENTS}, double{ROUND_MAX_SEGMENTS});
    const int whole = static_cast<int>(clamped);
    // Rounds up to a multiple of 4, e.g. 33 to 36, so that vertices fall on both the x and y axes
    // and the ring spans its full diameter.
    return (whole + 3) / 4 * 4;
}

// Points run from the side at zStart to the end face at zEnd, for either end. A bevel is just
// those two points; otherwise they follow a quarter ellipse. With radius 10, both depths 2, zStart
// 48, zEnd 50 and 2 steps, the middle point is at r = 9.414, z = 49.414.
std::vector<RoundProfilePoint> roundEdgeArcPoints(std::string_view mode, double radius,
                                                  double radialDepth, double axialDepth,
                                                  double zEnd, double zStart, int steps) {
    const double s = std::max(0.0, radius - radialDepth);
    if (isBevel(mode)) {
        return {{radius, zStart, RoundFace::side}, {s, zEnd, RoundFace::side}};
    }
    steps = std::max(steps, 1);
    const double reach = radius - s;  // a depth past the axis rounds to the axis
    const double c = zEnd >= zStart ? 1 : -1;
    std::vector<RoundProfilePoint> points;
    points.push_back({radius, zStart, RoundFace::side});
    for (int k = 1; k < steps; ++k) {
        const double theta = (std::numbers::pi / 2) * k / steps;
        // Cosine on r and sine on z make the curve leave along the side and arrive flat with the
        // end face.
        points.push_back({s + reach * std::cos(theta), zStart + c * axialDepth * std::sin(theta),
                          RoundFace::side});
    }
    // The ends exactly, so that the rings meet the side and the end face.
    points.push_back({s, zEnd, RoundFace::side});
    return points;
}

// Returns an empty mesh for fewer than 3 segments, fewer than 2 points or a non-finite coordinate.
// Each profile point becomes one ring of vertices, and each pair of neighbours on the same face
// becomes a band of triangles.
MeshData buildLatheGeometry(const std::vector<RoundProfilePoint>& profile, int segments) {
    MeshData mesh;
    if (segments < 3 || profile.size() < 2) {
        return mesh;
    }
    double zMin = profile.front().z, zMax = zMin, rMax = 0;
    for (const RoundProfilePoint& p : profile) {
        if (!std::isfinite(p.r) || !std::isfinite(p.z)) {
            return mesh;
        }
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
        rMax = std::max(rMax, p.r);
    }
    // A flat profile, or one wholly on the axis, would otherwise divide by zero below.
    const double zRange = zMax - zMin > 0 ? zMax - zMin : 1;
    const double uvRadius = rMax > 0 ? rMax : 1;
    // One extra vertex per ring lets the texture end at u = 1 instead of running backwards across
    // the last segment.
    const auto ringSize = static_cast<std::uint32_t>(segments + 1);

    std::vector<double> cosines(static_cast<std::size_t>(segments)), sines(cosines.size());
    for (int j = 0; j < segments; ++j) {
        const double theta = 2 * std::numbers::pi * j / segments;
        cosines[static_cast<std::size_t>(j)] = std::cos(theta);
        sines[static_cast<std::size_t>(j)] = std::sin(theta);
    }
    for (const RoundProfilePoint& p : profile) {
        const double r = p.r < AXIS_RADIUS ? 0 : p.r;
        for (int j = 0; j <= segments; ++j) {
            const auto around = static_cast<std::size_t>(j % segments);  // the seam repeats j = 0
            const double x = r * cosines[around], y = r * sines[around];
            mesh.positions.insert(
                mesh.positions.end(),
                {static_cast<float>(x), static_cast<float>(y), static_cast<float>(p.z)});
            // The side wraps the texture once around, with v rising from the lowest to the highest
            // z. The ends lay it flat, centred on 0.5, with the widest radius reaching 0 and 1.
            if (p.face == RoundFace::side) {
                mesh.uvs.push_back(static_cast<float>(static_cast<double>(j) / segments));
                mesh.uvs.push_back(static_cast<float>((p.z - zMin) / zRange));
            } else {
                mesh.uvs.push_back(static_cast<float>(0.5 + x / (2 * uvRadius)));
                mesh.uvs.push_back(static_cast<float>(0.5 + y / (2 * uvRadius)));
            }
        }
    }

    std::array<std::vector<std::uint32_t>, 3> byFace;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const RoundProfilePoint& a = profile[i];
        const RoundProfilePoint& b = profile[i + 1];
        const bool onAxisA = a.r < AXIS_RADIUS, onAxisB = b.r < AXIS_RADIUS;
        // Where the face changes, the outline repeats a position so that each face has its own
        // texture coordinates; no band belongs between the two. Bands along the axis or of no
        // length would have no area.
        if (a.face != b.face || (onAxisA && onAxisB) || (a.r == b.r && a.z == b.z)) {
            continue;
        }
        std::vector<std::uint32_t>& out = byFace[static_cast<std::size_t>(a.face)];
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t k = static_cast<std::uint32_t>(i) * ringSize + j;
            const std::uint32_t k2 = k + ringSize;
            // On the axis a whole ring sits in one place, so one triangle of each quad would be
            // empty and is left out.
            if (onAxisA) {
                out.insert(out.end(), {k, k2, k2 + 1});
            } else if (onAxisB) {
                out.insert(out.end(), {k, k2, k + 1});
            } else {
                // With 4 segments a ring has 5 vertices, so the first quad is 0, 5, 6 and 0, 6, 1,
                // which faces outwards when the outline runs downwards.
                out.insert(out.end(), {k, k2, k2 + 1, k, k2 + 1, k + 1});
            }
        }
    }
    // A face without triangles gets no group, but the others keep their own number, so the
    // materials don't shift.
    for (std::uint32_t face = 0; face < 3; ++face) {
        const auto& tris = byFace[face];
        if (tris.empty()) {
            continue;
        }
        mesh.groups.push_back({static_cast<std::uint32_t>(mesh.indices.size()),
                               static_cast<std::uint32_t>(tris.size()), face});
        mesh.indices.insert(mesh.indices.end(), tris.begin(), tris.end());
    }
    // Drops the vertices as well when every band was skipped.
    if (mesh.indices.empty()) {
        return {};
    }
    mesh = creaseNormals(mesh, SOLID_CREASE_ANGLE_DEG);
    return mesh;
}

// A cone or cylinder with closed ends. A radius of 0 works too: that end's cap lies on the axis
// and is skipped. The groups are cleared, so the triangles are no longer split by face.
MeshData buildTurnedGeometry(double bottomRadius, double topRadius, double length, int segments) {
    const double a = length / 2;
    const std::vector<RoundProfilePoint> profile{{0, a, RoundFace::top},
                                                 {topRadius, a, RoundFace::top},
                                                 {topRadius, a, RoundFace::side},
                                                 {bottomRadius, -a, RoundFace::side},
                                                 {bottomRadius, -a, RoundFace::bottom},
                                                 {0, -a, RoundFace::bottom}};
    MeshData mesh = buildLatheGeometry(profile, segments);
    mesh.groups.clear();
    return mesh;
}

// The top cut claims its length first and the bottom cut gets the rest: with length 10 and axial
// depths 7 and 5, the bottom one shrinks to 3. If nothing is left, the bottom cut is dropped.
std::vector<RoundProfilePoint> roundEdgeProfile(double radius, double length,
                                                const RoundEdgeCut* topCut,
                                                const RoundEdgeCut* bottomCut, int roundSteps) {
    const double a = length / 2;
    EndDepths top = depthsOf(topCut);
    EndDepths bottom = depthsOf(bottomCut);
    if (top.counts()) {
        top.axial = std::min(top.axial, std::max(0.0, length));
    }
    // Clamping may have used up the axial depth. Clearing the radial depth too keeps the end face
    // at full radius, as there is no slope to meet a smaller one.
    if (!top.counts()) {
        top = {};
    }
    if (bottom.counts()) {
        bottom.axial = std::min(bottom.axial, remainingLength(length, top.axial));
    }
    if (!bottom.counts()) {
        bottom = {};
    }
    std::vector<RoundProfilePoint> profile{{0, a, RoundFace::top},
                                           {std::max(0.0, radius - top.radial), a, RoundFace::top}};
    if (top.counts()) {
        const auto arc = roundEdgeArcPoints(topCut->mode, radius, top.radial, top.axial, a,
                                            a - top.axial, roundSteps);
        // The arc runs from side to end face, so at the top it is added in reverse to keep the
        // outline going down.
        profile.insert(profile.end(), arc.rbegin(), arc.rend());
    } else {
        profile.push_back({radius, a, RoundFace::side});
    }
    // When the two cuts use up the whole length this repeats the previous point, and the lathe
    // skips the empty band.
    profile.push_back({radius, bottom.counts() ? -a + bottom.axial : -a, RoundFace::side});
    if (bottom.counts()) {
        const auto arc = roundEdgeArcPoints(bottomCut->mode, radius, bottom.radial, bottom.axial,
                                            -a, -a + bottom.axial, roundSteps);
        // Skips the arc's first point, which was just added as the lower end of the side.
        profile.insert(profile.end(), arc.begin() + 1, arc.end());
    }
    profile.push_back({std::max(0.0, radius - bottom.radial), -a, RoundFace::bottom});
    profile.push_back({0, -a, RoundFace::bottom});
    return profile;
}

// Edge 0 is the top rim and edge 1 the bottom one.
MeshData buildRoundEdgeCylinderGeometry(double radius, double length,
                                        const std::vector<RoundEdgeCut>& cuts, int segments) {
    return buildLatheGeometry(roundEdgeProfile(radius, length, findEdgeCut(cuts, 0),
                                               findEdgeCut(cuts, 1), ROUND_EDGE_STEPS),
                              segments);
}

std::vector<SceneMaterial> buildCylinderMaterials(const ObjectRecord& record) {
    const PartTexturing texturing =
        roundTexturing(partTextureCache(), record.textureId, record.size.x, record.size.z);
    const SceneMaterial side =
        paintedPartFaceMaterial(record, texturing.faces, texturing.unpaintedRoughness);
    const SceneMaterial end =
        paintedPartFaceMaterial(record, texturing.ends, texturing.unpaintedRoughness);
    // Side first, then the two ends, matching the face numbers of the lathe's groups.
    return {side, end, end};
}

// The type is checked here because createTurnedMesh would treat a record of another type as a
// cylinder without cuts.
SceneObject createCylinderMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::Cylinder, "createCylinderMesh");
    return createTurnedMesh(record);
}

SceneObject createRoundBoardMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::RoundBoard, "createRoundBoardMesh");
    return createTurnedMesh(record);
}

// The first match wins if an edge is listed twice. The pointer refers into the given list, so it
// lasts only while that list is alive and unchanged.
const RoundEdgeCut* findEdgeCut(const std::vector<RoundEdgeCut>& cuts, int edgeIndex) {
    const auto found = std::find_if(cuts.begin(), cuts.end(), [edgeIndex](const RoundEdgeCut& c) {
        return c.edgeIndex == edgeIndex;
    });
    return found == cuts.end() ? nullptr : &*found;
}

// Radial depth counts on both sides of the axis, while axial depths add up from the two ends.
// Depths (radial, axial) of 3, 4 at the top and 5, 2 at the bottom need 10 across and 6 in length.
// For an edge listed twice the largest depth counts.
Vec3 minSizeForEdgeCuts(const std::vector<RoundEdgeCut>& cuts) {
    double radial = 0, axialTop = 0, axialBottom = 0;
    for (const RoundEdgeCut& c : cuts) {
        radial = std::max(radial, c.faceADist);
        if (c.edgeIndex == 0) {
            axialTop = std::max(axialTop, c.faceBDist);
        } else if (c.edgeIndex == 1) {
            axialBottom = std::max(axialBottom, c.faceBDist);
        }
    }
    const double across = std::max(0.001, 2 * radial);
    return {across, across, std::max(0.001, axialTop + axialBottom)};
}

// Only "cut" spans the diameter; "chamfer45" gets the radius here although it shares the straight
// bevel shape.
double edgeCutDepthFactor(std::string_view mode, double radius) {
    return mode == "cut" ? 2 * radius : radius;
}

// A negative used length counts as 0, so it can't lengthen the part.
double remainingLength(double length, double used) {
    return std::max(0.0, length - std::max(0.0, used));
}

std::optional<int> roundEndSign(int end) {
    if (end == 0) {
        return 1;
    }
    if (end == 1) {
        return -1;
    }
    return std::nullopt;
}

// A length of 10 puts end 0 at 5 and end 1 at -5; other end numbers give no value.
std::optional<double> roundEndZ(int end, double length) {
    const auto sign = roundEndSign(end);
    if (!sign) {
        return std::nullopt;
    }
    return *sign * length / 2;
}

// Names must match exactly, including case; others get the middling pair at the end.
TubeMaterialParams tubeMaterialParams(std::string_view subType) {
    if (subType == "pvc") {
        return {0.6, 0};
    }
    if (subType == "steel") {
        return {0.4, 0.8};
    }
    if (subType == "coated") {
        return {0.5, 0.3};
    }
    if (subType == "plated") {
        return {0.35, 0.85};
    }
    if (subType == "copper") {
        return {0.45, 0.75};
    }
    return {0.5, 0.5};
}

}  // namespace tevro
