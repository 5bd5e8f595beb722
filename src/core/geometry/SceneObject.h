// The renderer-neutral description of what shows one object in the 3D view: a
// tree of meshes, line sets and groups with their geometry, materials, pose and
// tags. Builders produce it, the models' appearance rules change its materials
// in place (each change bumps the material's version), and the renderer
// uploads it and re-reads materials whose version moved.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/Texture.h"
#include "core/records/ValueRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

class SdfText;

// An embedded picture named by its path, and how often it repeats over the uv
// square; the texture layer loads it.
struct TextureRef {
    std::string path;
    double repeatU = 1;
    double repeatV = 1;
    // Turned by rotation (radians) about the centre before the repeat applies.
    double centerU = 0;
    double centerV = 0;
    double rotation = 0;
    // The picture already read by the texture cache; the texture layer decodes
    // it instead of reading the path again.
    std::shared_ptr<const TextureSource> source;
    // A picture carried in the design itself ("data:<mime>;base64,..."), used
    // instead of the path when set.
    std::string dataUrl;
    bool srgb = true;  // colour pictures; normal and roughness maps are linear
    bool clampToEdge = false;
    bool mipmaps = true;
    bool nearest = false;  // nearest-pixel sampling (the rough-finish normal map)
    bool flipY = true;
    // Letterboxed onto a transparent canvas of the panel's aspect instead of
    // stretched over it (the picture placeholder).
    bool fitAspect = false;
};

// Text: a distance-field text laid out by the text engine, drawn in its own
// x-y plane with the object's first material (side, depth offset).
enum class SceneObjectKind { Group, Mesh, LineSegments, Text };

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
    std::optional<TextureRef> map;
    std::optional<TextureRef> emissiveMap;
    std::optional<TextureRef> normalMap;
    double normalScaleX = 1;
    double normalScaleY = 1;
    std::optional<TextureRef> roughnessMap;
    std::optional<TextureRef> metalnessMap;
    std::string name;
    bool alphaFromMap = false;  // the map's alpha cuts the surface out
    double alphaTest = 0;
    bool dashed = false;  // line materials: dashes along each segment
    double dashSize = 0;
    double gapSize = 0;
    std::uint64_t version = 0;

    bool hasEmissive() const { return kind == MaterialKind::Standard; }
    void markUpdated() { ++version; }
};

struct SceneObject {
    SceneObjectKind kind = SceneObjectKind::Mesh;
    SharedMeshData geometry;
    std::vector<SceneMaterial> materials;
    Vec3 position;
    Quat quaternion;
    Vec3 scale{1, 1, 1};
    bool visible = true;
    bool castShadow = false;
    bool receiveShadow = false;
    int renderOrder = 0;
    bool pickable = true;       // false: rays pass through it (its children are still tested)
    bool frustumCulled = true;  // false: drawn even when its bounds leave the view
    // Local x' = x + shearX * y before scale and rotation (slanted text).
    double shearX = 0;
    std::shared_ptr<SdfText> text;  // Text objects
    SceneTags tags;
    std::vector<SceneObject> children;
    // Drawn in world coordinates rather than below this object (a comment's
    // leader and markers); each carries the owner's id in commentContainerId.
    std::vector<SceneObject> overlayChildren;

    bool isEmpty() const {
        return geometry->positions.empty() && children.empty() && !text && overlayChildren.empty();
    }
};

}  // namespace tevro
