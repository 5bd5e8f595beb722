// Print-mode sheets: the views chosen, and where each lands on a landscape page.
#include "core/base/i18n/I18n.h"
#include "core/cutlist/offscreenAttempts.h"
#include "core/cutlist/printPageLayout.h"
#include "core/cutlist/printViewCamera.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

SlideRecord slideNamed(int id, const std::string& name) {
    SlideRecord s;
    s.id = id;
    s.name = name;
    return s;
}

// Captions and titles are compared as English text, but the language belongs to a shared instance.
// TearDown sets it to "ja" so that later tests do not run in English.
class PrintPageLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { I18n::getInstance().setLanguage("en"); }
    void TearDown() override { I18n::getInstance().setLanguage("ja"); }
};

TEST_F(PrintPageLayoutTest, ProjectionPageOnA4) {
    PrintOptionsState options;
    options.mode = PrintMode::Projection;
    // Projection views come from the options alone, so neither slides nor layer ids are passed.
    const std::vector<PrintSource> sources = buildPrintSources(options, {}, {});
    const std::vector<PrintPage> pages =
        layoutPrintPages(sources, PrintMode::Projection, PrintLayout::FourUp, "Desk");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].titleRight, "1 / 1");
    struct Expected {
        const char* key;
        double x, y, captionY;
    };
    // In millimetres on a page 297 wide: 10 + 136.5 + 4 gives the second column at 150.5, which
    // ends at 287 and leaves a margin of 10. Rows start 94 apart, at 16 and 110, and each
    // caption's baseline lies 3.8 below its image, as in 16 + 85 + 3.8 = 104.8.
    const Expected expected[] = {{"projection:top", 10, 16, 104.8},
                                 {"projection:third", 150.5, 16, 104.8},
                                 {"projection:front", 10, 110, 198.8},
                                 {"projection:side", 150.5, 110, 198.8}};
    ASSERT_EQ(pages[0].slots.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const PrintSlot& slot = pages[0].slots[i];
        EXPECT_EQ(slot.source->viewKey, expected[i].key);
        EXPECT_NEAR(slot.imageX, expected[i].x, 1e-9);
        EXPECT_NEAR(slot.imageY, expected[i].y, 1e-9);
        EXPECT_NEAR(slot.imageW, 136.5, 1e-9);
        EXPECT_NEAR(slot.imageH, 85, 1e-9);
        EXPECT_NEAR(slot.captionBaselineY, expected[i].captionY, 1e-9);
        EXPECT_TRUE(slot.drawCaption);
        // Slots are rendered at 12 pixels per millimetre: 136.5 * 12 = 1638 and 85 * 12 = 1020.
        EXPECT_EQ(printSlotPixelSize(slot).width, 1638);
        EXPECT_EQ(printSlotPixelSize(slot).height, 1020);
    }
    EXPECT_EQ(pages[0].slots[1].source->caption, "Right isometric");
}

TEST_F(PrintPageLayoutTest, NoThirdViewLeavesTheTopRightCellEmpty) {
    PrintOptionsState options;
    options.mode = PrintMode::Projection;
    options.thirdView = PrintThirdView::None;
    const std::vector<PrintSource> sources = buildPrintSources(options, {}, {});
    const std::vector<PrintPage> pages =
        layoutPrintPages(sources, PrintMode::Projection, PrintLayout::FourUp, "Desk");
    ASSERT_EQ(pages[0].slots.size(), 3u);
    for (const PrintSlot& slot : pages[0].slots) {
        // Only the top right cell, at (150.5, 16), satisfies both conditions. The other views must
        // keep their cells and not move up to fill the gap.
        EXPECT_FALSE(slot.imageX > 100 && slot.imageY < 100) << slot.source->viewKey;
    }
}

