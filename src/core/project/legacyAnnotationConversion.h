// The legacy annotation elements (comments, dimensions, protractors, screws,
// pictures) as records; nothing when the position (or size) is missing.
#pragma once

#include "core/project/legacyObjectConversion.h"

#include <optional>

namespace tevro::legacy {

class Members;

std::optional<ObjectRecord> convertComment(const Members& m, const ConversionContext& context);
std::optional<ObjectRecord> convertDimension(const Members& m, const ConversionContext& context);
std::optional<ObjectRecord> convertProtractor(const Members& m, const ConversionContext& context);
std::optional<ObjectRecord> convertScrew(const Members& m, const ConversionContext& context);
// A picture in image mode, a text board otherwise.
std::optional<ObjectRecord> convertPictureElement(const Members& m,
                                                  const ConversionContext& context);

}  // namespace tevro::legacy
