// The parts diagram's row layout.
#include "core/model/layoutPartsFigureRow.h"

#include <algorithm>
#include <cmath>

namespace tevro {

// Sorts the pieces, measures the whole row, then walks a cursor from its left end and turns each
// piece's slot into an offset. Sorting works on indices, so the offsets come back in the order of
// `items`.
std::vector<Vec3> layoutPartsFigureRow(const std::vector<PartsFigureItem>& items, double gap,
                                       const PartsFigureLayout& layout) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].grouped) {
            order.push_back(i);
        }
    }
    // Width plus height in steps of 1/10000: 0.52001 and 0.52004 both give 5200, so noise that
    // small leaves the choice to the depth.
    const auto footprint = [&](std::size_t i) {
        const Vec3 s = items[i].box.size();
        return std::trunc((s.x + s.y) * 10000);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (footprint(a) != footprint(b)) {
            return footprint(a) > footprint(b);
        }
        return items[a].box.size().z > items[b].box.size().z;
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].grouped) {
            order.push_back(i);
        }
    }
    double total = 0;
    for (const PartsFigureItem& item : items) {
        total += item.box.size().x;
    }
    if (!items.empty()) {
        total += gap * static_cast<double>(items.size() - 1);
    }
    std::vector<Vec3> offsets(items.size());
    // The cursor is the left edge of the next piece. Widths 2 and 4 with gap 1 around 0 start at
    // -3.5 and -0.5.
    double cursor = layout.centerX - total / 2;
    for (std::size_t i : order) {
        const BoundingBox& box = items[i].box;
        const double extent = box.size().x;
        // An empty box keeps the default offset but still moves the cursor on.
        if (!box.isEmpty()) {
            offsets[i] = {cursor + extent / 2 - box.center().x, -box.min.y,
                          layout.edgeZ - box.min.z};
        }
        cursor += extent + gap;
    }
    return offsets;
}

}  // namespace tevro
