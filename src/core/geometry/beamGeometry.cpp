/*
 * Turns a box-shaped part, with its end and side angles and its edge cuts, into a convex mesh. The
 * shape is held as a list of half-spaces with outward normals, and a point is inside when dot(n,
 * p) is at most the offset. buildBeamGeometry reads the record, buildBoxCutPlanes joins the six
 * face planes with those of the edge cuts, and the convex builder makes the mesh from their
 * intersection, so a cut can only take material away. Edge cuts are placed on the plain box of the
 * given size, whatever the face angles are. fitEdgeCutDistances is a separate step that changes
 * stored cuts and is not run while meshing.
 */
#include "core/geometry/beamGeometry.h"

#include "core/geometry/creaseNormals.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/sceneMaterialFromPbr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// Any letter other than x or y counts as z, which matches the default branch of crossAxes.
int axisIndex(char axis) {
    return axis == 'x' ? 0 : axis == 'y' ? 1 : 2;
}

// The two axes other than the edge's own, in the order of its signs.
std::array<int, 2> crossAxes(char axis) {
    switch (axis) {
        case 'x':
            return {1, 2};
        case 'y':
            return {0, 2};
        default:
            return {0, 1};
    }
}

// The edge's line on the plain box, at 0 along its own axis.
Vec3 edgePoint(const BoxEdge& edge, const Vec3& size) {
    Vec3 p;
    const auto axes = crossAxes(edge.axis);
    for (int i = 0; i < 2; ++i) {
        p[axes[i]] = edge.signs[i] * size[axes[i]] / 2;
    }
    return p;
}

// Takes the magnitude only; callers apply the sign of the angle themselves.
double tanOfDegrees(double deg) {
    return std::tan(std::fabs(deg) * std::numbers::pi / 180.0);
}

// z = e x + f in plan.
struct EndLine {
    double e = 0, f = 0;
};
// x = g z + h in plan.
struct SideLine {
    double g = 0, h = 0;
};

// Putting the end line into the side line gives x (1 - g e) = g f + h, which is solved for x and
// then put back for z.
Vec3 planCorner(const EndLine& end, const SideLine& side) {
    const double denom = 1 - side.g * end.e;
    // Happens for example when the front and right angles are both 45: e and g are both -1, the
    // product is 1 and the lines never cross.
    if (std::fabs(denom) < 1e-6) {  // parallel lines: keep the side and end values
        return {side.h, 0, end.f};
    }
    const double x = (side.g * end.f + side.h) / denom;
    return {x, 0, end.e * x + end.f};
}

// Offsets at the top and bottom of a face turned about a horizontal axis: the face
// keeps its place at the edge that the angle's sign names and leans by 2 hy tan.
struct HeightOffsets {
    double top = 0, bottom = 0;
};

// The sign argument is the inward direction of the face, so below 90 degrees a lean shortens the
// box and never lengthens it. With hy = 0.1 and a front angle of 45, lean is -0.2 and goes to the
// bottom; at -45 the same -0.2 goes to the top.
HeightOffsets heightOffsets(double angle, double hy, double sign, bool positiveMovesBottom) {
    if (angle == 0) {
        return {};
    }
    const double lean = sign * 2 * hy * tanOfDegrees(angle);
    const bool moveBottom = (angle > 0) == positiveMovesBottom;
    return moveBottom ? HeightOffsets{0, lean} : HeightOffsets{lean, 0};
}

// The outward hint fixes the direction of the normal, so the order of the three points does not
// matter, but they must not lie on one line.
HalfSpacePlane planeThrough(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
    Vec3 n = normalized(cross(b - a, c - a));
    if (dot(n, outward) < 0) {
        n = -n;
    }
    return {n, dot(n, a)};
}

}  // namespace

// The pointer refers to an entry of BOX_EDGES and is not owned by the caller. Null marks an index
// outside the table, and the functions below use that to skip or reject a cut.
const BoxEdge* getBoxEdge(int index) {
    if (index < 0 || index >= static_cast<int>(BOX_EDGES.size())) {
        return nullptr;
    }
    return &BOX_EDGES[static_cast<std::size_t>(index)];
}

// Describes the plain box without cut angles. For a z edge with signs 1, 1 and size 0.1 x 0.2 x 2
// the ends are (0.05, 0.1, -1) and (0.05, 0.1, 1).
std::optional<std::pair<Vec3, Vec3>> getBoxEdgeEndpoints(int edgeIndex, const Vec3& size) {
    const BoxEdge* edge = getBoxEdge(edgeIndex);
    if (!edge) {
        return std::nullopt;
    }
    Vec3 a = edgePoint(*edge, size);
    Vec3 b = a;
    const int own = axisIndex(edge->axis);
    a[own] = -size[own] / 2;
    b[own] = size[own] / 2;
    return std::pair{a, b};
}

