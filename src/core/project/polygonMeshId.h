// The key under which a polygon part's geometry is shared in a project file:
// copies of one catalogue part (same name, size and model) store it once.
#pragma once

#include "core/records/ValueRecords.h"

#include <string>
#include <string_view>

namespace tevro {

// "Hinge|50 x 12.5 x 100|hinge/a.dmesh": the name, the size in millimetres
// with one decimal (a trailing ".0" dropped), and the model name when there is
// one.
std::string polygonMeshId(std::string_view name, const Vec3& size, std::string_view modelName);

// A length in metres as millimetres with one decimal, halves rounded away from
// zero, "12.5" or "300".
std::string millimetresOneDecimal(double metres);

}  // namespace tevro
