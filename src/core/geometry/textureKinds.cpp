/*
 * Looks up the texture tables by id and builds paths and text keys from the entries found. The
 * three finders return pointers into the static tables, which callers must not free, or null for
 * an id that is not there.
 */
#include "core/geometry/textureKinds.h"

namespace tevro {

namespace {

// Gives "/textures/wood/spf/color.jpg" for the colour of set 1; the wood folder holds every set,
// iron included.
std::string setFile(const PbrTextureSet& set, const char* name) {
    return std::string("/textures/wood/") + set.directory + "/" + name;
}

}  // namespace

std::string PbrTextureSet::color() const {
    return setFile(*this, "color.jpg");
}
std::string PbrTextureSet::normal() const {
    return setFile(*this, "normal.jpg");
}
std::string PbrTextureSet::roughness() const {
    return setFile(*this, "roughness.jpg");
}

const TextureKind* findTextureKind(int textureId) {
    for (const TextureKind& kind : TEXTURE_KINDS) {
        if (kind.id == textureId) {
            return &kind;
        }
    }
    return nullptr;
}

const LegacyTexture* findLegacyTexture(int textureId) {
    for (const LegacyTexture& legacy : LEGACY_TEXTURE_URLS) {
        if (legacy.id == textureId) {
            return &legacy;
        }
    }
    return nullptr;
}

const PbrTextureSet* findPbrTextureSet(int textureId) {
    for (const PbrTextureSet& set : PBR_TEXTURE_SETS) {
        if (set.id == textureId) {
            return &set;
        }
    }
    return nullptr;
}

// Id 1 gives "panel.property.textureName.wood" and id 0 the key ending in "none"; an unknown id
// gives an empty string.
std::string textureNameKey(int textureId) {
    const TextureKind* kind = findTextureKind(textureId);
    return kind ? std::string("panel.property.textureName.") + kind->kind : std::string();
}

std::string getTextureSwatchUrl(int textureId) {
    if (const PbrTextureSet* set = findPbrTextureSet(textureId)) {
        return set->color();
    }
    if (const LegacyTexture* legacy = findLegacyTexture(textureId)) {
        return legacy->url;
    }
    return {};
}

}  // namespace tevro
