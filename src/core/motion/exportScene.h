// The export scene a model file is written from: a root carrying the file's
// scale, up-axis turn and centring offset over one node per exported object,
// each holding triangle meshes whose vertices are already in scene metres, and
// the material records the view drew them with. Everything here is a copy: the
// writers may run on another thread while the live scene goes on.
#pragma once

#include "core/cutlist/Affine3.h"
#include "core/geometry/MeshData.h"
#include "core/geometry/PixelImage.h"
#include "core/geometry/SceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

enum class ExportScope { All, Selected };
enum class ExportUpAxis { Z, Y };

struct ModelExportOptions {
    ExportScope scope = ExportScope::All;
    bool binary = true;  // the STL encoding
    double scale = 1;    // scene metres to file units
    ExportUpAxis upAxis = ExportUpAxis::Z;
    bool centerOnOrigin = false;
};

// A picture of a material (RGBA, top row first) and how it lies on the uvs.
struct ExportTexture {
    std::string sourceId;  // pictures with the same source share it
    std::uint64_t id = 0;  // this texture's own id
    std::shared_ptr<const PixelImage> image;
    double repeatU = 1;
    double repeatV = 1;
    double offsetU = 0;
    double offsetV = 0;
    double rotation = 0;
    bool clampToEdge = false;
    bool srgb = true;
    bool flipY = true;  // v = 0 is the picture's bottom row, as the view samples it
};
using ExportTextureRef = std::shared_ptr<const ExportTexture>;

enum class ExportMaterialKind { Standard, Basic };

struct ExportMaterial {
    ExportMaterialKind kind = ExportMaterialKind::Basic;
    std::string name;
    std::optional<ColorRgb> color = ColorRgb{1, 1, 1};
    std::optional<ColorRgb> emissive;  // standard materials
    std::optional<double> roughness;   // standard materials
    std::optional<double> metalness;
    double opacity = 1;
    bool transparent = false;
    MaterialSide side = MaterialSide::Front;
    double alphaTest = 0;
    ExportTextureRef map, normalMap, roughnessMap, metalnessMap, aoMap, alphaMap, emissiveMap;
    std::optional<std::pair<double, double>> normalScale;
};

struct ExportMesh {
    std::string name;
    MeshData geometry;                      // scene world metres, identity transform
    std::vector<ExportMaterial> materials;  // more than one: indexed by the groups
};

struct ExportNode {
    std::string name;
    std::vector<ExportMesh> meshes;
    bool isGroup = false;  // false: one mesh copied by itself
};

struct ExportScene {
    double scale = 1;
    Quat rotation;  // the up-axis turn
    Vec3 position;  // the centring offset, in file units
    std::vector<ExportNode> nodes;

    // File coordinates of a scene point: position + rotation(scale * p).
    Affine3 rootMatrix() const { return Affine3::fromPose(position, rotation, {scale, scale, scale}); }
    std::size_t meshTotal() const;
    std::size_t triangleTotal() const;
};

// Told after each mesh written: how many of how many.
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

// What a writer returns: the file (bytes or text), the sub-format, the counts.
struct ModelExportResult {
    std::string data;
    bool isText = false;
    std::string format;  // "binary", "ascii", "glb", "gltf"; empty for the others
    int triangleCount = 0;
    int meshCount = 0;
};

// The root for the options: their scale, and for Z up a +90 degree turn about X,
// so that a scene point (x, y, z) lands at (x, -z, y).
ExportScene makeExportRoot(const ModelExportOptions& options);

// Picture for a material's texture; null leaves the map out.
using ExportTextureResolver = std::function<ExportTextureRef(const TextureRef& ref)>;

struct ExportCopyOptions {
    bool keepMaterials = false;
    bool splitByMaterial = false;
    ExportTextureResolver textures;
};

// The invisible box that holds an object's real mesh, or a mesh all of whose
// materials are invisible.
bool isHiddenExportMesh(const SceneObject& mesh);

// The export copy of one object's scene node placed by `parentWorld`: the node
// alone when it is a visible triangle mesh, else every visible triangle mesh
// below it. Lines and texts never; nothing when nothing was copied.
std::optional<ExportNode> copyExportNode(const SceneObject& node, const Affine3& parentWorld,
                                         const ExportCopyOptions& options);

// The number of triangles of a mesh, never below 0.
std::size_t exportTriangleCount(const MeshData& mesh);

// Moves the root so that the box of everything in file coordinates is centred
// on the origin; an empty scene stays where it is.
void centreExportScene(ExportScene& scene);

// The box of every vertex in file coordinates; false when there is none.
bool exportSceneBounds(const ExportScene& scene, Vec3& min, Vec3& max);
// The same in scene metres (the root left out).
bool exportSceneWorldBounds(const ExportScene& scene, Vec3& min, Vec3& max);

// The copy of a scene material as the export records it.
ExportMaterial toExportMaterial(const SceneMaterial& material, const ExportTextureResolver& textures);

// Leaves out every triangle with a corner that is not a finite number or does
// not exist; groups follow.
void dropBadTriangles(MeshData& mesh);

}  // namespace tevro
