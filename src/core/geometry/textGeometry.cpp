#include "core/geometry/textGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/triangulatePolygon.h"

namespace tevro {

namespace {

constexpr int EXTRUDE_CURVE_SEGMENTS = 6;
constexpr double MIN_EXTENT = 0.001;

void pushVertex(MeshData& mesh, double x, double y, double z, double nx, double ny, double nz,
                double u, double v) {
    mesh.positions.insert(mesh.positions.end(), {float(x), float(y), float(z)});
    mesh.normals.insert(mesh.normals.end(), {float(nx), float(ny), float(nz)});
    mesh.uvs.insert(mesh.uvs.end(), {float(u), float(v)});
}

void addCaps(MeshData& mesh, const GlyphShape& shape, double depth) {
    const Triangulation tri = triangulatePolygon(shape.outer, shape.holes);
    if (!tri.ok || tri.indices.empty()) {
        return;
    }
    // Back cap at z = 0 faces -z (reversed winding), front cap at depth faces +z.
    for (int side = 0; side < 2; ++side) {
        const auto base = std::uint32_t(mesh.vertexCount());
        const double z = side == 0 ? 0 : depth;
        const double nz = side == 0 ? -1 : 1;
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
    double along = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2& a = loop[i];
        const Point2& b = loop[(i + 1) % loop.size()];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len <= 0) {
            continue;
        }
        const double nx = dy / len;
        const double ny = -dx / len;
        const auto base = std::uint32_t(mesh.vertexCount());
        pushVertex(mesh, a.x, a.y, 0, nx, ny, 0, along, 0);
        pushVertex(mesh, b.x, b.y, 0, nx, ny, 0, along + len, 0);
        pushVertex(mesh, b.x, b.y, depth, nx, ny, 0, along + len, depth);
        pushVertex(mesh, a.x, a.y, depth, nx, ny, 0, along, depth);
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        along += len;
    }
}

struct Bounds {
    double min[3] = {std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double max[3] = {-std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};
    bool empty() const { return !(min[0] <= max[0]); }
};

Bounds boundsOf(const MeshData& mesh) {
    Bounds b;
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            b.min[k] = std::min(b.min[k], double(mesh.positions[i + k]));
            b.max[k] = std::max(b.max[k], double(mesh.positions[i + k]));
        }
    }
    return b;
}

// A box of the given size centred on the origin, one flat normal per face.
MeshData boxMesh(Vec3 size) {
    MeshData mesh;
    const double h[3] = {size.x / 2, size.y / 2, size.z / 2};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = 1; sign >= -1; sign -= 2) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto base = std::uint32_t(mesh.vertexCount());
            for (int corner = 0; corner < 4; ++corner) {
                double p[3];
                double n[3] = {0, 0, 0};
                n[axis] = sign;
                p[axis] = sign * h[axis];
                const double su = (corner == 1 || corner == 2) ? 1 : -1;
                const double sv = (corner >= 2) ? 1 : -1;
                p[u] = su * h[u] * sign;
                p[v] = sv * h[v];
                pushVertex(mesh, p[0], p[1], p[2], n[0], n[1], n[2], (su + 1) / 2, (sv + 1) / 2);
            }
            mesh.indices.insert(mesh.indices.end(),
                                {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return mesh;
}

}  // namespace

std::vector<PlacedGlyph> layoutTextOutline(const OutlineFont& font, std::string_view text,
                                           double size, int curveSegments) {
    std::vector<PlacedGlyph> placed;
    double penX = 0;
    double penY = 0;
    for (char32_t c : decodeUtf8(text)) {
        if (c == U'\n') {
            penX = 0;
            penY -= font.lineHeight() * size;
            continue;
        }
        std::optional<GlyphOutline> glyph = font.glyph(c, curveSegments);
        if (!glyph) {
            glyph = font.glyph(U'?', curveSegments);
        }
        if (!glyph) {
            continue;
        }
        PlacedGlyph out;
        out.character = c;
        for (GlyphShape& shape : glyph->shapes) {
            auto place = [&](Loop2& loop) {
                for (Point2& p : loop) {
                    p = {penX + p.x * size, penY + p.y * size};
                }
            };
            place(shape.outer);
            for (Loop2& hole : shape.holes) {
                place(hole);
            }
            out.shapes.push_back(std::move(shape));
        }
        penX += glyph->advance * size;
        placed.push_back(std::move(out));
    }
    return placed;
}

MeshData buildTextGeometry(const OutlineFont& font, std::string_view text, double size,
                           double depth, int curveSegments) {
    MeshData mesh;
    const std::vector<PlacedGlyph> glyphs = layoutTextOutline(font, text, size, curveSegments);
    for (const PlacedGlyph& glyph : glyphs) {
        for (const GlyphShape& shape : glyph.shapes) {
            addCaps(mesh, shape, depth);
        }
    }
    const auto capIndices = std::uint32_t(mesh.indices.size());
    for (const PlacedGlyph& glyph : glyphs) {
        for (const GlyphShape& shape : glyph.shapes) {
            addWall(mesh, shape.outer, depth);
            for (const Loop2& hole : shape.holes) {
                addWall(mesh, hole, depth);
            }
        }
    }
    if (mesh.indices.empty()) {
        return {};
    }
    mesh.groups.push_back({0, capIndices, 0});
    mesh.groups.push_back({capIndices, std::uint32_t(mesh.indices.size()) - capIndices, 1});
    return mesh;
}

TextExtrudeGeometry buildTextExtrudeGeometry(std::string_view text, Vec3 size,
                                             const OutlineFont* font) {
    const std::string_view shown = text.empty() ? std::string_view("Text") : text;
    TextExtrudeGeometry result;
    MeshData mesh;
    if (font) {
        mesh = buildTextGeometry(*font, shown, 1, 1, EXTRUDE_CURVE_SEGMENTS);
    }
    const Bounds bounds = boundsOf(mesh);
    if (bounds.empty()) {
        result.geometry = boxMesh(size);
        result.fallback = true;
        return result;
    }
    double centre[3];
    double extent[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (bounds.min[k] + bounds.max[k]) / 2;
        extent[k] = std::max(MIN_EXTENT, bounds.max[k] - bounds.min[k]);
    }
    result.aspect = extent[0] / extent[1];
    const double target[3] = {size.x, size.y, size.z};
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            mesh.positions[i + k] =
                float((mesh.positions[i + k] - centre[k]) / extent[k] * target[k]);
        }
    }
    // Scaling unevenly tilts the walls: their normals scale by the inverse.
    for (std::size_t i = 0; i + 2 < mesh.normals.size(); i += 3) {
        double n[3];
        double len = 0;
        for (int k = 0; k < 3; ++k) {
            n[k] = target[k] != 0 ? mesh.normals[i + k] * extent[k] / target[k] : 0;
            len += n[k] * n[k];
        }
        len = std::sqrt(len);
        for (int k = 0; k < 3; ++k) {
            mesh.normals[i + k] = len > 0 ? float(n[k] / len) : 0.f;
        }
    }
    result.geometry = std::move(mesh);
    return result;
}

}  // namespace tevro
