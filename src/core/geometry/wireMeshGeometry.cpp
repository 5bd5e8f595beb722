/*
 * Makes a wire mesh as one flat polygon at y = 0 whose holes come from a repeated picture, not
 * from geometry. The outline and its uvs depend on the part's size and cuts, while the tile length
 * only sets how often the material repeats the picture.
 */
#include "core/geometry/wireMeshGeometry.h"

#include "core/geometry/aabbContainer.h"
#include "core/geometry/meshFinishing.h"

#include <algorithm>
#include <cmath>

namespace tevro {

const WireMeshKind& wireMeshKind(std::string_view subType) {
    for (const WireMeshKind& kind : WIRE_MESH_KINDS) {
        if (subType == kind.subType) {
            return kind;
        }
    }
    return WIRE_MESH_KINDS[0];
}

double wireMeshTileSize(std::string_view subType, std::optional<double> cellSize) {
    if (cellSize && std::isfinite(*cellSize) && *cellSize > 0) {
        return *cellSize;
    }
    return wireMeshKind(subType).tileSize;
}

TextureRepeat wireMeshRepeat(const Vec3& size, double tileSize) {
    // A 1 m by 2 m sheet with 0.2 m tiles repeats the picture 5 times across and 10 times along.
    return {size.x / tileSize, size.z / tileSize};
}

std::vector<PlanPoint> wireMeshOutline(const Vec3& size, const std::vector<SlantCut>& clampedCuts) {
    if (!clampedCuts.empty()) {
        std::vector<PlanPoint> outline = slantPlanOutline(size, clampedCuts);
        if (outline.size() >= 3) {
            return outline;
        }
    }
    const double x = size.x / 2, z = size.z / 2;
    return {{-x, -z}, {x, -z}, {x, z}, {-x, z}};
}

MeshData buildWireMeshGeometry(const std::vector<PlanPoint>& outline, const Vec3& size) {
    MeshData m;
    if (outline.size() < 3) {
        return m;
    }
    // A zero extent would divide by zero in the uvs, so 1 stands in for it.
    const double sx = size.x != 0 ? size.x : 1;
    const double sz = size.z != 0 ? size.z : 1;
    for (const PlanPoint& p : outline) {
        m.positions.insert(m.positions.end(),
                           {static_cast<float>(p.x), 0.0f, static_cast<float>(p.z)});
        m.normals.insert(m.normals.end(), {0.0f, 1.0f, 0.0f});
        // The uvs are taken from the full size, not the cut outline, so a cut doesn't stretch or
        // shift the pattern. v falls as z grows.
        m.uvs.insert(m.uvs.end(),
                     {static_cast<float>(p.x / sx + 0.5), static_cast<float>(0.5 - p.z / sz)});
    }
    // Plan outlines run counter-clockwise seen from -y; the fan is wound to face +y.
    for (std::uint32_t i = 1; i + 1 < outline.size(); ++i) {
        // The last two corners are swapped to turn the fan over to +y. Four outline points give
        // (0, 2, 1) and (0, 3, 2).
        m.indices.insert(m.indices.end(), {0, i + 1, i});
    }
    return m;
}

SceneObject createWireMeshMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::WireMesh, "createWireMeshMesh");
    const auto& wire = record.as<WireMeshRecord>();
    const Vec3 size = finiteSize(record.size);
    const TextureRepeat repeat =
        wireMeshRepeat(size, wireMeshTileSize(wire.subType, wire.cellSize));

    SceneObject sheet;
    sheet.geometry =
        buildWireMeshGeometry(wireMeshOutline(size, clampSlantCuts(wire.slantCuts, size)), size);
    SceneMaterial material = containedPartMaterial(record, 0.4, 0.9);
    TextureRef map;
    map.path = wireMeshKind(wire.subType).imagePath;
    map.repeatU = repeat.u;
    map.repeatV = repeat.v;
    material.map = map;
    material.alphaFromMap = true;
    material.alphaTest = 0.1;
    material.side = MaterialSide::Double;
    sheet.materials.push_back(material);
    return finishContainedMesh(record, size, std::move(sheet));
}

}  // namespace tevro
