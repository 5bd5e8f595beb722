// Print-mode sheets painted and put into a PDF: landscape pages, one per sheet,
// and a view without a picture left as an empty frame.
#include "app/cutlist/printPdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Lays the current view and four slides out as pages, paints the pages to images, composes a PDF
// from them and reads that back with pdfInfo. The helper writes the bytes to a file in the test
// output folder, because the external pdfinfo program is given a file name, and returns the
// program's text for matching. One picture is supplied for five views, so the first page has both
// a filled slot and an empty frame.
QString pdfInfo(const QByteArray& bytes, const QString& name) {
    const QString dir = QString(TEVRO_TEST_OUT) + "/printPdf";
    QDir().mkpath(dir);
    QFile file(dir + "/" + name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    QProcess process;
    process.start("pdfinfo", {file.fileName()});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrintPdf, SelectiveFourUpSheetsBecomeLandscapePages) {
    I18n::getInstance().setLanguage("en");
    PrintOptionsState options;
    std::vector<SlideRecord> slides;
    for (int id = 1; id <= 4; ++id) {
        SlideRecord s;
        s.id = id;
        s.name = "View " + std::to_string(id);
        slides.push_back(s);
        options.selectedSlideIds[std::to_string(id)] = true;
    }
    const std::vector<PrintSource> sources = buildPrintSources(options, slides, {});
    const std::vector<PrintPage> pages =
        layoutPrintPages(sources, PrintMode::Selective, PrintLayout::FourUp, "Desk");
    QImage red(1638, 1020, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::vector<QImage> images = renderPrintPages(pages, {{"current", red}});
    // The current view and four slides make five sources; at four to a page that is two pages.
    ASSERT_EQ(images.size(), 2u);
    // 12 pixels to the millimetre: 297 * 12 by 210 * 12.
    EXPECT_EQ(images[0].size(), QSize(3564, 2520));
    // The current view's picture fills its slot; slide 1 has none: a grey frame, white inside.
    EXPECT_EQ(images[0].pixelColor(int(70 * 12), int(60 * 12)), QColor(Qt::red));
    EXPECT_EQ(images[0].pixelColor(int(210 * 12), int(60 * 12)), QColor(Qt::white));
    EXPECT_NE(images[0].pixelColor(int(150.5 * 12), int(60 * 12)), QColor(Qt::white));
    // A title of blanks counts as none, so the PDF is titled "Untitled project".
    const PdfDocument pdf = composePrintPdf(images, "  ");
    ASSERT_TRUE(pdf.error.empty());
    const QString info = pdfInfo(pdf.bytes, "selective.pdf");
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("842 x 595 pts (A4)")) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Untitled project\\n")));
    EXPECT_TRUE(pdfInfo(composePrintPdf(images, "Desk", PaperSize::Letter).bytes, "letter.pdf")
                    .contains("792 x 612 pts"));
    // With no pages there is nothing to compose, and that is reported through the error text.
    EXPECT_FALSE(composePrintPdf({}, "Desk").error.empty());
    I18n::getInstance().setLanguage("ja");
}

}  // namespace
}  // namespace tevro
