// The subset of Metasequoia's MQO text format the online part catalogue uses:
// the first material's colour and specular, the snap points of the "Snap"
// object, and the vertices and faces of every other object.
#pragma once

#include "core/catalog/DmeshData.h"

#include <optional>
#include <string>
#include <string_view>

namespace tevro {

inline constexpr std::string_view MQO_EMPTY_ERROR =
    "parseMqo: no vertices or faces found (invalid .mqo)";

struct MqoParse {
    std::optional<DmeshData> data;
    std::string error;  // set when there is no data
};

// Coordinates are taken as centimetres with y up, unchanged. Faces are taken
// last corner first (the file's clockwise order made counter-clockwise) and fanned.
MqoParse parseMqo(std::string_view text);

}  // namespace tevro
