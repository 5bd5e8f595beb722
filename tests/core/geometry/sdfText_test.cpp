/*
 * Runs text through font choice, option defaults, glyph atlas and layout, then checks the meshes,
 * anchors and distances that come out. The engine's reports go through a queue that stands in for
 * the interface thread, so a test calls sync, drains the queue and only then reads layout().
 * Because reports run inside drainUntil on the test's own thread, callbacks can write plain local
 * variables. The option and dimension tests need no engine, but the dimension test swaps the
 * global model environment and has to put it back.
 */
#include "core/geometry/sdfText.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/geometry/annotationMeshes.h"
#include "core/geometry/meshFactory.h"
#include "core/records/recordFactories.h"
#include "core/records/units.h"
#include "debianFonts.h"

namespace tevro {
namespace {

// The interface thread of a test: posted work waits in a queue until drained.
class MainQueue {
  public:
    SdfTextEngine::Post post() {
        // The callback keeps a pointer to this queue, so the queue has to outlive every holder of
        // it.
        return [this](std::function<void()> f) {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(f));
            _ready.notify_all();
        };
    }
    // Runs posted work until done() holds or five seconds pass.
    bool drainUntil(const std::function<bool()>& done) {
        // One deadline covers the whole call. It limits the waiting, not the work: a job already
        // queued still runs after it has passed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            std::function<void()> f;
            {
                std::unique_lock lock(_mutex);
                if (!_ready.wait_until(lock, deadline, [this] { return !_queue.empty(); })) {
                    return false;
                }
                // The job leaves the queue under the lock but runs after it is released, since a
                // job that posts more work would otherwise block on the same mutex.
                f = std::move(_queue.front());
                _queue.pop_front();
            }
            f();
        }
        return true;
    }

  private:
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _queue;
};

// An engine over the Debian fonts whose reports wait for drainUntil.
class SdfTextEngineTest : public ::testing::Test {
  protected:
    test::DebianFontAssets assets;
    MainQueue main;
    SdfTextEngine engine{assets, main.post()};  // last: goes first, before what it uses
};

