// The shelf packer for sheets: parts lie in rows across the sheet, each row as
// deep along the length as its longest part. Parts are never turned.
#pragma once

#include "core/cutlist/stockPacking.h"

#include <vector>

namespace tevro {

// Sheets of width W and length L, kerf k. A part larger than the sheet lies
// alone on one; the count may include an empty sheet after it.
PackResult packShelf(const std::vector<PackPart>& parts, double W, double L, double k);

}  // namespace tevro
