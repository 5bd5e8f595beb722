// Packing of stock cut by length only (lumber, bar, tube, profile): parts slide
// towards the left end of a length as far as the parts already there allow,
// measured on their real outlines, so angled ends nest against each other.
#pragma once

#include "core/cutlist/stockPacking.h"

#include <vector>

namespace tevro {

// The footprint mirrored within the part's width and length.
Footprint mirrorFootprint(const Footprint& footprint, PartPose pose, double width, double length);

// Parts in the order given onto lengths of width W and length L with kerf k;
// placements carry the mirror state each part was laid in.
PackResult packPartsSkyline(const std::vector<PackPart>& parts, double W, double L, double k);

// Closes the gaps along one length after an edit: the z offset of each
// footprint (x as it lies on the stock, smallest z at 0), in the given order.
std::vector<double> stackPartsSequential(const std::vector<Footprint>& footprints, double k);

}  // namespace tevro
