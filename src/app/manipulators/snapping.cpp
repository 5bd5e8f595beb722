/*
 * Finds snap matches in world space for moved objects, single points and resized objects, and
 * picks the vertex, edge or face under the pointer. The snap searches first drop meshes that are
 * out of reach, then compare snap points and let BestPairs keep the closest; the first kept pair
 * decides the correction. The pick tries vertices, then edges, then a ray cast on faces, and stops
 * at the first stage that finds something. Results are returned for the caller to apply; the
 * meshes are not changed, and no state is kept between calls.
 */
#include "app/manipulators/snapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "app/manipulators/pickOrdering.h"
#include "app/render/Bounds.h"
#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "app/render/Raycaster.h"
#include "core/geometry/orientedBox.h"
#include "core/model/BaseModel.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

// Indices into the vertex list in the order of BOX_SNAP_POINTS, one row for each resize direction
// 0 to 3. The highest index is 25, hence the demand for 26 vertices in resizeSnapSourcesOf.
// Reordering the box points means renumbering this table.
constexpr std::array<std::array<int, 9>, 4> RESIZE_FACE_SNAP_POINTS{{
    {0, 3, 4, 7, 11, 12, 14, 19, 24},
    {0, 1, 2, 3, 8, 12, 13, 16, 20},
    {4, 5, 6, 7, 10, 14, 15, 18, 21},
    {1, 2, 5, 6, 9, 13, 15, 17, 25},
}};

double squared(const Vec3& v) {
    return dot(v, v);
}

QVector3D toQt(const Vec3& v) {
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

Vec3 fromQt(const QVector3D& v) {
    return {v.x(), v.y(), v.z()};
}

// The reach grows with the camera distance, so that it stays about alike on screen, until the cap
// in metres takes over.
double moveRadius(double distance) {
    return std::min(distance * SNAP_RADIUS_PER_DISTANCE, SNAP_MAX_RADIUS_M);
}

// Keeps the nearest pairs with the tie rule: a pair nearer by more than the
// epsilon replaces them, one within it joins them.
template <class Pair>
struct BestPairs {
    // Holds the squared distance of the first pair kept. A pair that joins as a tie does not
    // change it, so a chain of slightly worse pairs cannot drift away from the best one. The
    // epsilon is therefore also in squared units.
    double best = std::numeric_limits<double>::infinity();
    std::vector<Pair> pairs;
    void offer(double d2, Pair pair) {
        if (d2 < best - SNAP_TIE_EPSILON) {
            // Since the list is emptied here and the new pair added below, the front pair is the
            // one that set best. The searches rely on that when they take their offset from it.
            pairs.clear();
            best = d2;
        }
        if (d2 <= best + SNAP_TIE_EPSILON) {
            pairs.push_back(std::move(pair));
        }
    }
};

}  // namespace

std::vector<Vec3> snapVerticesOfMesh(const SnapMesh& m) {
    if (!m.mesh) {
        return {};
    }
    if (m.model) {
        std::vector<Vec3> own = m.model->getSnapVertices(*m.mesh);
        // An empty answer from the model is not final; the points of the box are used instead.
        if (!own.empty()) {
            return own;
        }
    }
    if (!m.mesh->tags.objectSize) {
        return {};
    }
    std::vector<Vec3> out;
    out.reserve(BOX_SNAP_POINTS.size());
    for (const Vec3& p : BOX_SNAP_POINTS) {
        // The table's points are stretched by the object's size before the mesh's pose carries
        // them into the world, so a mesh without a size has none.
        out.push_back(meshLocalToWorld(*m.mesh, scaled(p, *m.mesh->tags.objectSize)));
    }
    return out;
}

std::vector<Vec3> resizeSnapSourcesOf(const SnapMesh& m, int direction) {
    if (direction < 0 || direction > 3 || !m.mesh) {
        return {};
    }
    if (m.model) {
        // Here an empty list is a final answer: the model says there is nothing to snap. Only a
        // missing value falls through to the table.
        if (auto own = m.model->getResizeSnapSources(*m.mesh, direction)) {
            return *own;
        }
    }
    const std::vector<Vec3> vertices = snapVerticesOfMesh(m);
    // Also protects the lookup below when a model supplies a shorter list of its own.
    if (vertices.size() < 26) {
        return {};
    }
    std::vector<Vec3> out;
    for (int i : RESIZE_FACE_SNAP_POINTS[std::size_t(direction)]) {
        out.push_back(vertices[std::size_t(i)]);
    }
    return out;
}

