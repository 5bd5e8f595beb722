// The renderer-neutral mesh every builder produces and the renderer uploads:
// flat float arrays, an optional index and material groups over the index; and
// the tags that builders and models write on the scene objects that carry it.
#pragma once

#include "core/records/ValueRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// A run of the index (or of the vertices, without an index) drawn with one material.
struct MaterialGroup {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    std::uint32_t materialIndex = 0;
};

struct MeshData {
    std::vector<float> positions;        // x, y, z per vertex, metres
    std::vector<float> normals;          // empty or one per vertex
    std::vector<float> uvs;              // empty or u, v per vertex
    std::vector<std::uint32_t> indices;  // empty: every three vertices are a triangle
    std::vector<MaterialGroup> groups;   // empty: one group over everything

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t elementCount() const { return indices.empty() ? vertexCount() : indices.size(); }
    std::size_t triangleCount() const { return elementCount() / 3; }
};

// A mesh that its copies share until one of them is written: the parts that
// name one mesh of a design hold one built mesh, in the scene objects and in
// the renderer's copy of them. Reads go through `->` or the conversion to
// `const MeshData&`; a write asks for edit(), which copies first when shared.
class SharedMeshData {
  public:
    SharedMeshData() = default;
    SharedMeshData(MeshData data);  // implicit: what a builder returns becomes the object's
    explicit SharedMeshData(std::shared_ptr<const MeshData> data);

    const MeshData& get() const { return _data ? *_data : none(); }
    operator const MeshData&() const { return get(); }
    const MeshData* operator->() const { return &get(); }

    MeshData& edit();
    // The mesh as its holders share it; null while empty and never written.
    std::shared_ptr<const MeshData> shared() const { return _data; }
    // True when both hold the one mesh (not merely equal ones).
    bool sameMesh(const SharedMeshData& other) const { return _data == other._data; }

  private:
    static const MeshData& none();
    std::shared_ptr<MeshData> _data;
};

// The vertex indices of one triangle (with or without an index); false when one
// of them points past the last vertex.
bool triangleAt(const MeshData& mesh, std::size_t triangle, std::array<std::uint32_t, 3>& out);

// A copy with one vertex per index entry (positions, normals and uvs expanded,
// groups kept); a mesh without an index is copied as it is.
MeshData toNonIndexed(const MeshData& mesh);

// The per-object user data that builders write on scene objects and the rest of
// the program reads: picking, gizmos, display modes, the drop test and the
// appearance rules, which keep what they changed here so that it survives a
// model being replaced by a new one for the same mesh.
struct SceneTags {
    std::optional<std::string> objectId;
    std::optional<Vec3> objectSize;  // the size the mesh was built for
    bool isEdgeLine = false;
    bool isAabbEdge = false;
    bool isAabbContainer = false;  // the invisible box that holds the visible parts
    std::shared_ptr<const MeshData> outlineGeometry;
    bool skipOutline = false;
    bool isWaveProfileEdge = false;
    bool isScrewBoxFrame = false;
    bool isExtrudeTextFallback = false;
    std::optional<double> textAspectRatio;
    bool isFreeformFallback = false;
    std::optional<double> svgAspectRatio;
    bool isMovableMarker = false;
    std::optional<std::string> movableGroupId;
    bool isMovableStartBar = false;

    // Saved by the selection tint and the folder tint, one entry per material.
    std::optional<std::vector<std::optional<ColorRgb>>> baseColor;
    std::optional<std::vector<bool>> baseTransparent;
    std::optional<std::vector<double>> baseOpacity;
    std::optional<std::vector<std::optional<ColorRgb>>> folderBaseColor;
    // The emissive look when not hovered (pictures glow white at 1).
    std::optional<ColorRgb> baseEmissive;
    std::optional<double> baseEmissiveIntensity;
    // Saved on an edge-line object by the edge highlight.
    std::optional<ColorRgb> baseEdgeColor;
    std::optional<double> baseEdgeLinewidth;
    std::optional<bool> baseEdgeDepthTest;
    std::optional<bool> baseEdgeDepthWrite;
    std::optional<int> baseEdgeRenderOrder;

    // Saved on a protractor's selection line while it shows the selection colour.
    std::optional<ColorRgb> baseProtractorLineColor;

    // Annotation lines: 0 solid, 1 dashed, 2 chain; chains keep the segments
    // they were cut from and the pixel size they were cut for.
    std::optional<int> dimensionLinePattern;
    std::vector<Vec3> chainSourcePoints;
    std::optional<double> chainBuiltPixelSize;
    // Annotation texts: what the per-frame pass places and turns them by.
    std::optional<double> textAnchorX;
    std::optional<double> textOffsetSign;
    std::optional<double> textOffsetPx;
    std::optional<double> textLevelOffset;
    std::optional<double> protractorRadius;
    std::optional<double> protractorMidAngle;  // radians
    std::optional<Quat> baseQuaternion;        // a text group's rotation
    std::optional<Quat> baseRotation;          // a text's own rotation
    std::optional<std::string> arrowVariant;   // "inside", "outside"
    // Comments.
    std::optional<bool> commentBillboard;
    std::optional<double> commentFontSizePx;
    std::optional<std::string> commentHandle;       // "arrow", "middle", "text"
    std::optional<std::string> commentContainerId;  // on overlay children

    // Part markers of annotation meshes ("isDimensionPart", "pictureSelectionFrame", ...).
    std::vector<std::string> roles;
    bool hasRole(std::string_view role) const {
        return std::find(roles.begin(), roles.end(), role) != roles.end();
    }
};

// Empty when the arrays agree with each other; otherwise what is wrong. Meshes
// read from files go through this before anything draws or cuts them.
std::string meshDataProblem(const MeshData& mesh);

}  // namespace tevro
