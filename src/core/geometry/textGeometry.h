// Outline text as real geometry: the glyph shapes of a text laid out on the
// baseline, their caps triangulated with holes and their sides extruded, and
// the extruded-text part that stretches such a text to fill its box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/MeshData.h"
#include "core/geometry/OutlineFont.h"
#include "core/records/ValueRecords.h"

namespace tevro {

struct PlacedGlyph {
    char32_t character = 0;
    std::vector<GlyphShape> shapes;  // metres, already moved to the glyph's place
};

// Glyphs along the baseline at `size` metres per em; "\n" starts a new line one
// line height lower. A character the font lacks is drawn as "?" when it has that.
std::vector<PlacedGlyph> layoutTextOutline(const OutlineFont& font, std::string_view text,
                                           double size, int curveSegments);

// The text as a closed solid from z = 0 to z = depth: material group 0 the two
// caps, group 1 the sides. Empty when nothing in the text has an outline.
MeshData buildTextGeometry(const OutlineFont& font, std::string_view text, double size,
                           double depth, int curveSegments);

struct TextExtrudeGeometry {
    MeshData geometry;
    double aspect = 1;      // the text's width over its height
    bool fallback = false;  // a plain box, because there was no font or no outline
};

// The extruded text part: the text (or "Text" when empty) scaled to fill the
// part's size exactly; without a font or outline a box of that size.
TextExtrudeGeometry buildTextExtrudeGeometry(std::string_view text, Vec3 size,
                                             const OutlineFont* font);

}  // namespace tevro
