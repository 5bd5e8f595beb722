// Cut-list copies of parts and their meshes. Profiles, corrugated sheets and
// wire mesh are drawn as plain boxes and tubes as plain cylinders: from above,
// the cut list shows only how much stock a part takes.
#include "core/cutlist/cutListPartMesh.h"

#include "core/cutlist/cutListStandardKey.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/roundGeometry.h"
#include "core/model/modelFromPlain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

namespace tevro {
namespace {

constexpr int TUBE_RADIAL_SEGMENTS = 32;
constexpr double BOX_EDGE_SHADE = 0.5;
constexpr double BOX_ROUGHNESS = 0.8;

// A closed cylinder about z, centred on the origin: the side, then the cap at
// +z and the cap at -z, one material group each.
MeshData cylinderAlongZ(double radius, double length, int segments) {
    MeshData m;
    const double half = length / 2;
    auto vertex = [&m](double x, double y, double z, double nx, double ny, double nz, double u,
                       double v) {
        m.positions.insert(m.positions.end(), {float(x), float(y), float(z)});
        m.normals.insert(m.normals.end(), {float(nx), float(ny), float(nz)});
        m.uvs.insert(m.uvs.end(), {float(u), float(v)});
    };
    // The loop runs one step past the last segment, so the seam has two vertex pairs and u can
    // reach 1 there. With 32 segments that makes 33 pairs, the even index at +z and the odd one at
    // -z.
    for (int i = 0; i <= segments; ++i) {
        const double a = 2 * std::numbers::pi * i / segments;
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double u = double(i) / segments;
        vertex(radius * c, radius * s, half, c, s, 0, u, 1);
        vertex(radius * c, radius * s, -half, c, s, 0, u, 0);
    }
    for (int i = 0; i < segments; ++i) {
        const auto top = std::uint32_t(2 * i);
        m.indices.insert(m.indices.end(), {top, top + 1, top + 2, top + 2, top + 1, top + 3});
    }
    // A group holds its first index, its index count and its material number. The side takes
    // material 0.
    m.groups.push_back({0, std::uint32_t(m.indices.size()), 0});
    for (const double side : {1.0, -1.0}) {
        const auto start = std::uint32_t(m.indices.size());
        // Read before the centre vertex is added, this count is the centre's own index, and the
        // rim starts one after it. With 32 segments the caps' centres are 66 and 100. The caps
        // need vertices of their own because their normals point along z, not outward from the
        // side.
        const auto centre = std::uint32_t(m.vertexCount());
        vertex(0, 0, side * half, 0, 0, side, 0.5, 0.5);
        for (int i = 0; i <= segments; ++i) {
            const double a = 2 * std::numbers::pi * i / segments;
            const double c = std::cos(a);
            const double s = std::sin(a);
            vertex(radius * c, radius * s, side * half, 0, 0, side, 0.5 + c / 2, 0.5 + s / 2);
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = centre + 1 + std::uint32_t(i);
            // Counter-clockwise seen from outside the cap.
            if (side > 0) {
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
            } else {
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
            }
        }
        // The group count is read before the push, so the +z cap gets material 1 and the -z cap
        // material 2.
        m.groups.push_back(
            {start, std::uint32_t(m.indices.size()) - start, std::uint32_t(m.groups.size())});
    }
    return m;
}

SceneMaterial solidMaterial(const ColorRgb& color, double roughness, double metalness) {
    SceneMaterial material;
    material.kind = MaterialKind::Standard;
    material.color = color;
    material.roughness = roughness;
    material.metalness = metalness;
    return material;
}

SceneObject tubeMesh(const ObjectRecord& record) {
    SceneObject mesh;
    // The x size is taken as the diameter and the z size as the length.
    mesh.geometry = cylinderAlongZ(record.size.x / 2, record.size.z, TUBE_RADIAL_SEGMENTS);
    const TubeMaterialParams params = tubeMaterialParams(record.as<TubeRecord>().subType);
    // One material for each of the cylinder's three groups; the number must change together with
    // the groups in cylinderAlongZ.
    mesh.materials.assign(3, solidMaterial(record.color, params.roughness, params.metalness));
    return mesh;
}

SceneObject boxWithEdges(const ObjectRecord& record) {
    SceneObject mesh;
    mesh.geometry = boxGeometry(record.size);
    mesh.materials.assign(6, solidMaterial(record.color, BOX_ROUGHNESS, 0));
    SceneObject edges;
    edges.kind = SceneObjectKind::LineSegments;
    // The edge lines are taken from the finished box and hung below it as a child, so they share
    // its coordinates. Their colour is the part's at half strength: a channel of 0.8 becomes 0.4.
    edges.geometry = featureEdges(mesh.geometry);
    SceneMaterial line;
    line.kind = MaterialKind::Line;
    const ColorRgb& c = record.color;
    line.color = ColorRgb{c.r * BOX_EDGE_SHADE, c.g * BOX_EDGE_SHADE, c.b * BOX_EDGE_SHADE};
    edges.materials.push_back(line);
    edges.tags.isEdgeLine = true;
    mesh.children.push_back(std::move(edges));
    return mesh;
}

void shiftXY(MeshData& geometry, double dx, double dy) {
    // The bound skips an incomplete last triple. Normals need no change, since a shift does not
    // turn them.
    for (std::size_t i = 0; i + 2 < geometry.positions.size(); i += 3) {
        geometry.positions[i] = float(geometry.positions[i] + dx);
        geometry.positions[i + 1] = float(geometry.positions[i + 1] + dy);
    }
}

void shiftTreeXY(SceneObject& object, double dx, double dy) {
    shiftXY(object.geometry.edit(), dx, dy);
    if (object.tags.outlineGeometry) {
        // The outline is held through a shared pointer, so it is copied before the shift; changing
        // it in place would also move it for any other holder.
        auto outline = std::make_shared<MeshData>(*object.tags.outlineGeometry);
        shiftXY(*outline, dx, dy);
        object.tags.outlineGeometry = std::move(outline);
    }
    // Children get the same shift as the parent, so edge lines stay on the faces they belong to.
    for (SceneObject& child : object.children) {
        shiftTreeXY(child, dx, dy);
    }
}

}  // namespace

std::unique_ptr<BaseModel> cutListModelAtOrigin(const BaseModel& model) {
    // The work is done on a plain copy, so the design's own model keeps its position and turn.
    ObjectRecord plain = model.toPlain();
    plain.position = {0, 0, 0};
    // A disc lies flat through its lying turn; without it it would stand on edge.
    plain.quaternion = liesAsDisc(plain, plain.size) ? LYING_QUATERNION : IDENTITY_QUATERNION;
    return modelFromPlain(plain);
}

std::unique_ptr<BaseModel> cutListStockModel(const BaseModel& model) {
    const auto stock = cutListStockRecord(model.toPlain());
    // Null when the part has no stock record; callers must check for it.
    return stock ? modelFromPlain(*stock) : nullptr;
}

SceneObject cutListPartMesh(const BaseModel& model) {
    switch (model.type()) {
        case ObjectType::Tube:
            return tubeMesh(model.record());
        case ObjectType::SteelProfile:
        case ObjectType::WaveBoard:
        case ObjectType::WireMesh:
            return boxWithEdges(model.record());
        // A merged part's vertices need not lie around the origin, so its mesh is centred in x and
        // y after it is built. The cylinder above is centred by construction.
        case ObjectType::Merged: {
            SceneObject mesh = model.createMesh();
            centreMergedMesh(mesh);
            return mesh;
        }
        default:
            return model.createMesh();
    }
}

void centreMergedMesh(SceneObject& mesh) {
    // The centre comes from the bounding box of the top object's own vertices; children are moved
    // along but not measured. With x from 0.2 to 0.6 and y from -0.1 to 0.1, everything moves by
    // -0.4 in x. Heights in z stay as they are.
    const std::vector<float>& p = mesh.geometry->positions;
    if (p.size() < 3) {
        return;
    }
    // Starting from reversed infinities lets the first vertex set both bounds.
    double lo[2] = {std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[2] = {-lo[0], -lo[1]};
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        for (int axis = 0; axis < 2; ++axis) {
            lo[axis] = std::min(lo[axis], double(p[i + axis]));
            hi[axis] = std::max(hi[axis], double(p[i + axis]));
        }
    }
    const double cx = (lo[0] + hi[0]) / 2;
    const double cy = (lo[1] + hi[1]) / 2;
    // A mesh that is already centred is left unedited. The finite test stops infinite coordinates,
    // and coordinates that are all NaN, from spoiling every vertex: in the latter case the bounds
    // keep their starting infinities and their sum is NaN.
    if ((cx == 0 && cy == 0) || !std::isfinite(cx) || !std::isfinite(cy)) {
        return;
    }
    shiftTreeXY(mesh, -cx, -cy);
}

}  // namespace tevro
