// The renderer-neutral description of what shows one object in the 3D view: a
// tree of meshes, line sets and groups with their geometry, materials, pose and
// tags. Builders produce it, the models' appearance rules change its materials
// in place (each change bumps the material's version), and the renderer
// uploads it and re-reads materials whose version moved.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/model/ValueRecords.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tevro {

enum class SceneObjectKind { Group, Mesh, LineSegments };

// Standard = lit (has an emissive colour), Basic = unlit, Line = line sets.
enum class MaterialKind { Standard, Basic, Line };

// Which sides of a triangle are drawn.
enum class MaterialSide { Front, Back, Double };

struct SceneMaterial {
    MaterialKind kind = MaterialKind::Standard;
    std::optional<ColorRgb> color = ColorRgb{1, 1, 1};
    double opacity = 1;
    bool transparent = false;
    bool visible = true;  // false: never drawn (the invisible box of container meshes)
    MaterialSide side = MaterialSide::Front;
    double roughness = 1;  // standard materials only
    double metalness = 0;
    ColorRgb emissive{0, 0, 0};  // standard materials only
    double emissiveIntensity = 1;
    double lineWidth = 1;
    bool depthTest = true;
    bool depthWrite = true;
    bool polygonOffset = false;
    double polygonOffsetFactor = 0;
    double polygonOffsetUnits = 0;
    std::optional<int> legacyTextureId;  // a texture slot, when the material has one
    std::uint64_t version = 0;

    bool hasEmissive() const { return kind == MaterialKind::Standard; }
    void markUpdated() { ++version; }
};

struct SceneObject {
    SceneObjectKind kind = SceneObjectKind::Mesh;
    MeshData geometry;
    std::vector<SceneMaterial> materials;
    Vec3 position;
    Quat quaternion;
    Vec3 scale{1, 1, 1};
    bool visible = true;
    bool castShadow = false;
    bool receiveShadow = false;
    int renderOrder = 0;
    SceneTags tags;
    std::vector<SceneObject> children;

    bool isEmpty() const { return geometry.positions.empty() && children.empty(); }
};

}  // namespace tevro
