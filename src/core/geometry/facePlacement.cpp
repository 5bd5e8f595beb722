/*
 * Turns a face key such as "+X", a part's size and its pose into world positions and orientations
 * for things put on that face or on the floor. One table of six turns defines the faces, and the
 * panel and screw functions both take their frames from it, so sizes and orientations agree. For
 * screws, computeMateThickness casts a ray to find the part behind, screwContactCenter finds the
 * middle of the overlap, and computeScrewFacePlacement combines the two once the caller has put
 * them into one MateInfo. Nothing is kept between calls.
 */
#include "core/geometry/facePlacement.h"

#include "core/geometry/beamGeometry.h"
#include "core/geometry/convexGeometry.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/screwGeometry.h"
#include "core/records/vectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tevro {

namespace {

constexpr double QUARTER_TURN = std::numbers::pi / 2;
// Faces whose normals are at least this opposite can touch.
constexpr double OPPOSITE_FACE_DOT = -0.99;
constexpr double MIN_CONTACT_AREA = 1e-6;  // m², one square millimetre
constexpr double CLIP_AREA_EPSILON = 1e-12;

// Turning +y by angleDeg about axis must give normal. For "+X", 270 degrees about z takes (0, 1,
// 0) to (1, 0, 0). The three fields have to be changed together, because callers use the normal
// and the turn side by side.
struct FaceTurn {
    std::string_view key;
    Vec3 normal;
    Vec3 axis;
    double angleDeg;
};

// The turn that takes +y to each face's normal.
constexpr std::array<FaceTurn, 6> FACE_TURNS{{
    {"+X", {1, 0, 0}, {0, 0, 1}, 270},
    {"-X", {-1, 0, 0}, {0, 0, 1}, -270},
    {"+Y", {0, 1, 0}, {1, 0, 0}, 0},
    {"-Y", {0, -1, 0}, {1, 0, 0}, 180},
    {"+Z", {0, 0, 1}, {1, 0, 0}, 90},
    {"-Z", {0, 0, -1}, {1, 0, 0}, 270},
}};

const FaceTurn& faceTurn(std::string_view key) {
    for (const FaceTurn& f : FACE_TURNS) {
        if (f.key == key) {
            return f;
        }
    }
    // Index 2 is the "+Y" row, whose turn is zero. Reordering the table would change what an
    // unknown key means.
    return FACE_TURNS[2];
}

// The shortest turn from one unit vector to another; opposite vectors turn
// half about an axis perpendicular to the first.
Quat fromUnitVectors(const Vec3& from, const Vec3& to) {
    // The cross product has length sin(a) and r is 1 + cos(a), and their ratio is tan(a / 2).
    // Normalizing the two together therefore gives the half-angle quaternion without any
    // trigonometry. At 90 degrees both are 1, which becomes 0.707 each.
    double r = dot(from, to) + 1;
    Quat q;
    if (r < std::numeric_limits<double>::epsilon()) {
        r = 0;
        // For opposite vectors the cross product vanishes, so an axis is built from the components
        // of `from`. Comparing x with z picks the pair that cannot be close to zero. For +y this
        // gives a half turn about z.
        q = std::fabs(from.x) > std::fabs(from.z) ? Quat{-from.y, from.x, 0, r}
                                                  : Quat{0, -from.z, from.y, r};
    } else {
        const Vec3 c = cross(from, to);
        q = {c.x, c.y, c.z, r};
    }
    return normalized(q);
}

Quat turnAboutY(int quarterTurns) {
    return axisAngle({0, 1, 0}, quarterTurns * QUARTER_TURN);
}

Vec3 worldPoint(const SceneObject& mesh, const Vec3& local) {
    return localToWorld(local, mesh.position, mesh.quaternion, mesh.scale);
}

// The face's corners in the part's frame, around its outline.
std::array<Vec3, 4> faceCorners(const Vec3& size, std::string_view faceKey) {
    const FaceTurn& f = faceTurn(faceKey);
    const Vec3 h{size.x / 2, size.y / 2, size.z / 2};
    // Two in-face axes, each scaled to half the size along it.
    const Vec3 a = std::fabs(f.normal.x) > 0 ? Vec3{0, h.y, 0} : Vec3{h.x, 0, 0};
    // The pairs come out as y and z for the X faces, x and z for the Y faces, and x and y for the
    // Z faces.
    const Vec3 b = std::fabs(f.normal.z) > 0 ? Vec3{0, h.y, 0} : Vec3{0, 0, h.z};
    const Vec3 c = scaled(f.normal, h);
    // Neighbouring corners differ in one sign, so the outline does not cross itself. The winding
    // still varies from face to face, which makeCounterClockwise settles after projection.
    return {c - a - b, c + a - b, c + a + b, c - a + b};
}

struct Point2d {
    double x = 0;
    double y = 0;
};

// Shoelace sum: positive for counter-clockwise, negative for clockwise, and 0 for an empty or
// collapsed outline.
double signedArea(const std::vector<Point2d>& poly) {
    double sum = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point2d& p = poly[i];
        const Point2d& q = poly[(i + 1) % poly.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2;
}

// clipConvex keeps what lies to the left of each clip edge, so a clockwise clip outline would
// throw away the inside.
void makeCounterClockwise(std::vector<Point2d>& poly) {
    if (signedArea(poly) < 0) {
        std::reverse(poly.begin(), poly.end());
    }
}

// A cheap rejection before clipping. Both outlines need at least one point. Boxes that merely
// touch count as overlapping, and the area test in screwContactCenter decides those cases.
bool boundsOverlap(const std::vector<Point2d>& a, const std::vector<Point2d>& b) {
    const auto bounds = [](const std::vector<Point2d>& poly) {
        std::array<double, 4> r{poly[0].x, poly[0].y, poly[0].x, poly[0].y};
        for (const Point2d& p : poly) {
            r = {std::min(r[0], p.x), std::min(r[1], p.y), std::max(r[2], p.x),
                 std::max(r[3], p.y)};
        }
        return r;
    };
    const auto ra = bounds(a), rb = bounds(b);
    return !(ra[2] < rb[0] || rb[2] < ra[0] || ra[3] < rb[1] || rb[3] < ra[1]);
}

// Keeps what of `subject` lies inside the convex, counter-clockwise `clip`.
std::vector<Point2d> clipConvex(std::vector<Point2d> subject, const std::vector<Point2d>& clip) {
    // Cuts the subject by one clip edge at a time, each pass working on the result of the one
    // before, and stops early once nothing is left.
    for (std::size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        const Point2d& a = clip[e];
        const Point2d& b = clip[(e + 1) % clip.size()];
        const auto side = [&](const Point2d& p) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        std::vector<Point2d> out;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const Point2d& p = subject[i];
            const Point2d& q = subject[(i + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            // Points exactly on the edge are kept, so outlines that share just a border leave a
            // flat polygon with no area rather than an empty one.
            if (sp >= 0) {
                out.push_back(p);
            }
            if ((sp >= 0) != (sq >= 0) && sp != sq) {
                // The side values are proportional to the distance from the edge. With sp = 3 and
                // sq = -1, t is 0.75, so the crossing lies three quarters of the way from p to q.
                const double t = sp / (sp - sq);
                out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        subject = std::move(out);
    }
    return subject;
}

// Ray against one triangle, both sides; the distance along the unit direction.
std::optional<double> rayTriangle(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b,
                                  const Vec3& c) {
    // Möller-Trumbore test: u and v are the hit's weights along the two edges from a, and the
    // point is inside when neither is negative and their sum is at most 1.
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = cross(dir, e2);
    const double det = dot(e1, p);
    // Near zero when the ray runs parallel to the triangle or the triangle has no area. The value
    // shrinks with the triangle: one with 1 mm legs met head-on gives 1e-6, so the limit has to
    // stay far below that.
    if (std::fabs(det) < 1e-18) {
        return std::nullopt;
    }
    const Vec3 s = origin - a;
    const double u = dot(s, p) / det;
    if (u < 0 || u > 1) {
        return std::nullopt;
    }
    const Vec3 q = cross(s, e1);
    const double v = dot(dir, q) / det;
    if (v < 0 || u + v > 1) {
        return std::nullopt;
    }
    const double t = dot(e2, q) / det;
    return t >= 0 ? std::optional<double>(t) : std::nullopt;
}

}  // namespace

Vec3 faceNormalForKey(std::string_view faceKey) {
    return faceTurn(faceKey).normal;
}

Quat faceQuaternion(const Quat& quaternion, std::string_view faceKey) {
    const FaceTurn& f = faceTurn(faceKey);
    // The face's turn stands on the right, so it acts in the part's own frame before the part's
    // rotation.
    return quaternion * axisAngle(f.axis, f.angleDeg * std::numbers::pi / 180);
}

// Width and depth follow the local x and z axes of faceQuaternion. The turn for "+X" lays local x
// along the part's y and leaves z alone, hence size.y by size.z. Changing a pair here without the
// table would swap the sides of panels.
FaceSizeAndCenter faceSizeAndCenter(const Vec3& size, std::string_view faceKey) {
    const FaceTurn& f = faceTurn(faceKey);
    if (f.normal.x != 0) {
        return {size.y, size.z, {f.normal.x * size.x / 2, 0, 0}};
    }
    if (f.normal.z != 0) {
        return {size.x, size.y, {0, 0, f.normal.z * size.z / 2}};
    }
    return {size.x, size.z, {0, f.normal.y * size.y / 2, 0}};
}

AspectFit fitAspect(double width, double depth, double aspect, bool fixed) {
    if (!fixed) {
        return {width, depth};
    }
    if (!(aspect > 0) || !std::isfinite(aspect)) {
        return {0, 0};
    }
    // The whole width fits when the face is relatively deeper than the rectangle. On a 0.4 x 0.3
    // face, aspect 2 gives 0.75 > 0.5 and so 0.4 x 0.2, while aspect 1 gives 0.3 x 0.3, limited by
    // the depth.
    if (depth / width > 1 / aspect) {
        return {width, width / aspect};
    }
    return {depth * aspect, depth};
}

PanelPlacement computeFacePlacement(const ObjectRecord& record, const SceneObject& mesh,
                                    std::string_view faceKey, double aspect, bool fixedAspect,
                                    int rotationStep) {
    const FaceSizeAndCenter face = faceSizeAndCenter(record.size, faceKey);
    // After an odd number of quarter turns the panel's x runs along the face's depth, so the sides
    // are exchanged for the fit. A 0.4 x 0.3 face with aspect 2 then yields 0.3 x 0.15. Comparing
    // with 0 also works for negative steps, where the remainder is -1.
    const bool odd = rotationStep % 2 != 0;
    const AspectFit fit = odd ? fitAspect(face.depth, face.width, aspect, fixedAspect)
                              : fitAspect(face.width, face.depth, aspect, fixedAspect);
    PanelPlacement p;
    p.position = worldPoint(mesh, face.localCenter);
    p.quaternion = faceQuaternion(mesh.quaternion, faceKey) * turnAboutY(rotationStep);
    p.size = {fit.sizeX, 0, fit.sizeZ};
    p.faceWidth = face.width;
    p.faceDepth = face.depth;
    // Stores the key from the table, so an unknown key is recorded as "+Y", the face actually
    // used.
    p.faceKey = std::string(faceTurn(faceKey).key);
    return p;
}

PanelPose floorPanelPlacement(const Vec3& point, double aspect, int rotationStep, double maxSide) {
    PanelPose p;
    p.position = {point.x, 0, point.z};
    p.quaternion = turnAboutY(rotationStep);
    // An unusable aspect gives a square here, whereas fitAspect returns an empty size. The longer
    // side is maxSide: with 0.3, aspect 2 gives 0.3 x 0.15 and aspect 0.5 gives 0.15 x 0.3.
    const double a = aspect > 0 && std::isfinite(aspect) ? aspect : 1;
    p.size = a >= 1 ? Vec3{maxSide, 0, maxSide / a} : Vec3{maxSide * a, 0, maxSide};
    return p;
}

Quat quaternionFromNormal(const Vec3& normal, int rotationStep) {
    return fromUnitVectors({0, 1, 0}, normalized(normal)) * turnAboutY(rotationStep);
}

PointPlacement placementOnNormal(const Vec3& point, const Vec3& normal, int rotationStep) {
    return {point, quaternionFromNormal(normal, rotationStep)};
}

PointPlacement placementOnFloor(const Vec3& point, int rotationStep) {
    return placementOnNormal(point, {0, 1, 0}, rotationStep);
}

std::optional<MeshRayHit> castRayAtMeshes(const Vec3& origin, const Vec3& direction,
                                          const std::vector<const SceneObject*>& meshes) {
    // rayTriangle returns true distances only for a unit direction, and hits on different meshes
    // are compared by them.
    const Vec3 dir = normalized(direction);
    std::optional<MeshRayHit> best;
    for (const SceneObject* mesh : meshes) {
        if (!mesh || mesh->kind != SceneObjectKind::Mesh) {
            continue;
        }
        const MeshData& g = mesh->geometry;
        const auto corner = [&](std::size_t element) {
            // Without indices, three corners in a row form a triangle, so the corner number is
            // itself the vertex number.
            const std::size_t v = g.indices.empty() ? element : g.indices[element];
            return worldPoint(*mesh,
                              {g.positions[v * 3], g.positions[v * 3 + 1], g.positions[v * 3 + 2]});
        };
        // Must come before the loop, because corner() reads the arrays without bounds checks. A
        // mesh with a reported problem is skipped and the others are still tested.
        if (!meshDataProblem(g).empty()) {
            continue;
        }
        for (std::size_t t = 0; t < g.triangleCount(); ++t) {
            const auto hit =
                rayTriangle(origin, dir, corner(t * 3), corner(t * 3 + 1), corner(t * 3 + 2));
            // The strict comparison lets the first mesh in the list win when two surfaces lie at
            // the same distance.
            if (hit && (!best || *hit < best->distance)) {
                best = MeshRayHit{*hit, mesh};
            }
        }
    }
    return best;
}

std::optional<MateInfo> computeMateThickness(const Vec3& hitPoint, const Vec3& faceNormal,
                                             double thickness,
                                             const std::vector<MateCandidate>& candidates,
                                             const MeshRaycaster& raycaster) {
    if (candidates.empty() || !raycaster) {
        return std::nullopt;
    }
    const Vec3 dir = normalized(faceNormal) * -1;
    const Vec3 origin = hitPoint + dir * MATE_RAY_BACKSTEP;
    std::vector<const SceneObject*> meshes;
    for (const MateCandidate& c : candidates) {
        meshes.push_back(c.mesh);
    }
    const auto hit = raycaster(origin, dir, meshes);
    if (!hit || !hit->object || !hit->object->tags.objectId ||
        hit->distance > thickness + MATE_SEARCH_SLACK + MATE_RAY_BACKSTEP) {
        return std::nullopt;
    }
    // The record is found through the object id in the hit mesh's tags, which is why a hit without
    // an id was refused above.
    const auto candidate = std::find_if(
        candidates.begin(), candidates.end(),
        [&](const MateCandidate& c) { return c.objectId == *hit->object->tags.objectId; });
    if (candidate == candidates.end() || !candidate->obj) {
        return std::nullopt;
    }
    // The conjugate undoes the mate's rotation, so the direction can be compared with the axes of
    // its own size.
    const Vec3 local = rotate(conjugate(hit->object->quaternion), dir);
    const Vec3& size = candidate->obj->size;
    const double ax = std::fabs(local.x), ay = std::fabs(local.y), az = std::fabs(local.z);
    double mateThickness = 0;
    // The screws enter mainly along x, so the smaller of the other two sizes limits them sideways.
    // A 0.4 x 0.02 x 0.3 board entered through its end gives min(0.02, 0.3) = 0.02. Equal
    // components favour x, then y.
    if (ax >= ay && ax >= az) {
        mateThickness = std::min(size.y, size.z);
    } else if (ay >= az) {
        mateThickness = std::min(size.x, size.z);
    } else {
        mateThickness = std::min(size.x, size.y);
    }
    return MateInfo{mateThickness, candidate->objectId, std::nullopt};
}

std::optional<Vec3> screwContactCenter(const ObjectRecord& model, const SceneObject& mesh,
                                       std::string_view faceKey, const Vec3& faceNormal,
                                       const ObjectRecord& mate, const SceneObject& mateMesh) {
    const Vec3 normal = normalized(faceNormal);
    const std::string_view* mateFace = nullptr;
    // Starting at the limit means a face must be within about 8 degrees of exactly opposite to be
    // chosen at all; after that the most opposite one wins.
    double mostOpposite = OPPOSITE_FACE_DOT;
    for (const std::string_view& key : FACE_KEYS) {
        const double d = dot(rotate(mateMesh.quaternion, faceNormalForKey(key)), normal);
        if (d <= mostOpposite) {
            mostOpposite = d;
            mateFace = &key;
        }
    }
    if (!mateFace) {
        return std::nullopt;
    }
    std::array<Vec3, 4> face = faceCorners(model.size, faceKey);
    std::array<Vec3, 4> other = faceCorners(mate.size, *mateFace);
    for (Vec3& p : face) {
        p = worldPoint(mesh, p);
    }
    for (Vec3& p : other) {
        p = worldPoint(mateMesh, p);
    }
    // The helper axis must not be parallel to the normal, or the cross product would be close to
    // zero. World y serves until the normal is nearly vertical, then x takes over.
    const Vec3 first = normalized(std::fabs(normal.y) < 0.99 ? cross({0, 1, 0}, normal)
                                                             : cross({1, 0, 0}, normal));
    const Vec3 second = cross(normal, first);
    const Vec3 origin = (face[0] + face[1] + face[2] + face[3]) * 0.25;
    // Both quads go into the same plane axes, measured from the centre of the first face. The
    // offset along the normal is dropped here.
    const auto project = [&](const std::array<Vec3, 4>& quad) {
        std::vector<Point2d> out;
        for (const Vec3& p : quad) {
            out.push_back({dot(p - origin, first), dot(p - origin, second)});
        }
        makeCounterClockwise(out);
        return out;
    };
    const std::vector<Point2d> faceQuad = project(face), mateQuad = project(other);
    if (!boundsOverlap(faceQuad, mateQuad)) {
        return std::nullopt;
    }
    const std::vector<Point2d> contact = clipConvex(faceQuad, mateQuad);
    if (contact.size() < 3) {
        return std::nullopt;
    }
    const double area = std::fabs(signedArea(contact));
    // A contact of 0.5 mm by 1 mm is 5e-7 and is refused; 1 mm by 2 mm is 2e-6 and passes.
    if (area < CLIP_AREA_EPSILON || area < MIN_CONTACT_AREA) {
        return std::nullopt;
    }
    // The plain average of the corners, which lies inside because the contact polygon is convex.
    // It is carried back to world space from the face's centre, so the result stays in the plane
    // of the face.
    Point2d c;
    for (const Point2d& p : contact) {
        c.x += p.x / contact.size();
        c.y += p.y / contact.size();
    }
    return origin + first * c.x + second * c.y;
}

ScrewFacePlacement computeScrewFacePlacement(const ObjectRecord& model, const SceneObject& mesh,
                                             std::string_view faceKey, const MateInfo* mate) {
    const FaceSizeAndCenter face = faceSizeAndCenter(model.size, faceKey);
    const FaceTurn& f = faceTurn(faceKey);
    ScrewFacePlacement p;
    p.width = face.width;
    p.depth = face.depth;
    // The part's size along the face normal, which is how deep a screw goes before leaving this
    // part.
    p.thickness = f.normal.x != 0 ? model.size.x : f.normal.y != 0 ? model.size.y : model.size.z;
    p.faceCenter =
        mate && mate->contactCenter ? *mate->contactCenter : worldPoint(mesh, face.localCenter);
    p.quaternion = faceQuaternion(mesh.quaternion, faceKey);
    p.faceKey = std::string(f.key);
    // The suggestion works in millimetres, so metres are converted on the way in and back on the
    // way out. It depends on this part's thickness alone, not on the mate's.
    p.suggestedLengthM = suggestScrewLengthMm(p.thickness * 1000) / 1000.0;
    if (mate) {
        // Replaces the face's own depth, so a 0.4 x 0.3 face with a mate 0.02 thick is reported as
        // 0.4 x 0.02. Width and part thickness stay as they are.
        p.depth = mate->thickness;
        p.mateObjectId = mate->mateObjectId;
    }
    return p;
}

MeshData screwPlacementFrame(const ScrewFacePlacement& placement) {
    // Sizes are in the placement's own frame, where y is the face normal. Neither faceCenter nor
    // quaternion is applied here, so the caller has to pose the frame.
    const Vec3 size{placement.width, 2 * placement.thickness, placement.depth};
    return featureEdges(buildConvexGeometryFromPlanes(boxFacePlanes(size, DEFAULT_CUT_ANGLES)));
}

}  // namespace tevro
