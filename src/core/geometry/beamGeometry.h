// Lumber and boards: the twelve numbered edges of their box, the planes of its
// faces (tilted by legacy cut angles) and of its straight and rounded edge cuts,
// and the mesh built from them.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/geometry/convexGeometry.h"
#include "core/records/ObjectRecord.h"
#include "core/records/vectorMath.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tevro {

// One edge of the part's box. signs: the edge's side on the two other axes, in the
// order y,z for an x edge, x,z for a y edge, x,y for a z edge. Face A sits on the
// first of those axes, face B on the second.
struct BoxEdge {
    int index = 0;
    char axis = 'x';
    std::array<int, 2> signs{};
    Vec3 faceANormal;
    Vec3 faceBNormal;
};

inline constexpr std::array<BoxEdge, 12> BOX_EDGES{{
    {0, 'x', {+1, +1}, {0, +1, 0}, {0, 0, +1}},
    {1, 'x', {+1, -1}, {0, +1, 0}, {0, 0, -1}},
    {2, 'x', {-1, +1}, {0, -1, 0}, {0, 0, +1}},
    {3, 'x', {-1, -1}, {0, -1, 0}, {0, 0, -1}},
    {4, 'y', {+1, +1}, {+1, 0, 0}, {0, 0, +1}},
    {5, 'y', {+1, -1}, {+1, 0, 0}, {0, 0, -1}},
    {6, 'y', {-1, +1}, {-1, 0, 0}, {0, 0, +1}},
    {7, 'y', {-1, -1}, {-1, 0, 0}, {0, 0, -1}},
    {8, 'z', {+1, +1}, {+1, 0, 0}, {0, +1, 0}},
    {9, 'z', {+1, -1}, {+1, 0, 0}, {0, -1, 0}},
    {10, 'z', {-1, +1}, {-1, 0, 0}, {0, +1, 0}},
    {11, 'z', {-1, -1}, {-1, 0, 0}, {0, -1, 0}},
}};

// Angles below this (degrees) leave the box square.
inline constexpr double CUT_ANGLE_THRESHOLD_DEG = 0.001;
// Facets of a rounded edge cut.
inline constexpr int ROUND_EDGE_FACETS = 9;

// The row of an edge, or null for an index outside 0..11.
const BoxEdge* getBoxEdge(int index);

// The edge's two ends in the part's frame, the negative end of its axis first.
std::optional<std::pair<Vec3, Vec3>> getBoxEdgeEndpoints(int edgeIndex, const Vec3& size);

// The four edges (ascending) of face 0..5 = +x, -x, +y, -y, +z, -z; empty otherwise.
std::vector<int> getFaceEdgeIndices(int faceIndex);

// The eight corners of a box whose faces are tilted by cut angles.
struct BoxCornerSet {
    Vec3 ftr, fbr, ftl, fbl, btr, bbr, btl, bbl;  // front/back, top/bottom, right/left
};

// Eight angles in degrees; entry 5 is given as stored (its sign is reversed here).
BoxCornerSet boxCornersFromCutAngles(const Vec3& size, const CutAngles& cutAngles);

// The six face planes (+x, -x, +y, -y, +z, -z) of the box, tilted by the angles
// when any of them reaches CUT_ANGLE_THRESHOLD_DEG.
std::vector<HalfSpacePlane> boxFacePlanes(const Vec3& size, const CutAngles& cutAngles);

// The plane of a straight cut of the plain box's edge, faceADist deep below face A
// and faceBDist below face B; none for a bad index or a depth not above 0.
std::optional<HalfSpacePlane> straightEdgeCutPlane(int edgeIndex, const Vec3& size,
                                                   double faceADist, double faceBDist);

// The nine facet planes of a quarter-ellipse cut with those two radii (inside the
// true arc); empty for a bad index or a depth not above 0.
std::vector<HalfSpacePlane> roundEdgeCutPlanes(int edgeIndex, const Vec3& size, double faceADist,
                                               double faceBDist);

// Depths are edited in steps of this (metres).
inline constexpr double EDGE_CUT_STEP = 0.0005;

// The planes of a lumber or board: its six faces, then in the order of the cuts
// one plane per "cut"/"chamfer45" and nine per "round"/"roundEllipse". Cuts always
// sit on the plain box, even where cut angles tilt its faces.
std::vector<HalfSpacePlane> buildBoxCutPlanes(const Vec3& size,
                                              const std::vector<EdgeCut>& edgeCuts,
                                              const CutAngles& cutAngles);

// Scales every depth of every cut (rounded to EDGE_CUT_STEP) so that no two cuts
// reaching into one face from its opposite edges overlap.
void fitEdgeCutDistances(std::vector<EdgeCut>& edgeCuts, const Vec3& size);

// All six faces and "other" take the texture, whose grain runs along z.
TextureGroups beamTextureGroups(ObjectType type);

// The cut box of a lumber or board record at that size, creased at 30 degrees,
// with one material group per box face. The type is not checked.
MeshData buildBeamGeometry(const ObjectRecord& record, const Vec3& size);
// One material per face group ("xPlus" .. "zMinus").
std::vector<SceneMaterial> buildFaceMaterials(const ObjectRecord& record, const Vec3& size);
// The finished mesh of a lumber or board record.
SceneObject createBeamMesh(const ObjectRecord& record);

}  // namespace tevro