// Faces are numbered +x, -x, +y, -y, +z, -z, so face 3 gives axis 1 and a negative normal. Other
// numbers return an empty list.
std::vector<int> getFaceEdgeIndices(int faceIndex) {
    std::vector<int> out;
    if (faceIndex < 0 || faceIndex > 5) {
        return out;
    }
    Vec3 normal;
    normal[faceIndex / 2] = faceIndex % 2 == 0 ? 1 : -1;
    for (const BoxEdge& e : BOX_EDGES) {
        if (e.faceANormal == normal || e.faceBNormal == normal) {
            out.push_back(e.index);
        }
    }
    return out;
}

// Even entries turn the front, back, right and left faces in plan; the odd entry after each leans
// the same face over the height. With size.x = 0.2, size.z = 1 and entry 0 at 45, the front line
// is z = -x + 0.4, so the +x corner drops to 0.3 and the -x corner stays at 0.5. The angles must
// be finite, which boxFacePlanes ensures before calling.
BoxCornerSet boxCornersFromCutAngles(const Vec3& size, const CutAngles& a) {
    const double hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
    const double t0 = tanOfDegrees(a[0]), t2 = tanOfDegrees(a[2]);
    const double t4 = tanOfDegrees(a[4]), t6 = tanOfDegrees(a[6]);
    const auto signOf = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };

    // Plan lines; a positive angle shortens the +x side of an end, the front of a side.
    const EndLine front{-signOf(a[0]) * t0, a[0] == 0 ? hz : hz - hx * t0};
    const EndLine back{signOf(a[2]) * t2, a[2] == 0 ? -hz : hx * t2 - hz};
    const SideLine right{-signOf(a[4]) * t4, a[4] == 0 ? hx : hx - hz * t4};
    const SideLine left{signOf(a[6]) * t6, a[6] == 0 ? -hx : hz * t6 - hx};

    const Vec3 fr = planCorner(front, right), fl = planCorner(front, left);
    const Vec3 br = planCorner(back, right), bl = planCorner(back, left);

    // Entry 5 is stored with its sign reversed so that 5 and 7 alike taper the top.
    const HeightOffsets frontZ = heightOffsets(a[1], hy, -1, true);
    const HeightOffsets backZ = heightOffsets(a[3], hy, +1, false);
    const HeightOffsets rightX = heightOffsets(-a[5], hy, -1, true);
    const HeightOffsets leftX = heightOffsets(a[7], hy, +1, false);

    // The plan corner is found first and then shifted by the lean of its side face in x and of its
    // end face in z.
    const auto corner = [](const Vec3& plan, double y, double dx, double dz) {
        return Vec3{plan.x + dx, y, plan.z + dz};
    };
    BoxCornerSet c;
    c.ftr = corner(fr, hy, rightX.top, frontZ.top);
    c.fbr = corner(fr, -hy, rightX.bottom, frontZ.bottom);
    c.ftl = corner(fl, hy, leftX.top, frontZ.top);
    c.fbl = corner(fl, -hy, leftX.bottom, frontZ.bottom);
    c.btr = corner(br, hy, rightX.top, backZ.top);
    c.bbr = corner(br, -hy, rightX.bottom, backZ.bottom);
    c.btl = corner(bl, hy, leftX.top, backZ.top);
    c.bbl = corner(bl, -hy, leftX.bottom, backZ.bottom);
    return c;
}

// Both branches return the planes in the same order: +x, -x, +y, -y, +z, -z.
std::vector<HalfSpacePlane> boxFacePlanes(const Vec3& size, const CutAngles& storedAngles) {
    CutAngles cutAngles = storedAngles;
    bool tilted = false;
    for (double& angle : cutAngles) {
        if (!std::isfinite(angle)) {
            angle = 0;
        }
        // One angle above the threshold is enough to leave the plain box, and the smaller angles
        // then take effect too.
        tilted = tilted || std::fabs(angle) > CUT_ANGLE_THRESHOLD_DEG;
    }
    if (!tilted) {
        return {{{1, 0, 0}, size.x / 2},  {{-1, 0, 0}, size.x / 2}, {{0, 1, 0}, size.y / 2},
                {{0, -1, 0}, size.y / 2}, {{0, 0, 1}, size.z / 2},  {{0, 0, -1}, size.z / 2}};
    }
    // Three of the four corners fix each plane; the fourth is not consulted.
    const BoxCornerSet c = boxCornersFromCutAngles(size, cutAngles);
    return {
        planeThrough(c.ftr, c.fbr, c.bbr, {1, 0, 0}),   // right
        planeThrough(c.ftl, c.btl, c.bbl, {-1, 0, 0}),  // left
        planeThrough(c.ftr, c.btr, c.btl, {0, 1, 0}),   // top
        planeThrough(c.fbr, c.fbl, c.bbl, {0, -1, 0}),  // bottom
        planeThrough(c.ftr, c.ftl, c.fbl, {0, 0, 1}),   // front
        planeThrough(c.btr, c.bbr, c.bbl, {0, 0, -1}),  // back
    };
}

