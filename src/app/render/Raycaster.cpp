// Triangle-by-triangle ray casting.
#include "app/render/Raycaster.h"

#include <algorithm>
#include <cmath>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"

namespace tevro::render {

namespace {

// Collects the hits of a ray on a set of nodes, nearest first. collect() walks the nodes and
// passes each drawable to the caster for its kind, which rejects it by its bounds, moves the ray
// into the node's space, tests the primitives there and maps each hit back to the world. Distances
// are measured after mapping back, since the node's scale changes lengths. The cached world
// matrices are read as they are, so they have to be up to date before a cast.
struct TriangleHit {
    float t;
    int face;
};

// Does no range check: the casters compare each index with the vertex count before calling.
QVector3D vertexAt(const std::vector<float>& p, std::uint32_t i) {
    return QVector3D(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
}

// The element range [begin, end) that both the group and the draw range cover.
std::pair<std::size_t, std::size_t> clipRange(std::size_t start, std::size_t count,
                                              const Geometry& g) {
    // Example: a group from 6 with 12 elements and a draw range from 9 with 6, out of 30, give [9,
    // 15). A negative draw count means up to the last element.
    const std::size_t total = g.data().elementCount();
    const std::size_t drawBegin = std::size_t(g.drawStart());
    const std::size_t drawEnd =
        g.drawCount() < 0 ? total : std::min(total, drawBegin + std::size_t(g.drawCount()));
    const std::size_t begin = std::max(start, drawBegin);
    const std::size_t end = std::min({start + count, drawEnd, total});
    // When the ranges don't overlap, end is raised to begin, so callers get an empty range and not
    // a reversed one.
    return {begin, std::max(begin, end)};
}

float averageScale(const Node& n) {
    // The threshold is given in world units; the tests run in local space.
    const QMatrix4x4& m = n.worldMatrix();
    const float sx = QVector3D(m.column(0)).length();
    const float sy = QVector3D(m.column(1)).length();
    const float sz = QVector3D(m.column(2)).length();
    const float s = (sx + sy + sz) / 3;
    // A node collapsed to zero size would otherwise cause a division by zero where the threshold
    // is converted.
    return s > 0 ? s : 1;
}

struct LocalRay {
    Ray ray;
    float thresholdSquared;
};

// The ray in the node's space with the squared threshold there, or nothing when
// the ray passes further than the threshold from the node's bounding sphere.
std::optional<LocalRay> nearEnough(const Ray& ray, const Drawable& node, float threshold) {
    const QMatrix4x4& world = node.worldMatrix();
    Sphere sphere = node.geometry->boundingSphere().transformed(world);
    if (sphere.isEmpty()) {
        return std::nullopt;
    }
    // The sphere is already in world space, so the world-unit threshold is added to it unscaled.
    sphere.radius += threshold;
    if (!ray.intersectsSphere(sphere)) {
        return std::nullopt;
    }
    // With axis scales 1, 2 and 3 the average is 2, so a threshold of 1 becomes 0.5 locally and
    // 0.25 squared. Under uneven scale this is an approximation.
    const float local = threshold / averageScale(node);
    return LocalRay{ray.transformed(world.inverted()), local * local};
}

}  // namespace

void Raycaster::set(const QVector3D& origin, const QVector3D& direction) {
    // Normalized here because the tests in Ray take t as a length.
    ray = Ray{origin, direction.normalized()};
}

// A perspective ray starts at the eye and passes through the unprojected point; the depth 0.5 only
// has to lie in front of the eye, as the direction is the same for any such depth. For an
// orthographic camera, depths near and far map to -1 and 1, so depth 0 maps to (near + far) /
// (near - far): with near 1 and far 3 that is -2.
void Raycaster::setFromCamera(const QVector2D& ndc, const Camera& camera) {
    if (camera.isPerspective()) {
        const QVector3D origin = camera.worldPosition();
        set(origin, camera.unproject(QVector3D(ndc, 0.5f)) - origin);
    } else {
        // Start on the camera's own plane (eye depth 0) and look straight ahead.
        const float z = (camera.near + camera.far) / (camera.near - camera.far);
        set(camera.unproject(QVector3D(ndc, z)), camera.worldDirection());
    }
}

std::vector<Intersection> Raycaster::intersectObject(Node& object, bool recursive) const {
    std::vector<Intersection> out;
    collect(object, recursive, out);
    // A stable sort keeps hits at equal distance in the order the nodes and their primitives were
    // visited.
    std::stable_sort(out.begin(), out.end(), [](const Intersection& a, const Intersection& b) {
        return a.distance < b.distance;
    });
    return out;
}

std::vector<Intersection> Raycaster::intersectObjects(const std::vector<Node*>& objects,
                                                      bool recursive) const {
    std::vector<Intersection> out;
    for (Node* n : objects) {
        if (n) {
            // With recursive set, a node listed together with one of its ancestors is visited
            // twice and reports its hits twice.
            collect(*n, recursive, out);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Intersection& a, const Intersection& b) {
        return a.distance < b.distance;
    });
    return out;
}

void Raycaster::collect(Node& object, bool recursive, std::vector<Intersection>& out) const {
    // A node that fails the layer test or can't be drawn is only skipped itself; its children are
    // still visited. The kind check must come before the cast to Drawable.
    if (object.layers.test(layers) && object.isDrawable()) {
        auto& d = static_cast<Drawable&>(object);
        if (d.geometry && !d.materials.empty()) {
            switch (object.kind()) {
                case NodeKind::Mesh:
                    castMesh(d, out);
                    break;
                case NodeKind::LineSegments:
                    castLines(d, out);
                    break;
                case NodeKind::Points:
                    castPoints(d, out);
                    break;
                // Fat lines pass isDrawable() but end up here and give no hits.
                default:
                    break;
            }
        }
    }
    if (recursive) {
        for (const auto& c : object.children()) {
            collect(*c, true, out);
        }
    }
}

void Raycaster::castMesh(Drawable& mesh, std::vector<Intersection>& out) const {
    const Geometry& g = *mesh.geometry;
    const MeshData& data = g.data();
    const QMatrix4x4& world = mesh.worldMatrix();
    // The cheap world-space sphere test comes before the matrix inversion; the tighter box test
    // needs the local ray.
    if (!ray.intersectsSphere(g.boundingSphere().transformed(world))) {
        return;
    }
    const QMatrix4x4 inverse = world.inverted();
    const Ray local = ray.transformed(inverse);
    if (!local.intersectsBox(g.boundingBox())) {
        return;
    }
    // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1),
    // the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the surface direction (1,
    // -1, 0), which becomes (2, -1, 0).
    const QMatrix4x4 normalMatrix = inverse.transposed();
    const std::vector<MaterialGroup> groups = g.effectiveGroups();
    const bool indexed = !data.indices.empty();
    const std::size_t vertexCount = data.vertexCount();
    auto vertexIndex = [&](std::size_t element) -> std::uint32_t {
        return indexed ? data.indices[element] : std::uint32_t(element);
    };

    auto castRange = [&](std::size_t begin, std::size_t end, const Material& material,
                         std::uint32_t materialIndex) {
        // One or two elements left over at the end of the range make no triangle and are ignored.
        for (std::size_t e = begin; e + 3 <= end; e += 3) {
            const std::uint32_t ia = vertexIndex(e), ib = vertexIndex(e + 1),
                                ic = vertexIndex(e + 2);
            // An index beyond the vertices skips its triangle, as reading it would run past the
            // position array.
            if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) {
                continue;
            }
            const QVector3D a = vertexAt(data.positions, ia);
            const QVector3D b = vertexAt(data.positions, ib);
            const QVector3D c = vertexAt(data.positions, ic);
            std::optional<float> t;
            if (material.side == Side::Back) {
                // Reversing the winding turns back faces into front faces, so the same culling
                // test hits only them. a, b and c keep their order for the normal and the texture
                // coordinates below.
                t = local.intersectTriangle(c, b, a, true);
            } else {
                t = local.intersectTriangle(a, b, c, material.side == Side::Front);
            }
            if (!t) {
                continue;
            }
            // t counts local units: on a node scaled by 2, a local distance of 3 is 6 in the
            // world.
            const QVector3D worldPoint = world.map(local.at(*t));
            const float distance = (worldPoint - ray.origin).length();
            if (!inRange(distance)) {
                continue;
            }
            Intersection hit;
            hit.distance = distance;
            hit.point = worldPoint;
            hit.object = &mesh;
            // Counts triangles from the start of the whole geometry and not of the group: element
            // 12 is face 4.
            hit.faceIndex = int(e / 3);
            hit.materialIndex = materialIndex;
            // Follows the winding of the triangle, so on a face hit from behind the normal points
            // away from the ray's origin.
            const QVector3D faceNormal = QVector3D::crossProduct(b - a, c - a);
            hit.normal = normalMatrix.mapVector(faceNormal).normalized();
            // Texture coordinates are read only when there are two floats for every vertex.
            if (data.uvs.size() >= vertexCount * 2) {
                const QVector3D p = local.at(*t);
                const QVector3D v0 = b - a, v1 = c - a, v2 = p - a;
                const float d00 = QVector3D::dotProduct(v0, v0),
                            d01 = QVector3D::dotProduct(v0, v1);
                const float d11 = QVector3D::dotProduct(v1, v1),
                            d20 = QVector3D::dotProduct(v2, v0);
                const float d21 = QVector3D::dotProduct(v2, v1);
                const float den = d00 * d11 - d01 * d01;
                if (den != 0) {
                    // v and w are the weights of b and c at the hit point, and u is what remains
                    // for a. With a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and the hit at
                    // (0.25, 0.5, 0), v is 0.25, w is 0.5 and u is 0.25.
                    const float v = (d11 * d20 - d01 * d21) / den;
                    const float w = (d00 * d21 - d01 * d20) / den;
                    const float u = 1 - v - w;
                    auto uvAt = [&](std::uint32_t i) {
                        return QVector2D(data.uvs[i * 2], data.uvs[i * 2 + 1]);
                    };
                    hit.uv = uvAt(ia) * u + uvAt(ib) * v + uvAt(ic) * w;
                }
            }
            out.push_back(hit);
        }
    };

