/*
 * Turns font bytes into glyph polygons and decodes the text that names the characters. fromBytes()
 * opens a face over bytes the font itself owns; glyph() then has FreeType walk an outline through
 * the callbacks below, which flatten curves into em-unit contours. These are tidied and passed to
 * shapesFromContours(), which works out the nesting and pairs holes with outer contours. FreeType
 * calls on an opened face hold the font's mutex, since the face keeps state between calls.
 */
#include "core/geometry/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace tevro {

namespace {

std::string freetypeError(FT_Error error) {
    // FT_Error_String returns null when FreeType was built without its message table, hence the
    // numeric fallback.
    const char* text = FT_Error_String(error);
    return text ? std::string(text) : "FreeType error " + std::to_string(error);
}

// Collects an outline's contours while FreeType walks it.
struct Loop2Writer {
    std::vector<Loop2> contours;
    Point2 pen;
    int curveSegments = 6;
    double scale = 1;

    Point2 point(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
    // Needs an open contour; FreeType begins each one with a move, so moveTo() has already added
    // it.
    void add(Point2 p) { contours.back().push_back(p); }
};

int moveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<Loop2Writer*>(user);
    w->contours.emplace_back();
    w->pen = w->point(to);
    w->add(w->pen);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<Loop2Writer*>(user);
    w->pen = w->point(to);
    w->add(w->pen);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<Loop2Writer*>(user);
    const Point2 p0 = w->pen;
    const Point2 c = w->point(control);
    const Point2 p1 = w->point(to);
    // Starts at 1 because the pen's point is already stored, and ends at t = 1, exactly on the end
    // point. With 2 steps from (0,0) by control (1,2) to (2,0), it adds (1,1) and (2,0).
    for (int i = 1; i <= w->curveSegments; ++i) {
        const double t = double(i) / w->curveSegments;
        const double a = (1 - t) * (1 - t);
        const double b = 2 * (1 - t) * t;
        const double d = t * t;
        w->add({a * p0.x + b * c.x + d * p1.x, a * p0.y + b * c.y + d * p1.y});
    }
    w->pen = p1;
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<Loop2Writer*>(user);
    const Point2 p0 = w->pen;
    const Point2 a = w->point(c1);
    const Point2 b = w->point(c2);
    const Point2 p1 = w->point(to);
    // Same stepping as conicTo() with the four cubic weights; at t = 0.5 they are 0.125, 0.375,
    // 0.375 and 0.125, and they sum to 1 throughout.
    for (int i = 1; i <= w->curveSegments; ++i) {
        const double t = double(i) / w->curveSegments;
        const double s = 1 - t;
        const double k0 = s * s * s;
        const double k1 = 3 * s * s * t;
        const double k2 = 3 * s * t * t;
        const double k3 = t * t * t;
        w->add({k0 * p0.x + k1 * a.x + k2 * b.x + k3 * p1.x,
                k0 * p0.y + k1 * a.y + k2 * b.y + k3 * p1.y});
    }
    w->pen = p1;
    return 0;
}

// Drops repeated points and the closing point that equals the first.
void tidy(Loop2& contour) {
    Loop2 out;
    for (const Point2& p : contour) {
        if (out.empty() || std::abs(p.x - out.back().x) > 1e-12 ||
            std::abs(p.y - out.back().y) > 1e-12) {
            out.push_back(p);
        }
    }
    // FreeType closes a contour by drawing back to its start, which would leave a zero-length
    // edge. The size test keeps at least one point.
    while (out.size() > 1 && std::abs(out.front().x - out.back().x) <= 1e-12 &&
           std::abs(out.front().y - out.back().y) <= 1e-12) {
        out.pop_back();
    }
    contour = std::move(out);
}

// Even-odd test: a ray from p towards larger x flips the answer at each edge it crosses.
bool insideLoop2(const Loop2& contour, Point2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
        const Point2& a = contour[i];
        const Point2& b = contour[j];
        // Comparing with > on both ends counts a vertex shared by two edges once and skips
        // horizontal edges, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// A point well inside the contour's area near its first edge, so that
// containment tests do not hinge on points shared with another contour.
Point2 probePoint(const Loop2& contour) {
    Point2 sum;
    for (const Point2& p : contour) {
        sum.x += p.x;
        sum.y += p.y;
    }
    // The mean of the corners is tried first; in a bent contour such as a C it can fall outside.
    const Point2 centroid{sum.x / contour.size(), sum.y / contour.size()};
    if (insideLoop2(contour, centroid)) {
        return centroid;
    }
    // Step just off the middle of an edge, to the side the contour lies on.
    const double area = doubledSignedArea(contour);
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Point2& a = contour[i];
        const Point2& b = contour[(i + 1) % contour.size()];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len <= 0) {
            continue;
        }
        // (-dy, dx) points left of the edge, which is the inner side of a counter-clockwise
        // contour; side flips it for a clockwise one. For the edge (0,0) to (1,0) of a
        // counter-clockwise contour the probe is (0.5, 0.000001).
        const double side = area > 0 ? 1 : -1;
        const Point2 p{(a.x + b.x) / 2 - dy / len * 1e-6 * side,
                       (a.y + b.y) / 2 + dx / len * 1e-6 * side};
        if (insideLoop2(contour, p)) {
            return p;
        }
    }
    return contour.front();
}

}  // namespace

