// The PDF's bill-of-materials tables: what each row and footer prints, the
// table heights and break positions, the paint swatches and the unpainted row
// in the picture, and the tables laid onto pages after the drawing.
#include "app/cutlist/composeCutListPdf.h"
#include "app/cutlist/summaryTableImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include "../../core/geometry/debianFonts.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/currencyFormat.h"
#include "core/cutlist/paginateTableImages.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// Builds small paint, screw, part and material totals by hand and follows them through three
// stages: table specs compared as text, tables rendered to images with a height and cut offsets,
// and sheets composed from those tables under a drawing. The helpers at the top supply the same
// figures to several tests, so changing one shifts expected texts and heights further down.
// Lengths are in millimetres and become pixels through TABLE_PIXELS_PER_MM, or through a scale of
// 4 in the page test. The fixture loads the fonts before text is measured or painted.
constexpr double WIDTH_MM = 190;

std::vector<std::string> textsOf(const std::vector<TableCell>& cells) {
    std::vector<std::string> out;
    for (const TableCell& c : cells) {
        out.push_back(c.text.toStdString());
    }
    return out;
}

std::vector<std::vector<std::string>> rowTexts(const TableSpec& spec) {
    std::vector<std::vector<std::string>> out;
    for (const TableRowSpec& row : spec.rows) {
        out.push_back(textsOf(row.cells));
    }
    return out;
}

// The name doubles as the id, so two paints in one test need different names. Without a maker the
// table prints the finish alone.
Paint paintNamed(const std::string& name, std::optional<std::string> maker, const std::string& finish,
                 ColorRgb color = {}) {
    Paint p;
    p.id = name;
    p.name = name;
    p.maker = std::move(maker);
    p.finish = finish;
    p.color = color;
    return p;
}

// The figures are set, not calculated, so they have to agree by hand: one can at 39.98 makes the
// total 39.98, and the ratio 0.68 prints as 68%. The finish "smooth" is a known one and prints as
// "Smooth".
PaintRow pricedRow() {
    PaintRow row;
    row.paint = paintNamed("Deck stain", "Acme", "smooth", {1, 0, 0});
    row.totalArea = 1.62;
    row.bestSpec = PaintSpec{3785.412, 44, 39.98};
    row.numCans = 1;
    row.unitPrice = 39.98;
    row.totalCost = 39.98;
    row.utilizationRatio = 0.68;
    return row;
}

// With no specification, cans or prices the last four columns print a dash. The finish "chalk" is
// not a known one and prints just as it is stored.
PaintRow colourOnlyRow() {
    PaintRow row;
    row.paint = paintNamed("White", std::nullopt, "chalk");
    row.totalArea = 0.5;
    return row;
}

ScrewAggregate screwFigures() {
    ScrewAggregate screws;
    // The two sizes print as 3.3mm and 1.9mm. The total of 10 is 8 + 2, entered by hand.
    screws.rows = {{"screw", SCREW_SIZES[6], 25, 8}, {"nail", SCREW_SIZES[2], 30, 2}};
    screws.grandTotalCount = 10;
    return screws;
}

PartsAggregate partFigures() {
    PartsAggregate parts;
    // The values are positional, so their order must follow the struct. Two hinges at 120 make the
    // 240 that is repeated as the grand total; the knob has neither price nor weight, prints
    // dashes and adds only to the count, 2 + 1 = 3.
    parts.rows = {{"Hinge", "30 x 20 x 2", {0.03, 0.02, 0.002}, 2, 12, 0.024, 120, 240},
                  {"Knob", "10 x 10 x 20", {0.01, 0.01, 0.02}, 1, {}, {}, {}, {}}};
    parts.grandTotalCount = 3;
    parts.grandTotalWeightKg = 0.024;
    parts.grandTotalPrice = 240;
    return parts;
}

// The groups share a name and differ in their size text, one row for each. The cut count is a
// fixed 7 and does not follow the number of groups.
CutListSummary materialFigures(int groups) {
    CutListSummary summary;
    for (int i = 0; i < groups; ++i) {
        CutListSummaryGroup g;
        g.name = "Pine";
        g.sizeText = "2x4 " + std::to_string(i);
        g.baseCount = 2;
        g.isOneDimensional = true;
        summary.groups.push_back(g);
    }
    summary.totalCutCount = 7;
    return summary;
}

// Expected prices go through the application's formatter, so the tests do not tie themselves to
// one currency or its notation.
std::string money(double amount) {
    return formatCurrency(amount);
}

class SummaryTables : public ::testing::Test {
  protected:
    // Once for the whole suite, as the fonts serve all its tests and the footer positions depend
    // on measured text.
    static void SetUpTestSuite() { test::loadDebianFontsNow(); }
    void SetUp() override { I18n::getInstance().setLanguage("en"); }
    void TearDown() override { I18n::getInstance().setLanguage("ja"); }
};

