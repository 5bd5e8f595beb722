// The paper side of the cut-list PDF: page geometry, rows on pages, table
// bands on pages, file names.
#include "core/base/i18n/I18n.h"
#include "core/cutlist/cutListPageGeometry.h"
#include "core/cutlist/paginateTableImages.h"
#include "core/cutlist/pdfFileNames.h"
#include "core/cutlist/planCutListPages.h"
#include "cutListFixtures.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

using namespace cutlistTest;

TEST(CutListPageGeometry, PapersAndOrientations) {
    struct Case {
        PdfOrientation orientation;
        PaperSize paper;
        // All in millimetres. The frame is the paper less 8 on each side: 210 x 297 gives 194 x
        // 281. The drawing area is 4 narrower and 16 lower than the frame, 190 x 265, and the
        // footer line lies 10 above the paper's lower edge, 297 - 10 = 287.
        double frameW, frameH, drawW, drawH, footer;
        // Size in pixels of the image rendered for the drawing area. The longer side is 2920 and
        // the other follows in proportion, rounded: 190 / 265 x 2920 = 2093.6 gives 2094.
        int rtW, rtH;
    };
    const Case cases[] = {
        {PdfOrientation::Portrait, PaperSize::A4, 194, 281, 190, 265, 287, 2094, 2920},
        {PdfOrientation::Landscape, PaperSize::A4, 281, 194, 277, 178, 200, 2920, 1876},
        {PdfOrientation::Portrait, PaperSize::Letter, 199.9, 263.4, 195.9, 247.4, 269.4, 2312,
         2920},
    };
    for (const Case& c : cases) {
        const CutListPageGeometry g = cutListPageGeometry(c.orientation, c.paper);
        EXPECT_NEAR(g.edgeWidthMm, c.frameW, 1e-9);
        EXPECT_NEAR(g.edgeHeightMm, c.frameH, 1e-9);
        EXPECT_NEAR(g.drawWidthMm, c.drawW, 1e-9);
        EXPECT_NEAR(g.drawHeightMm, c.drawH, 1e-9);
        EXPECT_NEAR(g.footerBaselineY, c.footer, 1e-9);
        // The left and top edges of the drawing area are the same for each paper and orientation
        // in the table.
        EXPECT_EQ(g.drawLeftMm, 10);
        EXPECT_EQ(g.drawTopMm, 16);
        EXPECT_EQ(g.rtWidth, c.rtW);
        EXPECT_EQ(g.rtHeight, c.rtH);
    }
    // Called without a paper size, this yields the A4 value: the top at 16 plus a height of 265
    // puts the bottom at 281.
    const PdfDrawArea area = pdfDrawArea(PdfOrientation::Portrait);
    EXPECT_EQ(area.drawBottomMm, 281);
}

TEST(CutListPageGeometry, LongStockSuggestsLandscape) {
    // Two lengths on either side of the switch, with the same section, so the length of the stock
    // alone decides.
    const std::pair<double, PdfOrientation> cases[] = {{2.4, PdfOrientation::Landscape},
                                                       {2.0, PdfOrientation::Portrait}};
    for (const auto& [length, expected] : cases) {
        CutListDiagram diagram;
        const Vec3 stock{0.089, 0.038, length};
        // The suggestion is read from the diagram's items, so the list has to be built first.
        diagram.CreateItemList(models({lumber("a", 0.5, stock)}), PackingMode::Guillotine, 3);
        EXPECT_EQ(suggestPdfOrientation(diagram), expected) << length;
    }
}

// The last number is the height the row takes up on the page, and the page sums below add it up:
// 0.1 for a title.
CutListPageRow titleRow() {
    return {true, 0.06, 0.1};
}
// A piece takes its width plus 0.08 of the page height, so a 0.8 m wide piece uses 0.88.
CutListPageRow pieceRow(double width) {
    return {false, width, width + 0.08};
}

// The width shown is the stock length plus 0.4, held between 1.4 and 4.4. 0.6 would give 1.0 and
// is raised, 5 would give 5.4 and is cut back, and 2.4 gives 2.8 unchanged.
TEST(PlanCutListPages, ModelWidthKeepsItsFloorAndCeiling) {
    EXPECT_NEAR(cutListModelWidth(0.6), 1.4, 1e-12);
    EXPECT_NEAR(cutListModelWidth(5), 4.4, 1e-12);
    EXPECT_NEAR(cutListModelWidth(2.4), 2.8, 1e-12);
}

