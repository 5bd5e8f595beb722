// Copying the scene's meshes into the export scene.
#include "core/motion/exportScene.h"

#include "core/motion/exportMaterials.h"
#include "core/records/vectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace tevro {

namespace {

// The renderer's local map: position * rotation * scale * shear.
Affine3 localMatrix(const SceneObject& object) {
    Affine3 local = Affine3::of(object);
    if (object.shearX != 0) {
        Affine3 shear;
        // Adds shearX * y to x. Multiplied on the right, the shear acts before scale, rotation and
        // position: with 0.5, the point (1, 2, 0) first becomes (2, 2, 0).
        shear.m[0][1] = object.shearX;
        local = local * shear;
    }
    return local;
}

bool isTriangleMesh(const SceneObject& object) {
    return object.kind == SceneObjectKind::Mesh && !object.geometry->positions.empty();
}

// Normals by the inverse transpose of the linear part, so that they stay
// perpendicular under a non-uniform scale.
void bakeMatrix(MeshData& mesh, const Affine3& world) {
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = world.apply({mesh.positions[v * 3], mesh.positions[v * 3 + 1],
                                    mesh.positions[v * 3 + 2]});
        mesh.positions[v * 3] = float(p.x);
        mesh.positions[v * 3 + 1] = float(p.y);
        mesh.positions[v * 3 + 2] = float(p.z);
    }
    // Normals that do not match the positions one to one cannot be paired with vertices, so they
    // are dropped rather than transformed.
    if (mesh.normals.size() != mesh.positions.size()) {
        mesh.normals.clear();
        return;
    }
    // Normals are directions, so the translation column is cleared before inverting.
    Affine3 linear = world;
    for (auto& row : linear.m) {
        row[3] = 0;
    }
    const std::optional<Affine3> inverse = linear.inverse();
    // A scale of zero along an axis has no inverse; the positions are baked by then and the
    // normals stay as they were.
    if (!inverse) {
        return;
    }
    const auto& a = inverse->m;
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        const double x = mesh.normals[v * 3], y = mesh.normals[v * 3 + 1], z = mesh.normals[v * 3 + 2];
        // Reading a by columns applies the transpose without building it. Under a scale of (2, 1,
        // 1) the direction (1, 1, 0) becomes (0.5, 1, 0), then (0.447, 0.894, 0) at unit length.
        const Vec3 n = normalized(Vec3{a[0][0] * x + a[1][0] * y + a[2][0] * z,
                                       a[0][1] * x + a[1][1] * y + a[2][1] * z,
                                       a[0][2] * x + a[1][2] * y + a[2][2] * z});
        mesh.normals[v * 3] = float(n.x);
        mesh.normals[v * 3 + 1] = float(n.y);
        mesh.normals[v * 3 + 2] = float(n.z);
    }
}

// Reads the positions without a range check, so the caller has to test v against the vertex count
// first, as dropBadTriangles does.
bool finiteCorner(const MeshData& mesh, std::uint32_t v) {
    return std::isfinite(mesh.positions[v * 3]) && std::isfinite(mesh.positions[v * 3 + 1]) &&
           std::isfinite(mesh.positions[v * 3 + 2]);
}

void copyVertex(const MeshData& from, std::uint32_t v, MeshData& to) {
    to.positions.insert(to.positions.end(), from.positions.begin() + v * 3,
                        from.positions.begin() + v * 3 + 3);
    // Normals and uvs follow only when they cover every vertex of the source, so the target's
    // arrays stay in step with its positions.
    if (from.normals.size() == from.positions.size()) {
        to.normals.insert(to.normals.end(), from.normals.begin() + v * 3,
                          from.normals.begin() + v * 3 + 3);
    }
    if (from.uvs.size() == from.vertexCount() * 2) {
        to.uvs.insert(to.uvs.end(), from.uvs.begin() + v * 2, from.uvs.begin() + v * 2 + 2);
    }
}

