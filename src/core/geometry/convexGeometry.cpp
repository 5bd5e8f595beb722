/*
 * Turns a list of half-spaces into a triangle mesh by finding the solid's corners first and its
 * faces second. Every triple of planes is intersected, and the points that no plane cuts away
 * become corners that remember which planes they lie on. Each plane then collects its corners,
 * sorts them into a ring around its normal and emits them as a triangle fan with flat normals and
 * UVs. Plane indices link the two stages, so the plane list must keep its order throughout.
 * Material groups are built along with the faces, and creasing comes last because it replaces the
 * flat normals.
 */
#include "core/geometry/convexGeometry.h"

#include "core/geometry/creaseNormals.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tevro {
namespace {

// The plane entries are indices into the caller's plane list, each held once. Faces are later
// assembled from these indices rather than by measuring distances again.
struct SolidVertex {
    Vec3 position;
    std::vector<std::size_t> planes;  // every plane the corner lies on
};

// The scalar triple product has the same value whether the vectors are taken as rows or as
// columns. The code relies on this: it passes normals as rows for the divisor and coordinate
// columns for the numerators.
double determinant(const Vec3& a, const Vec3& b, const Vec3& c) {
    return dot(a, cross(b, c));
}

// Whether no plane cuts p away (false for NaN). The plane that cut the last point
// away is tried first: neighbouring triples tend to fall outside the same one.
bool insideAll(const std::vector<HalfSpacePlane>& planes, const Vec3& p, std::size_t& lastCutter) {
    // The comparison is negated so that a NaN result counts as outside. The tolerance keeps a
    // computed corner from being cut away by its own planes through rounding.
    const auto outside = [&](std::size_t i) {
        return !(dot(planes[i].normal, p) <= planes[i].offset + CONVEX_EPSILON);
    };
    // lastCutter is used as an index before the loop, so the plane list must not be empty here. It
    // holds within the triple loop of findCorners, which starts it at 0.
    if (outside(lastCutter)) {
        return false;
    }
    for (std::size_t i = 0; i < planes.size(); ++i) {
        if (outside(i)) {
            lastCutter = i;
            return false;
        }
    }
    return true;
}

// The corners: every point where three planes meet that no plane cuts away.
std::vector<SolidVertex> findCorners(const std::vector<HalfSpacePlane>& planes) {
    std::vector<SolidVertex> corners;
    std::size_t lastCutter = 0;
    const std::size_t n = planes.size();
    const auto remember = [](SolidVertex& v, std::size_t plane) {
        if (std::find(v.planes.begin(), v.planes.end(), plane) == v.planes.end()) {
            v.planes.push_back(plane);
        }
    };
    // With i < j < k each triple is met once. A plain box has 20 triples, of which 12 contain two
    // opposite faces and have no single meeting point; the other 8 give its corners. Each
    // surviving triple is tested against the planes again, so the work grows with about the fourth
    // power of the plane count.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const Vec3& a = planes[i].normal;
                const Vec3& b = planes[j].normal;
                const Vec3& c = planes[k].normal;
                const double det = determinant(a, b, c);
                // A determinant near zero means the three planes have no well-defined common
                // point, as with two parallel faces, and dividing by it would blow up. The negated
                // form also skips NaN.
                if (!(std::fabs(det) >= CONVEX_EPSILON)) {
                    continue;
                }
                // Cramer's rule on the rows a, b, c.
                const Vec3 rhs{planes[i].offset, planes[j].offset, planes[k].offset};
                const Vec3 colX{a.x, b.x, c.x}, colY{a.y, b.y, c.y}, colZ{a.z, b.z, c.z};
                const Vec3 p{determinant(rhs, colY, colZ) / det, determinant(colX, rhs, colZ) / det,
                             determinant(colX, colY, rhs) / det};
                if (!insideAll(planes, p, lastCutter)) {
                    continue;
                }
                // Where more than three planes meet, several triples produce the same point up to
                // rounding. They are merged into the first one found, which keeps its position and
                // gains the new planes: the tip of a four-sided pyramid comes from four triples
                // but stays one corner with four planes.
                auto found = std::find_if(corners.begin(), corners.end(), [&](const auto& v) {
                    return length(v.position - p) <= CONVEX_MERGE_DISTANCE;
                });
                if (found == corners.end()) {
                    corners.push_back({p, {}});
                    found = corners.end() - 1;
                }
                remember(*found, i);
                remember(*found, j);
                remember(*found, k);
            }
        }
    }
    return corners;
}

// The axis of the normal's smallest component, x winning ties with y or z, then y.
Vec3 referenceAxis(const Vec3& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax <= ay && ax <= az) {
        return {1, 0, 0};
    }
    if (ay <= az) {
        return {0, 1, 0};
    }
    return {0, 0, 1};
}

