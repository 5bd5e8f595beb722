/*
 * Checks font loading through an asset source that counts its reads, and the outlines and text
 * decoding built on it. Loads return futures holding success or failure; the tests wait on them
 * before looking at the fonts or the log. A successful load is kept and shared, while a failed one
 * is logged and may be repeated. The outline tests need no manager: they check how contours turn
 * into shapes with holes and how broken UTF-8 is replaced.
 */
#include "core/geometry/FontManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "debianFonts.h"

namespace tevro {
namespace {

// The sink may be called from a loading thread, hence the mutex. It captures this, so the log must
// outlive the manager; the tests declare it first, which destroys it last.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
};

TEST(FontManager, LoadsTheJapaneseFaceOfTheCollectionOnce) {
    test::DebianFontAssets assets;
    FontManager fonts;
    fonts.setAssetSource(&assets);
    auto first = fonts.LoadJP();
    auto second = fonts.LoadJP();  // while the first runs: shares it
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(fonts.LoadJP().get());  // after success: at once
    // Three calls, one read: both the shared and the later request reuse the first result.
    EXPECT_EQ(assets.readsOf(FONT_JP_FILE.path), 1);
    ASSERT_TRUE(fonts.FontJP());
    EXPECT_EQ(fonts.FontJP()->familyName(), "Noto Sans CJK JP");
    EXPECT_TRUE(fonts.FontJP()->hasCharacter(U'棚'));
    EXPECT_FALSE(fonts.Loaded());  // the Latin font is not loaded yet
    EXPECT_TRUE(fonts.Load().get());
    EXPECT_TRUE(fonts.Loaded());
    EXPECT_EQ(fonts.FontEN()->familyName(), "Roboto");
}

// A failure arrives as false from the future, not as an exception, and is not remembered as the
// final answer.
TEST(FontManager, AFailedLoadIsLoggedAndTriedAgainLater) {
    test::DebianFontAssets assets;
    assets.missing.insert(FONT_JP_FILE.path);
    CapturedLog log;
    FontManager fonts;
    fonts.setAssetSource(&assets);
    fonts.setLog(log.sink());
    EXPECT_FALSE(fonts.LoadJP().get());
    EXPECT_FALSE(fonts.FontJP());
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 only matches at the start, so this tests the prefix and leaves the
    // reason after it free.
    EXPECT_EQ(log.lines[0].rfind("[FontManager] LoadJP failed:", 0), 0u) << log.lines[0];

    assets.missing.clear();
    EXPECT_TRUE(fonts.LoadJP().get());
    EXPECT_TRUE(fonts.FontJP());
    // The failed attempt counts as a read too.
    EXPECT_EQ(assets.readsOf(FONT_JP_FILE.path), 2);
}

TEST(FontManager, BrokenFontBytesAreAFailureNotACrash) {
    // The read itself succeeds, so the failure has to come from parsing the bytes.
    class Garbage : public AssetSource {
      public:
        std::optional<std::vector<std::uint8_t>> read(const std::string&) override {
            return std::vector<std::uint8_t>(1000, 0x5A);
        }
    } garbage;
    CapturedLog log;
    FontManager fonts;
    fonts.setAssetSource(&garbage);
    fonts.setLog(log.sink());
    EXPECT_FALSE(fonts.LoadEN().get());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("[FontManager] LoadEN failed:", 0), 0u) << log.lines[0];
}

TEST(OutlineFont, GlyphOutlinesHaveTheirHoles) {
    const auto font = test::japaneseFont();
    ASSERT_TRUE(font);
    struct Case {
        char32_t c;
        std::size_t shapes;
        std::size_t holes;
    };
    // Shapes count separate outer contours: "i" has two, its dot and its stem.
    for (const Case& c : {Case{U'O', 1, 1}, Case{U'8', 1, 2}, Case{U'i', 2, 0}, Case{U'B', 1, 2},
                          Case{U'口', 1, 1}}) {
        SCOPED_TRACE(std::to_string(std::uint32_t(c.c)));
        const auto g = font->glyph(c.c, 6);
        ASSERT_TRUE(g);
        std::size_t holes = 0;
        for (const GlyphShape& s : g->shapes) {
            // The sign carries the direction: outer loops run counter-clockwise, holes clockwise.
            EXPECT_GT(doubledSignedArea(s.outer), 0);
            for (const Loop2& h : s.holes) {
                EXPECT_LT(doubledSignedArea(h), 0);
            }
            holes += s.holes.size();
        }
        EXPECT_EQ(g->shapes.size(), c.shapes);
        EXPECT_EQ(holes, c.holes);
        EXPECT_GT(g->advance, 0.2);
    }
    // A missing character gives no glyph at all, while a space gives a glyph without shapes.
    EXPECT_FALSE(font->glyph(U'\U0001F600', 6));  // not in the font
    const auto space = font->glyph(U' ', 6);
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->shapes.empty());
}

TEST(OutlineFont, NestedContoursBecomeShapesWithHoles) {
    // A ring with an island inside, given in the "wrong" directions.
    const Loop2 outer{{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
    const Loop2 hole{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    const Loop2 island{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    // Its points lie on one line, so it has no area and must vanish from the result.
    const Loop2 sliver{{0, 0}, {1, 1}, {2, 2}};
    const auto shapes = shapesFromContours({island, hole, outer, sliver});
    ASSERT_EQ(shapes.size(), 2u);
    for (const GlyphShape& s : shapes) {
        EXPECT_GT(doubledSignedArea(s.outer), 0);
    }
    // The order of the shapes is left open, so size tells them apart: doubled, the ring's outer
    // loop measures 200 and the island 8.
    const GlyphShape& ring = doubledSignedArea(shapes[0].outer) > 50 ? shapes[0] : shapes[1];
    const GlyphShape& dot = &ring == &shapes[0] ? shapes[1] : shapes[0];
    ASSERT_EQ(ring.holes.size(), 1u);
    EXPECT_LT(doubledSignedArea(ring.holes[0]), 0);
    EXPECT_TRUE(dot.holes.empty());
}

TEST(OutlineFont, Utf8DecodingReplacesBrokenSequences) {
    EXPECT_EQ(decodeUtf8("棚板 A"), std::u32string(U"棚板 A"));
    // Each byte of a broken sequence gets its own replacement character, also when the text ends
    // in the middle of one.
    EXPECT_EQ(decodeUtf8("a\xE6\xA3"), std::u32string(U"a\uFFFD\uFFFD"));
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));            // overlong
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // surrogate
}

}  // namespace
}  // namespace tevro
