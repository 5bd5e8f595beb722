/*
 * Looks characters up in a cache and, on the first request, renders them as distance fields into
 * shared pages. A lookup takes the atlas lock, renders under the font's face lock as well, and
 * packs the bitmap into rows on the last page. Page copies and the version go through the same
 * atlas lock, so a reader never sees a half-written glyph.
 */
#include "core/geometry/SdfGlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>

namespace tevro {

std::optional<SdfGlyph> SdfGlyphAtlas::glyph(char32_t c) {
    std::lock_guard lock(_mutex);
    auto it = _glyphs.find(c);
    // A failed render is cached as nothing too, so a character the font lacks is not tried again.
    if (it == _glyphs.end()) {
        it = _glyphs.emplace(c, render(c)).first;
    }
    return it->second;
}

int SdfGlyphAtlas::pageCount() const {
    std::lock_guard lock(_mutex);
    return int(_pages.size());
}

SdfAtlasPage SdfGlyphAtlas::copyPage(int index) const {
    std::lock_guard lock(_mutex);
    return index >= 0 && index < int(_pages.size()) ? _pages[index] : SdfAtlasPage{};
}

std::uint32_t SdfGlyphAtlas::version() const {
    std::lock_guard lock(_mutex);
    return _version;
}

bool SdfGlyphAtlas::place(int width, int height, int* page, int* x, int* y) {
    if (width > PAGE_SIZE || height > PAGE_SIZE) {
        return false;
    }
    // A glyph too wide for the rest of the row opens a new one: at x 1000, a width of 30 would
    // reach 1030, past 1024.
    if (_pages.empty() || _shelfX + width > PAGE_SIZE) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_pages.empty() || _shelfY + height > PAGE_SIZE) {
        _pages.push_back(
            {PAGE_SIZE, std::vector<std::uint8_t>(std::size_t(PAGE_SIZE) * PAGE_SIZE, 0)});
        _shelfX = 0;
        _shelfY = 0;
        _shelfHeight = 0;
    }
    *page = int(_pages.size()) - 1;
    *x = _shelfX;
    *y = _shelfY;
    // The spare pixel keeps neighbouring fields from bleeding into each other when sampled.
    _shelfX += width + 1;
    _shelfHeight = std::max(_shelfHeight, height + 1);
    return true;
}

std::optional<SdfGlyph> SdfGlyphAtlas::render(char32_t c) {
    if (!_font) {
        return std::nullopt;
    }
    std::lock_guard faceLock(_font->faceLock());
    FT_Face face = _font->freetypeFace();
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    if (index == 0) {
        return std::nullopt;
    }
    FT_Int spread = SPREAD;
    FT_Property_Set(face->glyph->library, "sdf", "spread", &spread);
    if (FT_Set_Pixel_Sizes(face, 0, GLYPH_PIXELS) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return std::nullopt;
    }
    SdfGlyph glyph;
    // FreeType advances are in 1/64 pixel: 1536 is 24 pixels, or 0.5 em at 48 pixels per em.
    glyph.advance = float(face->glyph->advance.x / 64.0 / GLYPH_PIXELS);
    if (face->glyph->outline.n_contours == 0) {
        glyph.blank = true;
        return glyph;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int w = int(bitmap.width);
    const int h = int(bitmap.rows);
    int page = 0, x = 0, y = 0;
    // A glyph that finds no place keeps its advance, so the text after it stays in position.
    if (w <= 0 || h <= 0 || !place(w, h, &page, &x, &y)) {
        glyph.blank = true;
        return glyph;
    }
    std::vector<std::uint8_t>& pixels = _pages[page].pixels;
    for (int row = 0; row < h; ++row) {
        // Bitmap rows can be padded, so the source steps by pitch, not by width.
        const unsigned char* src = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::copy(src, src + w, pixels.begin() + std::ptrdiff_t(y + row) * PAGE_SIZE + x);
    }
    const float scale = 1.0f / GLYPH_PIXELS;
    glyph.page = page;
    glyph.u0 = float(x) / PAGE_SIZE;
    glyph.v0 = float(y) / PAGE_SIZE;
    glyph.u1 = float(x + w) / PAGE_SIZE;
    glyph.v1 = float(y + h) / PAGE_SIZE;
    glyph.left = face->glyph->bitmap_left * scale;
    glyph.top = face->glyph->bitmap_top * scale;
    glyph.right = glyph.left + w * scale;
    glyph.bottom = glyph.top - h * scale;
    ++_version;
    return glyph;
}

}  // namespace tevro