// A slot with no material behind it counts as seen from the front.
bool drawnFromBehind(const SceneObject& object, std::uint32_t materialIndex) {
    return materialIndex < object.materials.size() &&
           object.materials[materialIndex].side == MaterialSide::Back;
}

// The material slot of each triangle: its group's, or the first without groups.
std::vector<std::uint32_t> triangleMaterials(const MeshData& mesh) {
    std::vector<std::uint32_t> slots(mesh.triangleCount(), 0);
    for (const MaterialGroup& group : mesh.groups) {
        // Steps one triangle at a time: a group with start 6 and count 6 marks triangles 2 and 3.
        // Where groups overlap the later one wins, and elements past the last triangle are
        // ignored.
        for (std::size_t e = group.start; e < std::size_t(group.start) + group.count; e += 3) {
            if (e / 3 < slots.size()) {
                slots[e / 3] = group.materialIndex;
            }
        }
    }
    return slots;
}

// Faces the view shows only from behind (a tube's bore) are wound, and have
// their normals, the other way round from how they are seen; a file has no
// such side, so they are turned to face the way the view shows them.
void turnBackSidedFaces(const SceneObject& object, MeshData& mesh) {
    std::vector<std::uint32_t> slots = triangleMaterials(mesh);
    const auto back = [&](std::size_t t) { return drawnFromBehind(object, slots[t]); };
    std::size_t backCount = 0;
    for (std::size_t t = 0; t < slots.size(); ++t) {
        backCount += back(t) ? 1 : 0;
    }
    if (backCount == 0) {
        return;
    }
    // Only a mix of front and back faces needs flattening. slots is still used afterwards, so this
    // counts on the triangles keeping their order.
    if (!mesh.indices.empty() && backCount != slots.size()) {
        mesh = toNonIndexed(mesh);  // corners shared with front faces keep their normals
    }
    const bool withNormals = mesh.normals.size() == mesh.positions.size();
    // Still indexed here means that all the triangles are back-sided. Normals are negated once per
    // vertex, not per triangle, because a shared normal flipped by two triangles would end up
    // where it began.
    if (!mesh.indices.empty()) {
        for (std::size_t t = 0; t < slots.size(); ++t) {
            std::swap(mesh.indices[t * 3 + 1], mesh.indices[t * 3 + 2]);
        }
        if (withNormals) {
            for (float& n : mesh.normals) {
                n = -n;
            }
        }
        return;
    }
    const bool withUvs = mesh.uvs.size() == mesh.vertexCount() * 2;
    for (std::size_t t = 0; t < slots.size(); ++t) {
        if (!back(t)) {
            continue;
        }
        // Exchanging the second and third corners reverses the winding. Their normals and uvs move
        // with them, so each corner keeps its own attributes. For t = 2 the corners are 7 and 8,
        // and the normals negated are floats 18 to 26.
        const std::size_t b = (t * 3 + 1), c = (t * 3 + 2);
        for (int k = 0; k < 3; ++k) {
            std::swap(mesh.positions[b * 3 + k], mesh.positions[c * 3 + k]);
        }
        if (withNormals) {
            for (int k = 0; k < 3; ++k) {
                std::swap(mesh.normals[b * 3 + k], mesh.normals[c * 3 + k]);
            }
            for (std::size_t k = t * 9; k < t * 9 + 9; ++k) {
                mesh.normals[k] = -mesh.normals[k];
            }
        }
        if (withUvs) {
            std::swap(mesh.uvs[b * 2], mesh.uvs[c * 2]);
            std::swap(mesh.uvs[b * 2 + 1], mesh.uvs[c * 2 + 1]);
        }
    }
}

