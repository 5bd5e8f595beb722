// The polygon record a resolved part model is placed as: its mesh in
// centimetres, its size from the vertices' extent (0.1 m without vertices),
// its colour (grey without one), materials and facts.
#pragma once

#include "core/records/ObjectRecord.h"
#include "core/records/PartModel.h"

#include <string>

namespace tevro {

ObjectRecord partModelRecord(const std::string& modelName, const PartModel& model,
                             const Vec3& position);

}  // namespace tevro
