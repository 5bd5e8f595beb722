// What every layout must satisfy, checked over random instances (fixed seed)
// for each packer: each part placed once, inside its stock unless it is larger
// than the stock (then alone), a saw cut's width between any two parts, and the
// same layout again for the same input.
#include "core/cutlist/packGuillotine.h"
#include "core/cutlist/packPartsSkyline.h"
#include "core/cutlist/packShelf.h"
#include "core/cutlist/placeAdjacent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

namespace tevro {
namespace {

constexpr double T = PACK_TOLERANCE;
// With 0, parts may touch; 0.02 is wide enough to change how many parts fit on a piece.
constexpr double KERFS[] = {0, 0.003, 0.02};

// Every helper draws from one engine, so adding, dropping or reordering a call changes all the
// instances that follow in the run.
class Random {
  public:
    explicit Random(std::uint32_t seed) : _engine(seed) {}
    double unit() { return static_cast<double>(_engine()) / 4294967296.0; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Gives 0 to n - 1. n must be above 0, as the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(_engine() % static_cast<std::uint32_t>(n)); }
    bool chance(double p) { return unit() < p; }

  private:
    std::mt19937 _engine;
};

// W runs along x, L along z, and k is the saw cut's width. The checks look parts up by id, so ids
// within an instance must be unique.
struct Instance {
    double W = 0;
    double L = 0;
    double k = 0;
    std::vector<PackPart> parts;
};

// Sizes are printed with six decimals and outlines are left out, so the text helps to recognise a
// failing instance but does not restore it exactly. The seed and the round do that.
std::string describe(const Instance& in) {
    std::string s = "W " + std::to_string(in.W) + " L " + std::to_string(in.L) + " k " +
                    std::to_string(in.k) + " parts";
    for (const PackPart& p : in.parts) {
        s += " " + p.id + ":" + std::to_string(p.width) + "x" + std::to_string(p.length);
    }
    return s;
}

// Lengths: full-width and narrow parts, ends square or cut at 15, 30 or 45
// degrees either way, now and then one longer or wider than the stock.
Instance lengthInstance(Random& r, int n) {
    Instance in;
    in.W = r.chance(0.5) ? 0.089 : r.between(0.03, 0.3);
    in.L = r.between(0.9, 4.0);
    in.k = KERFS[r.below(3)];
    for (int i = 0; i < n; ++i) {
        PackPart p;
        p.id = "p" + std::to_string(i);
        p.width = r.chance(0.5) ? in.W : in.W * r.between(0.1, 0.6);
        p.length = in.L * r.between(0.1, 0.9);
        // Enlarging comes before the end cuts because those depend on the final width. An enlarged
        // side can still fit: a length of 0.3 L times 2 is 0.6 L, which is why the checks ask
        // oversize() and do not rely on this branch.
        if (r.chance(0.05)) {
            (r.chance(0.5) ? p.length : p.width) *= r.between(1.1, 2.0);
        }
        const double angles[] = {0, 15, 30, 45};
        // How far a slanted end sets back along the length: at 45 degrees a width of 0.089 gives
        // 0.089, at 0 degrees nothing.
        const auto cut = [&] {
            return p.width * std::tan(angles[r.below(4)] * std::acos(-1.0) / 180);
        };
        double a1 = cut();
        double a2 = cut();
        // The edge at x = 0 is p.length - a1 - a2 long. Were that zero or less, its corners would
        // coincide or swap and the outline would no longer be a trapezoid, so both ends become
        // square.
        if (a1 + a2 >= p.length) {
            a1 = a2 = 0;
        }
        // Only the edge at x = 0 is shortened. The other keeps the full length, so the outline
        // always spans exactly width by length.
        p.footprint = {{0, a1}, {0, p.length - a2}, {p.width, p.length}, {p.width, 0}};
        if (r.chance(0.5)) {
            p.footprint = mirrorFootprint(p.footprint, PartPose::TB, p.width, p.length);
        }
        in.parts.push_back(p);
    }
    return in;
}

// Sheets: parts 5-60 % of the sheet's sides, some repeated, now and then one
// larger than the sheet.
Instance sheetInstance(Random& r, int n) {
    Instance in;
    in.W = r.between(0.6, 1.25);
    in.L = r.between(1.2, 2.5);
    in.k = KERFS[r.below(3)];
    for (int i = 0; i < n; ++i) {
        PackPart p;
        p.id = "p" + std::to_string(i);
        // Copies the size of the part just before, enlarged or not, so equal parts come in runs.
        // The test of i comes first because back() on an empty vector is undefined.
        if (i > 0 && r.chance(0.3)) {
            p.width = in.parts.back().width;
            p.length = in.parts.back().length;
        } else {
            p.width = in.W * r.between(0.05, 0.6);
            p.length = in.L * r.between(0.05, 0.6);
        }
        if (r.chance(0.05)) {
            (r.chance(0.5) ? p.length : p.width) *= r.between(2.0, 4.0);
        }
        in.parts.push_back(p);
    }
    return in;
}

// One side too large is enough, and the part is not tried turned by 90 degrees.
bool oversize(const PackPart& p, const Instance& in) {
    return p.width > in.W + T || p.length > in.L + T;
}

// The widest empty strip between two convex outlines along any direction a saw
// can take here: along or across the stock, or along an edge of either.
double sawGap(const Footprint& a, const Footprint& b) {
    // These are the directions in which gaps are measured, each square to a possible cut. For
    // convex outlines that do not overlap, the normal of some edge always shows a gap, so adding
    // the edge normals below is enough to find one.
    std::vector<PointXZ> directions{{1, 0}, {0, 1}};
    for (const Footprint* f : {&a, &b}) {
        for (std::size_t i = 0; i < f->size(); ++i) {
            const PointXZ& p = (*f)[i];
            const PointXZ& q = (*f)[(i + 1) % f->size()];
            const double len = std::hypot(q.x - p.x, q.z - p.z);
            // Repeated corners make an edge of length zero, which has no direction and would
            // divide by zero.
            if (len > 0) {
                directions.push_back({-(q.z - p.z) / len, (q.x - p.x) / len});
            }
        }
    }
    double best = -INFINITY;
    for (const PointXZ& d : directions) {
        double aLo = INFINITY, aHi = -INFINITY, bLo = INFINITY, bHi = -INFINITY;
        for (const PointXZ& p : a) {
            aLo = std::min(aLo, p.x * d.x + p.z * d.z);
            aHi = std::max(aHi, p.x * d.x + p.z * d.z);
        }
        for (const PointXZ& p : b) {
            bLo = std::min(bLo, p.x * d.x + p.z * d.z);
            bHi = std::max(bHi, p.x * d.x + p.z * d.z);
        }
        // One difference applies when b lies after a, the other when a lies after b. Outlines
        // spanning 0 to 0.1 and 0.103 to 0.2 give 0.003 and -0.2, so 0.003 counts. The result
        // stays negative if they overlap in every direction.
        best = std::max(best, std::max(bLo - aHi, aLo - bHi));
    }
    return best;
}

using Packer = std::function<PackResult(const Instance&)>;

// Each part once, on a piece that exists; an oversize part alone at the
// piece's corner; every other part inside its stock.
void expectPlacedOnceInside(const Instance& in, const PackResult& result, bool emptySheetsAllowed) {
    std::map<std::string, const PackPart*> parts;
    for (const PackPart& p : in.parts) {
        parts[p.id] = &p;
    }
    // Equal counts, together with known ids and no id seen twice, prove that no part was left out.
    ASSERT_EQ(result.placements.size(), in.parts.size());
    std::set<std::string> seen;
    std::map<int, int> perPiece;
    for (const PackPlacement& pl : result.placements) {
        // Has to be fatal: for an unknown id, parts[pl.id] in the loop below would create a null
        // pointer and dereference it.
        ASSERT_TRUE(parts.count(pl.id)) << pl.id;
        EXPECT_TRUE(seen.insert(pl.id).second) << pl.id << " placed twice";
        EXPECT_GE(pl.baseIndex, 0);
        EXPECT_LT(pl.baseIndex, result.baseCount);
        ++perPiece[pl.baseIndex];
    }
    int oversizeCount = 0;
    for (const PackPlacement& pl : result.placements) {
        const PackPart& p = *parts[pl.id];
        // Needs the finished counts in perPiece, hence a second pass over the placements.
        if (oversize(p, in)) {
            ++oversizeCount;
            EXPECT_EQ(perPiece[pl.baseIndex], 1) << pl.id << " is larger than its stock";
            EXPECT_EQ(pl.x, 0);
            EXPECT_EQ(pl.z, 0);
            continue;
        }
        EXPECT_GE(pl.x, -T) << pl.id;
        EXPECT_GE(pl.z, -T) << pl.id;
        EXPECT_LE(pl.x + p.width, in.W + T) << pl.id;
        EXPECT_LE(pl.z + p.length, in.L + T) << pl.id;
    }
    // Pieces counted in baseCount that hold no part. With 5 pieces and parts on 4 of them, one is
    // unused, which passes only in a mode that allows empty sheets and only if the instance has an
    // oversize part.
    const int unused = result.baseCount - static_cast<int>(perPiece.size());
    EXPECT_LE(unused, emptySheetsAllowed ? oversizeCount : 0);
}

// How wide a saw cut can pass between two placed parts.
using PartGap = double (*)(const PackPart&, const PackPlacement&, const PackPart&,
                           const PackPlacement&);

// Sheets: the parts' rectangles, cut along or across the sheet.
double rectangleGap(const PackPart& a, const PackPlacement& pa, const PackPart& b,
                    const PackPlacement& pb) {
    const double gapX = std::max(pb.x - (pa.x + a.width), pa.x - (pb.x + b.width));
    const double gapZ = std::max(pb.z - (pa.z + a.length), pa.z - (pb.z + b.length));
    // Being apart along one axis is enough. Side by side with 0.003 between them, two parts have a
    // negative gapZ, yet a cut along the sheet separates them.
    return std::max(gapX, gapZ);
}

// The mirror knows only the part's own width and length, so it must come before the shift to the
// placed position.
Footprint laidFootprint(const PackPart& p, const PackPlacement& pl) {
    const PackPart clean = packingPart(p);
    return translatedFootprint(mirrorFootprint(clean.footprint, pl.pose, clean.width, clean.length),
                               pl.x, pl.z);
}

// Lengths: the parts' outlines as laid, mirrored by their pose.
double outlineGap(const PackPart& a, const PackPlacement& pa, const PackPart& b,
                  const PackPlacement& pb) {
    return sawGap(laidFootprint(a, pa), laidFootprint(b, pb));
}

void expectKerfBetweenParts(const Instance& in, const PackResult& result, PartGap gap) {
    std::map<std::string, const PackPart*> parts;
    for (const PackPart& p : in.parts) {
        parts[p.id] = &p;
    }
    const auto& pls = result.placements;
    for (std::size_t i = 0; i < pls.size(); ++i) {
        for (std::size_t j = i + 1; j < pls.size(); ++j) {
            if (pls[i].baseIndex != pls[j].baseIndex) {
                continue;
            }
            // The slack of T allows for the packers' tolerance and 1e-9 for rounding. With k = 0,
            // parts may thus overlap by about T but no more.
            EXPECT_GE(gap(*parts[pls[i].id], pls[i], *parts[pls[j].id], pls[j]), in.k - T - 1e-9)
                << pls[i].id << " and " << pls[j].id << " on piece " << pls[i].baseIndex;
        }
    }
}

// The gap function sets how strict a mode is. Rectangles ignore slanted ends, so two mitres nested
// into each other pass outlineGap but fail rectangleGap.
struct Mode {
    const char* name;
    Instance (*instance)(Random&, int);
    int maxParts;
    Packer pack;
    PartGap gap;
    bool emptySheetsAllowed;
};

TEST(PackInvariants, HoldOverRandomInstancesInEveryMode) {
    const Mode modes[] = {
        {"skyline", lengthInstance, 25,
         [](const Instance& in) { return packPartsSkyline(in.parts, in.W, in.L, in.k); },
         outlineGap, false},
        {"adjacent lengths", lengthInstance, 40,
         [](const Instance& in) { return packAdjacent(in.parts, in.W, in.L, in.k, true); },
         rectangleGap, false},
        {"shelf", sheetInstance, 40,
         [](const Instance& in) { return packShelf(in.parts, in.W, in.L, in.k); }, rectangleGap,
         true},
        {"guillotine", sheetInstance, 40,
         [](const Instance& in) { return packGuillotine(in.parts, in.W, in.L, in.k); },
         rectangleGap, false},
        {"adjacent sheets", sheetInstance, 40,
         [](const Instance& in) { return packAdjacent(in.parts, in.W, in.L, in.k, false); },
         rectangleGap, false},
    };
    for (const Mode& mode : modes) {
        // Starting again from the same seed gives the three sheet modes, which share generator and
        // part limit, the same 300 instances. The two length modes differ in their limit and so
        // drift apart.
        Random random(4088);
        for (int round = 0; round < 300; ++round) {
            // Between 1 and maxParts parts; an empty list is never tried.
            const Instance in = mode.instance(random, 1 + random.below(mode.maxParts));
            SCOPED_TRACE(std::string(mode.name) + " round " + std::to_string(round) + ": " +
                         describe(in));
            const PackResult result = mode.pack(in);
            expectPlacedOnceInside(in, result, mode.emptySheetsAllowed);
            expectKerfBetweenParts(in, result, mode.gap);
            EXPECT_EQ(mode.pack(in), result) << "a second run lays the parts out differently";
            // Stops at the first failing round, so the report shows one instance. A fatal check
            // inside a helper leaves only that helper, not this loop.
            if (HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
}  // namespace tevro