// The negated comparisons also reject NaN distances, so a bad cut yields no plane.
std::optional<HalfSpacePlane> straightEdgeCutPlane(int edgeIndex, const Vec3& size,
                                                   double faceADist, double faceBDist) {
    const BoxEdge* edge = getBoxEdge(edgeIndex);
    if (!edge || !(faceADist > 0) || !(faceBDist > 0)) {
        return std::nullopt;
    }
    // The weights are crossed so that the plane meets both faces at the asked distances. With
    // faceADist 0.03 and faceBDist 0.04 the normal is 0.8 A + 0.6 B, and the plane lies 0.8 * 0.03
    // = 0.024 inside the edge.
    const Vec3 raw = edge->faceANormal * faceBDist + edge->faceBNormal * faceADist;
    if (!(length(raw) >= 1e-9)) {
        return std::nullopt;
    }
    const Vec3 n = normalized(raw);
    // Through the point of face B that lies faceADist below face A.
    const Vec3 onFaceB = edgePoint(*edge, size) - edge->faceANormal * faceADist;
    return HalfSpacePlane{n, dot(n, onFaceB)};
}

// Replaces the edge by flat facets along a quarter ellipse, or a quarter circle when both
// distances are equal. Empty when the edge or a distance is invalid.
std::vector<HalfSpacePlane> roundEdgeCutPlanes(int edgeIndex, const Vec3& size, double faceADist,
                                               double faceBDist) {
    std::vector<HalfSpacePlane> planes;
    const BoxEdge* edge = getBoxEdge(edgeIndex);
    if (!edge || !(faceADist > 0) || !(faceBDist > 0)) {
        return planes;
    }
    const Vec3 p = edgePoint(*edge, size);
    const Vec3 a = edge->faceANormal * faceADist;
    const Vec3 b = edge->faceBNormal * faceBDist;
    const Vec3 centre = p - a - b;
    Vec3 along;
    along[axisIndex(edge->axis)] = 1;
    // Step 0 gives p - b, on face A, and the last step gives p - a, on face B, so the facets join
    // both faces without a gap.
    const auto arcPoint = [&](int k) {
        const double theta = (std::numbers::pi / 2) * k / ROUND_EDGE_FACETS;
        return centre + a * std::cos(theta) + b * std::sin(theta);
    };
    for (int k = 0; k < ROUND_EDGE_FACETS; ++k) {
        const Vec3 q0 = arcPoint(k), q1 = arcPoint(k + 1);
        const Vec3 raw = cross(along, q1 - q0);
        if (!(length(raw) >= 1e-9)) {
            continue;
        }
        Vec3 n = normalized(raw);
        // The cross product may point either way depending on the edge, so the normal is turned
        // towards the removed edge p.
        if (dot(n, p - (q0 + q1) * 0.5) < 0) {
            n = -n;
        }
        planes.push_back({n, dot(n, q0)});
    }
    return planes;
}

// The face planes come first, then the cuts in list order. A mode not named here adds nothing, and
// so does a cut with an invalid edge or distance.
std::vector<HalfSpacePlane> buildBoxCutPlanes(const Vec3& size,
                                              const std::vector<EdgeCut>& edgeCuts,
                                              const CutAngles& cutAngles) {
    std::vector<HalfSpacePlane> planes = boxFacePlanes(size, cutAngles);
    for (const EdgeCut& cut : edgeCuts) {
        if (cut.mode == "cut" || cut.mode == "chamfer45") {
            if (auto plane =
                    straightEdgeCutPlane(cut.edgeIndex, size, cut.faceADist, cut.faceBDist)) {
                planes.push_back(*plane);
            }
        } else if (cut.mode == "round" || cut.mode == "roundEllipse") {
            const auto facets =
                roundEdgeCutPlanes(cut.edgeIndex, size, cut.faceADist, cut.faceBDist);
            planes.insert(planes.end(), facets.begin(), facets.end());
        }
    }
    return planes;
}