std::vector<GlyphShape> shapesFromContours(std::vector<Loop2> contours) {
    // Contours without area go first: they have no orientation to normalise and nothing to fill.
    contours.erase(
        std::remove_if(contours.begin(), contours.end(),
                       [](const Loop2& c) { return c.size() < 3 || doubledSignedArea(c) == 0; }),
        contours.end());
    const std::size_t n = contours.size();
    std::vector<int> depth(n, 0);
    std::vector<int> parent(n, -1);  // innermost enclosing contour
    for (std::size_t i = 0; i < n; ++i) {
        const Point2 probe = probePoint(contours[i]);
        double parentArea = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || !insideLoop2(contours[j], probe)) {
                continue;
            }
            const double area = std::abs(doubledSignedArea(contours[j]));
            // Needed because the probe of a ring's outer contour may lie in its hole. With
            // concentric squares of side 4 and 2, the doubled areas are 32 and 8, so the small one
            // is not counted around the big one. Equal areas do not enclose each other either, so
            // duplicates keep the same depth.
            if (area <= std::abs(doubledSignedArea(contours[i]))) {
                continue;  // a smaller contour cannot hold a bigger one
            }
            ++depth[i];
            // The smallest enclosing contour is the innermost one.
            if (parent[i] < 0 || area < parentArea) {
                parent[i] = int(j);
                parentArea = area;
            }
        }
    }
    std::vector<GlyphShape> shapes;
    std::vector<int> shapeOf(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        // Three nested contours have depths 0, 1 and 2: an outer one, its hole, and a new shape
        // inside that hole.
        if (depth[i] % 2 == 0) {
            Loop2 outer = contours[i];
            if (doubledSignedArea(outer) < 0) {
                std::reverse(outer.begin(), outer.end());
            }
            shapeOf[i] = int(shapes.size());
            shapes.push_back({std::move(outer), {}});
        }
    }
    // A second pass, because a hole may come before its outer contour in the list. The shapeOf
    // test drops a hole whose parent is itself a hole, which overlapping contours can produce.
    for (std::size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 == 1 && parent[i] >= 0 && shapeOf[parent[i]] >= 0) {
            Loop2 hole = contours[i];
            if (doubledSignedArea(hole) > 0) {
                std::reverse(hole.begin(), hole.end());
            }
            shapes[shapeOf[parent[i]]].holes.push_back(std::move(hole));
        }
    }
    return shapes;
}