std::vector<ExportMesh> copyMesh(const SceneObject& object, const Affine3& world,
                                 const ExportCopyOptions& options) {
    // Works on a copy, so baking and turning leave the scene's own mesh as it is.
    MeshData geometry = object.geometry;
    bakeMatrix(geometry, world);
    // Runs after baking, so corners that became non-finite in the transform go too, and before
    // turning, which writes through the indices and reads the groups that this step renumbers.
    dropBadTriangles(geometry);
    turnBackSidedFaces(object, geometry);
    if (geometry.triangleCount() == 0) {
        return {};
    }
    std::vector<ExportMaterial> materials;
    if (options.keepMaterials) {
        for (const SceneMaterial& material : object.materials) {
            materials.push_back(toExportMaterial(material, options.textures));
            if (materials.back().side == MaterialSide::Back) {
                materials.back().side = MaterialSide::Front;  // its faces were turned
            }
        }
    }
    const std::string name = object.tags.objectId.value_or("");
    // Each mesh of a split carries exactly one material, which is why front() can be replaced
    // directly. If the split yields nothing, for example without groups, the mesh goes on whole
    // with its full material list.
    if (options.keepMaterials && options.splitByMaterial && materials.size() > 1) {
        if (auto split = splitGeometryByMaterial(geometry, materials)) {
            for (ExportMesh& mesh : *split) {
                mesh.name = name;
                mesh.materials.front() = toStandardMaterial(mesh.materials.front());
            }
            return std::move(*split);
        }
    }
    // Without kept materials the mesh still gets one default material, so every mesh returned from
    // here has at least one.
    if (materials.empty()) {
        materials.push_back(ExportMaterial{});
    }
    // Only a single material is converted here; a list of several that could not be split keeps
    // its kinds.
    if (options.splitByMaterial && materials.size() == 1) {
        materials.front() = toStandardMaterial(materials.front());
    }
    return {ExportMesh{name, std::move(geometry), std::move(materials)}};
}

// Walks depth first, parent before children. An object that is hidden or is no mesh adds nothing
// itself, but its matrix still applies to its children, which are visited as usual.
void copyBelow(const SceneObject& object, const Affine3& parentWorld,
               const ExportCopyOptions& options, std::vector<ExportMesh>& out) {
    const Affine3 world = parentWorld * localMatrix(object);
    if (isTriangleMesh(object) && !isHiddenExportMesh(object)) {
        for (ExportMesh& mesh : copyMesh(object, world, options)) {
            out.push_back(std::move(mesh));
        }
    }
    for (const SceneObject& child : object.children) {
        copyBelow(child, world, options, out);
    }
}

void grow(Vec3& min, Vec3& max, const Vec3& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

bool boundsUnder(const ExportScene& scene, const Affine3& root, Vec3& min, Vec3& max) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The inverted infinities make the first point set both corners. With no points they stay
    // inverted and the result is false, so callers have to check it before using min and max.
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    bool any = false;
    for (const ExportNode& node : scene.nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            const auto& p = mesh.geometry.positions;
            for (std::size_t v = 0; v + 2 < p.size(); v += 3) {
                grow(min, max, root.apply({p[v], p[v + 1], p[v + 2]}));
                any = true;
            }
        }
    }
    return any;
}

}  // namespace

std::size_t ExportScene::meshTotal() const {
    std::size_t total = 0;
    for (const ExportNode& node : nodes) {
        total += node.meshes.size();
    }
    return total;
}

std::size_t ExportScene::triangleTotal() const {
    std::size_t total = 0;
    for (const ExportNode& node : nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            total += exportTriangleCount(mesh.geometry);
        }
    }
    return total;
}

ExportScene makeExportRoot(const ModelExportOptions& options) {
    ExportScene scene;
    scene.scale = options.scale;
    if (options.upAxis == ExportUpAxis::Z) {
        // A quarter turn about X carries +Y to +Z. It is stored on the root with the scale, and
        // the baked vertices are not rewritten.
        scene.rotation = axisAngle({1, 0, 0}, std::numbers::pi / 2);
    }
    return scene;
}