std::vector<SnapPoint> collectGridSnapPoints(const std::vector<const SnapMesh*>& moving,
                                             const GridSnapConfig& grid, double radius) {
    const double step = grid.pitchM / grid.subDiv;
    // A step that is zero, negative, infinite or NaN describes no grid, and the divisions below
    // could not use it.
    if (!std::isfinite(step) || step <= 0) {
        return {};
    }
    std::vector<SnapPoint> out;
    std::unordered_set<std::string> keys;
    for (const SnapMesh* m : moving) {
        for (const Vec3& v : snapVerticesOfMesh(*m)) {
            // The grid lies at y = 0, so a vertex farther above or below than the radius cannot
            // reach it.
            if (std::abs(v.y) > radius) {
                continue;
            }
            // Only the four corners of the cell around the vertex are offered. With a step of 0.5,
            // x = 1.2 gives 1.0 and 1.5.
            const double x0 = std::floor(v.x / step) * step;
            const double z0 = std::floor(v.z / step) * step;
            for (const double x : {x0, x0 + step}) {
                for (const double z : {z0, z0 + step}) {
                    char key[64];
                    // Neighbouring vertices share corners whose doubles may differ in the last
                    // bits. Four decimals make them one key, so a corner is added once.
                    std::snprintf(key, sizeof key, "%.4f,%.4f", x, z);
                    if (keys.insert(key).second) {
                        out.push_back({SnapPointType::Dst, GRID_SNAP_MESH_ID, -1, {x, 0, z}});
                    }
                }
            }
        }
    }
    return out;
}

std::optional<MoveSnapResult> computeMoveSnap(const std::vector<const SnapMesh*>& moving,
                                              const std::vector<SnapMesh>& all,
                                              double cameraDistance,
                                              const std::optional<GridSnapConfig>& grid) {
    // The number of moving meshes is limited because every point of theirs enters the pair search.
    if (moving.empty() || moving.size() > SNAP_MAX_MOVING_MESHES) {
        return std::nullopt;
    }
    const double r = moveRadius(cameraDistance);
    std::set<std::string> movingIds;
    std::vector<OrientedBox> movingBoxes;
    for (const SnapMesh* m : moving) {
        movingIds.insert(m->objectId);
        if (m->mesh) {
            // Only the moving boxes grow by the reach; a target needs to touch one of the grown
            // boxes to take part.
            movingBoxes.push_back(expandObb(meshToObb(*m->mesh), r));
        }
    }
    std::vector<const SnapMesh*> targets;
    for (const SnapMesh& m : all) {
        if (m.objectId.empty() || movingIds.count(m.objectId) || m.hidden()) {
            continue;
        }
        const OrientedBox box = meshToObb(*m.mesh);
        if (std::any_of(movingBoxes.begin(), movingBoxes.end(),
                        [&](const OrientedBox& b) { return obbOverlaps(b, box); })) {
            targets.push_back(&m);
        }
    }
    // With a grid the search goes on even when no other object is near.
    if (targets.empty() && !grid) {
        return std::nullopt;
    }
    std::vector<SnapPoint> points;
    const auto addVertices = [&points](const SnapMesh& m, SnapPointType type) {
        int index = 0;
        for (const Vec3& v : snapVerticesOfMesh(m)) {
            points.push_back({type, m.objectId, index++, v});
        }
    };
    for (const SnapMesh* m : moving) {
        addVertices(*m, SnapPointType::Src);
    }
    for (const SnapMesh* m : targets) {
        addVertices(*m, SnapPointType::Dst);
    }
    if (grid) {
        const std::vector<SnapPoint> gridPoints = collectGridSnapPoints(moving, *grid, r);
        points.insert(points.end(), gridPoints.begin(), gridPoints.end());
    }
    // Sorting by x allows the inner loop below to stop early; the stable sort keeps points of
    // equal x in the order they were gathered, which also decides which of several tied pairs
    // comes first.
    std::stable_sort(points.begin(), points.end(),
                     [](const SnapPoint& a, const SnapPoint& b) {
                         return a.position.x < b.position.x;
                     });
    BestPairs<std::pair<Vec3, Vec3>> best;
    const double r2 = r * r;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SnapPoint& a = points[i];
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const SnapPoint& b = points[j];
            // A match needs one moving and one fixed point, and they must not carry the same mesh
            // id.
            if (a.type == b.type || a.meshId == b.meshId) {
                continue;
            }
            if (b.position.x - a.position.x > r) {
                // Later points lie at least as far along x, so none of them can be within reach
                // either. This holds only while the list is sorted.
                break;
            }
            // A cheap test on the two other axes before the squared distance is worked out.
            if (std::abs(b.position.y - a.position.y) > r ||
                std::abs(b.position.z - a.position.z) > r) {
                continue;
            }
            const double d2 = squared(b.position - a.position);
            if (d2 > r2) {
                continue;
            }
            const bool aIsSrc = a.type == SnapPointType::Src;
            // Either point may come first in x, so the pair is put in the order source, target;
            // the offset below depends on it.
            best.offer(d2, aIsSrc ? std::pair{a.position, b.position}
                                  : std::pair{b.position, a.position});
        }
    }
    if (best.pairs.empty()) {
        return std::nullopt;
    }
    MoveSnapResult result;
    for (const auto& [src, dst] : best.pairs) {
        result.srcVertices.push_back(src);
        result.dstVertices.push_back(dst);
    }
    // Moves the first source onto its target: from x = 1.00 to x = 1.02 the offset is 0.02. The
    // tied pairs are returned with it but do not alter it.
    result.offset = result.dstVertices.front() - result.srcVertices.front();
    return result;
}