// Counter-clockwise seen from outside, by angle around the face centre.
std::vector<Vec3> orderAroundNormal(std::vector<Vec3> points, const Vec3& normal) {
    // The average needs at least one point; the caller passes three or more. For a convex face it
    // lies inside the ring, so sorting by angle visits the corners in outline order.
    Vec3 centre;
    for (const Vec3& p : points) {
        centre += p;
    }
    centre = centre * (1.0 / static_cast<double>(points.size()));
    // The smallest component of a unit normal is at most about 0.577, so this cross product is at
    // least about 0.816 long and normalising it is stable. With v = normal x u, u x v points along
    // the normal, which makes growing angles run counter-clockwise from outside.
    const Vec3 u = normalized(cross(normal, referenceAxis(normal)));
    const Vec3 v = cross(normal, u);
    std::vector<std::pair<double, Vec3>> byAngle;
    for (const Vec3& p : points) {
        const Vec3 d = p - centre;
        byAngle.push_back({std::atan2(dot(d, v), dot(d, u)), p});
    }
    std::stable_sort(byAngle.begin(), byAngle.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = byAngle[i].second;
    }
    return points;
}

Vec3 axisVector(char axis) {
    return axis == 'x' ? Vec3{1, 0, 0} : axis == 'y' ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
}

// The direction the texture's V runs in is picked first; U is across it on the face.
Vec3 uvDirection(const Vec3& n, const std::optional<TextureGroups>& groups) {
    if (groups) {
        const Vec3 along = axisVector(groups->longAxis);
        // A face turned nearly square to the grain, within about 26 degrees of the axis, has no
        // useful grain direction in its plane. It takes x or y instead: with a grain along z, the
        // normal (0, 0, 1) gives x; with a grain along x, the normal (1, 0, 0) gives y.
        if (std::fabs(dot(n, along)) < 0.9) {
            return along;
        }
        return std::fabs(n.x) <= std::fabs(n.y) ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    }
    return std::fabs(n.y) > 0.9 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
}

void pushVec(std::vector<float>& out, const Vec3& v) {
    out.push_back(static_cast<float>(v.x));
    out.push_back(static_cast<float>(v.y));
    out.push_back(static_cast<float>(v.z));
}

}  // namespace

// Tilted cuts borrow the material of the nearest box face: (0.6, -0.8, 0) has its largest
// component on y and negative, so it gives 3.
std::uint32_t faceMaterialIndex(const Vec3& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az) {
        return n.x >= 0 ? 0 : 1;
    }
    if (ay >= az) {
        return n.y >= 0 ? 2 : 3;
    }
    return n.z >= 0 ? 4 : 5;
}

MeshData buildConvexGeometryFromPlanes(const std::vector<HalfSpacePlane>& planes,
                                       const ConvexGeometryOptions& options) {
    MeshData mesh;
    const std::vector<SolidVertex> corners = findCorners(planes);
    for (std::size_t pi = 0; pi < planes.size(); ++pi) {
        std::vector<Vec3> onPlane;
        for (const SolidVertex& c : corners) {
            if (std::find(c.planes.begin(), c.planes.end(), pi) != c.planes.end()) {
                onPlane.push_back(c.position);
            }
        }
        // A plane that misses the solid, or touches it only at a point or along an edge, has fewer
        // than three corners and contributes no face.
        if (onPlane.size() < 3) {
            continue;
        }
        const Vec3& n = planes[pi].normal;
        const std::vector<Vec3> ring = orderAroundNormal(std::move(onPlane), n);
        const auto first = static_cast<std::uint32_t>(mesh.vertexCount());
        // U and V are distances along two perpendicular directions in the face, so the texture
        // keeps its scale on tilted faces. Without texture groups, the normal (0, 0, 1) gives u =
        // x and v = y, and the point (0.3, 0.2, 0.5) gets the UV (0.3, 0.2).
        const Vec3 u = normalized(cross(uvDirection(n, options.textureGroups), n));
        const Vec3 v = cross(n, u);
        for (const Vec3& p : ring) {
            pushVec(mesh.positions, p);
            pushVec(mesh.normals, n);
            mesh.uvs.push_back(static_cast<float>(dot(p, u)));
            mesh.uvs.push_back(static_cast<float>(dot(p, v)));
        }
        const auto start = static_cast<std::uint32_t>(mesh.indices.size());
        // A fan from the first corner is enough because the ring is convex: five corners give the
        // triangles 0-1-2, 0-2-3 and 0-3-4, all wound like the ring.
        for (std::uint32_t i = 1; i + 1 < ring.size(); ++i) {
            mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
        }
        if (options.textureGroups) {
            const std::uint32_t count = static_cast<std::uint32_t>(mesh.indices.size()) - start;
            const std::uint32_t material = faceMaterialIndex(n);
            // Only the latest group is extended, so neighbouring facets facing the same box side
            // share one range. A material can still own several groups: an edge cut emitted after
            // the six faces opens a new one unless it matches the group just before it.
            if (!mesh.groups.empty() && mesh.groups.back().materialIndex == material &&
                mesh.groups.back().start + mesh.groups.back().count == start) {
                mesh.groups.back().count += count;
            } else {
                mesh.groups.push_back({start, count, material});
            }
        }
    }
    if (options.smoothAngleDeg && mesh.vertexCount() > 0) {
        mesh = creaseNormals(mesh, *options.smoothAngleDeg);
    }
    return mesh;
}

}  // namespace tevro
