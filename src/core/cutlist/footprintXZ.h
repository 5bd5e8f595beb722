// Outlines of cut-list parts seen from above, as convex polygons of {x, z}
// points in the plane of their stock, and how far one can slide along the
// stock's length before it meets another. The one-dimensional packers nest
// parts with angled ends by these outlines instead of by their bounding boxes.
#pragma once

#include "core/cutlist/Affine3.h"
#include "core/geometry/SceneObject.h"

#include <optional>
#include <vector>

namespace tevro {

struct PointXZ {
    double x = 0;
    double z = 0;
    friend bool operator==(const PointXZ&, const PointXZ&) = default;
};

using Footprint = std::vector<PointXZ>;

// Tolerance of the footprint geometry, metres.
inline constexpr double FOOTPRINT_TOLERANCE = 0.000001;

struct FootprintBounds {
    double minX = 0;
    double maxX = 0;
    double minZ = 0;
    double maxZ = 0;
};

// Convex hull by the monotone chain; duplicates, collinear points and points
// that are not finite are dropped.
Footprint convexHullXZ(Footprint points);

// The outline of a mesh seen from above: every vertex of its own geometry (not
// of its children), carried by its world transform, or into the frame of
// another object when that object's world transform is given, dropped onto x
// and z and reduced to the hull. Empty without positions or when the frame
// flattens space.
Footprint footprintXZ(const SceneObject& mesh, const Affine3& meshWorld,
                      const std::optional<Affine3>& frameWorld = std::nullopt);
// A mesh at the root of its scene: its own pose is its world transform.
Footprint footprintXZ(const SceneObject& mesh);

// All 0 for an empty footprint.
FootprintBounds footprintBounds(const Footprint& points);

Footprint translatedFootprint(const Footprint& points, double dx, double dz);

// How far b, lying at higher z than a, can slide towards lower z before it
// touches a; infinity when they never meet across x, 0 for degenerate hulls.
double dropDistanceZ(const Footprint& a, const Footprint& b);

// The z offset at which b comes to rest against a when lowered from beyond it.
double contactOffsetZ(const Footprint& a, const Footprint& b);

// The lowest offset (at least 0) at which b clears every placed footprint.
double clearOffsetZ(const std::vector<Footprint>& placed, const Footprint& b);

// The lowest z offset of b, lowered from beyond a, at which a saw cut of the
// kerf's width can pass between them: square to the edges that face each other
// (an angled cut gets k / cos θ along the length, a square end exactly k), and
// along or across the stock where corners meet. Outlines lying side by side
// across the stock no nearer than the kerf less the tolerance never meet; they
// give -infinity.
double kerfOffsetZ(const Footprint& a, const Footprint& b, double kerf, double tolerance);

// The offset at which b keeps the kerf from every placed footprint; offsets
// within the tolerance snap to 0, the start of the stock.
double kerfClearOffsetZ(const std::vector<Footprint>& placed, const Footprint& b, double kerf,
                        double tolerance);

}  // namespace tevro
