/*
 * Builds the scene objects of polygon part models, legacy boolean solids and merged solids. Faces
 * are cut into separate triangles of nine position floats, which then get texture coordinates,
 * normals and materials. Several steps find a triangle by its place in that list, so the mesh must
 * stay non-indexed and in order until they are done. Polygon parts also pass through a
 * process-wide cache keyed by the lists they share, with one lock for the table and one for each
 * entry.
 */
#include "core/geometry/polygonMeshes.h"

#include "core/base/consoleLog.h"
#include "core/geometry/bufferGeometryJson.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/outlineExtrusion.h"
#include "core/geometry/partPaints.h"
#include "core/geometry/sceneMaterialFromPbr.h"
#include "core/geometry/vertexNormals.h"
#include "core/records/vectorMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tevro {
namespace {

// Polygon vertices are scaled by this into metres, so 250 becomes 2.5; legacy solids are in metres
// already and pass a scale of 1.
constexpr double CM = 0.01;

// A missing, NaN or infinite value gives the fallback.
double numberOr(std::optional<double> v, double fallback) {
    return v && std::isfinite(*v) ? *v : fallback;
}

// Only colour images are sRGB; normal and metallic-roughness maps hold plain numbers that a colour
// conversion would distort.
TextureRef dataUrlTexture(const std::string& dataUrl, bool srgb) {
    TextureRef t;
    t.dataUrl = dataUrl;
    t.srgb = srgb;
    t.flipY = false;
    return t;
}

struct Triangle {
    std::array<Vec3, 3> corners;
    std::array<FaceUv, 3> uvs;
    bool hasUvs = false;
    std::array<Vec3, 3> normals;
    bool hasNormals = false;
};

// A face's own normals, one per index, each finite and of some length.
bool usableNormals(const PolygonFace& face) {
    // One bad normal rejects the whole set, so a face is never shaded partly by its own normals
    // and partly by computed ones.
    if (!face.vertexNormals || face.vertexNormals->size() != face.indices.size()) {
        return false;
    }
    return std::all_of(face.vertexNormals->begin(), face.vertexNormals->end(), [](const Vec3& n) {
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        return std::isfinite(length) && length > 0;
    });
}

// The vertex a face index names, when it names one.
std::optional<std::size_t> cornerOf(double index, std::size_t vertexCount) {
    // Written as a negation so that NaN fails too. All tests come before the cast, which would be
    // undefined for a negative or huge value; 1.5 is refused rather than rounded.
    if (!(index >= 0) || index != std::trunc(index) || index >= double(vertexCount)) {
        return std::nullopt;
    }
    return std::size_t(index);
}

// The face's fan with the triangles whose corners all exist.
std::vector<Triangle> fanTriangles(const PolygonFace& face, const std::vector<Vec3>& vertices,
                                   double scale) {
    std::vector<Triangle> out;
    const std::vector<double>& idx = face.indices;
    if (idx.size() < 3) {
        return out;
    }
    // Used only with one uv for each index; a list of another length is ignored for the whole
    // face.
    const bool faceUvs = face.uvs && face.uvs->size() == idx.size();
    const bool faceNormals = usableNormals(face);
    // A corner that is missing or not a number cannot be drawn.
    const auto corner = [&](std::size_t k) -> std::optional<std::size_t> {
        const auto i = cornerOf(idx[k], vertices.size());
        if (!i) {
            return std::nullopt;
        }
        const Vec3& v = vertices[*i];
        if (!std::isfinite(v.x * scale) || !std::isfinite(v.y * scale) ||
            !std::isfinite(v.z * scale)) {
            return std::nullopt;
        }
        return i;
    };
    // Each triangle joins the first corner to two neighbours: five indices give (0, 1, 2), (0, 2,
    // 3) and (0, 3, 4). That covers a convex face. A bad corner costs only the triangles that use
    // it, but a bad first corner costs the whole face.
    for (std::size_t k = 1; k + 1 < idx.size(); ++k) {
        // These are places in the face's index list, while `corners` holds vertex numbers. Uvs and
        // normals are stored per place, so they must be read through `pick`: a vertex may have
        // different ones in each face.
        const std::size_t pick[3] = {0, k, k + 1};
        const std::optional<std::size_t> corners[3] = {corner(0), corner(k), corner(k + 1)};
        if (!corners[0] || !corners[1] || !corners[2]) {
            continue;
        }
        Triangle t;
        for (int c = 0; c < 3; ++c) {
            const Vec3& v = vertices[*corners[c]];
            t.corners[c] = {v.x * scale, v.y * scale, v.z * scale};
            if (faceUvs) {
                t.uvs[c] = (*face.uvs)[pick[c]];
            }
            if (faceNormals) {
                t.normals[c] = normalized((*face.vertexNormals)[pick[c]]);
            }
        }
        t.hasUvs = faceUvs;
        t.hasNormals = faceNormals;
        out.push_back(t);
    }
    return out;
}

void pushCorner(MeshData& mesh, const Vec3& p) {
    mesh.positions.insert(mesh.positions.end(),
                          {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
}

// Creased normals, matched at the scale where the crease cells fit the part.
void creaseAtScale(MeshData& mesh, double scale, double angleDeg) {
    if (mesh.positions.empty()) {
        computeVertexNormals(mesh);
        return;
    }
    // With a scale of 100, a corner at 0.025 m is matched at 2.5 and then brought back. The factor
    // must be undone exactly once, or the part changes size.
    scaleGeometry(mesh, scale, scale, scale);
    mesh = creaseNormals(mesh, angleDeg);
    scaleGeometry(mesh, 1 / scale, 1 / scale, 1 / scale);
}

// Triangles whose face brought its own normals keep them over the creased
// ones; `triangles` are in the order of the non-indexed mesh.
void keepOwnNormals(MeshData& mesh, const std::vector<Triangle>& triangles) {
    // Nine floats for each triangle are expected. If the count differs, the triangles no longer
    // line up with the mesh, and the creased normals are left alone.
    if (mesh.normals.size() != triangles.size() * 9) {
        return;
    }
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (!triangles[t].hasNormals) {
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            const Vec3& n = triangles[t].normals[c];
            // Triangle 2, corner 1 starts at 2 * 9 + 1 * 3 = 21.
            mesh.normals[t * 9 + c * 3] = static_cast<float>(n.x);
            mesh.normals[t * 9 + c * 3 + 1] = static_cast<float>(n.y);
            mesh.normals[t * 9 + c * 3 + 2] = static_cast<float>(n.z);
        }
    }
}

// The fan triangles of a legacy solid's faces, in metres.
std::vector<Triangle> solidTriangles(const BooleanRecord& solid) {
    std::vector<Triangle> out;
    for (const PolygonFace& face : solid.faces) {
        for (const Triangle& t : fanTriangles(face, solid.vertices, 1)) {
            out.push_back(t);
        }
    }
    return out;
}

// Writes three new corners per triangle and shares none, the layout that keepOwnNormals and
// applyBoxProjectionUVs count on.
MeshData solidFaces(const std::vector<Triangle>& triangles) {
    MeshData mesh;
    for (const Triangle& t : triangles) {
        for (const Vec3& c : t.corners) {
            pushCorner(mesh, c);
        }
    }
    return mesh;
}

}  // namespace

SceneMaterial importedPolygonMaterial(const PolygonMaterial& material) {
    SceneMaterial m;
    m.kind = MaterialKind::Standard;
    m.name = material.name.value_or("");
    m.color = material.baseColor;
    m.metalness = numberOr(material.metallic, 0);
    m.roughness = numberOr(material.roughness, 1);
    if (material.doubleSided) {
        m.side = MaterialSide::Double;
    }
    // MASK cuts pixels out and stays opaque, BLEND mixes with what is behind. With another mode
    // the material is opaque, and a stored opacity is read for BLEND alone.
    if (material.alphaMode == "MASK") {
        m.alphaTest = numberOr(material.alphaCutoff, 0.5);
    } else if (material.alphaMode == "BLEND") {
        m.transparent = true;
        // A see-through surface that wrote depth would hide things behind it that are drawn later.
        m.depthWrite = false;
        if (material.opacity && std::isfinite(*material.opacity)) {
            m.opacity = *material.opacity;
        }
    }
    if (material.baseColorTextureDataUrl) {
        m.map = dataUrlTexture(*material.baseColorTextureDataUrl, true);
    }
    if (material.normalMapDataUrl) {
        m.normalMap = dataUrlTexture(*material.normalMapDataUrl, false);
    }
    if (material.metallicRoughnessMapDataUrl) {
        m.metalnessMap = dataUrlTexture(*material.metallicRoughnessMapDataUrl, false);
        // One image serves both slots.
        m.roughnessMap = m.metalnessMap;
    }
    return m;
}

// The part's opacity replaces the material's and is not multiplied with it: 0.5 on the material
// and 0.8 on the part give 0.8. A missing, NaN or full opacity changes nothing, and a negative one
// becomes 0.
SceneMaterial withOpacity(SceneMaterial material, std::optional<double> opacity) {
    if (!opacity || !(*opacity < 1)) {
        return material;
    }
    material.opacity = std::max(0.0, *opacity);
    material.transparent = true;
    material.depthWrite = false;
    return material;
}

// Projects each triangle along the axis its normal leans to most. The coordinates are the
// positions themselves, so for a part in metres they are in metres and not limited to 0..1.
std::vector<float> planarTriangleUVs(const std::vector<float>& positions) {
    std::vector<float> uvs;
    uvs.reserve(positions.size() / 3 * 2);
    for (std::size_t t = 0; t + 8 < positions.size(); t += 9) {
        const float* p = &positions[t];
        const double ax = p[3] - p[0], ay = p[4] - p[1], az = p[5] - p[2];
        const double bx = p[6] - p[0], by = p[7] - p[1], bz = p[8] - p[2];
        // The parts of the cross product of two edges. They are only compared with each other, so
        // the normal need not have length 1.
        const double nx = std::fabs(ay * bz - az * by);
        const double ny = std::fabs(az * bx - ax * bz);
        const double nz = std::fabs(ax * by - ay * bx);
        for (int c = 0; c < 3; ++c) {
            const float* v = p + c * 3;
            // On a tie x wins over y, and y over z. A triangle without area has three zeros and so
            // takes (z, y).
            if (nx >= ny && nx >= nz) {
                uvs.insert(uvs.end(), {v[2], v[1]});
            } else if (ny >= nz) {
                uvs.insert(uvs.end(), {v[0], v[2]});
            } else {
                uvs.insert(uvs.end(), {v[0], v[1]});
            }
        }
    }
    return uvs;
}

// Unlike planarTriangleUVs, this spreads 0..1 over the bounding box, which is what the repeat
// counts of solidTexturing expect. Ties go to y first, then x. An indexed mesh must be unrolled
// beforehand, as positions are read nine floats at a time.
void applyBoxProjectionUVs(MeshData& mesh) {
    Vec3 low, high;
    if (!meshBounds(mesh, low, high)) {
        return;
    }
    // A flat mesh has no extent along one axis; dividing by 1 instead of 0 gives the coordinate 0
    // there.
    const auto extent = [](double d) { return d > 0 ? d : 1; };
    const double dx = extent(high.x - low.x), dy = extent(high.y - low.y),
                 dz = extent(high.z - low.z);
    const std::vector<float>& p = mesh.positions;
    mesh.uvs.assign(mesh.vertexCount() * 2, 0.f);
    for (std::size_t t = 0; t + 8 < p.size(); t += 9) {
        const double ax = p[t + 3] - p[t], ay = p[t + 4] - p[t + 1], az = p[t + 5] - p[t + 2];
        const double bx = p[t + 6] - p[t], by = p[t + 7] - p[t + 1], bz = p[t + 8] - p[t + 2];
        const double nx = std::fabs(ay * bz - az * by);
        const double ny = std::fabs(az * bx - ax * bz);
        const double nz = std::fabs(ax * by - ay * bx);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t v = t / 3 + c;
            const double x = p[v * 3], y = p[v * 3 + 1], z = p[v * 3 + 2];
            double u = 0, w = 0;
            if (ny >= nx && ny >= nz) {
                // In a box from x = -1 to 1, a corner at x = 0.5 gets (0.5 + 1) / 2 = 0.75.
                u = (x - low.x) / dx;
                w = (z - low.z) / dz;
            } else if (nx >= nz) {
                u = (y - low.y) / dy;
                w = (z - low.z) / dz;
            } else {
                u = (x - low.x) / dx;
                w = (y - low.y) / dy;
            }
            mesh.uvs[v * 2] = static_cast<float>(u);
            mesh.uvs[v * 2 + 1] = static_cast<float>(w);
        }
    }
}

