// Corrugated sheets: the wave profile of each kind (sine or trapezoidal), the
// profile cut by the sheet's slanted ends, and the sheet surface along z.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"
#include "core/records/vectorMath.h"

#include <string_view>
#include <vector>

namespace tevro {

enum class WaveShape { sine, trapezoidal };

struct WaveProfileParams {
    double pitch = 0;         // metres from crest to crest
    double depth = 0;         // metres from trough to crest
    int samplesPerPitch = 0;  // sine only
    WaveShape shape = WaveShape::sine;
};

struct WaveProfilePoint {
    double x = 0;
    double y = 0;
    double zFront = 0;
    double zBack = 0;
};

// The kind's pitch, depth and shape; an unknown kind is drawn as "sineSmall".
WaveProfileParams waveProfileParams(std::string_view subType);

// The profile across the width, from -width/2 to +width/2 (z still 0). The sine
// starts at mid height rising; the trapezoid starts on a crest.
std::vector<WaveProfilePoint> buildWaveProfile(double width, const WaveProfileParams& params);

// The profile over the length with the slanted ends applied: points where the
// end lines bend, every point's z range, points cut away dropped. Fewer than
// two points left: the uncut profile over the full length.
std::vector<WaveProfilePoint> cutWaveProfile(std::vector<WaveProfilePoint> profile,
                                             const Vec3& size,
                                             const std::vector<SlantCut>& clampedCuts);

// The sheet between the back and front ends of the points: smooth normals
// turned up; the trapezoid non-indexed with flat normals. Empty below two points.
MeshData buildWaveSheetGeometry(const std::vector<WaveProfilePoint>& points, double width,
                                WaveShape shape);

// The profile polylines along the back and the front end, as line segments.
MeshData buildWaveProfileEdges(const std::vector<WaveProfilePoint>& points);

// The sheet and its profile edge lines under the invisible box of the record's
// size, placed and tagged. Throws std::invalid_argument beginning
// "createWaveBoardMesh: " for a record of another type.
SceneObject createWaveBoardMesh(const ObjectRecord& record);

}  // namespace tevro