TEST(PlanCutListPages, TitleIsNeverLastOnAPage) {
    // A4 portrait, 1.4 m across: a page is 1.953 m high.
    const std::vector<CutListPageRow> rows = {titleRow(), pieceRow(0.8), titleRow(),
                                              pieceRow(0.8)};
    // After the first pair the page is filled to 1.03 m. The second title would still fit, but its
    // piece would not: 1.03 + 0.08 + 0.1 + 0.88 = 2.09 is more than 1.953. The title therefore
    // moves on together with its piece.
    const CutListPagesPlan plan = planCutListPages(rows, 0.9, 190, 265);
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[0].firstRow, 0u);
    // endRow is one past the last row, so it equals the firstRow of the next page.
    EXPECT_EQ(plan.pages[0].endRow, 2u);
    EXPECT_EQ(plan.pages[1].firstRow, 2u);
    EXPECT_EQ(plan.pages[1].endRow, 4u);
    EXPECT_NEAR(plan.pages[0].bottom, 0.05 + 0.1 + 0.88, 1e-12);
    // Pages filled in the normal way share the scale of the whole plan. Only a page with an
    // oversized piece has one of its own.
    EXPECT_NEAR(plan.pages[1].scale, plan.scale, 1e-12);
}

TEST(PlanCutListPages, TitleAfterPieceGetsTheExtraGap) {
    const CutListPagesPlan plan =
        planCutListPages({pieceRow(0.2), titleRow(), pieceRow(0.2)}, 1, 190, 265);
    ASSERT_EQ(plan.pages.size(), 1u);
    // 0.05 at the top of the page, then the piece, the extra 0.08 before the title, the title and
    // the second piece: 0.79 in all.
    EXPECT_NEAR(plan.pages[0].bottom, 0.05 + 0.28 + 0.08 + 0.1 + 0.28, 1e-12);
}

// Regression: a title followed by a sheet wider than the page is high left the
// rest of the list without pages.
TEST(PlanCutListPages, OversizedPieceAfterTitleGetsAPageOfItsOwn) {
    // A4 landscape, 0.91 m long sheets: a page is 0.8996 m high.
    const std::vector<CutListPageRow> rows = {titleRow(), pieceRow(1.82), titleRow(),
                                              pieceRow(0.1)};
    // Stock of 0.91 is shown at the smallest width of 1.4, which over 277 x 178 mm gives the page
    // height above. The title stays with the sheet although the two together exceed the page.
    const CutListPagesPlan plan = planCutListPages(rows, 0.91, 277, 178);
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[0].endRow, 2u);
    EXPECT_EQ(plan.pages[1].firstRow, 2u);
    EXPECT_EQ(plan.pages[1].endRow, 4u);
    // The sheet fits its page whole: 178 mm over 0.05 + 0.1 + 1.82 m.
    EXPECT_NEAR(plan.pages[0].scale, 178 / 1.97, 1e-9);
    // The page after the oversized sheet goes back to the common scale, so one large sheet does
    // not shrink the rest of the list.
    EXPECT_NEAR(plan.pages[1].scale, plan.scale, 1e-12);
}

TEST(PlanCutListPages, OversizedPieceAloneIsScaledToFit) {
    const CutListPagesPlan plan = planCutListPages({pieceRow(1.82), pieceRow(0.1)}, 0.91, 277, 178);
    ASSERT_EQ(plan.pages.size(), 2u);
    // Only the top margin and the sheet itself count, 0.05 + 1.82 = 1.87 m. The 0.08 that follows
    // a piece is left out when the page is fitted.
    EXPECT_NEAR(plan.pages[0].scale, 178 / 1.87, 1e-9);
}