bool isHiddenExportMesh(const SceneObject& mesh) {
    if (mesh.tags.isAabbContainer) {
        return true;
    }
    // One visible material is enough to show the mesh, and a mesh without materials counts as
    // shown.
    return !mesh.materials.empty() &&
           std::none_of(mesh.materials.begin(), mesh.materials.end(),
                        [](const SceneMaterial& m) { return m.visible; });
}

std::optional<ExportNode> copyExportNode(const SceneObject& node, const Affine3& parentWorld,
                                         const ExportCopyOptions& options) {
    ExportNode out;
    out.name = node.tags.objectId.value_or("");
    // A drawable mesh gives its own meshes and becomes a group only when a split made more than
    // one. Anything else is a container, and stays a group even with a single mesh inside.
    if (isTriangleMesh(node) && !isHiddenExportMesh(node)) {
        out.meshes = copyMesh(node, parentWorld * localMatrix(node), options);
        out.isGroup = out.meshes.size() > 1;
    } else {
        // Passes parentWorld, not the node's own matrix, because copyBelow applies localMatrix to
        // the node itself; giving it the product would apply that matrix twice.
        copyBelow(node, parentWorld, options, out.meshes);
        out.isGroup = true;
    }
    // A node that yields no mesh is reported as absent, so the caller gets no empty group.
    if (out.meshes.empty()) {
        return std::nullopt;
    }
    return out;
}

std::size_t exportTriangleCount(const MeshData& mesh) {
    return mesh.triangleCount();
}

void centreExportScene(ExportScene& scene) {
    Vec3 min, max;
    if (!exportSceneBounds(scene, min, max)) {
        return;
    }
    // The bounds are measured through the root matrix, so scale and up axis have to be set before
    // centring. Bounds from 2 to 6 along x have their centre at 4, and position.x goes down by 4.
    scene.position = scene.position - (min + max) * 0.5;
}

bool exportSceneBounds(const ExportScene& scene, Vec3& min, Vec3& max) {
    return boundsUnder(scene, scene.rootMatrix(), min, max);
}

// Uses the identity in place of the root, so these are the bounds of the baked vertices before the
// export's scale, turn and centring.
bool exportSceneWorldBounds(const ExportScene& scene, Vec3& min, Vec3& max) {
    return boundsUnder(scene, Affine3{}, min, max);
}

ExportMaterial toExportMaterial(const SceneMaterial& material,
                                const ExportTextureResolver& textures) {
    ExportMaterial out;
    out.kind = material.kind == MaterialKind::Standard ? ExportMaterialKind::Standard
                                                       : ExportMaterialKind::Basic;
    out.name = material.name;
    out.color = material.color;
    // Emissive colour, roughness and metalness are filled in only for the standard kind; a basic
    // material leaves them at their defaults. The intensity is folded into the colour, so 0.5 at
    // intensity 2 becomes 1.
    if (out.kind == ExportMaterialKind::Standard) {
        out.emissive = ColorRgb{material.emissive.r * material.emissiveIntensity,
                                material.emissive.g * material.emissiveIntensity,
                                material.emissive.b * material.emissiveIntensity};
        out.roughness = material.roughness;
        out.metalness = material.metalness;
    }
    out.opacity = material.opacity;
    out.transparent = material.transparent;
    out.side = material.side;
    out.alphaTest = material.alphaTest;
    const auto resolve = [&](const std::optional<TextureRef>& ref) -> ExportTextureRef {
        // Gives null both for a slot without a texture and when no resolver was passed, so
        // textures can be left out of an export altogether.
        return ref && textures ? textures(*ref) : nullptr;
    };
    out.map = resolve(material.map);
    out.emissiveMap = resolve(material.emissiveMap);
    out.normalMap = resolve(material.normalMap);
    out.roughnessMap = resolve(material.roughnessMap);
    out.metalnessMap = resolve(material.metalnessMap);
    // Tested after resolving, so a normal map that did not resolve brings no scale with it.
    if (out.normalMap) {
        out.normalScale = std::pair{1.0, 1.0};
    }
    return out;
}

