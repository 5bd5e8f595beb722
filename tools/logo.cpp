// Build-time generator of the program's logo images: the wood tile with its
// "T" beside the word "Tevrona" and "V4", on transparency: "-b" with white
// lettering for the dark theme's black background, "-w" with dark lettering
// for the light theme's white one (as logoForTheme picks them).
//
//   logo FONT_FILE OUT_FOR_DARK.png OUT_FOR_LIGHT.png
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QImage drawLogo(const QString& family, const QColor& ink) {
    QImage image(1024, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The mark: the same tile as the window icon.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 118, 64));
    p.drawRoundedRect(QRectF(24, 24, 208, 208), 44, 44);
    QPainterPath t;
    t.addRect(QRectF(68, 72, 120, 30));
    t.addRect(QRectF(113, 72, 30, 118));
    p.setBrush(QColor(250, 244, 232));
    p.drawPath(t.simplified());
    // The word mark.
    QFont word(family);
    word.setPixelSize(132);
    word.setItalic(true);
    p.setFont(word);
    p.setPen(ink);
    const QRectF wordBox(268, 20, 620, 216);
    QRectF used;
    p.drawText(wordBox, Qt::AlignLeft | Qt::AlignVCenter, "Tevrona", &used);
    // "V4" follows the word, its top on the word's cap line.
    QFont version(family);
    version.setPixelSize(64);
    version.setItalic(true);
    p.setFont(version);
    p.setPen(QColor(176, 118, 64));
    QRectF versionUsed;
    p.drawText(QRectF(used.right() + 16, used.top() + 18, 200, 100), Qt::AlignLeft | Qt::AlignTop,
               "V4", &versionUsed);
    p.end();
    return image.copy(0, 0, static_cast<int>(versionUsed.right()) + 24, image.height());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: logo FONT_FILE OUT_FOR_DARK.png OUT_FOR_LIGHT.png\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "logo: cannot load the font %s\n", argv[1]);
        return 1;
    }
    if (!drawLogo(families.first(), QColor(255, 255, 255))
             .save(QString::fromLocal8Bit(argv[2]), "PNG"))
        return 1;
    if (!drawLogo(families.first(), QColor(24, 24, 24))
             .save(QString::fromLocal8Bit(argv[3]), "PNG"))
        return 1;
    return 0;
}