TEST_F(SummaryTables, PaintRowsAndFooters) {
    PaintAggregate priced;
    priced.rows = {pricedRow(), colourOnlyRow()};
    priced.grandTotalArea = 2.12;
    priced.grandTotalCost = 39.98;
    PaintAggregate unpriced;
    unpriced.rows = {colourOnlyRow()};
    unpriced.grandTotalArea = 0.5;
    // The unpainted 0.3 is kept out of the painted total: it gets its own row, and the footer
    // still says 0.50.
    unpriced.unpaintedArea = 0.3;
    PaintAggregate onlyUnpainted;
    onlyUnpainted.unpaintedArea = 0.3;
    struct Case {
        const char* name;
        PaintAggregate paint;
        std::vector<std::vector<std::string>> rows;
        std::optional<std::vector<std::string>> footer;
    };
    const Case cases[] = {
        {"a priced paint with its maker; a colour-only one with an unknown finish",
         priced,
         {{"Deck stain", "Acme / Smooth", "1.62", "1", "68%", money(39.98), money(39.98)},
          {"White", "chalk", "0.50", "-", "-", "-", "-"}},
         std::vector<std::string>{"Paint cost: " + money(39.98), "Paint area: 2.12 m²"}},
        {"no cost: the area alone; the unpainted row last",
         unpriced,
         {{"White", "chalk", "0.50", "-", "-", "-", "-"}, {"Unpainted", "0.30"}},
         std::vector<std::string>{"Paint area: 0.50 m²"}},
        {"only unpainted area: the row without a footer", onlyUnpainted, {{"Unpainted", "0.30"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const TableSpec spec = paintTableSpec(c.paint, WIDTH_MM);
        EXPECT_EQ(spec.title.toStdString(), "Paint summary") << c.name;
        EXPECT_EQ(textsOf(spec.header),
                  (std::vector<std::string>{"Paint", "Maker / Finish", "Area (m²)", "Cans", "Usage",
                                            "Unit", "Total"}))
            << c.name;
        EXPECT_EQ(rowTexts(spec), c.rows) << c.name;
        // The optionals must agree before the footer is dereferenced below.
        ASSERT_EQ(spec.footer.has_value(), c.footer.has_value()) << c.name;
        if (c.footer) {
            EXPECT_EQ(textsOf(*spec.footer), *c.footer) << c.name;
        }
        // The mark belongs to the last row and is set just when there is unpainted area. back() is
        // valid because each case has at least one row.
        EXPECT_EQ(spec.rows.back().unpainted, c.paint.unpaintedArea > 0) << c.name;
    }
}

TEST_F(SummaryTables, PaintFooterPutsTheAreaLeftOfTheCost) {
    PaintAggregate paint;
    paint.rows = {pricedRow()};
    paint.grandTotalArea = 1.62;
    paint.grandTotalCost = 39.98;
    const std::vector<TableCell> footer = *paintTableSpec(paint, WIDTH_MM).footer;
    ASSERT_EQ(footer.size(), 2u);
    EXPECT_TRUE(footer[0].right && footer[1].right);
    // The cost is the first cell and ends 2 mm inside the table, at 188 mm. The area, second in
    // the list but printed to its left, is placed from the measured width of the cost text.
    EXPECT_DOUBLE_EQ(footer[0].xMm, WIDTH_MM - 2);
    // The area ends 8 mm before the cost text begins, so well over 8 mm left of the edge.
    EXPECT_LT(footer[1].xMm, WIDTH_MM - 2 - 8 - 10);
    // Without a cost the area is the single cell and moves to the right edge, instead of leaving a
    // gap where the cost would be.
    paint.grandTotalCost = 0;
    EXPECT_DOUBLE_EQ(paintTableSpec(paint, WIDTH_MM).footer->front().xMm, WIDTH_MM - 2);
}

TEST_F(SummaryTables, ScrewAndPartRowsAndFooters) {
    const TableSpec screws = screwTableSpec(screwFigures(), WIDTH_MM);
    EXPECT_EQ(screws.title.toStdString(), "Screw / nail summary");
    EXPECT_EQ(textsOf(screws.header),
              (std::vector<std::string>{"Type", "Diameter × Length", "Count"}));
    EXPECT_EQ(rowTexts(screws), (std::vector<std::vector<std::string>>{
                                    {"Screw", "3.3mm × 25mm", "8 pcs"}, {"Nail", "1.9mm × 30mm", "2 pcs"}}));
    EXPECT_EQ(textsOf(*screws.footer), std::vector<std::string>{"Total count: 10"});

    const TableSpec parts = partsTableSpec(partFigures(), WIDTH_MM);
    EXPECT_EQ(parts.title.toStdString(), "Parts summary");
    EXPECT_EQ(textsOf(parts.header),
              (std::vector<std::string>{"Item", "Qty", "Subtotal", "Weight"}));
    EXPECT_EQ(rowTexts(parts),
              (std::vector<std::vector<std::string>>{
                  {"Hinge (30 x 20 x 2)", "2 pcs", money(240), formatWeight(0.024)},
                  {"Knob (10 x 10 x 20)", "1 pcs", "-", "-"}}));
    EXPECT_EQ(textsOf(*parts.footer),
              (std::vector<std::string>{"Total count: 3", money(240), formatWeight(0.024)}));
    // A missing grand total drops its cell from the footer, unlike a missing figure in a row,
    // which prints a dash to keep the columns in place.
    PartsAggregate unpriced = partFigures();
    unpriced.grandTotalPrice.reset();
    unpriced.grandTotalWeightKg.reset();
    EXPECT_EQ(textsOf(*partsTableSpec(unpriced, WIDTH_MM).footer),
              std::vector<std::string>{"Total count: 3"});
}

TEST_F(SummaryTables, HeightsAndBreaksCountEveryPrintedRow) {
    PaintAggregate paint;
    // The grand totals are left unset; the footer block still counts towards the height, because
    // the table has painted rows.
    paint.rows = {pricedRow(), colourOnlyRow()};
    paint.unpaintedArea = 0.3;
    PaintAggregate onlyUnpainted;
    onlyUnpainted.unpaintedArea = 0.3;
    struct Case {
        const char* name;
        TableImage table;
        double heightMm;
        // A cut lies below a row, measured from the top of the table: 16 + 5.5 = 21.5, then 27.
        // There is none before the last row, which keeps it together with the footer, so a table
        // of one row cannot be cut.
        std::vector<double> cuts;
    };
    const Case cases[] = {
        // Title 8 + gap 2 + header 6, rows 5.5, footer block 2 + 6, margin 2.
        {"two paints and the unpainted row", renderPaintSummaryImage(paint, WIDTH_MM), 42.5,
         {21.5, 27}},
        {"unpainted only, no footer block", renderPaintSummaryImage(onlyUnpainted, WIDTH_MM), 23.5,
         {}},
        {"two screw rows", renderScrewSummaryImage(screwFigures(), WIDTH_MM), 37, {21.5}},
        {"two part rows", renderPartsSummaryImage(partFigures(), WIDTH_MM), 37, {21.5}},
        {"three material groups", renderCutListSummaryImage(materialFigures(3), WIDTH_MM), 42.5,
         {21.5, 27}},
    };
    for (const Case& c : cases) {
        // For two paints and the unpainted row: 16 for title, gap and header, 3 * 5.5 for rows, 8
        // for the footer block and 2 for the margin make 42.5. With the unpainted row alone it is
        // 16 + 5.5 + 2 = 23.5.
        EXPECT_DOUBLE_EQ(c.table.heightMm, c.heightMm) << c.name;
        ASSERT_EQ(c.table.cutOffsetsMm.size(), c.cuts.size()) << c.name;
        for (std::size_t i = 0; i < c.cuts.size(); ++i) {
            EXPECT_NEAR(c.table.cutOffsetsMm[i], c.cuts[i], 1e-9) << c.name;
        }
        // Rounded up, so a fraction of a pixel at the edge adds a pixel instead of cutting the
        // table.
        EXPECT_EQ(c.table.image.width(), int(std::ceil(WIDTH_MM * TABLE_PIXELS_PER_MM))) << c.name;
        EXPECT_EQ(c.table.image.height(), int(std::ceil(c.heightMm * TABLE_PIXELS_PER_MM)))
            << c.name;
    }
}

// Rounds down to the pixel that holds the point; the point has to lie inside the image.
QRgb pixelAtMm(const QImage& image, double xMm, double yMm) {
    return image.pixel(int(xMm * TABLE_PIXELS_PER_MM), int(yMm * TABLE_PIXELS_PER_MM));
}

TEST_F(SummaryTables, SwatchShowsThePaintColourAndTheUnpaintedRowIsGrey) {
    PaintAggregate paint;
    paint.rows = {pricedRow()};
    paint.unpaintedArea = 0.3;
    const QImage image = renderPaintSummaryImage(paint, WIDTH_MM).image;
    // First row from 16 mm: the swatch 4 mm square from (2.5, 16.75).
    EXPECT_EQ(QColor(pixelAtMm(image, 4.5, 18.75)), QColor(255, 0, 0));
    // The unpainted row from 21.5 mm: grey across the table, an empty square.
    EXPECT_EQ(QColor(pixelAtMm(image, 100, 21.8)), QColor(0xf4, 0xf4, 0xf4));
    // Inside the square of the unpainted row, which shows the row's grey and not a paint colour.
    // The next point, at 20 mm, is in the painted row above and shows that the grey does not
    // spread upwards.
    EXPECT_EQ(QColor(pixelAtMm(image, 4.5, 24.5)), QColor(0xf4, 0xf4, 0xf4));
    EXPECT_EQ(QColor(pixelAtMm(image, 100, 20)), QColor(Qt::white));
}

TEST_F(SummaryTables, OnlyGivenTablesWithRowsPrintInTheirOrder) {
    const CutListSummary materials = materialFigures(1);
    PaintAggregate paint;
    // No rows, yet the paint table is expected, since unpainted area alone is enough to print it.
    paint.unpaintedArea = 0.3;
    const ScrewAggregate screws = screwFigures();
    const PartsAggregate parts = partFigures();
    // An empty aggregate and a null pointer both leave their table out, and the others keep their
    // order.
    const ScrewAggregate noScrews;
    const CutListSummary noMaterials;
    struct Case {
        const char* name;
        CutListTableFigures figures;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"all four",
         {&materials, &paint, &screws, &parts},
         {"Material summary", "Paint summary", "Screw / nail summary", "Parts summary"}},
        {"empty screws and no parts", {&materials, &paint, &noScrews, nullptr},
         {"Material summary", "Paint summary"}},
        {"no material groups, no paint", {&noMaterials, nullptr, &screws, &parts},
         {"Screw / nail summary", "Parts summary"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (const TableImage& t : cutListTables(c.figures, WIDTH_MM)) {
            labels.push_back(t.label.toStdString());
        }
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// A table too long for the room left goes on, page by page; each page of
// tables is captioned with the table it begins with.
TEST_F(SummaryTables, TablesRunOntoCaptionedPagesAfterTheDrawing) {
    const CutListPageGeometry g = cutListPageGeometry(PdfOrientation::Portrait, PaperSize::A4);
    constexpr double PX_PER_MM = 4;
    QImage drawing(int(g.widthMm * PX_PER_MM), int(g.heightMm * PX_PER_MM),
                   QImage::Format_ARGB32_Premultiplied);
    // Transparent, so an opaque pixel on a finished sheet can come only from a table laid over or
    // after the drawing.
    drawing.fill(Qt::transparent);
    // 16 + 40 * 5.5 + 8 + 2 = 246, too long for the room below the drawing and cut between rows.
    const CutListSummary materials = materialFigures(40);  // 246 mm
    PaintAggregate paint;
    paint.rows = {pricedRow(), colourOnlyRow()};
    paint.grandTotalArea = 2.12;
    const ScrewAggregate screws = screwFigures();
    CutListPdfInput input;
    input.pageImages = {drawing};
    // From here to the end of the draw area at 277 mm there are 26 mm. The first band of the
    // materials needs 21.5 and fits; a second row would bring it to 27 and does not.
    input.lastPageBottomMm = 251;
    input.tables = cutListTables({&materials, &paint, &screws, nullptr}, g.drawWidthMm);
    const std::vector<CutListSheet> sheets = composeCutListSheets(input);
    // The 26 mm left under the drawing hold the materials' title, header and
    // first row; the rest goes onto a page down to 240.5 mm. There the paint
    // table's first row fits, but its last row goes with the footer onto the
    // next page, which the paint table begins, with the screws under it.
    ASSERT_EQ(sheets.size(), 3u);
    // The drawing's page gets no caption although a table begins on it. Captions go to the pages
    // made for tables.
    EXPECT_FALSE(sheets[0].caption);
    // The remaining 246 - 21.5 = 224.5 mm start at 16 mm and end at 240.5 mm, which leaves room
    // for the paint table's first band below.
    EXPECT_EQ(sheets[1].caption, QString("Material summary"));
    EXPECT_EQ(sheets[2].caption, QString("Paint summary"));
    // Uses the same scale as the drawing, since the sheets are read at that resolution.
    const auto alphaAt = [&](const CutListSheet& s, double xMm, double yMm) {
        return qAlpha(s.image.pixel(int(xMm * PX_PER_MM), int(yMm * PX_PER_MM)));
    };
    EXPECT_EQ(alphaAt(sheets[0], 100, 260), 255) << "the materials' first band under the drawing";
    // Just above the drawing's lower end at 251 mm: still clear, so the table has not been laid
    // over the drawing.
    EXPECT_EQ(alphaAt(sheets[0], 100, 245), 0);
    EXPECT_EQ(alphaAt(sheets[1], 100, 250), 255) << "the paint table's first band";
    // One millimetre below the start of the draw area at 16 mm; the point at 10 mm lies above that
    // start and has to stay clear.
    EXPECT_EQ(alphaAt(sheets[2], 100, 17), 255) << "its last row at the top of the draw area";
    EXPECT_EQ(alphaAt(sheets[2], 100, 10), 0) << "nothing above it";
}

}  // namespace
}  // namespace tevro
