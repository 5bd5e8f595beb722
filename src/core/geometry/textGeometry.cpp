/*
 * Lays text out as glyph outlines, extrudes them into a mesh and stretches that mesh to fill a
 * requested box. Layout walks the characters with a pen and yields placed shapes; these are
 * gathered into one list for extrusion. The box-fitting entry point builds at unit size and depth
 * first, then rescales positions and normals from the measured bounds, and returns a plain box
 * when there is nothing to measure.
 */
#include "core/geometry/textGeometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/geometry/boxGeometry.h"
#include "core/geometry/outlineExtrusion.h"

namespace tevro {

namespace {

constexpr int EXTRUDE_CURVE_SEGMENTS = 6;
// Lower bound for the extents that are divided by below, so a mesh flat along one axis does not
// divide by zero.
constexpr double MIN_EXTENT = 0.001;

// A box of the given size centred on the origin, one material over all faces.
MeshData fallbackBox(const Vec3& size) {
    MeshData mesh = boxGeometry(size);
    mesh.groups.clear();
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
            // A line break returns the pen to the left and lowers it, since y points up. It adds
            // no entry to the result.
            penX = 0;
            penY -= font.lineHeight() * size;
            continue;
        }
        std::optional<GlyphOutline> glyph = font.glyph(c, curveSegments);
        // A missing character borrows the shape and advance of "?", yet the entry keeps the
        // character that was asked for. If the font lacks "?" too, the character is skipped and
        // the pen stays put.
        if (!glyph) {
            glyph = font.glyph(U'?', curveSegments);
        }
        if (!glyph) {
            continue;
        }
        PlacedGlyph out;
        out.character = c;
        for (GlyphShape& shape : glyph->shapes) {
            // The outer loop and its holes get the same scale and pen offset, which keeps the
            // holes in place within the glyph.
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
    std::vector<Outline> shapes;
    for (PlacedGlyph& glyph : layoutTextOutline(font, text, size, curveSegments)) {
        std::move(glyph.shapes.begin(), glyph.shapes.end(), std::back_inserter(shapes));
    }
    return extrudeOutlines(shapes, depth);
}

TextExtrudeGeometry buildTextExtrudeGeometry(std::string_view text, Vec3 size,
                                             const OutlineFont* font) {
    const std::string_view shown = text.empty() ? std::string_view("Text") : text;
    TextExtrudeGeometry result;
    MeshData mesh;
    if (font) {
        mesh = buildTextGeometry(*font, shown, 1, 1, EXTRUDE_CURVE_SEGMENTS);
    }
    Vec3 low, high;
    // Without bounds, as when no font is given, a box of the requested size stands in and the
    // aspect is left unset.
    if (!meshBounds(mesh, low, high)) {
        result.geometry = fallbackBox(size);
        result.fallback = true;
        return result;
    }
    const double centre[3] = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    const double extent[3] = {std::max(MIN_EXTENT, high.x - low.x),
                              std::max(MIN_EXTENT, high.y - low.y),
                              std::max(MIN_EXTENT, high.z - low.z)};
    // Width over height before stretching: text 3 wide and 1 high gives 3, whatever size was
    // requested.
    result.aspect = extent[0] / extent[1];
    const double target[3] = {size.x, size.y, size.z};
    // Centres each axis on the origin and scales it by itself. With centre 2, extent 4 and target
    // 10, a coordinate of 4 becomes (4 - 2) / 4 * 10 = 5.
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
            // Doubling only the x size turns the normal (0.6, 0.8, 0) into (0.3, 0.8, 0), then
            // about (0.35, 0.94, 0) at unit length. A zero target size drops that component
            // instead of dividing by zero.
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
