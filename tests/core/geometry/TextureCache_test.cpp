/*
 * Checks the cache that hands out textures by id, using assets that count the reads of every path.
 * A returned texture is a copy with its own repeat and settings, while the picture behind it is
 * shared and read once. That must also hold when several threads ask for the first time together.
 * The remaining tests cover unknown ids, missing files, the settings of each kind of map, and the
 * anisotropy, which belongs to the cache and applies to all its textures.
 */
#include "core/geometry/TextureCache.h"

#include <gtest/gtest.h>

#include "support/core/countingAssets.h"

#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tevro {
namespace {

using test::CountingAssets;

TEST(TextureCache, EachIdIsLoadedOnceAndCopiesSharePictures) {
    CountingAssets assets;
    TextureCache cache(assets);
    for (int round = 0; round < 3; ++round) {
        for (int id = 1; id <= 7; ++id) {
            ASSERT_TRUE(cache.getLegacyTextureRepeated(id, 1, 1));
            ASSERT_TRUE(cache.getPbrTextureMaps(id, 1, 1));
        }
    }
    // Seven legacy pictures plus three maps for each of seven sets, all with different paths.
    EXPECT_EQ(assets.reads.size(), 7u + 21u);
    for (const auto& [path, count] : assets.reads) {
        EXPECT_EQ(count, 1) << path;
    }
    const auto a = cache.getPbrTextureMaps(6, 0.5, 1);
    const auto b = cache.getPbrTextureMaps(6, 2, 3);
    EXPECT_TRUE(a->map.sharesPictureWith(b->map));
    EXPECT_EQ(a->map.repeatU, 0.5);  // one copy's repeat does not move the other's
    EXPECT_EQ(b->map.repeatU, 2);
}

// Meshes are built on several threads at once, each asking for the textures
// of its parts: every first use races with others.
TEST(TextureCache, ThreadsAskingAtOnceReadEachFileOnceAndShareItsPicture) {
    constexpr int THREADS = 8;
    constexpr int IDS = 7;
    // Only a first use can race, so each round starts with a new cache.
    for (int round = 0; round < 50; ++round) {
        CountingAssets assets;
        TextureCache cache(assets);
        // Per thread and id: the legacy picture and the set's colour picture.
        std::vector<std::vector<Texture>> legacy(THREADS), colour(THREADS);
        // Holds every thread until all are running, so that the first requests overlap.
        std::latch start(THREADS);
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t) {
            threads.emplace_back([&, t] {
                // Each thread fills only its own row, so the results need no lock; they are read
                // after the join.
                legacy[t].resize(IDS);
                colour[t].resize(IDS);
                start.arrive_and_wait();
                for (int k = 0; k < IDS; ++k) {
                    // Each thread starts at another id and wraps round: thread 3 asks for 4, 5, 6,
                    // 7, 1, 2, 3. Threads 0 and 7 begin at the same id, so equal and different ids
                    // are both requested at once.
                    const int id = 1 + (k + t) % IDS;
                    legacy[t][id - 1] = *cache.getLegacyTextureRepeated(id, 1, 1);
                    colour[t][id - 1] = cache.getPbrTextureMaps(id, 1, 1)->map;
                    // One thread changes the setting while the others are loading, so writes to
                    // cached textures race with copies being taken.
                    if (t == 0) {
                        cache.setTextureAnisotropy(4);
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        ASSERT_EQ(assets.reads.size(), std::size_t(IDS + 3 * IDS));
        for (const auto& [path, count] : assets.reads) {
            ASSERT_EQ(count, 1) << path;
        }
        for (int t = 1; t < THREADS; ++t) {
            for (int i = 0; i < IDS; ++i) {
                ASSERT_TRUE(legacy[t][i].sharesPictureWith(legacy[0][i]));
                ASSERT_TRUE(colour[t][i].sharesPictureWith(colour[0][i]));
            }
        }
        EXPECT_EQ(cache.anisotropy(), 4);
        EXPECT_EQ(cache.getLegacyTextureRepeated(1, 1, 1)->anisotropy, 4);
    }
}

TEST(TextureCache, IdsWithoutEntryGiveNothing) {
    CountingAssets assets;
    TextureCache cache(assets);
    // The ids just outside 1 to 7 on both sides, and a negative one; none may cause a read.
    for (int id : {0, 8, -1}) {
        EXPECT_FALSE(cache.getLegacyTextureRepeated(id, 1, 1));
        EXPECT_FALSE(cache.getPbrTextureMaps(id, 1, 1));
    }
    EXPECT_TRUE(assets.reads.empty());
}

TEST(TextureCache, LegacyRepeatsFourTimesPerUnit) {
    CountingAssets assets;
    TextureCache cache(assets);
    // The legacy repeat is four times the argument: 0.5 becomes 2 and 2 becomes 8.
    const auto t = cache.getLegacyTextureRepeated(3, 0.5, 2);
    EXPECT_EQ(t->repeatU, 2);
    EXPECT_EQ(t->repeatV, 8);
    EXPECT_EQ(t->colorSpace, TextureColorSpace::Srgb);
    EXPECT_EQ(t->minFilter, TextureFilter::LinearMipmapLinear);
    EXPECT_TRUE(t->generateMipmaps);
}

// The quarter turn goes with a centre of 0.5, so a picture turns about its middle and not its
// corner. Iron is square, 0.3 by 0.3, and stays unturned.
TEST(TextureCache, SetMapsAreTurnedExceptIron) {
    CountingAssets assets;
    TextureCache cache(assets);
    const auto iron = cache.getPbrTextureMaps(5, 1, 1);
    EXPECT_EQ(iron->map.rotation, 0);
    EXPECT_EQ(iron->physicalSize.longM, 0.3);
    EXPECT_EQ(iron->physicalSize.shortM, 0.3);
    for (int id : {1, 2, 3, 4, 6, 7}) {
        const auto maps = cache.getPbrTextureMaps(id, 1, 1);
        EXPECT_NEAR(maps->normalMap.rotation, QUARTER_TURN, 1e-12);
        EXPECT_EQ(maps->roughnessMap.centerU, 0.5);
        EXPECT_EQ(maps->map.centerV, 0.5);
        EXPECT_EQ(maps->physicalSize.longM, (id == 1 || id == 6) ? 2 : 1);
    }
    const auto set = cache.getPbrTextureMaps(1, 1, 1);
    EXPECT_EQ(set->map.colorSpace, TextureColorSpace::Srgb);
    // Normals and roughness are data, not colours, so they must not pass through the sRGB
    // conversion.
    EXPECT_EQ(set->normalMap.colorSpace, TextureColorSpace::None);
    EXPECT_EQ(set->roughnessMap.colorSpace, TextureColorSpace::None);
}

TEST(TextureCache, AnisotropyReachesCachedAndLaterTextures) {
    CountingAssets assets;
    TextureCache cache(assets);
    const auto before = cache.getLegacyTextureRepeated(1, 1, 1);
    // Values below 1 are raised to 1.
    cache.setTextureAnisotropy(0);
    EXPECT_EQ(cache.anisotropy(), 1);
    cache.setTextureAnisotropy(16);
    const auto after = cache.getLegacyTextureRepeated(1, 1, 1);
    EXPECT_EQ(after->anisotropy, 16);
    // The copy taken earlier keeps its old version, so a holder can tell that its texture is out
    // of date.
    EXPECT_GT(after->version, before->version);  // marked for upload
    EXPECT_EQ(cache.getPbrTextureMaps(2, 1, 1)->roughnessMap.anisotropy, 16);
}

TEST(TextureCache, AMissingFileLeavesTheTextureEmpty) {
    CountingAssets assets;
    assets.missing.insert("/textures/texRough.bmp");
    TextureCache cache(assets);
    // A known id whose file is missing still returns a texture, only without a picture; unknown
    // ids return nothing. The other ids are not affected.
    const auto t = cache.getLegacyTextureRepeated(7, 1, 1);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->empty());
    EXPECT_FALSE(cache.getLegacyTextureRepeated(6, 1, 1)->empty());
}

// Both calls must refer to one picture, so the map is generated a single time for the whole
// program.
TEST(TextureCache, RoughFinishNormalMapIsMadeOnceAndSampledNearest) {
    const Texture& a = roughFinishNormalMap();
    const Texture& b = roughFinishNormalMap();
    EXPECT_TRUE(a.sharesPictureWith(b));
    EXPECT_EQ(a.source->pixels.width, 256);
    EXPECT_EQ(a.minFilter, TextureFilter::Nearest);
    EXPECT_EQ(a.magFilter, TextureFilter::Nearest);
    EXPECT_FALSE(a.generateMipmaps);
    EXPECT_EQ(a.repeatU, 16);
    EXPECT_EQ(a.colorSpace, TextureColorSpace::None);
}

// The id selects the row of the texture table: 6 is plywood and 5 iron, and both swatches come
// from the set's folder.
TEST(TextureKinds, SwatchPrefersTheSetsColourImage) {
    EXPECT_EQ(getTextureSwatchUrl(6), "/textures/wood/plywood/color.jpg");
    EXPECT_EQ(getTextureSwatchUrl(5), "/textures/wood/iron/color.jpg");
    EXPECT_EQ(getTextureSwatchUrl(0), "");
    EXPECT_EQ(getTextureSwatchUrl(9), "");
    EXPECT_EQ(textureNameKey(4), "panel.property.textureName.osb");
    EXPECT_STREQ(findTextureKind(7)->ja, "粗い表面");
}

}  // namespace
}  // namespace tevro
