// Build-time texture tool: draws every texture picture with the core's
// deterministic generators and writes it under its request path below the
// folder given on the command line (PNG, BMP or JPEG by the path).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/geometry/textureFiles.h"

namespace {

QImage toQImage(const tevro::PixelImage& picture, tevro::ImageFileFormat format) {
    const QImage view(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                      QImage::Format_RGBA8888);
    // JPEG and BMP are opaque; the wire-mesh and dot PNGs keep their alpha.
    return format == tevro::ImageFileFormat::Png ? view.copy()
                                                 : view.convertToFormat(QImage::Format_RGB888);
}

const char* formatName(tevro::ImageFileFormat format) {
    switch (format) {
        case tevro::ImageFileFormat::Jpeg:
            return "JPEG";
        case tevro::ImageFileFormat::Bmp:
            return "BMP";
        case tevro::ImageFileFormat::Png:
            break;
    }
    return "PNG";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    std::mutex failures;
    bool ok = true;
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    tevro::generateTextureFiles(
        [&](const tevro::TextureFile& file, const tevro::PixelImage& picture) {
            // Request paths start with "/textures/"; the output folder stands for "/textures".
            const QString relative =
                QString::fromStdString(file.path).mid(QStringLiteral("/textures/").size());
            const QString target = root.filePath(relative);
            QDir().mkpath(QFileInfo(target).path());  // safe to race: an existing folder is fine
            QSaveFile out(target);
            const bool written = !picture.empty() && out.open(QIODevice::WriteOnly) &&
                                 toQImage(picture, file.format)
                                     .save(&out, formatName(file.format),
                                           file.format == tevro::ImageFileFormat::Jpeg ? 92 : -1) &&
                                 out.commit();
            if (!written) {
                std::lock_guard lock(failures);
                std::fprintf(stderr, "texture tool: cannot write %s\n", qPrintable(target));
                ok = false;
            }
        },
        threads);
    return ok ? 0 : 1;
}