// Removes triangles with a missing, out-of-range or non-finite corner and moves the groups to
// match. A mesh with nothing to drop is left untouched, indices included.
void dropBadTriangles(MeshData& mesh) {
    const std::size_t vertices = mesh.vertexCount();
    const std::size_t triangles = mesh.triangleCount();
    std::vector<bool> keep(triangles, true);
    // Leftover elements also force a rebuild: 8 elements make two triangles and 2 spare ones,
    // which go even when both triangles are good.
    bool anyDropped = mesh.elementCount() % 3 != 0;
    for (std::size_t t = 0; t < triangles; ++t) {
        std::array<std::uint32_t, 3> corner{};
        // The order of the tests matters: the corners have to be read and found in range before
        // finiteCorner looks up their positions.
        if (!triangleAt(mesh, t, corner) || corner[0] >= vertices || corner[1] >= vertices ||
            corner[2] >= vertices || !finiteCorner(mesh, corner[0]) ||
            !finiteCorner(mesh, corner[1]) || !finiteCorner(mesh, corner[2])) {
            keep[t] = false;
            anyDropped = true;
        }
    }
    if (!anyDropped) {
        return;
    }
    // Element e belongs to triangle e / 3; groups are ranges of elements.
    std::vector<std::uint32_t> keptBefore(triangles + 1, 0);
    // A running count of the kept triangles: keep = {1, 0, 1} gives keptBefore = {0, 1, 1, 2},
    // with one extra entry for the end of the mesh.
    for (std::size_t t = 0; t < triangles; ++t) {
        keptBefore[t + 1] = keptBefore[t] + (keep[t] ? 1 : 0);
    }
    const auto keptElementsBefore = [&](std::uint32_t element) {
        // The min pulls a group that runs past the last triangle back to the end of the mesh.
        const std::size_t t = std::min<std::size_t>(element / 3, triangles);
        return keptBefore[t] * 3;
    };
    // Both ends are mapped from the old values before either is stored, since the end depends on
    // the old start. With the counts {0, 1, 1, 2}, a group with start 3 and count 6 keeps start 3
    // and shrinks to count 3.
    for (MaterialGroup& group : mesh.groups) {
        const std::uint32_t start = keptElementsBefore(group.start);
        const std::uint32_t end = keptElementsBefore(group.start + group.count);
        group.start = start;
        group.count = end - start;
    }
    // This can remove the last group, and splitGeometryByMaterial then has nothing to split.
    std::erase_if(mesh.groups, [](const MaterialGroup& g) { return g.count == 0; });
    if (!mesh.indices.empty()) {
        std::vector<std::uint32_t> indices;
        for (std::size_t t = 0; t < triangles; ++t) {
            if (keep[t]) {
                indices.insert(indices.end(), mesh.indices.begin() + t * 3,
                               mesh.indices.begin() + t * 3 + 3);
            }
        }
        mesh.indices = std::move(indices);
        // Vertices only the dropped triangles used go too: flat writers list every vertex.
        mesh = toNonIndexed(mesh);
        return;
    }
    // Without indices the corners of triangle t are the vertices t * 3 to t * 3 + 2, so kept
    // triangles are copied corner by corner.
    MeshData kept;
    for (std::size_t t = 0; t < triangles; ++t) {
        if (keep[t]) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                copyVertex(mesh, std::uint32_t(t * 3 + c), kept);
            }
        }
    }
    // Only the vertex arrays are replaced; the groups in mesh were renumbered above and kept has
    // none.
    mesh.positions = std::move(kept.positions);
    mesh.normals = std::move(kept.normals);
    mesh.uvs = std::move(kept.uvs);
}

}  // namespace tevro
