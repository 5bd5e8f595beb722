// The arithmetic of the edge-cut editor, without a scene: the limits a cut's two
// distances meet from the opposite edges, the bevel's tie between them, the
// 0.5 mm grid, mode switches and the modes several edges cannot share, the
// angle field's text and the pointer travel of a cone drag.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/ObjectRecord.h"
#include "core/records/ValueRecords.h"

namespace tevro::manipulators {

inline constexpr double EDGE_CUT_STEP_M = 0.0005;
inline constexpr double EDGE_CUT_EPS = 1e-9;
inline constexpr double CHAMFER_MIN_DEG = 1;
inline constexpr double CHAMFER_MAX_DEG = 89;
inline constexpr double DEFAULT_CHAMFER_DEG = 45;

inline constexpr std::string_view EDGE_MODE_CUT = "cut";
inline constexpr std::string_view EDGE_MODE_CHAMFER = "chamfer45";
inline constexpr std::string_view EDGE_MODE_ROUND = "round";
inline constexpr std::string_view EDGE_MODE_ROUND_ELLIPSE = "roundEllipse";

// 'A' or 'B': the cone, and with it the face whose depth it sets.
using EdgeCone = char;

// What the editor shows and applies.
struct EdgeCutValues {
    std::string mode{EDGE_MODE_CHAMFER};
    double distA = 0;
    double distB = 0;
    double angleDeg = DEFAULT_CHAMFER_DEG;
    friend bool operator==(const EdgeCutValues&, const EdgeCutValues&) = default;
};

// Each distance's limit; none when no edge is selected.
struct EdgeCutLimits {
    std::optional<double> a;
    std::optional<double> b;
};

double roundToCutStep(double metres);
// clamp(atan2(b, max(a, eps)), 1, 89) in degrees.
double chamferAngleOf(double distA, double distB);

// The edge of the same axis across the cone's face: A flips the first sign, B the second.
int oppositeEdgeAcross(int edgeIndex, EdgeCone cone);
// The part's size across the cone's face, less the same-face depth of a stored cut
// on the opposite edge; with several selected edges the whole size.
std::optional<double> edgeCutLimit(int edgeIndex, EdgeCone cone, const Vec3& size,
                                   const std::vector<EdgeCut>& stored,
                                   std::size_t selectedEdgeCount);
EdgeCutLimits edgeCutLimits(int edgeIndex, const Vec3& size, const std::vector<EdgeCut>& stored,
                            std::size_t selectedEdgeCount);

// B = A x tan(angle) kept within both limits, on the 0.5 mm grid; the current
// distances stay for an angle whose tangent is not positive.
EdgeCutValues solveChamferPair(const EdgeCutValues& current, double value, EdgeCone cone,
                               const EdgeCutLimits& limits);
// One cone's distance set by a drag, wheel or typed value; none for a value that
// is negative or not finite.
std::optional<EdgeCutValues> commitEdgeCutDistance(const EdgeCutValues& current, EdgeCone cone,
                                                   double metres, const EdgeCutLimits& limits);
// A typed chamfer angle; none outside the bevel or for a value that is not finite.
std::optional<EdgeCutValues> commitChamferAngle(const EdgeCutValues& current, double degrees,
                                                const EdgeCutLimits& limits);
// A dragged distance: the start plus the travel, between 0 and the cone's limit,
// on the grid.
double draggedCutDistance(double start, double travel, EdgeCone cone, const EdgeCutLimits& limits);
// A wheel run of notches of 0.5 mm, never below 0.
double wheelCutDistance(double current, int steps);

// A typed text of a field (0 A, 1 B, 2 the angle): lengths with the field's value
// as the base of a leading operator; none for a text that changes nothing.
std::optional<EdgeCutValues> commitTypedEdgeValue(const EdgeCutValues& current, int field,
                                                  std::string_view text,
                                                  const EdgeCutLimits& limits);
// A press on a mode button.
EdgeCutValues switchEdgeCutMode(const EdgeCutValues& current, std::string_view mode,
                                const EdgeCutLimits& limits);

// "cut" and "roundEllipse" need one edge; the count includes remote edges.
bool isEdgeModeDisabled(std::string_view mode, std::size_t edgeCount);
// A disabled mode falls back to the bevel; none when the mode stays.
std::optional<EdgeCutValues> fallbackEdgeCutMode(const EdgeCutValues& current,
                                                 std::size_t edgeCount,
                                                 const EdgeCutLimits& limits);

// The values a stored cut opens with; without one a fresh 45-degree bevel.
EdgeCutValues valuesFromStoredCut(const EdgeCut* cut, double currentAngleDeg);

// The angle field: degrees with one decimal, or the dash for the round modes.
std::string edgeAngleFieldText(const EdgeCutValues& values);
bool isEdgeAngleEditable(std::string_view mode);

// One EdgeCut per edge with the same values, fitted to the part's size.
std::vector<EdgeCut> fittedEdgeCuts(const std::vector<int>& edges, const EdgeCutValues& values,
                                    const Vec3& size);

// The end rings of round parts: A up to the diameter in "cut" and the radius
// otherwise, B up to what the other end's cut leaves of the length; "round"
// shares the smaller of the two.
EdgeCutLimits roundEdgeLimits(std::string_view mode, double radius, double length,
                              double otherEndDepthB);
// A mode click on a ring; the bevel starts again at 45 degrees.
EdgeCutValues switchRoundEdgeMode(const EdgeCutValues& current, std::string_view mode,
                                  double radius, double length, double otherEndDepthB);

// The pointer's travel in pixels along a handle's screen direction (dx, dy in
// pixels, y down); a handle seen end-on gives no travel.
double pointerTravelAlong(double dx, double dy, double moveX, double moveY);
// Metres per pixel at a point of the view, from the view's own height in pixels.
double perspectiveMetresPerPixel(double cameraDistance, double fovDegrees, double viewHeight);
double orthographicMetresPerPixel(double top, double bottom, double zoom, double viewHeight);

}  // namespace tevro::manipulators
