// Round parts turned about their z axis (cylinders and round boards): the number
// of segments around, the profile of a bar with its two end rings cut, the lathe
// that revolves it, the limits the end-ring editor keeps, and the finished mesh.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tevro {

enum class RoundFace { side = 0, top = 1, bottom = 2 };  // also the material group

// One point of a revolved profile, metres; profiles run from the top centre
// down the side to the bottom centre.
struct RoundProfilePoint {
    double r = 0;
    double z = 0;
    RoundFace face = RoundFace::side;
    friend bool operator==(const RoundProfilePoint&, const RoundProfilePoint&) = default;
};

inline constexpr int ROUND_MIN_SEGMENTS = 32;
inline constexpr int ROUND_MAX_SEGMENTS = 96;
// Largest gap between a chord and the true circle.
inline constexpr double ROUND_SAGITTA = 0.00015;
// Profile steps of a rounded end ring.
inline constexpr int ROUND_EDGE_STEPS = 8;

// Segments around a circle of that radius: the chord stays within ROUND_SAGITTA,
// a multiple of 4 in 32..96; 32 for a radius not above 0.
int cylinderSegmentCount(double radius);

// The points of one end cut, from the side (radius, zStart) to the end face
// (radius - radialDepth, zEnd): two for "cut" and "chamfer45", steps + 1 on a
// quarter ellipse otherwise. A radial depth beyond the radius reaches the axis.
std::vector<RoundProfilePoint> roundEdgeArcPoints(std::string_view mode, double radius,
                                                  double radialDepth, double axialDepth,
                                                  double zEnd, double zStart, int steps);

// The profile revolved into a closed solid: rings of segments + 1 vertices
// (the last repeats the first), side UVs around and along, cap UVs across the
// disc, groups side 0, top 1, bottom 2, non-indexed with creased normals.
// An empty mesh for fewer than three segments or a profile that is not finite.
MeshData buildLatheGeometry(const std::vector<RoundProfilePoint>& profile, int segments);

// A plain turned solid along z, one material over all of it: the radius at
// -length/2 to the one at +length/2 (0 makes a cone's tip).
MeshData buildTurnedGeometry(double bottomRadius, double topRadius, double length, int segments);

// The profile from the top centre to the bottom centre with the end cuts that
// count (both depths above 0). An end's axial depth is limited to what the other
// end leaves of the length, so the profile never folds back on itself.
std::vector<RoundProfilePoint> roundEdgeProfile(double radius, double length,
                                                const RoundEdgeCut* topCut,
                                                const RoundEdgeCut* bottomCut, int roundSteps);

// The lathe of the profile with the cuts of rings 0 (+z) and 1 (-z).
MeshData buildRoundEdgeCylinderGeometry(double radius, double length,
                                        const std::vector<RoundEdgeCut>& cuts, int segments);

// Side, top and bottom: a long part wears the texture on its side, a disc on its faces.
std::vector<SceneMaterial> buildCylinderMaterials(const ObjectRecord& record);

// The finished meshes; a record of another type throws std::invalid_argument
// whose text begins with the builder's name.
SceneObject createCylinderMesh(const ObjectRecord& record);
SceneObject createRoundBoardMesh(const ObjectRecord& record);

// The first cut of that ring, or null.
const RoundEdgeCut* findEdgeCut(const std::vector<RoundEdgeCut>& cuts, int edgeIndex);

// The smallest size the part may be resized to with these cuts (0.001 at least).
Vec3 minSizeForEdgeCuts(const std::vector<RoundEdgeCut>& cuts);

// The largest radial depth an end cut may have: the diameter for "cut", else the radius.
double edgeCutDepthFactor(std::string_view mode, double radius);

// What is left of the length after the other end took `used`; never below 0.
double remainingLength(double length, double used = 0);

// +1 for end 0 (+z), -1 for end 1 (-z).
std::optional<int> roundEndSign(int end);
std::optional<double> roundEndZ(int end, double length);

struct TubeMaterialParams {
    double roughness = 0.5;
    double metalness = 0.5;
};

TubeMaterialParams tubeMaterialParams(std::string_view subType);

}  // namespace tevro