TEST(PaginateTableImages, Cases) {
    // The materials table of 40 groups: title, gap and header 16 mm, rows 5.5 mm,
    // footer block 8 mm and bottom margin 2 mm.
    TableExtent materials{16 + 40 * 5.5 + 8 + 2, {}};
    // Allowed cuts lie after rows 1 to 39. There is none after row 40, so the last row stays with
    // the footer block, and none before 21.5, so the first row stays with the title and header.
    for (int k = 1; k < 40; ++k) {
        materials.cutOffsetsMm.push_back(16 + k * 5.5);
    }
    const TableExtent small{30, {21.5}};
    struct Case {
        const char* name;
        std::vector<TableExtent> items;
        // Lower edge of what already stands on the first page. Without a value the page is empty
        // and the first table starts at the top margin, with no gap.
        std::optional<double> startBottom;
        // Each slice gives the table's index, the band cut from it, the page counted from the
        // first one, and the band's top on that page. In the first row 15 rows fit, 16 + 15 x 5.5
        // = 98.5, as 16 rows would need 104. The remaining 147.5 goes to the top of page 1.
        std::vector<TableSlice> slices;
        int extraPages;
    };
    // With 20 mm left, the first cut at 21.5 does not fit, so the whole table moves to a new page.
    // A 300 mm table with no cuts at all is split at the page height, 281 - 16 = 265. The 0.005 mm
    // table uses up neither a slice nor a gap, so the next one still starts at 104.
    const Case cases[] = {
        {"cut after the last row that fits in 100 mm",
         {materials},
         281 - 100 - 4,
         {{0, 0, 98.5, 0, 181}, {0, 98.5, 246, 1, 16}},
         1},
        {"title, header and first row stay together",
         {materials},
         281 - 20 - 4,
         {{0, 0, 246, 1, 16}},
         1},
        {"second table under the first",
         {small, small},
         100,
         {{0, 0, 30, 0, 104}, {1, 0, 30, 0, 138}},
         0},
        {"empty first page", {small}, std::nullopt, {{0, 0, 30, 0, 16}}, 0},
        {"tiny table skipped", {{0.005, {}}, small}, 100, {{1, 0, 30, 0, 104}}, 0},
        {"no break fits a fresh page: forced band",
         {{300, {}}},
         std::nullopt,
         {{0, 0, 265, 0, 16}, {0, 265, 300, 1, 16}},
         1},
    };
    for (const Case& c : cases) {
        // The numbers after the start are the top and bottom of the page area and the gap placed
        // between tables.
        const TablePagination got = paginateTableImages(c.items, {c.startBottom, 16, 281, 4});
        EXPECT_EQ(got.extraPageCount, c.extraPages) << c.name;
        // The sizes must match before the loop reads got.slices by the index of the expected list.
        ASSERT_EQ(got.slices.size(), c.slices.size()) << c.name;
        for (std::size_t i = 0; i < c.slices.size(); ++i) {
            const TableSlice& a = got.slices[i];
            const TableSlice& e = c.slices[i];
            EXPECT_EQ(a.itemIndex, e.itemIndex) << c.name;
            EXPECT_NEAR(a.srcStartMm, e.srcStartMm, 1e-9) << c.name;
            EXPECT_NEAR(a.srcEndMm, e.srcEndMm, 1e-9) << c.name;
            EXPECT_EQ(a.pageOffset, e.pageOffset) << c.name;
            EXPECT_NEAR(a.topMm, e.topMm, 1e-9) << c.name;
        }
    }
}

TEST(PaginateTableImages, BandPixels) {
    // A band that misses the table's ends by only 0.005 mm counts as the whole image, so no crop
    // is needed.
    EXPECT_TRUE(tableBandPixels(50, 0.005, 49.995).whole);
    // 10 mm comes to 118 pixels, about 11.8 per millimetre. The band from 10 to 20 mm therefore
    // starts at pixel 118 and is 118 high.
    const TableBandPixels band = tableBandPixels(50, 10, 20);
    EXPECT_FALSE(band.whole);
    EXPECT_EQ(band.startPx, 118);
    EXPECT_EQ(band.heightPx, 118);
}

TEST(PdfFileNames, BlankTitleTakesTheDefault) {
    struct Case {
        const char* language;
        const char* cutList;
        const char* print;
    };
    const Case cases[] = {{"en", "Untitled project-cut-list", "Untitled project-print"},
                          {"ja", "新しいプロジェクト-材料取り図", "無題のプロジェクト-図面"}};
    for (const Case& c : cases) {
        // The language is held by one shared instance and stays set until it is changed, so each
        // case sets it before asking for names.
        I18n::getInstance().setLanguage(c.language);
        // A title of nothing but spaces and tabs counts as blank. In Japanese the two functions
        // fall back on different project names, in English on the same one.
        EXPECT_EQ(cutListPdfFileName("  \t "), c.cutList);
        EXPECT_EQ(printPdfFileName(""), c.print);
    }
    I18n::getInstance().setLanguage("en");
    // Spaces around a real title are trimmed before the suffix is added.
    EXPECT_EQ(cutListPdfFileName("  Shelf  "), "Shelf-cut-list");
    // The shared language outlives this test, so it is set to Japanese again for whatever runs
    // next.
    I18n::getInstance().setLanguage("ja");
}

}  // namespace
}  // namespace tevro