namespace {

// The creased triangles of a part model, by material slot: what depends on its
// vertices, faces and materials alone.
MeshData buildPolygonGeometry(const PolygonRecord& polygon) {
    const std::vector<Vec3> noVertices;
    const std::vector<Vec3>& vertices = polygon.vertices ? *polygon.vertices : noVertices;
    const bool hasMaterials = polygon.materials && !polygon.materials->empty();
    const std::size_t slots = hasMaterials ? polygon.materials->size() : 1;

    std::vector<std::vector<Triangle>> bySlot(slots);
    bool anyUvs = false;
    if (polygon.faces) {
        for (const PolygonFace& face : *polygon.faces) {
            std::size_t slot = 0;
            // A face whose material index is missing, negative or too large goes to slot 0, so it
            // is still drawn.
            if (hasMaterials && face.materialIndex && *face.materialIndex >= 0 &&
                std::size_t(*face.materialIndex) < slots) {
                slot = std::size_t(*face.materialIndex);
            }
            for (const Triangle& t : fanTriangles(face, vertices, CM)) {
                anyUvs = anyUvs || t.hasUvs;
                bySlot[slot].push_back(t);
            }
        }
    }

    MeshData geometry;
    // Holds the triangles in the order their corners enter the mesh, slot by slot and not face by
    // face. keepOwnNormals needs that order to give each triangle its own normals.
    std::vector<Triangle> inOrder;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const auto start = static_cast<std::uint32_t>(geometry.vertexCount());
        inOrder.insert(inOrder.end(), bySlot[slot].begin(), bySlot[slot].end());
        for (const Triangle& t : bySlot[slot]) {
            for (int c = 0; c < 3; ++c) {
                pushCorner(geometry, t.corners[c]);
                if (anyUvs) {
                    // A face without its own uvs takes (0, 0) once any face has some.
                    geometry.uvs.push_back(static_cast<float>(t.hasUvs ? t.uvs[c].u : 0));
                    geometry.uvs.push_back(static_cast<float>(t.hasUvs ? t.uvs[c].v : 0));
                }
            }
        }
        const auto count = static_cast<std::uint32_t>(geometry.vertexCount()) - start;
        if (hasMaterials && count > 0) {
            // Start and count are in vertices: after four triangles in slot 0, two in slot 1 give
            // start 12 and count 6. An empty slot gets no group, yet later slots keep their
            // numbers, which must match the material list.
            geometry.groups.push_back({start, count, static_cast<std::uint32_t>(slot)});
        }
    }
    // Made up only when no face brought any; the positions are already in metres here.
    if (!anyUvs) {
        geometry.uvs = planarTriangleUVs(geometry.positions);
    }
    creaseAtScale(geometry, 1 / CM, POLYGON_CREASE_ANGLE_DEG);
    // Has to follow the creasing, which would otherwise overwrite the faces' own normals.
    keepOwnNormals(geometry, inOrder);
    return geometry;
}