std::optional<MoveSnapResult> computePointSnap(const Vec3& point, const std::vector<SnapMesh>& all,
                                               const std::string& excludeId,
                                               double cameraDistance) {
    const double r = moveRadius(cameraDistance);
    BestPairs<Vec3> best;
    for (const SnapMesh& m : all) {
        if (m.objectId.empty() || m.objectId == excludeId || m.hidden() ||
            !m.mesh->tags.objectSize) {
            continue;
        }
        const Vec3 h = *m.mesh->tags.objectSize * 0.5;
        // Half the box diagonal plus the reach bounds where a box point can match. A size of 3 x 4
        // x 0 has a half diagonal of 2.5, so a mesh whose position is farther away than 2.5 + r is
        // skipped.
        if (length(m.mesh->position - point) > length(h) + r) {
            continue;
        }
        for (const Vec3& v : snapVerticesOfMesh(m)) {
            const Vec3 d = v - point;
            if (std::abs(d.x) > r || std::abs(d.y) > r || std::abs(d.z) > r) {
                continue;
            }
            const double d2 = squared(d);
            if (d2 <= r * r) {
                best.offer(d2, v);
            }
        }
    }
    if (best.pairs.empty()) {
        return std::nullopt;
    }
    MoveSnapResult result;
    // The point is repeated once for each match, so that both lists can be read index by index.
    result.srcVertices.assign(best.pairs.size(), point);
    result.dstVertices = best.pairs;
    result.offset = best.pairs.front() - point;
    return result;
}

