// The arithmetic of the slant-cut editor, without a scene: the frame of each end,
// the point a cut recedes towards, where the cones and guide lines stand, the
// angle limit and its 0.1-degree grid, the angle a cone drag gives and the wheel.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/records/ObjectRecord.h"
#include "core/records/ValueRecords.h"

namespace tevro::manipulators {

inline constexpr double SLANT_ANGLE_STEP_DEG = 0.1;
inline constexpr double SLANT_WHEEL_STEP_DEG = 1;
inline constexpr double SLANT_SNAP_DEG = 15;
inline constexpr double SLANT_SNAP_WITHIN_DEG = 2.5;

inline constexpr std::string_view SLANT_AXIS_Y = "y";
inline constexpr std::string_view SLANT_AXIS_XZ = "xz";

// "circle" for tubes, "rect" for steel profiles, "sheet" for wave boards and wire mesh.
bool isSheetSection(std::string_view crossSection);

// An end's own frame: lateral across the end, height along y, along the end's axis.
Vec3 faceToLocal(int end, double lateral, double height, double along);
double outEdge(int end, const Vec3& size);
int inwardSign(int end);
double halfLateral(int end, const Vec3& size);

// The point of the end that recedes most for a cut of that axis and sign (0 counts as +1).
struct SlantProbe {
    double lateral = 0;
    double height = 0;
    double extent() const;  // |lateral| + |height|
};
SlantProbe recedingProbe(int end, std::string_view axis, double sign, const Vec3& size);

// The selected end's cut from its two angles, at most one of which is not 0.
std::optional<SlantCut> currentCutForEnd(int end, double angleY, double angleXZ);

// The angle limited by the opposite end's cut and rounded to 0.1 degree, keeping its sign.
double limitSlantAngle(const Vec3& size, int end, std::string_view axis, double angleDeg,
                       const std::vector<SlantCut>& storedCuts);

// A cone drag: the ray in the part's own frame against the axis's working plane;
// none when the ray runs along the plane or meets it behind its origin.
// `current` is the axis's angle now; the cone's side breaks the tie at 0.
std::optional<double> slantDragAngle(const Vec3& rayOrigin, const Vec3& rayDirection, int end,
                                     std::string_view axis, const Vec3& size, double current,
                                     int coneSide, bool shiftHeld);

// The angle after wheel steps: the magnitude grows by a degree a step and stops at 0.
double slantWheelAngle(double current, int steps, int hoveredSide);

// Where a cone stands and which way its tip points (into the part), in the part's frame.
struct SlantConePlace {
    std::string_view axis;  // SLANT_AXIS_Y for cone A, SLANT_AXIS_XZ for cone B
    int side = 1;
    bool shown = true;
    Vec3 position;
    Vec3 up;
};
struct SlantGuide {
    std::string_view axis;
    bool shown = true;
    Vec3 from, to;
};
struct SlantHandles {
    std::vector<SlantConePlace> cones;
    std::vector<SlantGuide> guides;
    Vec3 panelAnchor;
};
SlantHandles placeSlantHandles(int end, const Vec3& size, bool sheet, double angleY,
                               double angleXZ, double offset);

}  // namespace tevro::manipulators
