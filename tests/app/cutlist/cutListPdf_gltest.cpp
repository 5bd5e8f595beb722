// The cut-list PDF of fixture lists, read back with poppler's tools: pages,
// paper, title, embedded caption font, lossless pictures, and page 1 itself.
#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/composeCutListPdf.h"
#include "app/cutlist/summaryTableImage.h"
#include "app/cutlist/exportCutListPdf.h"
#include "app/cutlist/renderCutListPages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "../../core/cutlist/cutListFixtures.h"
#include "../../core/geometry/debianFonts.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/planCutListPages.h"
#include "core/geometry/FontManager.h"
#include "core/paint/PaintSource.h"
#include "support/qt/designScene.h"
#include "support/qt/imageCompare.h"

namespace tevro {
namespace {

using namespace cutlistTest;

// Waits for the tool for up to a minute and returns its standard output alone. The exit code is
// not looked at: a tool that cannot start gives an empty string, which then fails the caller's
// checks on the text.
QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Writes into the test output folder, replacing what an earlier run left there. The file is closed
// when the function returns, so the bytes are on disk before a poppler tool opens the path.
QString writePdf(const QByteArray& bytes, const QString& name) {
    const QString dir = QString(TEVRO_TEST_OUT) + "/cutListPdf";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Picks the value from a line such as "Pages:   3" in pdfinfo's output. Multiline mode lets ^ and
// $ match at each line. A missing field gives an empty string, which toInt() reads as 0. The field
// name goes into the pattern unescaped, so it must hold no special characters.
QString infoField(const QString& info, const QString& field) {
    const QRegularExpression line("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// Rows of `pdfimages -list` by page: image kinds and encodings.
struct ImageRow {
    // Counted from 1, as pdfimages prints it.
    int page = 0;
    // "image" for a picture itself. Masks are listed as rows of their own with another type, which
    // is why the tests filter on it.
    QString type;
    QString encoding;
};
// Splits the table at runs of spaces, so the columns are found by position: 0 is the page, 2 the
// type and 8 the encoding.
std::vector<ImageRow> imagesOf(const QString& path) {
    std::vector<ImageRow> rows;
    const QStringList lines = run("pdfimages", {"-list", path}).split('\n');
    // The first two lines are the column names and the dashes under them.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(' ', Qt::SkipEmptyParts);
        // Column 8 has to exist before it is read. This also skips the empty string after the last
        // line break.
        if (f.size() > 8) {
            rows.push_back({f[0].toInt(), f[2], f[8]});
        }
    }
    return rows;
}

// Fixture that goes from records to a PDF without a view: build() fills the store and packs the
// list, pages() renders it into the input of composeCutListPdf(), and plannedPages() says how many
// pages the planner expects.
class CutListPdfTest : public ::testing::Test {
  protected:
    // The fonts are loaded once for the suite, before the first drawing needs them.
    static void SetUpTestSuite() { test::loadDebianFontsNow(); }
    // The expected texts, such as "2 cuts", are English. TearDown sets Japanese again, since the
    // language is shared by the whole process.
    void SetUp() override { I18n::getInstance().setLanguage("en"); }
    void TearDown() override { I18n::getInstance().setLanguage("ja"); }

    void build(const std::vector<ObjectRecord>& records) {
        design.stores->objects.appendRecordsNoHistory(records);
        manager.CreateItemList(design.stores->objects.objects(), false);
    }
    // Renders the present list and gathers what the PDF needs. With no pages it returns an input
    // without images, so the tests check the image count first where they rely on it. The spaces
    // around the title are deliberate: the PDF's title must come out as "Shelf".
    CutListPdfInput pages(PdfOrientation orientation, PaperSize paper) {
        CutListPagesResult result = renderCutListPages(manager.Diagram(), manager.environment(),
                                                       orientation, paper, "  Shelf  ");
        EXPECT_TRUE(result.error.empty()) << result.error;
        CutListPdfInput input;
        if (!result.pages) {
            return input;
        }
        input.pageImages = result.pages->images;
        input.lastPageBottomMm = result.pages->lastPageBottomMm;
        input.drawingTitle = "  Shelf  ";
        input.orientation = orientation;
        input.paper = paper;
        const CutListSummary summary = manager.Summarize();
        // The material summary is the one source given here, and the width is that of the drawing.
        // The test of all four tables replaces this list with its own.
        input.tables = cutListTables({&summary}, cutListPageGeometry(orientation, paper).drawWidthMm);
        return input;
    }
    // Plans the pages straight from the diagram, without drawing, as an independent count to hold
    // the rendered pages against. The longest stock piece is passed along with the page's drawing
    // area.
    std::size_t plannedPages(PdfOrientation orientation, PaperSize paper) {
        const CutListPageGeometry g = cutListPageGeometry(orientation, paper);
        double longest = 0;
        for (const CutListBase* base : manager.Diagram().Bases()) {
            longest = std::max(longest, base->BaseLength());
        }
        return planCutListPages(cutListPageRows(manager.Diagram()), longest, g.drawWidthMm,
                                g.drawHeightMm)
            .pages.size();
    }

    // The order counts: settings is constructed from storage, and the manager from the design's
    // stores and settings.
    test::DesignScene design;
    LocalStorage storage;
    CutListSettingsStore settings{storage};
    CutListViewManager manager{*design.stores, settings};
};

// A list too long for one page. The 24 lumber parts run from 1.50 m to 1.73 m, and even the two
// shortest, 3.01 m together, do not share a 1.82 m length, so each takes a piece of its own. The
// two boards add sheet stock.
std::vector<ObjectRecord> shelfFixture() {
    std::vector<ObjectRecord> records;
    for (int i = 0; i < 24; ++i) {
        records.push_back(lumber("l" + std::to_string(i), 1.5 + 0.01 * i));
    }
    records.push_back(board("s1", 0.4, 0.9));
    records.push_back(board("s2", 0.3, 0.6));
    return records;
}

TEST_F(CutListPdfTest, A4PortraitFixtureReadsBackWhole) {
    build(shelfFixture());
    const CutListPdfInput input = pages(PdfOrientation::Portrait, PaperSize::A4);
    ASSERT_EQ(input.pageImages.size(), plannedPages(PdfOrientation::Portrait, PaperSize::A4));
    // One page would not show that the drawing carries on over a page break.
    ASSERT_GE(input.pageImages.size(), 2u);
    const PdfDocument pdf = composeCutListPdf(input);
    ASSERT_TRUE(pdf.error.empty());
    const QString path = writePdf(pdf.bytes, "a4-portrait.pdf");
    const QString info = run("pdfinfo", {path});
    // No page beyond the drawn ones: the table has to fit under the last drawing.
    EXPECT_EQ(infoField(info, "Pages").toInt(), int(input.pageImages.size())) << info.toStdString();
    EXPECT_EQ(infoField(info, "Page size"), "595 x 842 pts (A4)");
    EXPECT_EQ(infoField(info, "Title"), "Shelf");
    const std::vector<ImageRow> images = imagesOf(path);
    for (std::size_t page = 1; page <= input.pageImages.size(); ++page) {
        // Exactly one picture on each page. Masks have a different type and are not counted.
        EXPECT_EQ(std::count_if(images.begin(), images.end(),
                                [page](const ImageRow& r) {
                                    return r.page == int(page) && r.type == "image";
                                }),
                  1)
            << page;
    }
    // JPEG would blur the thin lines and small texts, so no row, masks included, may use it.
    for (const ImageRow& row : images) {
        EXPECT_NE(row.encoding, "jpeg");
    }
    const QString prefix = QString(TEVRO_TEST_OUT) + "/cutListPdf/a4-page";
    // With -singlefile the tool writes to the prefix plus ".png" and adds no page number. At 40
    // dpi an A4 page is about 331 by 468 pixels, enough to compare the layout.
    run("pdftoppm", {"-f", "1", "-l", "1", "-r", "40", "-png", "-singlefile", path, prefix});
    const QImage page1 = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    // A failed pdftoppm run shows up here as an image that does not load.
    ASSERT_FALSE(page1.isNull());
    EXPECT_TRUE(
        test::matchesGolden(page1, "app/cutlist/goldens/cutListPdfPage1.png", test::PDF_PAGE));
}

TEST_F(CutListPdfTest, TablesOnAPageOfTheirOwnAreCaptionedInTheEmbeddedFont) {
    build(shelfFixture());
    CutListPdfInput input = pages(PdfOrientation::Landscape, PaperSize::Letter);
    ASSERT_FALSE(input.tables.empty());
    // No room left under the drawing: the table goes onto a page of its own.
    input.lastPageBottomMm = cutListPageGeometry(input.orientation, input.paper).drawTopMm +
                             cutListPageGeometry(input.orientation, input.paper).drawHeightMm;
    const PdfDocument pdf = composeCutListPdf(input);
    const QString path = writePdf(pdf.bytes, "letter-landscape.pdf");
    const QString info = run("pdfinfo", {path});
    // Letter on its side: 11 by 8.5 inches at 72 points each is 792 by 612.
    EXPECT_EQ(infoField(info, "Page size"), "792 x 612 pts (letter)");
    const int total = infoField(info, "Pages").toInt();
    // The drawn pages plus the one that holds the table.
    EXPECT_EQ(total, int(input.pageImages.size()) + 1);
    const QString last = QString::number(total);
    // Asks for the last page alone, so a font used on the drawn pages cannot satisfy the check.
    const QString fonts = run("pdffonts", {"-f", last, "-l", last, path});
    const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts);
    // Two heading lines come first, so the first font is in the third line.
    ASSERT_GE(lines.size(), 3) << fonts.toStdString();
    EXPECT_TRUE(lines[2].contains("MPLUS", Qt::CaseInsensitive) ||
                lines[2].contains("Mplus", Qt::CaseInsensitive))
        << fonts.toStdString();
    EXPECT_TRUE(lines[2].contains(" yes ")) << fonts.toStdString();
}

// Regression: a sheet wider than the page is high, after its title, ended the
// rendering and the rest of the list got no page.
TEST_F(CutListPdfTest, OversizedSheetAfterItsTitleStillLeavesEveryPiecePrinted) {
    // A sheet 1.82 m wide and 0.91 m deep, with a board that nearly fills it. The two kinds of
    // lumber are there to show that the rest of the list still gets pages.
    const Vec3 wideSheet{1.82, 0.012, 0.91};
    build({board("w", 1.8, 0.9, wideSheet), lumber("a", 0.8), lumber("b", 0.7, ONE_BY_FOUR)});
    const CutListPdfInput input = pages(PdfOrientation::Landscape, PaperSize::A4);
    const std::vector<CutListPageRow> rows = cutListPageRows(manager.Diagram());
    const CutListPageGeometry g = cutListPageGeometry(PdfOrientation::Landscape);
    const CutListPagesPlan plan = planCutListPages(rows, 0.91, g.drawWidthMm, g.drawHeightMm);
    ASSERT_FALSE(plan.pages.empty());
    // endRow is one past the page's last row, so reaching rows.size() means the plan leaves no row
    // over at the end.
    EXPECT_EQ(plan.pages.back().endRow, rows.size());
    EXPECT_EQ(input.pageImages.size(), plan.pages.size());
    const PdfDocument pdf = composeCutListPdf(input);
    const QString path = writePdf(pdf.bytes, "oversized.pdf");
    // At least as many pages as planned, because the tables may need one more.
    EXPECT_GE(infoField(run("pdfinfo", {path}), "Pages").toInt(), int(plan.pages.size()));
    // The sheet's page is drawn smaller, so the whole sheet is on it.
    EXPECT_TRUE(std::any_of(plan.pages.begin(), plan.pages.end(),
                            [&plan](const CutListPagePlan& p) { return p.scale < plan.scale; }));
}

// A table's rows and footer as the texts of their cells.
void expectTable(const TableSpec& spec, const std::vector<std::vector<std::string>>& rows,
                 const std::vector<std::string>& footer) {
    // Names the table in each failure message, since one test calls this helper for several
    // tables.
    SCOPED_TRACE(spec.title.toStdString());
    const auto texts = [](const std::vector<TableCell>& cells) {
        std::vector<std::string> out;
        for (const TableCell& cell : cells) {
            out.push_back(cell.text.toStdString());
        }
        return out;
    };
    std::vector<std::vector<std::string>> shown;
    for (const TableRowSpec& row : spec.rows) {
        shown.push_back(texts(row.cells));
    }
    // Compares the whole nested list, so a missing row, an extra cell or another order fails too.
    EXPECT_EQ(shown, rows);
    // Stops before the footer is dereferenced below. The return leaves this helper, not the test
    // that called it.
    ASSERT_TRUE(spec.footer);
    EXPECT_EQ(texts(*spec.footer), footer);
}

// The id is what a part's defaultPaintId refers to. In the spec, 11 is the area in m² that one can
// covers and 24.98 its price, the figures behind the 2% and ¥25 expected below.
Paint deckStain() {
    Paint p;
    p.id = "deck";
    p.name = "Deck stain";
    p.maker = "Acme";
    p.finish = "wood";
    p.color = {0.55, 0.35, 0.2};
    p.specs = {{946.353, 11, 24.98}};
    return p;
}

// The size is an index, not a diameter: the table prints index 6 of "screw" as 3.3mm and index 2
// of "nail" as 1.9mm. The length is in metres, so 0.025 prints as 25mm.
ObjectRecord screwObject(const std::string& type, int sizeIndex, double length) {
    ObjectRecord r = newObjectRecord(ObjectType::Screw);
    r.as<ScrewRecord>().screwType = type;
    r.as<ScrewRecord>().diameterIndex = sizeIndex;
    r.as<ScrewRecord>().screwLength = length;
    return r;
}

// A polygon with a price and a weight, which the parts table counts as a bought part. Hinges that
// differ in id alone fall into one row. The size is in metres: 0.03 prints as 30.
ObjectRecord hingeObject(const std::string& id) {
    ObjectRecord r = newObjectRecord(ObjectType::Polygon);
    r.id = id;
    r.name = "Hinge";
    r.size = {0.03, 0.02, 0.002};
    r.as<PolygonRecord>().unitPrice = 120;
    r.as<PolygonRecord>().weightG = 12;
    return r;
}

// A short list: its drawing and all four tables on its one page.
TEST_F(CutListPdfTest, ShortListPrintsTheFourTablesUnderItsDrawing) {
    ObjectRecord side = lumber("a", 0.9);
    // Paints this part alone. The other lumber part has no paint and supplies the "Unpainted" row.
    side.defaultPaintId = "deck";
    build({side, lumber("b", 0.6), screwObject("screw", 6, 0.025), screwObject("screw", 6, 0.025),
           screwObject("nail", 2, 0.03), hingeObject("h1"), hingeObject("h2")});
    CutListPdfInput input = pages(PdfOrientation::Portrait, PaperSize::A4);
    // The parts must fit on one page, since the PDF is expected to have a single page further
    // down.
    ASSERT_EQ(input.pageImages.size(), 1u);
    const ListedPaints paints({deckStain()});
    const CutListFigures figures = cutListFigures(manager, paints);
    // Replaces the material table from pages() with the tables of all four sources, laid out to
    // the same width.
    input.tables = cutListTables(figures.all(), cutListPageGeometry(PdfOrientation::Portrait).drawWidthMm);
    ASSERT_EQ(input.tables.size(), 4u);
    // The figures the four tables print, worked out by hand; the page's picture
    // below holds only the layout.
    const double width = cutListPageGeometry(PdfOrientation::Portrait).drawWidthMm;
    // 900 + 600 mm on one 1820 mm length: 1500 / 1820 = 82 % used, a cut after each part.
    expectTable(materialTableSpec(figures.summary, width), {{"Pine (89×38×1820 mm)", "1pcs", "82%", "-", "-"}},
                {"2 cuts"});
    // The painted side (900 mm): 2 (89 x 900 + 38 x 900 + 89 x 38) mm² = 0.235 m²; the
    // other (600 mm) 0.159 m². One can covers 11 m²: 2 % of it, at 24.98 → ¥25.
    expectTable(paintTableSpec(figures.paint, width),
                {{"Deck stain", "Acme / Wood show-through", "0.24", "1", "2%", "¥25", "¥25"}, {"Unpainted", "0.16"}},
                {"Paint cost: ¥25", "Paint area: 0.24 m²"});
    // The two equal screws share a row and the nail gets its own: 2 + 1 gives the total of 3.
    expectTable(screwTableSpec(figures.screws, width),
                {{"Screw", "3.3mm × 25mm", "2 pcs"}, {"Nail", "1.9mm × 30mm", "1 pcs"}}, {"Total count: 3"});
    // Two hinges at ¥120 and 12 g each: ¥240 and 24 g.
    expectTable(partsTableSpec(figures.parts, width), {{"Hinge (30 x 20 x 2)", "2 pcs", "¥240", "0.02 kg"}},
                {"Total count: 2", "¥240", "0.02 kg"});
    const PdfDocument pdf = composeCutListPdf(input);
    const QString path = writePdf(pdf.bytes, "four-tables.pdf");
    // The four tables find room under the drawing and add no page.
    EXPECT_EQ(infoField(run("pdfinfo", {path}), "Pages"), "1");
    const std::vector<ImageRow> images = imagesOf(path);
    EXPECT_EQ(std::count_if(images.begin(), images.end(),
                            [](const ImageRow& r) { return r.type == "image"; }),
              1);
    for (const ImageRow& row : images) {
        EXPECT_NE(row.encoding, "jpeg");
    }
    const QString prefix = QString(TEVRO_TEST_OUT) + "/cutListPdf/four-tables-page";
    // At 60 dpi the A4 page is about 496 by 702 pixels, finer than the 40 dpi of the other golden
    // because the table texts are small.
    run("pdftoppm", {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile", path, prefix});
    const QImage page1 = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page1.isNull());
    EXPECT_TRUE(
        test::matchesGolden(page1, "app/cutlist/goldens/cutListPdfFourTables.png", test::PDF_PAGE));
}

// A part left selected after moving it by hand prints as it would unselected,
// not in the pink of the selection, and is still selected on screen after.
TEST_F(CutListPdfTest, ASelectedPartPrintsInItsOwnColours) {
    build({board("s1", 0.4, 0.9), board("s2", 0.3, 0.6)});
    // The reference picture is taken before anything is selected.
    const CutListPdfInput plain = pages(PdfOrientation::Portrait, PaperSize::A4);
    ASSERT_EQ(plain.pageImages.size(), 1u);
    // The pointer is read again after the second rendering, so this test also relies on rendering
    // leaving the diagram's parts in place.
    CutListParts* part = manager.Diagram().Bases().front()->PartsList().front().get();
    manager.Diagram().SelectParts({part});
    ASSERT_TRUE(part->IsSelected());
    // The same diagram with the same settings, so the selection is the one difference between the
    // two renderings.
    const CutListPdfInput selected = pages(PdfOrientation::Portrait, PaperSize::A4);
    ASSERT_EQ(selected.pageImages.size(), 1u);
    const test::ImageDiff diff = test::compareImages(selected.pageImages[0], plain.pageImages[0], 2);
    EXPECT_TRUE(diff.sameSize);
    EXPECT_EQ(diff.pixelsOver, 0) << "the selection colour reached the page";
    // Printing must leave the selection as it found it, not clear it to get the plain colours.
    EXPECT_TRUE(part->IsSelected());
}

// Nothing is built, so the diagram is empty. Rendering it gives neither pages nor an error, which
// keeps an empty list apart from a failed one. Composing a PDF from an empty input does report an
// error.
TEST_F(CutListPdfTest, NoStockPiecesGiveNoPages) {
    const CutListPagesResult result = renderCutListPages(
        manager.Diagram(), manager.environment(), PdfOrientation::Portrait, PaperSize::A4, "");
    EXPECT_FALSE(result.pages);
    EXPECT_TRUE(result.error.empty());
    EXPECT_FALSE(composeCutListPdf({}).error.empty());
}

}  // namespace
}  // namespace tevro
