// One font's glyph atlas for distance-field text: each glyph is rendered once
// as a signed distance field (FreeType) into square pages of 8-bit values,
// 128 on the outline and more inside. Safe to fill from a worker thread while
// the renderer copies pages out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/geometry/OutlineFont.h"

namespace tevro {

struct SdfGlyph {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;            // in the page, 0..1, v down
    float left = 0, bottom = 0, right = 0, top = 0;  // quad in em units, y up
    float advance = 0;                               // em units
    bool blank = false;                              // nothing to draw (a space)
};

struct SdfAtlasPage {
    int size = 0;
    std::vector<std::uint8_t> pixels;  // size x size, one channel
};

class SdfGlyphAtlas {
  public:
    static constexpr int PAGE_SIZE = 1024;
    static constexpr int GLYPH_PIXELS = 48;  // the em square, in atlas pixels
    static constexpr int SPREAD = 6;         // pixels of distance on each side of an outline

    explicit SdfGlyphAtlas(std::shared_ptr<const OutlineFont> font) : _font(std::move(font)) {}

    const std::shared_ptr<const OutlineFont>& font() const { return _font; }
    // Rendered on first use; nothing when the font lacks the character.
    std::optional<SdfGlyph> glyph(char32_t c);

    int pageCount() const;
    SdfAtlasPage copyPage(int index) const;
    // Raised whenever a glyph was added, so the renderer knows to upload again.
    std::uint32_t version() const;

  private:
    std::optional<SdfGlyph> render(char32_t c);
    bool place(int width, int height, int* page, int* x, int* y);

    std::shared_ptr<const OutlineFont> _font;
    mutable std::mutex _mutex;
    std::map<char32_t, std::optional<SdfGlyph>> _glyphs;
    std::vector<SdfAtlasPage> _pages;
    // Shelf packing: the current row's top, height and fill on the last page.
    int _shelfY = 0;
    int _shelfHeight = 0;
    int _shelfX = 0;
    std::uint32_t _version = 0;
};

}  // namespace tevro
