// The textures of the distance-field glyph atlases: one texture per atlas page,
// shared by every text drawn from it, its pixels copied again whenever the
// atlas gained glyphs since (the texture's version moves, so renderers upload).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/render/Texture.h"
#include "core/geometry/SdfGlyphAtlas.h"

namespace tevro::scene {

class SdfAtlasTextures {
  public:
    // Null for a missing atlas or a page it does not have.
    std::shared_ptr<render::Texture> page(const std::shared_ptr<SdfGlyphAtlas>& atlas,
                                          int pageIndex);
    // Each atlas is copied at most once between two calls: a worker laying out
    // many texts would otherwise bring a copy for every text drawn.
    void startFrame() { ++_frame; }
    // Pages copied so far (tests count the uploads this causes).
    std::size_t pageCopies() const { return _pageCopies; }

  private:
    struct Atlas {
        std::weak_ptr<SdfGlyphAtlas> atlas;
        std::uint32_t version = 0;
        std::uint64_t frame = 0;
        std::vector<std::shared_ptr<render::Texture>> pages;
    };

    void refresh(SdfGlyphAtlas& atlas, Atlas& entry);

    std::map<const SdfGlyphAtlas*, Atlas> _atlases;
    std::size_t _pageCopies = 0;
    std::uint64_t _frame = 1;
};

// The program's one set, shared by the view and the previews (interface thread only).
SdfAtlasTextures& programGlyphPages();

}  // namespace tevro::scene