TEST_F(PrintPageLayoutTest, SelectiveOneUpTitlesEveryPage) {
    PrintOptionsState options;
    // Keys are slide ids as text. An entry set to false, like "7", counts the same as a slide that
    // is not chosen.
    options.selectedSlideIds = {{"2", true}, {"5", true}, {"7", false}};
    const std::vector<SlideRecord> slides = {slideNamed(5, "Open"), slideNamed(7, "Back"),
                                             slideNamed(2, "Front door")};
    const std::vector<PrintSource> sources = buildPrintSources(options, slides, {0, 3});
    ASSERT_EQ(sources.size(), 3u);
    // The current view comes first and carries the layer ids passed in as the third argument.
    EXPECT_EQ(sources[0].visibleLayerIds, (std::vector<int>{0, 3}));
    const std::vector<PrintPage> pages =
        layoutPrintPages(sources, PrintMode::Selective, PrintLayout::OneUp, "Desk");
    // Pages follow the order of the slides vector, not the ids: slide 5 comes before slide 2
    // although 2 is the smaller key.
    const char* lefts[] = {"Desk — Current view", "Desk — Open", "Desk — Front door"};
    const char* rights[] = {"1 / 3", "2 / 3", "3 / 3"};
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].titleLeft, lefts[i]);
        EXPECT_EQ(pages[i].titleRight, rights[i]);
        ASSERT_EQ(pages[i].slots.size(), 1u);
        // With one view to a page its name is already in the title, so no caption is drawn under
        // the image.
        EXPECT_FALSE(pages[i].slots[0].drawCaption);
        // At 12 pixels per millimetre this is an image of 277 by 184 mm: A4 landscape less 10 on
        // the left, right and bottom and 16 at the top.
        EXPECT_EQ(printSlotPixelSize(pages[i].slots[0]).width, 3324);
        EXPECT_EQ(printSlotPixelSize(pages[i].slots[0]).height, 2208);
    }
}

TEST_F(PrintPageLayoutTest, SelectiveFourUpFillsRowByRow) {
    PrintOptionsState options;
    std::vector<SlideRecord> slides;
    for (int id = 1; id <= 4; ++id) {
        slides.push_back(slideNamed(id, "S" + std::to_string(id)));
        options.selectedSlideIds[std::to_string(id)] = true;
    }
    const std::vector<PrintSource> sources = buildPrintSources(options, slides, {});
    const std::vector<PrintPage> pages =
        layoutPrintPages(sources, PrintMode::Selective, PrintLayout::FourUp, "Desk");
    // The current view is included by default, so four slides make five sources: four fill the
    // first page and the last opens a second one.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].titleLeft, "Desk");
    // Slot 1 sits to the right of slot 0 and slot 2 starts the next row, so filling goes across
    // before it goes down.
    EXPECT_NEAR(pages[0].slots[1].imageX, 150.5, 1e-9);
    EXPECT_NEAR(pages[0].slots[2].imageY, 110, 1e-9);
    ASSERT_EQ(pages[1].slots.size(), 1u);
    // A lone view on the last page keeps the first cell at its usual size; it is neither centred
    // nor enlarged.
    EXPECT_NEAR(pages[1].slots[0].imageX, 10, 1e-9);
    EXPECT_NEAR(pages[1].slots[0].imageY, 16, 1e-9);
}

TEST_F(PrintPageLayoutTest, NothingChosenGivesNoPages) {
    PrintOptionsState options;
    // Slide 1 exists but is not selected, so with the current view switched off nothing is left.
    // An empty list then gives no page at all, not a blank one.
    options.includeCurrent = false;
    EXPECT_TRUE(buildPrintSources(options, {slideNamed(1, "A")}, {}).empty());
    EXPECT_TRUE(layoutPrintPages({}, PrintMode::Selective, PrintLayout::FourUp, "x").empty());
}