// Built geometry by the shared lists it came from, so that parts naming one
// mesh (copies of a part, a design's mesh table) do not each build it again.
// Lists that only one part builds from are never kept: the geometry is kept
// from the second part on. An entry lives while its lists do; their identity
// never changes content.
class PolygonGeometryCache {
  public:
    struct Built {
        // Guards the other fields of this entry. It is apart from the table's lock, so a slow
        // build holds up only parts that share the same lists.
        std::mutex building;
        bool askedBefore = false;
        // Shared by every part built from the lists (and by the renderer's copies).
        std::shared_ptr<const MeshData> geometry;
        std::shared_ptr<const MeshData> unGrouped;  // for painted parts: one material
        std::shared_ptr<const MeshData> edges;
    };

    // The caller shares ownership of the entry, so it can go on using it after the table has
    // dropped it.
    std::shared_ptr<Built> slotFor(const PolygonRecord& polygon) {
        Key key{polygon.vertices.identity(), polygon.faces.identity(),
                polygon.materials.identity()};
        std::lock_guard lock(_mutex);
        auto [it, added] = _entries.try_emplace(std::move(key));
        if (added) {
            it->second = std::make_shared<Built>();
            // The sweep cannot remove the entry just added, since the caller's record still holds
            // its lists, and erasing others leaves a map iterator valid.
            if (_entries.size() >= _sweepAt) {
                std::erase_if(_entries, [](const auto& entry) { return entry.first.gone(); });
                // Setting the mark from what is left keeps sweeps rare: if 40 entries stay, the
                // next sweep waits for 2 * 40 + 64 = 144.
                _sweepAt = 2 * _entries.size() + 64;
            }
        }
        return it->second;
    }

