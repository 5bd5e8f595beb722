// The polygon record a resolved part model is placed as: its mesh in
// centimetres, its size from the vertices' extent (0.1 m without vertices),
// its colour (grey without one), materials and facts.
#pragma once

#include "core/records/ObjectRecord.h"
#include "core/records/PartModel.h"

#include <string>
#include <string_view>

namespace tevro {

ObjectRecord partModelRecord(const std::string& modelName, const PartModel& model,
                             const Vec3& position);

// A companion model placed with a catalogue model (under a "SubParts" folder):
// it is bought as part of its main model, never on its own.
bool isSubPartModelName(std::string_view modelName);

}  // namespace tevro