    if (mesh.hasMaterialArray()) {
        for (const MaterialGroup& group : groups) {
            const Material* material = mesh.materialFor(group.materialIndex);
            // A group whose index has no material in the array yields no hits.
            if (!material) {
                continue;
            }
            const auto [begin, end] = clipRange(group.start, group.count, g);
            castRange(begin, end, *material, group.materialIndex);
        }
    } else {
        // One material draws every group; hits still report the group's index.
        for (const MaterialGroup& group : groups) {
            const auto [begin, end] = clipRange(group.start, group.count, g);
            // front() relies on collect() having turned away drawables without materials.
            castRange(begin, end, *mesh.materials.front(), group.materialIndex);
        }
    }
}

void Raycaster::castLines(Drawable& lines, std::vector<Intersection>& out) const {
    const Geometry& g = *lines.geometry;
    const MeshData& data = g.data();
    const QMatrix4x4& world = lines.worldMatrix();
    const auto localRay = nearEnough(ray, lines, lineThreshold);
    if (!localRay) {
        return;
    }
    const auto [local, thresholdSq] = *localRay;
    const bool indexed = !data.indices.empty();
    const std::size_t vertexCount = data.vertexCount();
    const auto [begin, end] = clipRange(0, data.elementCount(), g);
    // Elements are taken in pairs, one pair per segment; an odd one at the end is ignored.
    for (std::size_t e = begin; e + 1 < end; e += 2) {
        const std::uint32_t i0 = indexed ? data.indices[e] : std::uint32_t(e);
        const std::uint32_t i1 = indexed ? data.indices[e + 1] : std::uint32_t(e + 1);
        if (i0 >= vertexCount || i1 >= vertexCount) {
            continue;
        }
        const Ray::SegmentClosest c =
            local.closestToSegment(vertexAt(data.positions, i0), vertexAt(data.positions, i1));
        if (c.distanceSquared > thresholdSq) {
            continue;
        }
        // The distance runs to the nearest point on the ray, while hit.point below is the nearest
        // point on the segment, so the two can differ by up to about the threshold.
        const QVector3D onRay = world.map(c.onRay);
        const float distance = (onRay - ray.origin).length();
        if (!inRange(distance)) {
            continue;
        }
        Intersection hit;
        hit.distance = distance;
        hit.point = world.map(c.onSegment);
        hit.object = &lines;
        hit.index = int(e);
        out.push_back(hit);
    }
}

void Raycaster::castPoints(Drawable& points, std::vector<Intersection>& out) const {
    const Geometry& g = *points.geometry;
    const MeshData& data = g.data();
    const QMatrix4x4& world = points.worldMatrix();
    const auto localRay = nearEnough(ray, points, pointThreshold);
    if (!localRay) {
        return;
    }
    const auto [local, thresholdSq] = *localRay;
    const bool indexed = !data.indices.empty();
    const std::size_t vertexCount = data.vertexCount();
    const auto [begin, end] = clipRange(0, data.elementCount(), g);
    for (std::size_t e = begin; e < end; ++e) {
        const std::uint32_t i = indexed ? data.indices[e] : std::uint32_t(e);
        if (i >= vertexCount) {
            continue;
        }
        const QVector3D p = vertexAt(data.positions, i);
        const float dSq = local.distanceSquaredTo(p);
        // A point exactly at the threshold is a miss, whereas castLines() accepts equality; with a
        // threshold of 0 no point can be hit.
        if (dSq >= thresholdSq) {
            continue;
        }
        const QVector3D onRay = world.map(local.closestPointTo(p));
        const float distance = (onRay - ray.origin).length();
        if (!inRange(distance)) {
            continue;
        }
        Intersection hit;
        hit.distance = distance;
        // Multiplies by the same average scale that nearEnough() divided by, which brings the
        // local distance back to world units.
        hit.distanceToRay = std::sqrt(dSq) * averageScale(points);
        hit.point = onRay;
        hit.object = &points;
        // This is the position in the element sequence; for indexed geometry it is not the vertex
        // number i.
        hit.index = int(e);
        out.push_back(hit);
    }
}

}  // namespace tevro::render
