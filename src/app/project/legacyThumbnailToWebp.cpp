// Decodes the legacy bitmap with Qt and encodes it again as WebP.
#include "app/project/legacyThumbnailToWebp.h"

#include "core/project/legacyPictureData.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace tevro {

std::string legacyThumbnailToWebp(std::string_view base64) {
    const auto bitmap = legacy::legacyThumbnailImage(base64);
    if (!bitmap) {
        return {};
    }
    const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(bitmap->bytes.data()),
                                            static_cast<int>(bitmap->bytes.size()), "BMP");
    if (decoded.isNull()) {
        return {};
    }
    // Drawn onto a surface of its own size, so that palette and bit-field
    // bitmaps all come out as plain 32-bit pixels.
    QImage surface(decoded.size(), QImage::Format_ARGB32);
    surface.fill(Qt::transparent);
    {
        QPainter painter(&surface);
        painter.drawImage(0, 0, decoded);
    }
    QByteArray webp;
    QBuffer buffer(&webp);
    buffer.open(QIODevice::WriteOnly);
    if (!surface.save(&buffer, "WEBP", LEGACY_THUMBNAIL_WEBP_QUALITY) || webp.isEmpty()) {
        return {};
    }
    return "data:image/webp;base64," + webp.toBase64().toStdString();
}

}  // namespace tevro
