// Where dimensions go: the two dimensions drawn along a face's edges, the
// orientation of a dimension from its two end points, and the small pieces of
// ordinate chains (one origin, every further point measured along one axis).
#pragma once

#include "core/records/ValueRecords.h"

#include <array>
#include <optional>
#include <string_view>

namespace tevro {

// A face by its mesh group key ("xPlus" .. "zMinus"): its normal and the two
// in-face axes the face dimensions measure. Axes are 0 x, 1 y, 2 z; the size
// key of an axis is its letter.
struct FaceDimensionAxes {
    std::string_view face;
    int normalAxis;
    int normalSign;
    int dim1Axis;
    int dim2Axis;
};

inline constexpr std::array<FaceDimensionAxes, 6> FACE_DIMENSION_AXES{{
    {"yPlus", 1, +1, 0, 2},
    {"yMinus", 1, -1, 0, 2},
    {"xPlus", 0, +1, 1, 2},
    {"xMinus", 0, -1, 1, 2},
    {"zPlus", 2, +1, 1, 0},
    {"zMinus", 2, -1, 1, 0},
}};

// Which side of the face each dimension sits on, and whether it runs reversed.
struct DimensionFacePattern {
    std::string_view name;
    int dim1Side;
    int dim2Side;
    bool dim1Reverse;
    bool dim2Reverse;
};

inline constexpr std::array<DimensionFacePattern, 4> DIMENSION_FACE_PATTERNS{{
    {"default", +1, +1, true, false},
    {"pattern2", +1, -1, true, true},
    {"pattern3", -1, -1, false, true},
    {"pattern4", -1, +1, false, false},
}};

// The row of the name; an unknown name is "default".
const DimensionFacePattern& dimensionFacePattern(std::string_view name);
// "default" -> "pattern2" -> "pattern3" -> "pattern4" -> "default".
std::string_view nextDimensionFacePattern(std::string_view name);

struct DimensionEnds {
    Vec3 start;  // world
    Vec3 end;
    Quat quaternion;  // local +z along the segment, local +x toward the extension lines
};

struct DimensionPair {
    DimensionEnds dim1;
    DimensionEnds dim2;
};

struct BoxPose {
    Vec3 position;
    Quat quaternion;
    Vec3 size;
};

// The two dimensions along the face's edges; an unknown face is "yPlus".
DimensionPair computeFaceDimensionPair(const BoxPose& pose, std::string_view face,
                                       std::string_view pattern);

// Level segments lie flat with their extension lines horizontal; others stand
// in their vertical plane. A segment without x and y extent is the identity.
Quat quaternionForDimension(const Vec3& start, const Vec3& end);

// --- Ordinate chains ---

inline constexpr double ORDINATE_OFFSET = 0.075;
inline constexpr double ORDINATE_TEXT_GAP = 0.03;
inline constexpr std::array<Vec3, 3> WORLD_AXES{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

double ordinateAuxWidth(double offset);
// True when the quaternion's local +z points against end - start.
bool isDimensionReversed(const Quat& quaternion, const Vec3& start, const Vec3& end);
// 0 without a last distance or when the distances are at least gap apart;
// otherwise the other level than the last one, so close labels alternate.
int ordinateTextLevel(double distance, std::optional<double> lastDistance, int lastLevel,
                      double gap);
std::array<Vec3, 3> quaternionAxes(const Quat& quaternion);
// The axis most nearly parallel to to - from, pointing the same way.
std::optional<Vec3> nearestAxisDirection(const Vec3& from, const Vec3& to,
                                         const std::array<Vec3, 3>& axes);

struct AxisProjection {
    double distance = 0;
    Vec3 point;
};
AxisProjection projectOnAxis(const Vec3& origin, const Vec3& axis, const Vec3& point);

Vec3 perpendicularOffsetDirection(const Vec3& axis, const Vec3& from, const Vec3& to);

struct OrdinateSegment {
    Vec3 start;
    Vec3 end;
    double distance = 0;
};
// From the origin to the point's projection on the axis; none when that is
// shorter than a tenth of a millimetre.
std::optional<OrdinateSegment> ordinateSegment(const Vec3& origin, const Vec3& axis,
                                               const Vec3& point);

}  // namespace tevro
