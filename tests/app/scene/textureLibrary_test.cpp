// The view's textures take the sampling a material asks for: edge clamping and
// mipmaps, and never share a texture with a placement that samples otherwise.
#include <gtest/gtest.h>

#include "app/scene/TextureLibrary.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/storedPictures.h"
#include "support/qt/pictureRecord.h"

namespace tevro::scene {
namespace {

TEST(TextureLibrary, ClampingAndMipmapsReachTheTextureAndKeepPlacementsApart) {
    struct Case {
        const char* name;
        bool clampToEdge;
        bool mipmaps;
        bool nearest;
        render::Wrap wrap;
        render::Filter minFilter;
    };
    const Case cases[] = {
        {"repeat with mipmaps", false, true, false, render::Wrap::Repeat,
         render::Filter::LinearMipmapLinear},
        {"clamped without mipmaps", true, false, false, render::Wrap::ClampToEdge,
         render::Filter::Linear},
        {"clamped with mipmaps", true, true, false, render::Wrap::ClampToEdge,
         render::Filter::LinearMipmapLinear},
        {"nearest wins over no mipmaps", false, false, true, render::Wrap::Repeat,
         render::Filter::Nearest},
    };
    TextureLibrary library;
    std::vector<std::shared_ptr<render::Texture>> made;
    for (const Case& c : cases) {
        TextureRef ref;
        ref.path = "/v4-main-logo-w.png";
        ref.clampToEdge = c.clampToEdge;
        ref.mipmaps = c.mipmaps;
        ref.nearest = c.nearest;
        const std::shared_ptr<render::Texture> texture = library.textureFor(ref);
        ASSERT_TRUE(texture) << c.name;
        EXPECT_EQ(texture->wrapS, c.wrap) << c.name;
        EXPECT_EQ(texture->wrapT, c.wrap) << c.name;
        EXPECT_EQ(texture->minFilter, c.minFilter) << c.name;
        for (const auto& other : made) {
            EXPECT_NE(other, texture) << c.name;
        }
        made.push_back(texture);
    }
    // One picture decoded for all of them.
    EXPECT_EQ(library.pictureCount(), 1u);
}

// A placed picture's own file bytes decode into one texture both slots share.
TEST(TextureLibrary, APicturesFileBytesDecodeIntoOneTextureForBothSlots) {
    const ObjectRecord record = test::filledPictureRecord(6, 4, Qt::red);
    StoredPictures pictures;
    const SceneObject mesh = createPictureMesh(record, pictures);
    ASSERT_TRUE(mesh.materials[0].map && mesh.materials[0].emissiveMap);

    TextureLibrary library;
    const auto map = library.textureFor(*mesh.materials[0].map);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->image().size(), QSize(6, 4));
    EXPECT_EQ(library.textureFor(*mesh.materials[0].emissiveMap), map);
    EXPECT_EQ(library.pictureCount(), 1u);
}

}  // namespace
}  // namespace tevro::scene