  private:
    struct Key {
        std::weak_ptr<const std::vector<Vec3>> vertices;
        std::weak_ptr<const std::vector<PolygonFace>> faces;
        std::weak_ptr<const std::vector<PolygonMaterial>> materials;

        // Once a list is gone no record holds it, and none ever will again.
        bool gone() const { return expired(vertices) || expired(faces) || expired(materials); }
        template <class T>
        static bool expired(const std::weak_ptr<T>& p) {
            // A weak pointer that was never set also reports expired. Comparing owners with an
            // empty one tells the cases apart, so a part without a material list is not taken for
            // one whose list has died.
            const std::weak_ptr<T> none;
            const bool empty = !p.owner_before(none) && !none.owner_before(p);
            return !empty && p.expired();
        }
        friend bool operator<(const Key& a, const Key& b) {
            // Ordering by owner and not by address keeps a key's place in the map after its list
            // is gone. The key also holds on to the control block, so a new list at the same
            // address is not mistaken for the old one.
            const std::owner_less<> less;
            if (less(a.vertices, b.vertices) || less(b.vertices, a.vertices)) {
                return less(a.vertices, b.vertices);
            }
            if (less(a.faces, b.faces) || less(b.faces, a.faces)) {
                return less(a.faces, b.faces);
            }
            return less(a.materials, b.materials);
        }
    };

