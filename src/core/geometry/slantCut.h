// Slanted ends of tubes, steel profiles and sheets: the cut planes, the clamping
// of stored angles to what the part allows, the prism deformation, the plan
// outline of sheets and the caps, bands and edges that editors draw.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/records/ObjectRecord.h"
#include "core/records/vectorMath.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tevro {

inline constexpr double SLANT_MAX_ANGLE_DEG = 89;
// Kept off the exact limit so the end plane never touches the opposite one.
inline constexpr double SLANT_ANGLE_MARGIN_DEG = 0.01;
inline constexpr int SLANT_CAP_SEGMENTS = 64;

// z = m x + b in plan; a front line bounds z from above, a back line from below.
struct SlantPlanLine {
    double m = 0;
    double b = 0;
    bool front = true;
};

struct PlanPoint {
    double x = 0;
    double z = 0;
    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

struct SlantZRange {
    double zFront = 0;
    double zBack = 0;
};

// The z of an end-0 or end-1 cut plane at the cross-section point (x, y).
double slantCutOffsetAt(double x, double y, const Vec3& size, const SlantCut& cut);
// The x of an end-2 or end-3 cut line of a sheet at z (always turned about y).
double sheetEndOffsetAt(double z, const Vec3& size, const SlantCut& cut);

// 0 and 1, 2 and 3; -1 for any other end.
int oppositeSlantEnd(int end);
bool isSheetEnd(int end);
const SlantCut* findSlantCut(const std::vector<SlantCut>& cuts, int end);

// Degrees in 0..89: the steepest angle whose plane stays short of the opposite end's.
double maxSlantAngle(const Vec3& size, std::string_view axis, int sign, const SlantCut* oppositeCut,
                     int end);

// The stored cuts in order without zero (or non-finite) angles, each limited to
// its maximum; a cut that may not slant at all is dropped.
std::vector<SlantCut> clampSlantCuts(const std::vector<SlantCut>& cuts, const Vec3& size);

// Moves the end vertices of a prism built along z onto the first end-0 and end-1
// cut planes; vertices at z = 0 stay.
void applySlantCutsToGeometry(MeshData& geometry, const Vec3& size,
                              const std::vector<SlantCut>& clampedCuts, bool recomputeNormals);

// Sheets: the plan lines of the "y" cuts, the z range at x, where the boundary
// bends, and the outline (empty when the cuts clip everything away).
std::vector<SlantPlanLine> slantPlanLines(const Vec3& size,
                                          const std::vector<SlantCut>& clampedCuts);
SlantZRange slantZRangeAt(double x, const Vec3& size, const std::vector<SlantCut>& clampedCuts);
std::vector<double> slantPlanBreakpoints(const Vec3& size,
                                         const std::vector<SlantCut>& clampedCuts);
std::vector<PlanPoint> slantPlanOutline(const Vec3& size, const std::vector<SlantCut>& clampedCuts);

// The end face of a "circle" or "rect" cross-section on the cut plane (or flat
// at the plain end without a cut).
MeshData buildSlantEndCapGeometry(const Vec3& size, std::string_view crossSection,
                                  const SlantCut* cut, int end);

// <= 0 inside the part at that end, > 0 beyond it.
std::function<double(const PlanPoint&)> slantEndInsideFunction(
    const Vec3& size, const std::vector<SlantCut>& clampedCuts, int end);

double slantEndBandWidth(const Vec3& size, int end);
// The strip of the outline within `width` of the end, flat at y = 0, facing +y.
MeshData buildSlantEndBandGeometry(const Vec3& size, const std::vector<SlantCut>& clampedCuts,
                                   int end, std::optional<double> width = std::nullopt);
// The outline's edge along the end, from its low to its high end (x for ends 0
// and 1, z for 2 and 3).
std::optional<std::pair<PlanPoint, PlanPoint>> slantEndEdgeSegment(
    const Vec3& size, const std::vector<SlantCut>& clampedCuts, int end);

// Legacy corner angles as slant cuts: the end mitres (else bevels), and with
// withSides the side mitres of sheets.
std::vector<SlantCut> slantCutsFromCutAngles(const std::vector<double>& cutAngles,
                                             bool withSides = false);

}  // namespace tevro