// Finds the worst overlap between cuts on parallel edges that share a face, then shrinks all cuts
// by that one factor, which keeps their proportions up to rounding. When no pair overlaps, the
// distances stay untouched and are not even rounded.
void fitEdgeCutDistances(std::vector<EdgeCut>& edgeCuts, const Vec3& size) {
    double largest = 0;
    for (const EdgeCut& t : edgeCuts) {
        const BoxEdge* te = getBoxEdge(t.edgeIndex);
        if (!te) {
            continue;
        }
        for (const bool sideA : {true, false}) {
            const Vec3 n = sideA ? te->faceANormal : te->faceBNormal;
            const double across = std::fabs(dot(n, size));
            if (!(across > 1e-9)) {
                continue;
            }
            // std::max with 0.0 first turns both negative and NaN depths into zero.
            const double depth = std::max(0.0, sideA ? t.faceADist : t.faceBDist);
            // The face the two cuts share keeps the same side on the other axis.
            const std::size_t otherFace = sideA ? 1 : 0;
            // Looks for the cut that comes from the opposite side across the shared face. The
            // index test keeps two cuts on the same edge from being added together.
            for (const EdgeCut& d : edgeCuts) {
                const BoxEdge* de = getBoxEdge(d.edgeIndex);
                if (!de || de->index == te->index || de->axis != te->axis ||
                    de->signs[otherFace] != te->signs[otherFace]) {
                    continue;
                }
                double opposite = 0;
                if (de->faceANormal == -n) {
                    opposite = d.faceADist;
                } else if (de->faceBNormal == -n) {
                    opposite = d.faceBDist;
                } else {
                    continue;
                }
                // On a face 0.1 across, depths of 0.08 and 0.04 give a ratio of 1.2.
                largest = std::max(largest, (depth + std::max(0.0, opposite)) / across);
            }
        }
    }
    if (!(largest > 1)) {
        return;
    }
    // That ratio of 1.2 turns 0.08 and 0.04 into about 0.067 and 0.033 before rounding. Each depth
    // is rounded on its own, so their sum can differ from the face width by up to one step.
    const auto fit = [scale = 1 / largest](double depth) {
        return std::round(depth * scale / EDGE_CUT_STEP) * EDGE_CUT_STEP;
    };
    // Cuts that took no part in the overlap are scaled as well; those with an unknown edge are
    // left alone.
    for (EdgeCut& cut : edgeCuts) {
        if (getBoxEdge(cut.edgeIndex)) {
            cut.faceADist = fit(cut.faceADist);
            cut.faceBDist = fit(cut.faceBDist);
        }
    }
}

// The first six names follow the plane order of boxFacePlanes, and the object type has no
// influence.
TextureGroups beamTextureGroups(ObjectType) {
    return {{"xPlus", "xMinus", "yPlus", "yMinus", "zPlus", "zMinus", "other"}, 'z'};
}

// A BoardRecord is read through its LumberRecord base, so both kinds supply cuts and angles alike.
// Other records get the face planes for the default angles and no edge cuts. Cut distances are
// used as stored.
MeshData buildBeamGeometry(const ObjectRecord& record, const Vec3& size) {
    const LumberRecord* fields = record.tryAs<LumberRecord>();
    if (!fields) {
        fields = record.tryAs<BoardRecord>();
    }
    const std::vector<HalfSpacePlane> planes =
        fields ? buildBoxCutPlanes(size, fields->edgeCuts, fields->cutAngles)
               : boxFacePlanes(size, DEFAULT_CUT_ANGLES);
    return buildConvexGeometryFromPlanes(
        planes, {beamTextureGroups(record.type()), SOLID_CREASE_ANGLE_DEG});
}

// One material per face, in the same 0 to 5 order as the face planes.
std::vector<SceneMaterial> buildFaceMaterials(const ObjectRecord& record, const Vec3&) {
    // Texture coordinates are in metres, so the repeat never follows the size.
    const PartTexturing texturing = lumberTexturing(partTextureCache(), record.textureId);
    std::vector<SceneMaterial> materials;
    for (int face = 0; face < 6; ++face) {
        materials.push_back(
            paintedPartFaceMaterial(record, texturing.faces, texturing.unpaintedRoughness, face));
    }
    return materials;
}

// Geometry and materials must both be set before finalizeObjectMesh receives the mesh. The move
// lets the result be taken over instead of copied.
SceneObject createBeamMesh(const ObjectRecord& record) {
    SceneObject mesh;
    mesh.geometry = buildBeamGeometry(record, record.size);
    mesh.materials = buildFaceMaterials(record, record.size);
    return std::move(finalizeObjectMesh(mesh, record));
}

}  // namespace tevro