    mutable std::mutex _mutex;
    std::map<Key, std::shared_ptr<Built>> _entries;
    std::size_t _sweepAt = 64;
};

// Atomic because different entries are built under different locks.
std::atomic<std::size_t> geometryBuilds{0};

PolygonGeometryCache& polygonGeometryCache() {
    static PolygonGeometryCache cache;
    return cache;
}

}  // namespace

// Counts kept and unkept builds alike; a part that reuses kept geometry adds nothing.
std::size_t polygonGeometryBuilds() {
    return geometryBuilds.load();
}

// The first part from a set of lists builds its own geometry, the second builds the copy that is
// kept, and later ones reuse it: three such parts in a row make two builds. The entry is marked
// before building, so the second request knows to keep the result.
SceneObject createPolygonMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::Polygon, "createPolygonMesh");
    const PolygonRecord& polygon = record.as<PolygonRecord>();
    const bool hasMaterials = polygon.materials && !polygon.materials->empty();
    const std::shared_ptr<PolygonGeometryCache::Built> built =
        polygonGeometryCache().slotFor(polygon);
    // Held until the function returns. A second part from the same lists waits here and then finds
    // the geometry ready.
    std::unique_lock building(built->building);
    SceneObject mesh;
    const bool kept = built->askedBefore;
    built->askedBefore = true;
    if (kept && !built->geometry) {
        built->geometry = std::make_shared<const MeshData>(buildPolygonGeometry(polygon));
        ++geometryBuilds;
    }
    if (kept) {
        mesh.geometry = SharedMeshData(built->geometry);
    } else {
        mesh.geometry = buildPolygonGeometry(polygon);
        ++geometryBuilds;
    }
    const double opacity = recordOpacity(record);
    // Empty for an opaque part, so that imported materials keep the opacity they came with.
    const std::optional<double> seeThrough =
        opacity < 1 ? std::optional<double>(opacity) : std::nullopt;
    if (const std::optional<PaintLook> paint = partPaintLook(record)) {
        // The paint covers the whole part, over its own materials.
        if (!kept) {
            // This geometry belongs to the part alone and may be changed in place. The kept one is
            // shared, so the branch below makes one copy without groups for all painted parts;
            // clearing the original would strip the unpainted parts of their materials.
            mesh.geometry.edit().groups.clear();
        } else if (!built->geometry->groups.empty()) {
            if (!built->unGrouped) {
                MeshData plain = *built->geometry;
                plain.groups.clear();
                built->unGrouped = std::make_shared<const MeshData>(std::move(plain));
            }
            mesh.geometry = SharedMeshData(built->unGrouped);
        }
        mesh.materials = {partFaceMaterial(record, FaceTexturing{}, POLYGON_UNPAINTED_ROUGHNESS,
                                           &*paint)};
    } else if (hasMaterials) {
        // One scene material for each slot, in list order, because the groups refer to them by
        // position.
        for (const PolygonMaterial& m : *polygon.materials) {
            mesh.materials.push_back(withOpacity(importedPolygonMaterial(m), seeThrough));
        }
    } else {
        SceneMaterial plain;
        plain.color = record.color;
        plain.roughness = POLYGON_UNPAINTED_ROUGHNESS;
        plain.metalness = 0;
        mesh.materials = {withOpacity(plain, seeThrough)};
    }
    mesh.tags.skipOutline = polygon.noOutline.value_or(false);
    // The edges come from a callback that refers to this function's locals, so it may run only
    // during the call. An unkept part computes its own, while parts with kept geometry share one
    // set, made on the first request.
    return std::move(finalizeObjectMesh(mesh, record, [&] {
        if (!kept) {
            return SharedMeshData(featureEdges(mesh.geometry, EDGE_LINE_ANGLE_DEG));
        }
        if (!built->edges) {
            built->edges = std::make_shared<const MeshData>(
                featureEdges(*built->geometry, EDGE_LINE_ANGLE_DEG));
        }
        return SharedMeshData(built->edges);
    }));
}

