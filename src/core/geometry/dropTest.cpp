// The drop test: floor cases first, then solids and boxes against the parts below.
// The solids are tested for overlap triangle by triangle, never by a boolean
// (except where faces only touch).
#include "core/geometry/dropTest.h"

#include "core/geometry/orientedBox.h"
#include "core/geometry/solidBooleans.h"
#include "core/geometry/transformGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tevro {

MeshData worldGeometry(const SceneObject& mesh) {
    // Works on a copy, so the scene object keeps its local geometry while position, rotation and
    // scale are baked into the result.
    MeshData world = mesh.geometry;
    transformGeometry(world, mesh.position, mesh.quaternion, mesh.scale);
    return world;
}

namespace {

OrientedBox loweredBy(OrientedBox box, double distance) {
    box.center.y -= distance;
    return box;
}

bool overlapsAny(const OrientedBox& box, const std::vector<OrientedBox>& others) {
    return std::any_of(others.begin(), others.end(),
                       [&](const OrientedBox& o) { return obbOverlaps(box, o); });
}

// How far one box may fall among the obstacles' boxes.
double boxAllowance(const OrientedBox& box, const std::vector<OrientedBox>& obstacles,
                    double limit) {
    if (overlapsAny(box, obstacles)) {
        return 0;
    }
    // Drop 0 was tested above, so the scan starts one step down. Multiplying the step number
    // avoids the rounding drift of a running sum.
    for (long step = 1; step * DROP_COARSE_STEP <= limit; ++step) {
        const double coarse = step * DROP_COARSE_STEP;
        if (!overlapsAny(loweredBy(box, coarse), obstacles)) {
            continue;
        }
        // The previous coarse position was free, so the contact is searched from there in ten fine
        // steps. The result is the first fine position that overlaps, not the last free one.
        const double freeAt = (step - 1) * DROP_COARSE_STEP;
        for (int fine = 1; fine <= 10; ++fine) {
            const double d = freeAt + fine * DROP_FINE_STEP;
            if (overlapsAny(loweredBy(box, d), obstacles)) {
                return d;
            }
        }
        // None of the fine positions overlapped, but this coarse one is known to.
        return coarse;
    }
    return limit;
}

std::vector<OrientedBox> boxesOf(const std::vector<const SceneObject*>& meshes) {
    std::vector<OrientedBox> boxes;
    boxes.reserve(meshes.size());
    for (const SceneObject* mesh : meshes) {
        boxes.push_back(meshToObb(*mesh));
    }
    return boxes;
}

// The solids of the meshes that convert; meshes that do not are reported and
// left to the box test.
std::vector<Solid> solidsOf(const std::vector<MeshData>& geometries, const char* warning,
                            std::vector<std::string>* warnings) {
    std::vector<Solid> solids;
    for (const MeshData& geometry : geometries) {
        try {
            // A failed conversion adds nothing, so the result can be shorter than the input and
            // its indices need not match the meshes.
            solids.push_back(threeGeometryToManifold(geometry));
        } catch (const SolidError&) {
            if (warnings) {
                warnings->push_back(warning);
            }
        }
    }
    return solids;
}

std::vector<const Solid*> pointersTo(const std::vector<Solid>& solids) {
    std::vector<const Solid*> out;
    for (const Solid& solid : solids) {
        // The pointers refer to the vector's elements, so the vector must outlive them and not
        // grow meanwhile.
        out.push_back(&solid);
    }
    return out;
}

// The largest drop found free by bisection, the sources lowered by the drop.
double solidDrop(const SolidOverlapTest& test, double lowest) {
    const auto overlapAt = [&](double d) { return test.overlapsAt({0, -d, 0}); };
    // The full drop to the floor is tried first; if it is free, no search is needed.
    if (!overlapAt(lowest)) {
        return lowest;
    }
    double lo = 0;
    double hi = lowest;
    for (int step = 0; hi - lo > DROP_BISECTION_WIDTH && step < DROP_MAX_BISECTION_STEPS; ++step) {
        // Halving keeps hi at an overlapping drop and moves lo only to free ones. With lowest =
        // 0.8, a free 0.4 and an overlap at 0.6 leave the range 0.4 to 0.6. If no middle is free,
        // lo stays 0.
        const double mid = (lo + hi) / 2;
        // lo only rises and hi only falls, so this range holds mid and all later test positions.
        test.expectDropsBetween(lo, hi);
        if (overlapAt(mid)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

// Whether the solid drop lies past the box drop and its band, known without the
// bisection: no surface can touch another before the free-fall bound, and the
// bisection ends within its width of the first touch or at the floor.
bool boxDropDecides(const SolidOverlapTest& test, double boxDrop, double lowest) {
    // The bisection may stop up to its width before the first contact, hence the subtraction, and
    // it cannot pass the floor.
    const double solidAtLeast = std::min(test.freeFallBound() - DROP_BISECTION_WIDTH, lowest);
    // Solids that overlap before any movement could drive the bisection toward 0, so they rule out
    // the shortcut. Otherwise the solid drop is past the band and dropDistance would pick the box
    // drop anyway.
    return solidAtLeast > boxDrop + DROP_ACCEPT_BAND && !test.overlapsAt({0, 0, 0});
}

}  // namespace

double boxStepDrop(const std::vector<const SceneObject*>& sources,
                   const std::vector<const SceneObject*>& obstacles, double limit) {
    const std::vector<OrientedBox> obstacleBoxes = boxesOf(obstacles);
    double allowed = limit;
    for (const OrientedBox& box : boxesOf(sources)) {
        // The sources fall together, so the one with the least room limits them all.
        allowed = std::min(allowed, boxAllowance(box, obstacleBoxes, limit));
    }
    return std::max(allowed, 0.0);
}

double dropDistance(const std::vector<const SceneObject*>& sources,
                    const std::vector<const SceneObject*>& others,
                    std::vector<std::string>* warnings) {
    if (sources.empty()) {
        return 0;
    }
    const std::vector<OrientedBox> sourceBoxes = boxesOf(sources);
    std::vector<const SceneObject*> obstacles;
    for (const SceneObject* other : others) {
        // A part whose box already overlaps a source is no obstacle; counted as one, it would hold
        // the box drop at 0.
        if (!overlapsAny(meshToObb(*other), sourceBoxes)) {
            obstacles.push_back(other);
        }
    }

    std::vector<MeshData> sourceGeometries;
    // Infinity remains when the sources have no vertices, and the check below then returns 0.
    double lowest = std::numeric_limits<double>::infinity();
    for (const SceneObject* source : sources) {
        sourceGeometries.push_back(worldGeometry(*source));
        const MeshData& g = sourceGeometries.back();
        for (std::size_t v = 0; v < g.vertexCount(); ++v) {
            lowest = std::min(lowest, static_cast<double>(g.positions[v * 3 + 1]));
        }
    }
    if (!std::isfinite(lowest)) {
        return 0;
    }
    // The floor is y = 0. A lowest point at -0.02, if beyond the tolerance, returns -0.02, and
    // lowering by a negative distance lifts the sources onto the floor. Past these floor checks
    // lowest is positive, which the clamps below need for a valid range.
    if (lowest < -DROP_FLOOR_TOLERANCE) {
        return lowest;
    }
    if (lowest <= DROP_FLOOR_TOLERANCE) {
        return 0;
    }
    if (obstacles.empty()) {
        return lowest;
    }

    std::vector<MeshData> obstacleGeometries;
    for (const SceneObject* obstacle : obstacles) {
        obstacleGeometries.push_back(worldGeometry(*obstacle));
    }
    const std::vector<Solid> a =
        solidsOf(sourceGeometries,
                 "dropDistance: src manifold convert failed, AABB-only for this mesh", warnings);
    const std::vector<Solid> b =
        solidsOf(obstacleGeometries,
                 "dropDistance: dst manifold convert failed, AABB-only for this mesh", warnings);

    const double boxDrop = boxStepDrop(sources, obstacles, lowest);
    // When either side has no solid, this stays at the floor distance and the box drop decides
    // alone.
    double solid = lowest;
    if (!a.empty() && !b.empty()) {
        const SolidOverlapTest test(pointersTo(a), pointersTo(b), DROP_EMPTY_OVERLAP_VOLUME);
        if (boxDropDecides(test, boxDrop, lowest)) {
            return std::clamp(boxDrop, 0.0, lowest);
        }
        solid = solidDrop(test, lowest);
    }
    // A box has empty corners and can stop early, so a solid drop slightly further wins, but one
    // beyond the band does not. For a box drop of 0.30, a solid drop of 0.25 gives 0.25; 0.50
    // gives 0.50 only if the band spans 0.20, else 0.30.
    const double result =
        solid > boxDrop && solid - boxDrop <= DROP_ACCEPT_BAND ? solid : std::min(solid, boxDrop);
    return std::clamp(result, 0.0, lowest);
}

namespace {

// The distance along the ray straight down from `point` to where it enters the
// box, or leaves it when the point is inside; nothing when it misses.
std::optional<double> downwardHit(const Vec3& point, const OrientedBox& box) {
    const Vec3 rel = point - box.center;
    double enter = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        // Each axis limits the ray to the stretch between two parallel faces, and the box is hit
        // where all three stretches overlap. The axes must be unit vectors for the results to be
        // distances.
        const double origin = dot(rel, box.axes[i]);
        const double direction = -box.axes[i].y;
        const double h = box.halfSize[i];
        // The ray runs parallel to these two faces: outside them it can never hit, between them
        // they set no limit. This also avoids dividing by nearly zero.
        if (std::fabs(direction) < 1e-12) {
            if (origin < -h || origin > h) {
                return std::nullopt;
            }
            continue;
        }
        double t0 = (-h - origin) / direction;
        double t1 = (h - origin) / direction;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    // A negative exit means the box lies wholly above the point.
    if (exit < enter || exit < 0) {
        return std::nullopt;
    }
    // From y = 1.0 over an upright box centred at 0.4 with half height 0.1, enter is 0.5 and exit
    // 0.7, so the hit is at 0.5. A point inside has a negative enter and gets the way out through
    // the bottom.
    return enter >= 0 ? enter : exit;
}

}  // namespace

double clampDropByRaycast(const std::vector<Vec3>& points,
                          const std::vector<const SceneObject*>& others, double distance) {
    // A negative distance lifts the parts, so nothing below can limit it.
    if (distance < 0) {
        return distance;
    }
    if (points.empty() || others.empty()) {
        return std::max(0.0, distance);
    }
    const std::vector<OrientedBox> boxes = boxesOf(others);
    double allowed = distance;
    for (const Vec3& point : points) {
        for (const OrientedBox& box : boxes) {
            if (const auto hit = downwardHit(point, box)) {
                // The shortest hit over all points and boxes wins, and the given distance is never
                // exceeded. The test uses boxes, not the parts' exact shapes.
                allowed = std::min(allowed, *hit);
            }
        }
    }
    return std::max(0.0, allowed);
}

}  // namespace tevro
