// Arbitrary bytes as a packing job, with sizes and kerfs that may be NaN,
// infinite, negative or huge: every packer must place every part exactly once
// on a piece it counts, at finite coordinates, and never crash. The sheet
// packers (shelf, guillotine) must also keep each part that fits a sheet
// inside it, and two parts of one sheet apart by the kerf at least.
#include "core/cutlist/packGuillotine.h"
#include "core/cutlist/packPartsSkyline.h"
#include "core/cutlist/packShelf.h"
#include "core/cutlist/placeAdjacent.h"
#include "core/cutlist/stockPacking.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

class Bytes {
  public:
    Bytes(const unsigned char* data, std::size_t size) : _data(data), _size(size) {}
    bool empty() const { return _at + 2 > _size; }
    std::uint16_t word() {
        if (empty()) {
            return 0;
        }
        const auto w = static_cast<std::uint16_t>(_data[_at] | (_data[_at + 1] << 8));
        _at += 2;
        return w;
    }
    // Mostly ordinary lengths up to 4 m, now and then a bad or extreme value.
    double length() {
        const std::uint16_t w = word();
        switch (w >> 12) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return (w & 1) ? std::numeric_limits<double>::infinity()
                               : -std::numeric_limits<double>::infinity();
            case 2:
                return -static_cast<double>(w & 0xfff) / 1000;
            case 3:
                return (w & 1) ? 1e300 : 0;
            default:
                return static_cast<double>(w & 0xfff) / 1000;
        }
    }

  private:
    const unsigned char* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

void require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void checkResult(const tevro::PackResult& r, std::size_t parts) {
    require(r.placements.size() == parts);
    for (const tevro::PackPlacement& p : r.placements) {
        require(p.baseIndex >= 0 && p.baseIndex < r.baseCount);
        require(std::isfinite(p.x) && std::isfinite(p.z));
    }
}

// The placed rectangle of each part that fits the sheet (as the packers see
// sizes: cleaned), by placement; nothing for the others.
struct Placed {
    int sheet;
    double x0, z0, x1, z1;
};

void checkSheets(const tevro::PackResult& r, const std::vector<tevro::PackPart>& parts, double W,
                 double L, double k) {
    W = tevro::packingSize(W);
    L = tevro::packingSize(L);
    k = tevro::packingKerf(k);
    constexpr double TOL = tevro::PACK_TOLERANCE;
    if (W <= 0 || L <= 0 || W > 1e3 || L > 1e3) {
        return;
    }
    std::vector<Placed> placed;
    for (const tevro::PackPlacement& p : r.placements) {
        const tevro::PackPart part = tevro::packingPart(parts.at(std::stoul(p.id)));
        if (part.width <= 0 || part.length <= 0 || part.width > W + TOL || part.length > L + TOL) {
            continue;
        }
        require(p.x >= -TOL && p.z >= -TOL && p.x + part.width <= W + TOL &&
                p.z + part.length <= L + TOL);
        placed.push_back({p.baseIndex, p.x, p.z, p.x + part.width, p.z + part.length});
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (a.sheet != b.sheet) {
                continue;
            }
            const bool apart = a.x1 + k <= b.x0 + TOL || b.x1 + k <= a.x0 + TOL ||
                               a.z1 + k <= b.z0 + TOL || b.z1 + k <= a.z0 + TOL;
            require(apart);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    Bytes in(data, size);
    const double W = in.length();
    const double L = in.length();
    const double k = in.length() / 50;
    std::vector<tevro::PackPart> parts;
    std::vector<tevro::Footprint> footprints;
    while (!in.empty() && parts.size() < 40) {
        tevro::PackPart p;
        p.id = std::to_string(parts.size());
        p.width = in.length();
        p.length = in.length();
        const std::uint16_t points = in.word() % 7;
        for (std::uint16_t i = 0; i < points; ++i) {
            const double x = in.length();
            p.footprint.push_back({x, in.length()});
        }
        footprints.push_back(p.footprint);
        parts.push_back(p);
    }
    checkResult(tevro::packPartsSkyline(parts, W, L, k), parts.size());
    // The length packer nests parts by their outlines; the sheet packers place rectangles.
    for (const auto pack : {tevro::packShelf, tevro::packGuillotine}) {
        const tevro::PackResult packed = pack(parts, W, L, k);
        checkResult(packed, parts.size());
        checkSheets(packed, parts, W, L, k);
    }
    checkResult(tevro::packAdjacent(parts, W, L, k, true), parts.size());
    checkResult(tevro::packAdjacent(parts, W, L, k, false), parts.size());
    const std::vector<double> z = tevro::stackPartsSequential(footprints, k);
    require(z.size() == footprints.size());
    return 0;
}
