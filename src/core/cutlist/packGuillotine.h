// The guillotine packer for sheets: every cut runs straight from edge to edge
// of the rectangle it divides, so the layout can be sawn cut by cut. Parts are
// never turned.
#pragma once

#include "core/cutlist/stockPacking.h"

#include <vector>

namespace tevro {

// An empty rectangle of a sheet.
struct FreeRect {
    double x = 0;
    double z = 0;
    double width = 0;
    double length = 0;
    friend bool operator==(const FreeRect&, const FreeRect&) = default;
};

// Sheets of width W and length L, kerf k; largest parts first.
PackResult packGuillotine(const std::vector<PackPart>& parts, double W, double L, double k);

// The free pieces left when a part of width w and length l takes the corner of
// `rect`, the kerf k kept between them.
std::vector<FreeRect> splitFreeRect(const FreeRect& rect, double w, double l, double k);

// Drops every free rectangle that another of the list contains; of two that
// match, the earlier stays.
void pruneFreeRects(std::vector<FreeRect>& rects);

}  // namespace tevro
