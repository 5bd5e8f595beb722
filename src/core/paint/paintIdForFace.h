// The faces of a box part and their paints: material index i of a lumber or
// board mesh is face key PAINT_FACE_KEYS[i]; only those two types carry
// per-face paint.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records/ObjectRecord.h"

namespace tevro {

inline constexpr const auto& PAINT_FACE_KEYS = FACE_KEYS;

// The face key of a material index, none outside 0..5.
std::optional<std::string_view> paintFaceKey(std::optional<int> materialIndex);

// Lumber and boards: the face's override when it holds an id, else the part's
// default paint; every other case the default paint.
std::optional<std::string> paintIdForFace(const ObjectRecord& record,
                                          std::optional<std::string_view> faceKey);

// Every type but comments, dimensions, protractors and screws takes paint.
bool isPaintableType(ObjectType type);

}  // namespace tevro