OutlineFont::LoadResult OutlineFont::fromBytes(std::vector<std::uint8_t> bytes,
                                               std::string_view preferredFamily) {
    if (bytes.empty()) {
        return {nullptr, "the font file is empty"};
    }
    std::shared_ptr<OutlineFont> font(new OutlineFont());
    // FreeType does not copy memory fonts, so the bytes must be in their final place before a face
    // opens and stay unchanged until it closes.
    font->_bytes = std::move(bytes);
    FT_Library library = nullptr;
    if (FT_Error error = FT_Init_FreeType(&library)) {
        return {nullptr, freetypeError(error)};
    }
    // Stored at once so that the destructor releases the library on every early return below.
    font->_library = library;
    const auto* data = reinterpret_cast<const FT_Byte*>(font->_bytes.data());
    const auto size = FT_Long(font->_bytes.size());
    FT_Face face = nullptr;
    // Face index -1 opens no particular face; it only serves to read how many the file holds.
    if (FT_Error error = FT_New_Memory_Face(library, data, size, -1, &face)) {
        return {nullptr, freetypeError(error)};
    }
    const FT_Long faces = face->num_faces;
    FT_Done_Face(face);
    FT_Long chosen = 0;
    for (FT_Long i = 0; i < faces && !preferredFamily.empty(); ++i) {
        // A face that fails to open is passed over, and without a match chosen stays 0.
        if (FT_New_Memory_Face(library, data, size, i, &face) == 0) {
            const bool match =
                face->family_name &&
                std::string_view(face->family_name).find(preferredFamily) != std::string_view::npos;
            FT_Done_Face(face);
            if (match) {
                chosen = i;
                break;
            }
        }
    }
    if (FT_Error error = FT_New_Memory_Face(library, data, size, chosen, &face)) {
        return {nullptr, freetypeError(error)};
    }
    font->_face = face;
    if (!FT_IS_SCALABLE(face)) {
        return {nullptr, "the font has no outlines"};
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->_family = face->family_name ? face->family_name : "";
    font->_glyphCount = face->num_glyphs;
    // The fallback keeps the divisions here and in glyph() away from zero.
    font->_unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    font->_ascender = face->ascender / font->_unitsPerEm;
    font->_descender = face->descender / font->_unitsPerEm;
    font->_lineHeight = face->height / font->_unitsPerEm;
    return {font, {}};
}

OutlineFont::~OutlineFont() {
    // The face goes before the library that owns it, and both before the bytes, which are freed as
    // a member after this body.
    if (_face) {
        FT_Done_Face(_face);
    }
    if (_library) {
        FT_Done_FreeType(_library);
    }
}

bool OutlineFont::hasCharacter(char32_t c) const {
    std::lock_guard lock(_mutex);
    return FT_Get_Char_Index(_face, FT_ULong(c)) != 0;
}

std::optional<GlyphOutline> OutlineFont::glyph(char32_t c, int curveSegments) const {
    // Held to the end, because the outline and advance live in the face's single glyph slot, which
    // the next load overwrites.
    std::lock_guard lock(_mutex);
    const FT_UInt index = FT_Get_Char_Index(_face, FT_ULong(c));
    // Index 0 is the font's missing-glyph box, not a real match.
    if (index == 0) {
        return std::nullopt;
    }
    // Without scaling, coordinates and advance arrive in font units, so dividing by the units per
    // em gives em units: 500 of 1000 becomes 0.5.
    if (FT_Load_Glyph(_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        _face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return std::nullopt;
    }
    Loop2Writer writer;
    // At least one step, or a curve would add no points and lose its end.
    writer.curveSegments = std::max(1, curveSegments);
    writer.scale = 1 / _unitsPerEm;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&_face->glyph->outline, &funcs, &writer) != 0) {
        return std::nullopt;
    }
    for (Loop2& contour : writer.contours) {
        tidy(contour);
    }
    GlyphOutline outline;
    outline.character = c;
    outline.advance = _face->glyph->advance.x / _unitsPerEm;
    outline.shapes = shapesFromContours(std::move(writer.contours));
    return outline;
}

std::u32string decodeUtf8(std::string_view text) {
    // Smallest code point that needs each sequence length; lower values are overlong forms and are
    // refused.
    static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const int extra = b0 < 0x80             ? 0
                          : (b0 & 0xE0) == 0xC0 ? 1
                          : (b0 & 0xF0) == 0xE0 ? 2
                          : (b0 & 0xF8) == 0xF0 ? 3
                                                : -1;
        // Tests that the whole sequence fits in the text before its later bytes are read.
        bool ok = extra >= 0 && i + std::size_t(extra) < text.size();
        // The mask keeps the lead byte's payload: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t c = ok ? char32_t(b0 & (0x7F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            ok = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        // ok is tested first, since extra may be -1 and must not index the table. Surrogates and
        // values above 0x10FFFF are refused too.
        if (!ok || c < MIN_FOR_LENGTH[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a valid character right after a broken lead byte
            // survives; C0 80 gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace tevro