std::optional<ResizeSnapResult> computeResizeSnap(const SnapMesh& resized,
                                                  const std::vector<SnapMesh>& all, int direction,
                                                  double cameraDistance, bool symmetric,
                                                  const std::set<std::string>& excluded) {
    if (!resized.mesh || !resized.mesh->tags.objectSize || resized.objectId.empty()) {
        return std::nullopt;
    }
    const double r =
        std::min(cameraDistance * RESIZE_SNAP_RADIUS_PER_DISTANCE, RESIZE_SNAP_MAX_RADIUS_M);
    // Both boxes grow by the reach here, so this is a coarse choice of targets; the measure along
    // the resize axis decides later.
    const OrientedBox own = expandObb(meshToObb(*resized.mesh), r);
    std::vector<const SnapMesh*> targets;
    for (const SnapMesh& m : all) {
        if (m.objectId.empty() || m.objectId == resized.objectId || excluded.count(m.objectId) ||
            m.hidden()) {
            continue;
        }
        if (obbOverlaps(own, expandObb(meshToObb(*m.mesh), r))) {
            targets.push_back(&m);
        }
    }
    const std::vector<Vec3> sources = resizeSnapSourcesOf(resized, direction);
    if (targets.empty() || sources.empty()) {
        return std::nullopt;
    }
    // The conjugate undoes the rotation only for a unit quaternion. It takes world offsets into
    // the resized object's frame, where its x and z are the handle axes.
    const Quat inverse = conjugate(resized.mesh->quaternion);
    const bool alongX = direction == HANDLE_X_PLUS || direction == HANDLE_X_MINUS;
    const auto axisPart = [alongX](const Vec3& local) { return alongX ? local.x : local.z; };
    BestPairs<std::pair<Vec3, Vec3>> best;
    for (const Vec3& s : sources) {
        for (const SnapMesh* t : targets) {
            for (const Vec3& v : snapVerticesOfMesh(*t)) {
                // Only the distance along the resize axis counts. A vertex 3 m off to the side but
                // 0.01 m away along the axis still matches, which lets a face line up with distant
                // corners of a target.
                const double a = axisPart(rotate(inverse, v - s));
                if (a * a <= r * r) {
                    best.offer(a * a, {s, v});
                }
            }
        }
    }
    if (best.pairs.empty()) {
        return std::nullopt;
    }
    const auto& [src, dst] = best.pairs.front();
    Vec3 correction = rotate(inverse, dst - src);
    // Drops the sideways parts, since a resize can shift a face only along its own axis.
    correction = alongX ? Vec3{correction.x, 0, 0} : Vec3{0, 0, correction.z};
    // Less than a thousandth of a millimetre: the face is already in line and there is nothing to
    // correct.
    if (squared(correction) < 1e-12) {
        return std::nullopt;
    }
    // Growth of the object, positive when the dragged face moves outward. On the minus side a
    // correction of -0.02 means growing by 0.02. Directions outside 0 to 3 do not get this far,
    // because they have no sources.
    double g = 0;
    Vec3 handleDirection;
    switch (direction) {
        case HANDLE_X_PLUS: g = correction.x; handleDirection = {1, 0, 0}; break;
        case HANDLE_X_MINUS: g = -correction.x; handleDirection = {-1, 0, 0}; break;
        case HANDLE_Z_PLUS: g = correction.z; handleDirection = {0, 0, 1}; break;
        default: g = -correction.z; handleDirection = {0, 0, -1}; break;
    }
    ResizeSnapResult result;
    result.newSize = *resized.mesh->tags.objectSize;
    double& axis = alongX ? result.newSize.x : result.newSize.z;
    // Symmetric resizing moves both faces, so the size takes the growth twice and the centre
    // stays. Otherwise a size of 1.00 growing by 0.02 becomes 1.02 and the centre moves 0.01
    // towards the handle, which keeps the opposite face in place. The size is held at 0.001 or
    // more.
    axis = std::max(0.001, axis + (symmetric ? 2 * g : g));
    result.newPosition = symmetric ? resized.mesh->position
                                   : resized.mesh->position +
                                         rotate(resized.mesh->quaternion, handleDirection * (g / 2));
    const Vec3 shift = rotate(resized.mesh->quaternion, correction);
    for (const auto& [s, d] : best.pairs) {
        // The tied pairs agree along the axis but may lie apart sideways. Only those that meet
        // within 0.1 mm after the shift are reported as touching.
        if (squared(d - (s + shift)) <= 1e-8) {
            result.srcVertices.push_back(s);
            result.dstVertices.push_back(d);
        }
    }
    // When no pair truly meets, the one that set the correction is reported, so a successful
    // result has at least one pair.
    if (result.srcVertices.empty()) {
        result.srcVertices.push_back(src);
        result.dstVertices.push_back(dst);
    }
    return result;
}

// ---------------------------------------------------------------- pick under the pointer

namespace {

struct Screen {
    // Held by reference, so the camera must outlive this object.
    const render::Camera& camera;
    double width;
    double height;