TEST_F(PrintPageLayoutTest, LetterGeometry) {
    const PrintPageGeometry g = printPageGeometry(PaperSize::Letter);
    // The margins are those of A4: 279.4 - 10 = 269.4 for the title's right end, 279.4 - 20 =
    // 259.4 for the width, and 215.9 - 16 - 10 = 189.9 for the height.
    EXPECT_NEAR(g.pageWidthMm, 279.4, 1e-9);
    EXPECT_NEAR(g.titleRightX, 269.4, 1e-9);
    EXPECT_NEAR(g.drawWidthMm, 259.4, 1e-9);
    EXPECT_NEAR(g.drawHeightMm, 189.9, 1e-9);
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

TEST(OffscreenAttempts, CappedToTheTextureLimitThenFewerSamplesThenHalf) {
    // The longer side is cut to the limit and the other shrinks in proportion: 3000 * 4096 / 6000
    // = 2048. Sample counts drop at that size first, and only the last attempt halves both sides.
    const std::vector<OffscreenAttempt> got = offscreenAttempts(6000, 3000, 4096, true);
    ASSERT_EQ(got.size(), 5u);
    const int samples[] = {8, 4, 2, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].width, 4096);
        EXPECT_EQ(got[i].height, 2048);
        EXPECT_EQ(got[i].samples, samples[i]);
    }
    EXPECT_EQ(got[4].width, 2048);
    EXPECT_EQ(got[4].height, 1024);
    // Within the limit the size stays as asked. With false as the last argument there are four
    // attempts, one fewer than above.
    EXPECT_EQ(offscreenAttempts(2920, 1876, 8192, false).size(), 4u);
    EXPECT_EQ(offscreenAttempts(2920, 1876, 8192, false)[0].width, 2920);
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

TEST(PrintViewCamera, ProjectionsFrameTheBounds) {
    // Bounds with nothing in them still give a usable view, not one of zero height. The half width
    // is the half height times the aspect ratio: 0.55 * 1.5 = 0.825.
    const PrintOrthoCamera empty = printProjectionCamera({}, PrintProjection::Front, 1.5);
    EXPECT_NEAR(empty.halfHeight, 0.55, 1e-12);
    EXPECT_NEAR(empty.halfWidth, 0.825, 1e-12);
    const PrintBounds desk{{-1, 0, -0.2}, {1, 0.8, 0.2}};
    struct Case {
        PrintProjection view;
        Vec3 position;
        Vec3 up;
    };
    // Positions are taken from the centre of the desk, (0, 0.4, 0): 2 above it, 2 in front and 4
    // to the side. The top view looks along y, so y cannot serve as its up direction and -z does.
    const Case cases[] = {{PrintProjection::Top, {0, 2.4, 0}, {0, 0, -1}},
                          {PrintProjection::Front, {0, 0.4, 2}, {0, 1, 0}},
                          {PrintProjection::Side, {4, 0.4, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        const PrintOrthoCamera cam = printProjectionCamera(desk, c.view, 1);
        // The desk measures 2 by 0.8 by 0.4, and each view gets half the longest side plus a
        // tenth: 1 * 1.1. Even the side view, which shows only 0.4 by 0.8, uses this value, so all
        // three drawings share one scale.
        EXPECT_NEAR(cam.halfHeight, 1.1, 1e-12);
        EXPECT_NEAR(cam.position.x, c.position.x, 1e-12);
        EXPECT_NEAR(cam.position.y, c.position.y, 1e-12);
        EXPECT_NEAR(cam.position.z, c.position.z, 1e-12);
        EXPECT_EQ(cam.up, c.up);
        EXPECT_NEAR(cam.target.y, 0.4, 1e-12);
    }
    const PrintOrthoCamera iso = printIsometricCamera(desk, PrintThirdView::LeftIsome, 1);
    // The isometric view leaves a wider border than the projections, 1.2 against 1.1 for the same
    // desk, and LeftIsome puts the camera on the side of negative x.
    EXPECT_NEAR(iso.halfHeight, 1.2, 1e-12);
    EXPECT_LT(iso.position.x, 0);
    EXPECT_NEAR(iso.farPlane, 32, 1e-12);
}

}  // namespace
}  // namespace tevro
