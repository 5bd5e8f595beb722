/*
 * Turns flat outlines with holes into a solid between z = 0 and the given depth, and offers
 * scaling and bounds for the result. The caps of all shapes are written first and the walls after
 * them, so that each kind forms one unbroken index range with its own material. Caps and walls
 * share no vertices, which keeps the normals flat and the rims sharp.
 */
#include "core/geometry/outlineExtrusion.h"

#include "core/geometry/transformGeometry.h"

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

// Grows positions, normals and uvs together, so one vertex number fits all three.
void pushVertex(MeshData& mesh, double x, double y, double z, double nx, double ny, double nz,
                double u, double v) {
    mesh.positions.insert(mesh.positions.end(), {float(x), float(y), float(z)});
    mesh.normals.insert(mesh.normals.end(), {float(nx), float(ny), float(nz)});
    mesh.uvs.insert(mesh.uvs.end(), {float(u), float(v)});
}

void addCaps(MeshData& mesh, const Outline& shape, double depth) {
    const Triangulation tri = triangulatePolygon(shape.outer, shape.holes);
    // A shape that cannot be triangulated gets no caps, while extrudeOutlines still adds its
    // walls.
    if (!tri.ok || tri.indices.empty()) {
        return;
    }
    // Back cap at z = 0 faces -z (reversed winding), front cap at depth faces +z.
    for (int side = 0; side < 2; ++side) {
        const auto base = std::uint32_t(mesh.vertexCount());
        const double z = side == 0 ? 0 : depth;
        const double nz = side == 0 ? -1 : 1;
        // The points are written again for each side because the normals differ; the uvs are the
        // plan coordinates in model units.
        for (const Point2& p : tri.points) {
            pushVertex(mesh, p.x, p.y, z, 0, 0, nz, p.x, p.y);
        }
        for (std::size_t i = 0; i + 2 < tri.indices.size(); i += 3) {
            if (side == 0) {
                mesh.indices.insert(
                    mesh.indices.end(),
                    {base + tri.indices[i], base + tri.indices[i + 2], base + tri.indices[i + 1]});
            } else {
                mesh.indices.insert(
                    mesh.indices.end(),
                    {base + tri.indices[i], base + tri.indices[i + 1], base + tri.indices[i + 2]});
            }
        }
    }
}

// One wall along a loop; outer loops run counter-clockwise and holes
// clockwise, so the walls face away from the filled side either way.
void addWall(MeshData& mesh, const Loop2& loop, double depth) {
    // Length walked so far, used as u, so a texture runs on around the corners without stretching.
    double along = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2& a = loop[i];
        const Point2& b = loop[(i + 1) % loop.size()];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // A repeated point gives an edge without direction, and dividing by its length would give
        // NaN normals.
        if (len <= 0) {
            continue;
        }
        // The edge direction turned clockwise: on a counter-clockwise square the bottom edge (1,
        // 0) gives (0, -1), away from the inside.
        const double nx = dy / len;
        const double ny = -dx / len;
        const auto base = std::uint32_t(mesh.vertexCount());
        pushVertex(mesh, a.x, a.y, 0, nx, ny, 0, along, 0);
        pushVertex(mesh, b.x, b.y, 0, nx, ny, 0, along + len, 0);
        pushVertex(mesh, b.x, b.y, depth, nx, ny, 0, along + len, depth);
        pushVertex(mesh, a.x, a.y, depth, nx, ny, 0, along, depth);
        // For a positive depth this winding agrees with the normal above; changing one means
        // changing the other.
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        along += len;
    }
}

}  // namespace

MeshData extrudeOutlines(const std::vector<Outline>& outlines, double depth) {
    MeshData mesh;
    for (const Outline& shape : outlines) {
        addCaps(mesh, shape, depth);
    }
    // Must be read between the two loops, as it ends group 0 and starts group 1. A plain square
    // has 12 cap and 24 wall indices, giving {0, 12, 0} and {12, 24, 1}.
    const auto capIndices = std::uint32_t(mesh.indices.size());
    for (const Outline& shape : outlines) {
        addWall(mesh, shape.outer, depth);
        for (const Loop2& hole : shape.holes) {
            addWall(mesh, hole, depth);
        }
    }
    if (mesh.indices.empty()) {
        return {};
    }
    mesh.groups.push_back({0, capIndices, 0});
    mesh.groups.push_back({capIndices, std::uint32_t(mesh.indices.size()) - capIndices, 1});
    return mesh;
}

void scaleGeometry(MeshData& mesh, double sx, double sy, double sz) {
    // No shift and no turn, so the mesh scales about the origin, not about its own centre.
    transformGeometry(mesh, {}, IDENTITY_QUATERNION, {sx, sy, sz});
}

bool meshBounds(const MeshData& mesh, Vec3& min, Vec3& max) {
    // Without a single whole vertex, min and max are left as the caller had them.
    if (mesh.positions.size() < 3) {
        return false;
    }
    min = max = {mesh.positions[0], mesh.positions[1], mesh.positions[2]};
    // Goes through all positions, so a vertex that no index uses still widens the bounds.
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        const double x = mesh.positions[i], y = mesh.positions[i + 1], z = mesh.positions[i + 2];
        min = {std::min(min.x, x), std::min(min.y, y), std::min(min.z, z)};
        max = {std::max(max.x, x), std::max(max.y, y), std::max(max.z, z)};
    }
    return true;
}

}  // namespace tevro
