// A font read with FreeType from the bytes of a TrueType/OpenType file or
// collection, handing out glyph outlines as closed polygons (curves cut into
// straight steps), with holes assigned to the outline that encloses them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/outlineLoops.h"
#include "core/geometry/triangulatePolygon.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace tevro {

// One filled region: counter-clockwise outer contour, clockwise holes (y up).
using GlyphShape = Outline;

struct GlyphOutline {
    char32_t character = 0;
    double advance = 0;              // em units
    std::vector<GlyphShape> shapes;  // em units, baseline at y = 0
};

class OutlineFont {
  public:
    struct LoadResult {
        std::shared_ptr<OutlineFont> font;
        std::string error;  // set when font is null
    };

    // Takes the file's bytes (kept for the font's life). In a collection the face
    // whose family name contains preferredFamily is taken, else the first one.
    static LoadResult fromBytes(std::vector<std::uint8_t> bytes,
                                std::string_view preferredFamily = {});

    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    const std::string& familyName() const { return _family; }
    long glyphCount() const { return _glyphCount; }
    double lineHeight() const { return _lineHeight; }  // em units
    double ascender() const { return _ascender; }
    double descender() const { return _descender; }
    bool hasCharacter(char32_t c) const;

    // The character's outline with each curve cut into curveSegments steps;
    // nothing when the font lacks the character.
    std::optional<GlyphOutline> glyph(char32_t c, int curveSegments) const;

    // The FreeType face, for callers that render glyphs themselves (the
    // distance-field atlas). Use only while holding faceLock().
    FT_FaceRec_* freetypeFace() const { return _face; }
    std::mutex& faceLock() const { return _mutex; }

  private:
    OutlineFont() = default;

    std::vector<std::uint8_t> _bytes;
    FT_LibraryRec_* _library = nullptr;
    FT_FaceRec_* _face = nullptr;
    std::string _family;
    long _glyphCount = 0;
    double _unitsPerEm = 1000;
    double _lineHeight = 1.2;
    double _ascender = 0.8;
    double _descender = -0.2;
    mutable std::mutex _mutex;  // a FreeType face is not safe for concurrent use
};

// Sorts closed contours into filled shapes by nesting: a contour inside an even
// number of others is an outer one, inside an odd number a hole of the
// innermost outer one around it. Orientation is normalised on the way.
std::vector<GlyphShape> shapesFromContours(std::vector<Loop2> contours);

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace tevro