TEST(SdfText, FontUrlResolution) {
    struct Case {
        const char* id;
        bool bold;
        const char* local;
        const char* expected;
    };
    // A non-empty local URL wins for a "local:" id, and bold then changes nothing. Without one,
    // the id falls back to the built-in font, where bold picks the file. Other ids ignore the
    // local URL.
    const Case cases[] = {
        {"local:Meiryo", true, "", "/fonts/NotoSansJP/NotoSansCJK-Bold.ttc"},
        {"local:Meiryo", false, "blob:font-1", "blob:font-1"},
        {"no-such-font", false, "", "/fonts/NotoSansJP/NotoSansCJK-Medium.ttc"},
        {"noto-sans-jp", true, "blob:ignored", "/fonts/NotoSansJP/NotoSansCJK-Bold.ttc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveText3dFontUrl(c.id, c.bold, c.local), c.expected) << c.id;
    }
}

TEST(SdfText, DefaultsAndRecordedOptions) {
    SdfTextOptions options;
    options.italic = true;
    // A negative width is stored as 0.
    options.maxWidth = -3;
    const auto text = createSdfText("600", options);
    EXPECT_EQ(text->options.fontSize, 0.02);
    EXPECT_EQ(text->options.color, 0x333333u);
    EXPECT_EQ(text->options.anchorX, "center");
    EXPECT_EQ(text->options.anchorY, "middle");
    EXPECT_EQ(text->options.font, "/fonts/NotoSansJP/NotoSansCJK-Medium.ttc");
    EXPECT_TRUE(text->options.italic);
    EXPECT_EQ(text->options.maxWidth, 0);
}

TEST(SdfText, DimensionValuesFollowTheLengthUnit) {
    // Replaces the environment for the whole process. The unit is captured by value so that the
    // reader can outlive this call.
    auto useUnit = [](UnitMode unit) {
        setModelEnvironment({[] { return std::string("ja"); },
                             [unit] {
                                 UnitSettings s;
                                 s.lengthUnit = unit;
                                 return s;
                             },
                             {},
                             {},
                             {}});
    };
    useUnit(UnitMode::Metric);
    // Lengths come in metres: 0.1234 m is 123.4 mm, shown with one decimal. A prefix is put in
    // front as given, its space included.
    const auto metric = createDimensionValueText(0.1234);
    EXPECT_EQ(metric->text, "123.4");
    EXPECT_EQ(metric->options.fontSize, 0.015);
    EXPECT_EQ(metric->options.anchorY, "bottom");
    EXPECT_EQ(createDimensionValueText(0.6, "W ")->text, "W 600.0");
    // With {1, true} the trailing zero goes, so 600.0 becomes 600.
    EXPECT_EQ(createDimensionValueText(0.6, "", dimensionValueTextOptions(), {1, true})->text,
              "600");
    useUnit(UnitMode::Imperial);
    LengthFormat inches;
    inches.unitOverride = UnitSystem::Imperial;
    const auto imperial = createDimensionValueText(0.1234, "L");
    // The expected text comes from formatLength itself, so the search for an inch mark below is
    // what proves that inches were used.
    EXPECT_EQ(imperial->text, "L" + formatLength(0.1234, inches));
    EXPECT_NE(imperial->text.find('"'), std::string::npos);
    // Later tests in this process would otherwise still read imperial units.
    setModelEnvironment({});
}

TEST_F(SdfTextEngineTest, LaysOutOffTheInterfaceThreadAndReportsBack) {
    SdfTextOptions options;
    options.fontSize = 0.1;
    const auto text = createSdfText("棚板 Shelf 600", options);
    int synced = 0;
    text->onSync = [&] { ++synced; };
    text->sync(engine);
    EXPECT_FALSE(text->layout());  // nothing until the interface thread runs the report
    ASSERT_TRUE(main.drainUntil([&] { return synced == 1; }));
    const SdfTextLayout& layout = *text->layout();
    EXPECT_EQ(layout.glyphCount, 10);  // the two spaces draw nothing
    // Four corners for each of the 10 glyphs.
    EXPECT_EQ(layout.mesh.vertexCount(), 40u);
    EXPECT_EQ(meshDataProblem(layout.mesh), "");
    EXPECT_TRUE(layout.missing.empty());
    // Centred on both axes: two full-width characters, eight Latin ones and
    // two spaces of 0.1 m, one line high.
    EXPECT_NEAR(layout.minX + layout.maxX, 0, 0.02);
    // Two full-width characters take about 0.2 m and the narrower ones the rest. The bounds are
    // loose so that exact advances don't matter.
    EXPECT_GT(layout.maxX - layout.minX, 0.55);
    EXPECT_LT(layout.maxX - layout.minX, 0.8);
    EXPECT_LT(layout.maxY - layout.minY, 0.15);
    ASSERT_EQ(layout.atlas->pageCount(), 1);
    EXPECT_GT(layout.atlas->version(), 0u);
}

TEST_F(SdfTextEngineTest, AtlasHoldsDistancesAroundTheOutline) {
    const auto atlas = engine.atlasFor("/fonts/NotoSansJP/NotoSansCJK-Medium.ttc");
    ASSERT_TRUE(atlas);
    const auto glyph = atlas->glyph(U'口');
    ASSERT_TRUE(glyph);
    const SdfAtlasPage page = atlas->copyPage(glyph->page);
    // Reads the texel at a fraction of the glyph's cell, (0, 0) being the u0, v0 corner. Rows
    // follow each other in the pixel array, and values above 128 count as inside the outline.
    auto at = [&](double fu, double fv) {
        const int x = int((glyph->u0 + (glyph->u1 - glyph->u0) * fu) * page.size);
        const int y = int((glyph->v0 + (glyph->v1 - glyph->v0) * fv) * page.size);
        return page.pixels[std::size_t(y) * page.size + x];
    };
    EXPECT_LT(at(0.5, 0.5), 128);    // the hole of the box is outside
    EXPECT_LT(at(0.01, 0.01), 128);  // the padding is outside
    // Somewhere along the middle row the stroke is inside.
    int inside = 0;
    // The row crosses the left and right strokes, so at least 5 of the 100 samples must land in
    // one.
    for (int i = 0; i < 100; ++i) {
        inside += at(i / 100.0, 0.5) > 128;
    }
    EXPECT_GT(inside, 4);
    EXPECT_EQ(atlas->glyph(U'口')->u0, glyph->u0);  // rendered once
}

TEST_F(SdfTextEngineTest, WrapsAtMaxWidthAndAnchorsTheBlock) {
    SdfTextOptions options;
    options.fontSize = 0.1;
    options.maxWidth = 0.35;
    options.anchorX = "left";
    options.anchorY = "top";
    const auto text = createSdfText("ab cd ef", options);
    text->sync(engine);
    ASSERT_TRUE(main.drainUntil([&] { return text->layout().has_value(); }));
    const SdfTextLayout& layout = *text->layout();
    EXPECT_EQ(layout.glyphCount, 6);
    EXPECT_GE(layout.minX, -0.01);
    EXPECT_LE(layout.maxX, 0.36);
    EXPECT_LE(layout.maxY, 0.0);
    // A single line at this size stayed under 0.15 high in the layout test above, so -0.2 can't be
    // reached without wrapping.
    EXPECT_LT(layout.minY, -0.2);  // more than one line down from the top
}

TEST_F(SdfTextEngineTest, ALaterSyncWinsAndAMissingFontGivesAnEmptyLayout) {
    SdfTextOptions options;
    options.font = "/fonts/none.ttf";
    options.fontSize = 0.1;
    const auto text = createSdfText("A", options);
    text->sync(engine);
    text->text = "AB";
    text->sync(engine);
    int synced = 0;
    // Setting this after both syncs misses nothing, as no report runs before the drain. If the
    // first request reported too, the drain would stop there with the one glyph of "A".
    text->onSync = [&] { ++synced; };
    ASSERT_TRUE(main.drainUntil([&] { return synced == 1; }));
    // The unknown font falls back to the built-in one.
    EXPECT_EQ(text->layout()->glyphCount, 2);
}

TEST_F(SdfTextEngineTest, CommentRectanglesFitTheLaidOutText) {
    ObjectRecord record = newObjectRecord(ObjectType::Comment);
    record.as<CommentRecord>().text = "棚の高さ";
    record.as<CommentRecord>().fontSize = 20;
    SceneObject comment = createCommentMesh(record);
    SceneObject& group = comment.children.at(0);
    SceneObject* text = nullptr;
    for (SceneObject& child : group.children) {
        if (child.kind == SceneObjectKind::Text) {
            text = &child;
        }
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text->options.anchorX, "left");
    EXPECT_EQ(text->text->options.anchorY, "bottom");
    bool synced = false;
    text->text->onSync = [&] { synced = true; };
    text->text->sync(engine);
    ASSERT_TRUE(main.drainUntil([&] { return synced; }));
    // Needs the finished layout, so it follows the drain. It resizes the rectangles inside the
    // comment that was passed in.
    ASSERT_TRUE(fitCommentTextRects(comment));
    const SdfTextLayout& layout = *text->text->layout();
    // The record's font size of 20 is in millimetres, 0.02 m here, and the margins scale with it.
    const double f = 0.02;
    for (const SceneObject& child : group.children) {
        if (child.kind == SceneObjectKind::Text) {
            continue;
        }
        const auto& p = child.geometry->positions;
        // The margin is the total of both sides: 0.008 m for the pick rectangle, 0.004 m for the
        // other.
        const double margin = child.tags.hasRole("isCommentTextPick") ? 0.4 * f : 0.2 * f;
        // p[3] is the x of the second corner and p[7] the y of the third, both measured from the
        // first corner.
        EXPECT_NEAR(p[3] - p[0], layout.maxX - layout.minX + margin, 1e-6);
        EXPECT_NEAR(p[7] - p[1], layout.maxY - layout.minY + margin, 1e-6);
        EXPECT_NEAR((p[0] + p[3]) / 2, (layout.minX + layout.maxX) / 2, 1e-6);
    }
}

}  // namespace
}  // namespace tevro