    std::optional<QPointF> project(const Vec3& world) const {
        const QVector3D p = camera.project(toQt(world));
        // Points outside the depth range have no pixel position. Points beyond the sides of the
        // view still get one.
        if (p.z() < -1 || p.z() > 1) {
            return std::nullopt;
        }
        return QPointF((p.x() + 1) / 2 * width, (1 - p.y()) / 2 * height);
    }
};

double distance2d(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The occluders of one pick with their world bounding spheres, gathered once:
// a ray that misses a mesh's sphere cannot hit the mesh (the cast itself skips
// it the same way), so each occlusion ray casts only against the rest.
class Occluders {
  public:
    void add(render::Node* node) {
        std::optional<render::Sphere> sphere;
        // Other kinds of node, and meshes without geometry, get no sphere and are therefore cast
        // against each time.
        if (node->kind() == render::NodeKind::Mesh) {
            const auto& mesh = static_cast<const render::Drawable&>(*node);
            if (mesh.geometry) {
                sphere = mesh.geometry->boundingSphere().transformed(mesh.worldMatrix());
            }
        }
        _nodes.push_back(node);
        // Added even when empty, because both lists are read with the same index.
        _spheres.push_back(sphere);
    }

    // Something lies between the camera and the point, ending 1 mm short of it.
    bool hides(const Vec3& point, const render::Camera& camera) const {
        const QVector3D origin = camera.worldPosition();
        const QVector3D to = toQt(point) - origin;
        const float distance = to.length();
        // A point at the camera itself gives the ray no direction, and nothing can stand in
        // between.
        if (distance <= 0) {
            return false;
        }
        render::Raycaster ray;
        // Without a tolerance, lines and points do not hide something that the ray merely passes
        // close to.
        ray.lineThreshold = 0;
        ray.pointThreshold = 0;
        ray.set(origin, to);
        ray.near = 0;
        // Stopping short keeps the surface that carries the point from hiding it. For a point
        // nearer than the margin the range shrinks to 0.
        ray.far = std::max(0.0f, distance - float(OCCLUSION_MARGIN_M));
        std::vector<render::Node*> near;
        for (std::size_t i = 0; i < _nodes.size(); ++i) {
            if (!_spheres[i] || ray.ray.intersectsSphere(*_spheres[i])) {
                near.push_back(_nodes[i]);
            }
        }
        return !ray.intersectObjects(near, false).empty();
    }

  private:
    std::vector<render::Node*> _nodes;
    std::vector<std::optional<render::Sphere>> _spheres;
};

bool isCommentHandle(const render::Node& n) {
    return n.tags.isCommentHandle;
}

}  // namespace

// The pointer comes in normalised coordinates with y up and is turned into pixels for the vertex
// and edge stages, so their radius is the same on screen at any depth. The ray cast uses the
// normalised form.
std::optional<HoverTarget> pickSnapCandidates(QPointF ndc, const render::Camera& camera,
                                              double width, double height,
                                              const std::vector<SnapMesh>& meshes,
                                              const PickSnapOptions& options) {
    std::vector<const SnapMesh*> eligible;
    Occluders occluders;
    for (const SnapMesh& m : meshes) {
        // What is left out here does not occlude either: the pointer reaches through hidden,
        // locked and ignored objects to what lies behind them.
        if (m.hidden() || m.objectId.empty() || m.objectId == options.ignoreObjectId || m.locked) {
            continue;
        }
        eligible.push_back(&m);
        if (m.node) {
            occluders.add(m.node);
        }
    }
    const QPointF p((ndc.x() + 1) / 2 * width, (1 - ndc.y()) / 2 * height);
    const Screen screen{camera, width, height};
    // edgesOnly overrides includeVertices, and further down it also ends the search before the
    // faces.
    const bool vertices = options.includeVertices && !options.edgesOnly;
    if (vertices) {
        // The nearest vertex that is not hidden, the first of equals: candidates
        // within the radius in that order, tested for occlusion until one is free.
        struct Near {
            double distance;
            const SnapMesh* mesh;
            Vec3 position;
        };
        std::vector<Near> near;
        for (const SnapMesh* m : eligible) {
            if (!m->model) {
                continue;
            }
            // Asks the model directly instead of snapVerticesOfMesh, so the box points used as a
            // fallback for snapping are not offered to the pointer.
            for (const Vec3& v : m->model->getSnapVertices(*m->mesh)) {
                const std::optional<QPointF> s = screen.project(v);
                if (!s || std::abs(s->x() - p.x()) > PICK_RADIUS_PX ||
                    std::abs(s->y() - p.y()) > PICK_RADIUS_PX) {
                    continue;
                }
                const double d = distance2d(*s, p);
                if (d <= PICK_RADIUS_PX) {
                    near.push_back({d, m, v});
                }
            }
        }
        std::stable_sort(near.begin(), near.end(),
                         [](const Near& a, const Near& b) { return a.distance < b.distance; });
        for (const Near& n : near) {
            if (!occluders.hides(n.position, camera)) {
                HoverTarget best(HoverKind::Vertex, n.mesh->objectId);
                best.position = n.position;
                return best;
            }
        }
    }
    if (options.includeEdges || options.edgesOnly) {
        std::optional<HoverTarget> best;
        double bestDistance = PICK_RADIUS_PX;
        for (const SnapMesh* m : eligible) {
            if (!m->model || (options.edgeObjectFilter && !options.edgeObjectFilter(m->objectId))) {
                continue;
            }
            for (const SnapSegment& e : m->model->getSnapEdges(*m->mesh)) {
                const std::optional<QPointF> a = screen.project(e.a);
                const std::optional<QPointF> b = screen.project(e.b);
                // An edge with either end outside the depth range is passed over whole, as it has
                // no complete line on screen.
                if (!a || !b) {
                    continue;
                }
                const QPointF ab = *b - *a;
                const double len2 = QPointF::dotProduct(ab, ab);
                // Position of the nearest point along the edge on screen. From (0, 0) to (10, 0)
                // with the pointer at (4, 3) it is 0.4, at a distance of 3 pixels. An edge seen
                // end-on has no length there and uses its start.
                const double t =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(p - *a, ab) / len2, 0.0, 1.0) : 0;
                const double d = distance2d(*a + ab * t, p);
                // The first of equally near edges stays, since a later one has to be strictly
                // nearer.
                if (d > PICK_RADIUS_PX || (best && d >= bestDistance)) {
                    continue;
                }
                const Vec3 world = e.a + (e.b - e.a) * t;
                // The costly ray comes after the distance tests. bestDistance is lowered only once
                // an edge has passed it, so a hidden edge does not shut out a visible one slightly
                // farther away.
                if (occluders.hides(world, camera)) {
                    continue;
                }
                bestDistance = d;
                HoverTarget target(HoverKind::Edge, m->objectId);
                target.start = e.a;
                target.end = e.b;
                target.point = world;
                best = target;
            }
        }
        if (best) {
            return best;
        }
    }
    if (options.edgesOnly) {
        return std::nullopt;
    }
    render::Raycaster ray;
    ray.lineThreshold = 0;
    ray.pointThreshold = 0;
    ray.setFromCamera(QVector2D(ndc), camera);
    std::vector<render::Node*> plain;
    std::vector<render::Node*> recursive;
    std::vector<render::Node*> handles;
    for (const SnapMesh* m : eligible) {
        if (!m->node) {
            continue;
        }
        // Models that ask for it are cast with their children, the others by their own node alone.
        const bool annotation = m->model && m->model->needsRecursiveRaycast();
        (annotation ? recursive : plain).push_back(m->node);
        for (const auto& child : m->node->tags.overlayChildren) {
            if (isCommentHandle(*child) && child->isVisibleInWorld()) {
                handles.push_back(child.get());
            }
        }
    }
    std::vector<render::Intersection> hits = ray.intersectObjects(handles, true);
    const bool onHandle = !hits.empty();
    // A comment handle under the pointer wins over any surface, even a nearer one, because the
    // other nodes are then not cast at all.
    if (!onHandle) {
        hits = ray.intersectObjects(plain, false);
        std::vector<render::Intersection> more = ray.intersectObjects(recursive, true);
        // The joined lists have no common order by distance; sortPickCandidates restores one.
        hits.insert(hits.end(), more.begin(), more.end());
    }
    std::vector<PickCandidate> candidates;
    for (const render::Intersection& hit : hits) {
        render::Node* owner = nullptr;
        // Climbs from the part that was hit to the object it stands for. A node's comment
        // container is asked before its own id, so a hit on a comment's part counts for the
        // container.
        for (render::Node* n = hit.object; n; n = n->parent()) {
            if (n->tags.commentContainer) {
                owner = n->tags.commentContainer;
                break;
            }
            if (!n->tags.objectId.empty()) {
                owner = n;
                break;
            }
        }
        // The first hit stands for its owner and later ones are dropped, as are hits that lead to
        // no owner.
        if (!owner || std::any_of(candidates.begin(), candidates.end(),
                                  [&](const auto& c) { return c.container == owner; })) {
            continue;
        }
        std::optional<Vec3> size;
        if (owner->tags.objectSize) {
            size = fromQt(*owner->tags.objectSize);
        }
        candidates.push_back({hit.distance, size, owner, hit});
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    sortPickCandidates(candidates);
    const PickCandidate& first = candidates.front();
    HoverTarget target(HoverKind::Face, first.container->tags.objectId);
    target.point = fromQt(first.source.point);
    // A negative index means that no face was hit, and the target then keeps its default normal
    // and material index.
    if (first.source.faceIndex >= 0) {
        target.normal = fromQt(first.source.normal.normalized());
        target.materialIndex = first.source.materialIndex;
    }
    for (render::Node* n = first.source.object; n && n != first.container; n = n->parent()) {
        // A node above the hit that names a container of its own ends the climb, so a handle
        // beyond it is not credited to this hit.
        if (n->tags.commentContainer && n != first.source.object) {
            break;
        }
        if (isCommentHandle(*n)) {
            target.isAnnotationHandle = true;
            target.annotationHandleObject = n;
            break;
        }
    }
    return target;
}

}  // namespace tevro::manipulators
