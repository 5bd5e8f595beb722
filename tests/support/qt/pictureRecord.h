// A picture record holding a real PNG drawn in one colour, as a placed picture
// stores it.
#pragma once

#include <QBuffer>
#include <QImage>

#include <variant>
#include <vector>

#include "core/geometry/pictureData.h"
#include "core/records/recordFactories.h"

namespace tevro::test {

inline ObjectRecord filledPictureRecord(int width, int height, Qt::GlobalColor colour) {
    QImage drawn(width, height, QImage::Format_RGBA8888);
    drawn.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    const auto encoded =
        encodeImageBytes(std::vector<std::uint8_t>(png.begin(), png.end()), "image/png");
    ObjectRecord record = newObjectRecord(ObjectType::Picture);
    record.size = {0.2, 0, 0.1};
    record.as<PictureRecord>().imageBase64 = std::get<EncodedImage>(encoded).imageBase64;
    record.as<PictureRecord>().imageMimeType = "image/png";
    return record;
}

}  // namespace tevro::test
