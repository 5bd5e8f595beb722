/*
 * Checks a texture cache against an in-memory asset source that counts reads per path. A test puts
 * bytes under a path, asks the cache for a kind, and compares the count with the textures
 * returned. That shows both what was delivered and whether the source was asked again.
 */
#include "core/geometry/WireMeshTextureCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tevro {
namespace {

class CountingAssets : public AssetSource {
  public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, int> reads;

    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        // Counted before the lookup, so a failed read counts too; the retry test needs this to
        // reach 2.
        ++reads[path];
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    }
};

TEST(WireMeshTextureCache, EachKindIsReadOnceAndEverySheetGetsItsOwnTexture) {
    CountingAssets assets;
    assets.files["/textures/wire_mesh_square.png"] = {1, 2, 3};
    WireMeshTextureCache textures(assets);
    Texture a = textures.loadWireMeshTexture("square");
    Texture b = textures.loadWireMeshTexture("square", 4);
    EXPECT_EQ(assets.reads["/textures/wire_mesh_square.png"], 1);
    EXPECT_TRUE(a.sharesPictureWith(b));
    EXPECT_EQ(a.colorSpace, TextureColorSpace::Srgb);
    EXPECT_EQ(a.wrapS, TextureWrap::Repeat);
    EXPECT_EQ(a.wrapT, TextureWrap::Repeat);
    EXPECT_EQ(a.anisotropy, 16);
    EXPECT_EQ(b.anisotropy, 4);
    // The picture is shared but the settings are not: a repeat set on one texture must not reach
    // the other.
    a.repeatU = 3;
    EXPECT_EQ(b.repeatU, 1);
}

TEST(WireMeshTextureCache, AFailedLoadWarnsAndIsTriedAgain) {
    CountingAssets assets;
    std::vector<std::string> warnings;
    WireMeshTextureCache textures(assets, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_TRUE(textures.loadWireMeshTexture("hex").empty());
    ASSERT_EQ(warnings.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // reason open.
    EXPECT_EQ(warnings[0].rfind("[wireMeshTextures] failed to load hex: ", 0), 0u);

    assets.files["/textures/wire_mesh_hex.png"] = {9};
    EXPECT_FALSE(textures.loadWireMeshTexture("hex").empty());
    EXPECT_EQ(assets.reads["/textures/wire_mesh_hex.png"], 2);
    EXPECT_EQ(warnings.size(), 1u);
    // An unknown kind draws as hex.
    EXPECT_FALSE(textures.loadWireMeshTexture("chain").empty());
    EXPECT_EQ(assets.reads["/textures/wire_mesh_hex.png"], 2);
}

}  // namespace
}  // namespace tevro
