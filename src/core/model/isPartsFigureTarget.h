// Which objects the parts diagram copies.
#pragma once

#include "core/model/BaseModel.h"

namespace tevro {

// Whether a copy of the object belongs in a parts diagram: stock materials,
// legacy solids and merges whose base part is a stock material; never a dummy.
bool isPartsFigureTarget(const BaseModel& model);

}  // namespace tevro
