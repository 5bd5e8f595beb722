// The legacy solid-part elements (lumber, boards, cylinders, round boards, DIY
// materials, wire meshes) as records; nothing when position or size is missing.
#pragma once

#include "core/project/legacyObjectConversion.h"

#include <optional>
#include <string_view>

namespace tevro::legacy {

class Members;

// `type` is Lumber or Board; `tagWord` names the record when the element has no comment.
std::optional<ObjectRecord> convertStock(const Members& m, ObjectType type,
                                         std::string_view tagWord,
                                         const ConversionContext& context);
std::optional<ObjectRecord> convertCylinder(const Members& m, const ConversionContext& context);
std::optional<ObjectRecord> convertRoundBoard(const Members& m, const ConversionContext& context);
// A board when the material code names no DIY material.
std::optional<ObjectRecord> convertDiyMaterial(const Members& m, const ConversionContext& context);
std::optional<ObjectRecord> convertWireMesh(const Members& m, const ConversionContext& context);

}  // namespace tevro::legacy
