// How far a selection may fall before it rests on the floor or on the parts
// below it: an exact solid test refined by bisection, checked against a coarse
// box test that catches thin parts the solids fall through.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/records/vectorMath.h"

#include <string>
#include <vector>

namespace tevro {

inline constexpr double DROP_FLOOR_TOLERANCE = 1e-4;
inline constexpr double DROP_BISECTION_WIDTH = 1e-6;
inline constexpr int DROP_MAX_BISECTION_STEPS = 40;
inline constexpr double DROP_EMPTY_OVERLAP_VOLUME = 1e-9;
inline constexpr double DROP_COARSE_STEP = 0.001;
inline constexpr double DROP_FINE_STEP = 0.0001;
inline constexpr double DROP_ACCEPT_BAND = 1.5 * DROP_FINE_STEP;

// The distance in metres the sources may move down (negative: they sink into
// the floor and must rise). Obstacles already overlapping a source's box at the
// start never block. A mesh that cannot become a solid is tested by its box
// only, with a line in `warnings` when given.
double dropDistance(const std::vector<const SceneObject*>& sources,
                    const std::vector<const SceneObject*>& others,
                    std::vector<std::string>* warnings = nullptr);

// The box stepping part of the drop test on its own, up to `limit`.
double boxStepDrop(const std::vector<const SceneObject*>& sources,
                   const std::vector<const SceneObject*>& obstacles, double limit);

// For parts measured from points (dimensions, comments, screws, pictures): the
// distance shortened so that no point falls into another mesh's box.
double clampDropByRaycast(const std::vector<Vec3>& points,
                          const std::vector<const SceneObject*>& others, double distance);

// A copy of the mesh's own geometry placed by its pose.
MeshData worldGeometry(const SceneObject& mesh);

}  // namespace tevro
