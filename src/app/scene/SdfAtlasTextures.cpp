// Atlas pages as textures.
#include "app/scene/SdfAtlasTextures.h"

#include <QImage>

#include <cstring>

namespace tevro::scene {

namespace {

// Turns the pages of a glyph atlas into grayscale textures and hands them out by atlas and page
// index. A request finds or creates the entry of its atlas, and a refresh copies the pages again
// when the atlas version has moved. Refreshing replaces the image inside a texture, not the
// texture itself, so texts that hold one keep a valid pointer.
QImage pageImage(const SdfAtlasPage& page) {
    QImage image(page.size, page.size, QImage::Format_Grayscale8);
    for (int y = 0; y < page.size; ++y) {
        // Copied row by row because QImage pads its rows to 4 bytes: a page of size 6 has rows of
        // 6 bytes, the image rows of 8.
        std::memcpy(image.scanLine(y), page.pixels.data() + std::size_t(y) * page.size,
                    std::size_t(page.size));
    }
    return image;
}

std::shared_ptr<render::Texture> pageTexture() {
    auto texture = std::make_shared<render::Texture>(QImage(), render::ColorSpace::Linear);
    texture->wrapS = render::Wrap::ClampToEdge;
    texture->wrapT = render::Wrap::ClampToEdge;
    // Mipmaps would blur the distance field into the neighbouring glyphs.
    texture->minFilter = render::Filter::Linear;
    texture->magFilter = render::Filter::Linear;
    texture->keptOnUserDispose = true;
    return texture;
}

}  // namespace

SdfAtlasTextures& programGlyphPages() {
    static SdfAtlasTextures pages;
    return pages;
}

void SdfAtlasTextures::refresh(SdfGlyphAtlas& atlas, Atlas& entry) {
    // Read the version first: glyphs added while copying bring another refresh.
    const std::uint32_t version = atlas.version();
    const int count = atlas.pageCount();
    while (int(entry.pages.size()) < count) {
        entry.pages.push_back(pageTexture());
    }
    for (int i = 0; i < count; ++i) {
        const SdfAtlasPage copy = atlas.copyPage(i);
        // An empty or short copy is skipped and the texture keeps its former image; the length
        // test also keeps pageImage() inside the pixels.
        if (copy.size > 0 && copy.pixels.size() >= std::size_t(copy.size) * copy.size) {
            entry.pages[std::size_t(i)]->setImage(pageImage(copy));
            ++_pageCopies;
        }
    }
    entry.version = version;
    entry.frame = _frame;
}

std::shared_ptr<render::Texture> SdfAtlasTextures::page(
    const std::shared_ptr<SdfGlyphAtlas>& atlas, int pageIndex) {
    if (!atlas || pageIndex < 0) {
        return nullptr;
    }
    auto found = _atlases.find(atlas.get());
    if (found != _atlases.end() && found->second.atlas.expired()) {
        _atlases.erase(found);  // another atlas took the freed address
        found = _atlases.end();
    }
    // A new atlas is copied at once; a known one waits for the next frame, so glyphs added after a
    // copy in frame 3 show from frame 4.
    if (found == _atlases.end()) {
        found = _atlases.emplace(atlas.get(), Atlas{atlas, 0, 0, {}}).first;
        refresh(*atlas, found->second);
    } else if (found->second.frame != _frame && found->second.version != atlas->version()) {
        refresh(*atlas, found->second);
    }
    const auto& pages = found->second.pages;
    return pageIndex < int(pages.size()) ? pages[std::size_t(pageIndex)] : nullptr;
}

}  // namespace tevro::scene