// Follows the polygon path without cache, material slots or uvs from the faces: fan triangles,
// creased normals, the faces' own normals over them, then a single material.
SceneObject createBooleanMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::Boolean, "createBooleanMesh");
    SceneObject mesh;
    const std::vector<Triangle> triangles = solidTriangles(record.as<BooleanRecord>());
    MeshData faces = solidFaces(triangles);
    if (faces.positions.empty()) {
        computeVertexNormals(faces);
    } else {
        faces = creaseNormals(faces, SOLID_CREASE_ANGLE_DEG);
        keepOwnNormals(faces, triangles);
    }
    // Box coordinates are made only when a texture is asked for and there is a triangle to put it
    // on.
    const bool textured = record.textureId > 0 && faces.triangleCount() > 0;
    if (textured) {
        applyBoxProjectionUVs(faces);
    }
    mesh.geometry = std::move(faces);
    PartTexturing texturing = solidTexturing(partTextureCache(), record.textureId, record.size.x,
                                             record.size.z, false);
    // Both must hold: the cache found an image, and the mesh has coordinates to place it with.
    texturing.faces.textured = texturing.faces.textured && textured;
    mesh.materials = {paintedPartFaceMaterial(record, texturing.faces, texturing.unpaintedRoughness)};
    return std::move(finalizeObjectMesh(mesh, record));
}

// Takes stored geometry as it comes instead of building it from faces, and gives it one material
// for the whole solid.
SceneObject createMergedMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::Merged, "createMergedMesh");
    SceneObject mesh;
    MeshData merged;
    try {
        merged = fromBufferGeometryJson(record.as<MergedRecord>().mergedGeometry.meshGeometry);
    } catch (const std::exception& e) {
        // Unreadable geometry is logged and becomes an empty mesh, so one bad part does not stop
        // its caller and still yields an object.
        consoleWarn(std::string("[meshFactory] merged geometry unreadable: ") + e.what());
        merged = {};
    }
    if (!merged.positions.empty()) {
        // Needed before the box projection: a corner shared by faces that point different ways
        // needs different coordinates in each, and the projection reads separate triangles.
        merged = toNonIndexed(merged);
        merged.groups.clear();
        // Stored normals are kept when there is one for each vertex; otherwise they are dropped
        // and computed again.
        if (merged.normals.size() != merged.positions.size()) {
            merged.normals.clear();
            computeVertexNormals(merged);
        }
        applyBoxProjectionUVs(merged);
    }
    mesh.geometry = std::move(merged);
    // The last argument marks the part as merged, so it counts as textured even when no image was
    // found.
    const PartTexturing texturing = solidTexturing(partTextureCache(), record.textureId,
                                                   record.size.x, record.size.z, true);
    mesh.materials = {paintedPartFaceMaterial(record, texturing.faces, texturing.unpaintedRoughness)};
    return std::move(finalizeObjectMesh(mesh, record));
}

}  // namespace tevro
