/*
 * Draws colour, roughness and normal maps of wood and steel from noise with fixed seeds, so the
 * same input gives the same pictures. generateWoodMaps sets up a Tile and a Surface, drawKind lets
 * one generator fill the Surface, and the three images are then derived from it. Spruce, plywood,
 * rough and veneer faces start from drawGrain, which assigns every pixel, so their own details
 * have to be added after it. Sizes are given in metres and turned into whole feature counts, which
 * together with wrapped distances makes the pictures tile.
 */
#include "core/geometry/woodTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geometry/tilingNoise.h"

namespace tevro {

namespace {

constexpr double TAU = 6.283185307179586;
// Relief is drawn in true metres; this much steeper reads well under a lamp.
constexpr double NORMAL_STRENGTH = 4.0;

// Channels are nominally 0 to 1. Tone and streak factors may push them beyond that; the clamp
// comes only in toByte.
struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scaled(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// Needs e0 different from e1. The result is 0 at e0, 1 at e1 and 0.5 halfway, with level ends, so
// bands and seams get soft borders.
double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Uses floor so that negative input still lands in the range from 0 up to 1: -0.25 gives 0.75.
// Ring phases can go negative through the noise.
double frac(double x) {
    return x - std::floor(x);
}
// Clamping before rounding keeps the value within a byte. 0.5 becomes 128.
std::uint8_t toByte(double v) {
    return std::uint8_t(std::lround(clamp01(v) * 255));
}

// The patch being drawn: pixel grid and the metres it covers.
struct Tile {
    // Width in pixels spans longM and height spans shortM, so a pixel need not be square in
    // metres.
    int width;
    int height;
    double longM;
    double shortM;

    // Whole number of features across a length, so the picture tiles.
    // Finer features than a quarter of the pixel grid would only alias.
    int cellsAlong(double perMetre) const {
        // On a 1 m side with 1024 pixels, 300 features per metre are cut to 256. On a 0.25 m side,
        // 1.2 per metre rounds to 0 and is raised to 1, since a count of 0 would leave no pattern.
        return std::clamp(int(std::lround(perMetre * longM)), 1, std::max(1, width / 4));
    }
    int cellsAcross(double perMetre) const {
        return std::clamp(int(std::lround(perMetre * shortM)), 1, std::max(1, height / 4));
    }
    // How much of a fine detail survives at this resolution (1 when it is drawn in
    // full, less when it had to be made coarser, so that it fades instead of blotching).
    double detail(double perMetreAlong, double perMetreAcross) const {
        // In the case of 300 wanted and 256 drawn this is about 0.85. The floor of 1 in the
        // divisor keeps a broad feature that was raised to one cell from counting as more than
        // full.
        const double along =
            double(cellsAlong(perMetreAlong)) / std::max(1.0, perMetreAlong * longM);
        const double across =
            double(cellsAcross(perMetreAcross)) / std::max(1.0, perMetreAcross * shortM);
        return std::min(along, across);
    }
};

// What a generator computes per pixel before it is turned into the maps.
struct Surface {
    std::vector<Rgb> color;
    std::vector<float> height;  // metres
    std::vector<float> roughness;

    // The three arrays hold one entry per pixel, row by row, in the same order as the index that
    // forEachPixel hands out.
    explicit Surface(const Tile& t)
        : color(std::size_t(t.width) * t.height, Rgb{0, 0, 0}),
          height(std::size_t(t.width) * t.height, 0.f),
          roughness(std::size_t(t.width) * t.height, 0.7f) {}
};

// A pixel's place in the tile: u along the long side, v across, both [0, 1).
template <typename F>
void forEachPixel(const Tile& tile, F&& f) {
    for (int y = 0; y < tile.height; ++y) {
        // Samples are taken at pixel centres, so u and v never reach 0 or 1 and the first and last
        // pixels lie half a pixel from the edge.
        const double v = (y + 0.5) / tile.height;
        for (int x = 0; x < tile.width; ++x) {
            const double u = (x + 0.5) / tile.width;
            f(std::size_t(y) * tile.width + x, u, v);
        }
    }
}

// Shortest wrapped difference on a unit torus axis.
double wrapDelta(double d) {
    // A difference of 0.9 becomes -0.1. Distances measured this way let a knot, joint or strand
    // run over one edge and come back in at the opposite one.
    return d - std::round(d);
}

// A knot: a dark, round branch stub that the growth rings flow around.
struct Knot {
    double u, v;     // centre in tile units
    double radiusM;  // metres
};

std::vector<Knot> placeKnots(const Tile& tile, std::uint32_t seed, double perSquareMetre) {
    // Rounds to the nearest count, so a small patch may have no knot at all: 1.4 per square metre
    // on half a square metre is 0.7 and gives one, on a quarter it is 0.35 and gives none.
    const int count = int(std::floor(perSquareMetre * tile.longM * tile.shortM + 0.5));
    std::vector<Knot> knots;
    for (int i = 0; i < count; ++i) {
        // The last hash argument selects a separate draw for u, v and radius, so a knot depends
        // only on the seed and its index.
        knots.push_back(
            {hashUnit(seed, i, 1), hashUnit(seed, i, 2), 0.008 + 0.012 * hashUnit(seed, i, 3)});
    }
    return knots;
}

// Growth-ring grain as a plain-sawn face shows it: bands along the long side,
// wandering across. What differs between species is in these numbers.
struct GrainRecipe {
    // drawGrain also uses the next three numbers, for fibres, tones and knots.
    std::uint32_t seed;
    Rgb early;             // earlywood
    Rgb late;              // latewood bands
    double ringsPerMetre;  // across the face
    double wanderRings;    // how far the bands wander, in rings
    double wanderAlong;    // wander features per metre along
    double wanderAcross;   // and across
    double lateStart;      // where in a ring latewood begins (0..1)
    double lateStrength;   // 0..1
    double fibreContrast;  // fine streaks
    double toneContrast;   // broad colour changes
    double knotsPerSquareMetre;
    double roughness;   // mean
    double ringRelief;  // latewood raised by this many metres
};

// Fills colour, height and roughness of the whole tile from one recipe. A phase counted in rings
// is built from the position, bent by noise and knots, and its fractional part decides between
// earlywood and latewood.
void drawGrain(const Tile& tile, const GrainRecipe& r, Surface& s) {
    const TilingNoise noise(r.seed);
    const TilingNoise fibres(r.seed + 1);
    const TilingNoise tones(r.seed + 2);
    const int rings = tile.cellsAcross(r.ringsPerMetre);
    const int wanderU = tile.cellsAlong(r.wanderAlong);
    const int wanderV = tile.cellsAcross(r.wanderAcross);
    // Few cells along and many across draw the noise out into long thin streaks that follow the
    // grain.
    const int fibreU = tile.cellsAlong(5);
    const int fibreV = tile.cellsAcross(700);
    const int toneU = tile.cellsAlong(1.2);
    const int toneV = tile.cellsAcross(3);
    const std::vector<Knot> knots = placeKnots(tile, r.seed + 3, r.knotsPerSquareMetre);
    forEachPixel(tile, [&](std::size_t i, double u, double v) {
        // rings is a whole number, so the phase differs by whole rings between the two edges and
        // the bands join up when tiled.
        double phase = v * rings + r.wanderRings * noise.fbm(u, v, wanderU, wanderV, 4);
        double knotDark = 0;
        for (const Knot& k : knots) {
            const double dx = wrapDelta(u - k.u) * tile.longM;
            const double dy = wrapDelta(v - k.v) * tile.shortM;
            const double d = std::sqrt(dx * dx + dy * dy) / k.radiusM;
            // Rings bulge around the knot, stretched along the grain.
            const double ex = dx / (k.radiusM * 3.5);
            const double ey = dy / (k.radiusM * 1.6);
            // Shifts the phase by up to 2.2 rings, in opposite directions on the two sides of the
            // knot, and fades out with distance. The larger divisor for dx makes the effect reach
            // further along the grain.
            phase += 2.2 * std::exp(-(ex * ex + ey * ey)) * (dy >= 0 ? 1 : -1);
            if (d < 1.3) {
                // Concentric rings in the stub itself.
                phase += (d * 4.5 - phase) * (1 - smoothstep(0.9, 1.3, d));
                // Taking the maximum keeps overlapping knots from darkening the wood twice.
                knotDark = std::max(knotDark, 1 - smoothstep(0.75, 1.3, d));
            }
        }
        const double f = frac(phase);
        // The band rises over 0.12 of a ring and falls again from 0.93 to 1. With lateStart 0.70
        // it is full between 0.82 and 0.93, and it is back at 0 where the fraction jumps, so no
        // hard line shows.
        const double late =
            smoothstep(r.lateStart, r.lateStart + 0.12, f) * (1 - smoothstep(0.93, 1.0, f));
        const double fibre = fibres.fbm(u, v, fibreU, fibreV, 2);
        const double tone = tones.fbm(u, v, toneU, toneV, 3);
        Rgb c = mix(r.early, r.late, late * r.lateStrength);
        c = scaled(c, 1 + r.fibreContrast * fibre + r.toneContrast * tone);
        // The knot is mixed in after the fibre and tone factors, so they don't vary its dark
        // colour.
        c = mix(c, scaled(r.late, 0.55), knotDark * 0.85);
        s.color[i] = c;
        // Heights are metres: fibres are scaled by 0.04 mm and a knot sinks by up to 0.2 mm. Only
        // differences between neighbours matter later, not the level.
        s.height[i] = float(r.ringRelief * late + 0.00004 * fibre - 0.0002 * knotDark);
        s.roughness[i] = float(r.roughness - 0.12 * late + 0.05 * fibre - 0.15 * knotDark);
    });
}

void drawSpf(const Tile& tile, Surface& s) {
    // The values follow the field order of GrainRecipe without names, so moving or inserting a
    // field there changes this and the other recipes.
    drawGrain(tile,
              {101,
               {0.90, 0.78, 0.58},
               {0.78, 0.56, 0.32},
               200,
               5,
               1.3,
               3,
               0.70,
               0.75,
               0.05,
               0.07,
               1.4,
               0.72,
               0.00012},
              s);
}

void drawPlywood(const Tile& tile, Surface& s) {
    // A rotary-cut face veneer: few, broad, wandering bands; glued from a few
    // sheets whose tones differ slightly.
    drawGrain(tile,
              {601,
               {0.91, 0.80, 0.62},
               {0.82, 0.66, 0.44},
               45,
               5,
               1.8,
               2.5,
               0.62,
               0.45,
               0.07,
               0.05,
               0.0,
               0.70,
               0.00008},
              s);
    const int sheets = tile.cellsAcross(3);
    forEachPixel(tile, [&](std::size_t i, double, double v) {
        const double pos = v * sheets;
        const int sheet = int(std::floor(pos));
        // One hash per sheet, so its tone stays the same along the whole length and changes only
        // at a seam.
        const double k = 1 + 0.05 * (hashUnit(602, sheet) - 0.5);
        // Distance to the nearer seam in metres. With three sheets on 1 m, v = 0.34 is position
        // 1.02, which is 0.02 of a sheet or about 6.7 mm from the seam; the dark line itself ends
        // at 0.6 mm.
        const double toSeam = std::min(frac(pos), 1 - frac(pos)) * tile.shortM / sheets;
        const double seam = 1 - smoothstep(0.0, 0.0006, toSeam);
        // Multiplies what drawGrain left, so the ring pattern stays visible through the tone and
        // the seam.
        s.color[i] = scaled(s.color[i], k * (1 - 0.18 * seam));
        s.height[i] -= float(0.00005 * seam);
    });
}

void drawRough(const Tile& tile, Surface& s) {
    drawGrain(tile,
              {701,
               {0.74, 0.64, 0.50},
               {0.62, 0.49, 0.34},
               170,
               4,
               1.2,
               3,
               0.68,
               0.65,
               0.10,
               0.10,
               0.8,
               0.90,
               0.00015},
              s);
    // Band-saw marks across the grain and raised, torn fibres.
    const TilingNoise jitter(702);
    const TilingNoise fuzz(703);
    const int marks = tile.cellsAlong(70);
    const int fuzzU = tile.cellsAlong(300);
    const int fuzzV = tile.cellsAcross(900);
    // The fuzz is finer than many pixel grids can hold; where its cell counts had to be cut, this
    // factor weakens it instead of showing coarse blotches.
    const double fuzzShare = tile.detail(300, 900);
    forEachPixel(tile, [&](std::size_t i, double u, double v) {
        // Both marks and the factor 2 are whole numbers, so the saw marks close at the edges. The
        // v term slants them by two marks over the width, and the jitter makes them uneven.
        const double w =
            u * marks + v * 2 + 0.35 * jitter.fbm(u, v, tile.cellsAlong(8), tile.cellsAcross(6), 3);
        const double saw = 0.5 + 0.5 * std::cos(TAU * w);
        const double hair = fuzz.fbm(u, v, fuzzU, fuzzV, 2) * fuzzShare;
        s.color[i] = scaled(s.color[i], 0.98 + 0.025 * saw + 0.06 * hair);
        // The saw marks add to the relief of the grain, while the roughness below replaces the
        // value from drawGrain.
        s.height[i] += float(0.00025 * saw + 0.0001 * hair);
        s.roughness[i] = float(0.88 + 0.06 * hair);
    });
}

void drawVeneer(const Tile& tile, Surface& s) {
    // Lauan: fine, straight grain, ribbon stripes of changing sheen and pores.
    drawGrain(tile,
              {301,
               {0.74, 0.50, 0.38},
               {0.63, 0.39, 0.28},
               320,
               1.5,
               1,
               2,
               0.6,
               0.45,
               0.05,
               0.04,
               0.0,
               0.66,
               0.00003},
              s);
    const TilingNoise pores(302);
    const TilingNoise ribbon(303);
    const int poreU = tile.cellsAlong(250);
    const int poreV = tile.cellsAcross(1100);
    const double poreShare = tile.detail(250, 1100);
    const int ribbons = tile.cellsAcross(14);
    forEachPixel(tile, [&](std::size_t i, double u, double v) {
        // ribbons is whole, so the sine completes full periods across the tile; the noise bends
        // the stripes a little along their length.
        const double stripe =
            std::sin(TAU * (v * ribbons + 0.6 * ribbon.fbm(u, v, tile.cellsAlong(1), ribbons, 2)));
        // Only noise values above 0.7 make a pore, which leaves separate spots instead of an even
        // texture. The coordinates are scaled by the same counts that are passed as the period, so
        // the pores wrap too.
        const double pore =
            poreShare * smoothstep(0.7, 0.95, pores.value(u * poreU, v * poreV, poreU, poreV));
        // Sheen brightens or darkens by up to 5 percent, while pores can only darken, and they
        // also lower the surface and roughen it.
        s.color[i] = scaled(s.color[i], (1 + 0.05 * stripe) * (1 - 0.22 * pore));
        s.height[i] -= float(0.00006 * pore);
        s.roughness[i] += float(0.04 * stripe + 0.1 * pore);
    });
}

// Writes the whole Surface itself instead of starting from drawGrain, because the ring pattern has
// to break at the strips and joints.
void drawGlulam(const Tile& tile, Surface& s) {
    // Finger-jointed laminae glued side by side: each strip and each piece of a
    // strip has its own tone and ring pattern; glue lines are thin and dark.
    const int strips = tile.cellsAcross(30);
    const TilingNoise noise(201);
    const TilingNoise fibres(202);
    const Rgb early{0.90, 0.79, 0.60};
    const Rgb late{0.79, 0.60, 0.38};
    const int rings = tile.cellsAcross(900);
    const int fibreU = tile.cellsAlong(5);
    const int fibreV = tile.cellsAcross(700);
    const double stripM = tile.shortM / strips;
    forEachPixel(tile, [&](std::size_t i, double u, double v) {
        // The whole part is the strip and the fraction is the place across it. With 9 strips, v =
        // 0.5 gives 4.5: the middle of strip 4.
        const double pos = v * strips;
        const int strip = int(std::floor(pos));
        const double across = frac(pos);
        // One finger joint per strip at a random place along it; the fingers
        // are a zigzag across the strip, 4 mm pitch and 10 mm long.
        const double jointU = hashUnit(203, strip);
        // A triangle wave, 1 at the ends of a 4 mm pitch and 0 in its middle, measured in metres
        // so the fingers keep their size whatever the strip width.
        const double zig = std::abs(frac(across * stripM / 0.004) - 0.5) * 2;
        // Signed distance along the board to the joint, in metres. The zigzag moves the joint by 5
        // mm either way, and the sign tells which piece the pixel is on.
        const double jointDelta = wrapDelta(u - jointU) * tile.longM + (zig - 0.5) * 0.010;
        const int piece = jointDelta >= 0 ? 1 : 0;
        // Gives the two pieces of a strip different numbers: strip 4 has 8 and 9. Tone and ring
        // offset are drawn from it.
        const std::uint32_t key = std::uint32_t(strip * 2 + piece);
        const double tone = 1 + 0.10 * (hashUnit(204, key) - 0.5);
        // The hashed offset starts the rings elsewhere in every piece, so bands don't run on
        // across a glue line or joint.
        const double phase = v * rings + 40 * hashUnit(205, key) +
                             3 * noise.fbm(u, v, tile.cellsAlong(1.5), strips * 2, 3);
        const double f = frac(phase);
        const double band = smoothstep(0.7, 0.82, f) * (1 - smoothstep(0.93, 1.0, f));
        const double fibre = fibres.fbm(u, v, fibreU, fibreV, 2);
        const double toGlue = std::min(across, 1 - across) * stripM;
        const double glue = 1 - smoothstep(0.0, 0.0005, toGlue);
        const double jointLine = 1 - smoothstep(0.0003, 0.0009, std::abs(jointDelta));
        Rgb c = scaled(mix(early, late, band * 0.7), tone * (1 + 0.05 * fibre));
        // The maximum makes a joint that meets a glue line no darker than either alone. The same
        // value cuts the groove in the height below.
        c = mix(c, Rgb{0.55, 0.40, 0.24}, std::max(glue, jointLine) * 0.8);
        s.color[i] = c;
        s.height[i] = float(0.00008 * band + 0.00003 * fibre - 0.00008 * std::max(glue, jointLine));
        s.roughness[i] = float(0.68 - 0.1 * band + 0.04 * fibre);
    });
}

// Oriented strand board: flat wood strands pressed in random layers, mostly
// along the board; later strands lie on top of earlier ones.
void drawOsb(const Tile& tile, Surface& s) {
    // A flake with its centre in tile units, its direction as cosine and sine, and its half sizes
    // in metres.
    struct Strand {
        double u, v, cosA, sinA, halfLengthM, halfWidthM;
        Rgb color;
    };
    const double area = tile.longM * tile.shortM;
    // Enough strands to cover the area 4.5 times at 110 by 30 mm apiece: 1364 for one square
    // metre. Small patches still get four.
    const int count = std::max(4, int(std::lround(area / (0.110 * 0.030) * 4.5)));
    std::vector<Strand> strands;
    strands.reserve(count);
    const Rgb palette[] = {{0.86, 0.68, 0.42},
                           {0.80, 0.61, 0.36},
                           {0.91, 0.76, 0.50},
                           {0.72, 0.53, 0.31},
                           {0.84, 0.70, 0.47}};
    for (int n = 0; n < count; ++n) {
        // The sum of two draws less 1 gathers around 0, so most strands lie close to the long
        // axis. A third draw below 0.15 picks a free direction instead.
        const double spread =
            (hashUnit(401, n, 1) + hashUnit(401, n, 2) - 1) * 0.9;  // mostly along
        const double angle = hashUnit(401, n, 3) < 0.15 ? hashUnit(401, n, 4) * TAU : spread;
        const Rgb base = palette[hash32(401, n, 5) % 5];
        strands.push_back({hashUnit(401, n, 6), hashUnit(401, n, 7), std::cos(angle),
                           std::sin(angle), 0.035 + 0.045 * hashUnit(401, n, 8),
                           0.009 + 0.012 * hashUnit(401, n, 9),
                           scaled(base, 0.92 + 0.16 * hashUnit(401, n, 10))});
    }
    const std::size_t pixels = std::size_t(tile.width) * tile.height;
    // Index of the uppermost strand at a pixel, or -1 where none lies. Storing only the index
    // means covered strands are never coloured.
    std::vector<int> top(pixels, -1);
    const double mppX = tile.longM / tile.width;
    const double mppY = tile.shortM / tile.height;
    const TilingNoise edge(402);
    // Turns an offset from the centre into distances along and across the strand, and tells
    // whether the point is on it. Both distances are written even when the answer is false.
    auto inside = [&](const Strand& st, int n, double dx, double dy, double* along,
                      double* across) {
        *along = dx * st.cosA + dy * st.sinA;
        *across = -dx * st.sinA + dy * st.cosA;
        // Rejects points outside the plain rectangle first, which spares the noise and power calls
        // for most of the box searched below.
        if (std::abs(*along) > st.halfLengthM || std::abs(*across) >= st.halfWidthM) {
            return false;  // the ragged edge only ever narrows the strand
        }
        // Ragged sides and ends, as flakes break.
        const double rag = 0.75 + 0.25 * edge.value(*along * 300, n * 7.0, 1 << 20, 1 << 20);
        // Stays near 1 over most of the length and drops fast at the tips: about 0.98 at half way
        // and 0.47 at nine tenths.
        const double endTaper = 1 - std::pow(std::abs(*along) / st.halfLengthM, 6);
        return std::abs(*across) < st.halfWidthM * rag * endTaper;
    };
    for (int n = 0; n < count; ++n) {
        const Strand& st = strands[n];
        // Half extents of the upright box around the turned strand, so the loops visit only nearby
        // pixels. The extra pixel added below covers the rounding of the centre.
        const double reachX =
            std::abs(st.cosA) * st.halfLengthM + std::abs(st.sinA) * st.halfWidthM;
        const double reachY =
            std::abs(st.sinA) * st.halfLengthM + std::abs(st.cosA) * st.halfWidthM;
        const int rx = int(std::ceil(reachX / mppX)) + 1;
        const int ry = int(std::ceil(reachY / mppY)) + 1;
        const int cx = int(st.u * tile.width);
        const int cy = int(st.v * tile.height);
        for (int oy = -ry; oy <= ry; ++oy) {
            for (int ox = -rx; ox <= rx; ++ox) {
                // The second modulo is needed because % keeps the sign: on 512 pixels, -3 first
                // stays -3 and then becomes 509.
                const int px = ((cx + ox) % tile.width + tile.width) % tile.width;
                const int py = ((cy + oy) % tile.height + tile.height) % tile.height;
                const double dx = wrapDelta((px + 0.5) / tile.width - st.u) * tile.longM;
                const double dy = wrapDelta((py + 0.5) / tile.height - st.v) * tile.shortM;
                double along = 0;
                double across = 0;
                if (inside(st, n, dx, dy, &along, &across)) {
                    // Overwrites any earlier index, so the loop order is the stacking order.
                    top[std::size_t(py) * tile.width + px] = n;
                }
            }
        }
    }
    const TilingNoise grain(403);
    forEachPixel(tile, [&](std::size_t i, double u, double v) {
        const int n = top[i];
        // Gaps between the strands show as dark, rough hollows 0.6 mm below the base level.
        if (n < 0) {
            s.color[i] = {0.58, 0.43, 0.26};
            s.height[i] = -0.0006f;
            s.roughness[i] = 0.9f;
            return;
        }
        const Strand& st = strands[n];
        // Repeats the offsets of the stamping pass, so streaks and edge shading sit in the
        // strand's own frame, also where it wraps around the tile.
        const double dx = wrapDelta(u - st.u) * tile.longM;
        const double dy = wrapDelta(v - st.v) * tile.shortM;
        const double along = dx * st.cosA + dy * st.sinA;
        const double across = -dx * st.sinA + dy * st.cosA;
        // Streaks run along each strand's own direction.
        const double streak =
            grain.value(along * 40 + n * 3.1, across * 1500 + n * 5.7, 1 << 20, 1 << 20);
        // 0 at the strand's full half width and 1 from 35 percent inwards, which darkens and
        // lowers the sides.
        const double edgeShade = smoothstep(0.0, 0.35, 1 - std::abs(across) / st.halfWidthM);
        // Later strands lie higher, by up to 0.6 mm over the whole stack, so the normal map shows
        // a step where one overlaps another.
        const double layer = double(n) / count;
        Rgb c = scaled(st.color, (0.9 + 0.2 * streak) * (0.82 + 0.18 * edgeShade));
        s.color[i] = c;
        s.height[i] = float(0.0006 * layer + 0.00004 * streak - 0.0001 * (1 - edgeShade));
        s.roughness[i] = float(0.74 + 0.1 * streak);
    });
}

// Lays down the patchy base first, then cuts scratches into it; the order matters because the
// first pass assigns every pixel.
void drawIron(const Tile& tile, Surface& s) {
    // Hot-rolled steel: blue-grey mill scale in patches, fine grain and scratches.
    const TilingNoise mottle(501);
    const TilingNoise grain(502);
    const TilingNoise scale(503);
    const int mottleU = tile.cellsAlong(12);
    const int mottleV = tile.cellsAcross(12);
    const int grainU = tile.cellsAlong(900);
    const int grainV = tile.cellsAcross(900);
    forEachPixel(tile, [&](std::size_t i, double u, double v) {
        const double m = mottle.fbm(u, v, mottleU, mottleV, 4);
        // Stretched from 0..1 to -1..1, so the grain lightens and darkens about the base tone.
        const double g = grain.value(u * grainU, v * grainV, grainU, grainV) * 2 - 1;
        const double blue =
            smoothstep(0.1, 0.5, scale.fbm(u, v, tile.cellsAlong(5), tile.cellsAcross(5), 3));
        Rgb c = mix(Rgb{0.36, 0.36, 0.37}, Rgb{0.30, 0.33, 0.38}, blue);
        c = scaled(c, 1 + 0.14 * m + 0.05 * g);
        s.color[i] = c;
        s.height[i] = float(0.000006 * g + 0.00002 * m);
        s.roughness[i] = float(0.5 + 0.14 * m - 0.08 * blue + 0.04 * g);
    });
    // Scratches: thin bright grooves in random directions, drawn with wrap.
    const int count = std::max(2, int(std::lround(tile.longM * tile.shortM * 160)));
    const double mpp = tile.longM / tile.width;
    for (int n = 0; n < count; ++n) {
        const double angle = hashUnit(504, n, 1) * TAU;
        const double lengthM = 0.006 + 0.03 * hashUnit(504, n, 2);
        const double u0 = hashUnit(504, n, 3);
        const double v0 = hashUnit(504, n, 4);
        // Two steps per pixel along the long side leave no holes in the line. A 30 mm scratch at
        // 0.25 mm per pixel takes 240 steps.
        const int steps = int(lengthM / mpp * 2);
        for (int k = 0; k <= steps; ++k) {
            // With no steps the loop still runs once, and the lower bound of 1 avoids 0 / 0.
            const double t = double(k) / std::max(1, steps);
            const double um = u0 * tile.longM + std::cos(angle) * lengthM * t;
            const double vm = v0 * tile.shortM + std::sin(angle) * lengthM * t;
            // Floor before the modulo sends positions left of the tile to the correct pixel at the
            // other side; a plain cast would round them towards 0.
            const int px =
                ((int(std::floor(um / tile.longM * tile.width)) % tile.width) + tile.width) %
                tile.width;
            const int py =
                ((int(std::floor(vm / tile.shortM * tile.height)) % tile.height) + tile.height) %
                tile.height;
            const std::size_t i = std::size_t(py) * tile.width + px;
            // Consecutive steps often hit the same pixel, and this factor then adds up: two hits
            // give about 1.25. Height and roughness are set outright and don't build up.
            s.color[i] = scaled(s.color[i], 1.12);
            s.height[i] = -0.00003f;
            s.roughness[i] = 0.35f;
        }
    }
}

PixelImage colorImage(const Tile& tile, const Surface& s) {
    PixelImage image(tile.width, tile.height);
    for (std::size_t i = 0; i < s.color.size(); ++i) {
        std::uint8_t* p = image.pixels.data() + i * 4;
        p[0] = toByte(s.color[i].r);
        p[1] = toByte(s.color[i].g);
        p[2] = toByte(s.color[i].b);
        p[3] = 255;
    }
    return image;
}

PixelImage roughnessImage(const Tile& tile, const Surface& s) {
    PixelImage image(tile.width, tile.height);
    for (std::size_t i = 0; i < s.roughness.size(); ++i) {
        const std::uint8_t g = toByte(s.roughness[i]);
        std::uint8_t* p = image.pixels.data() + i * 4;
        // The same grey goes into the three colour channels, so a reader may take the roughness
        // from whichever it uses.
        p[0] = p[1] = p[2] = g;
        p[3] = 255;
    }
    return image;
}

// Returns false for an unknown id and leaves the Surface as it was built. The ids come from both
// the PBR sets and the legacy textures, so renumbering here changes both.
bool drawKind(int textureId, const Tile& tile, Surface& s) {
    switch (textureId) {
        case 1:
            drawSpf(tile, s);
            return true;
        case 2:
            drawGlulam(tile, s);
            return true;
        case 3:
            drawVeneer(tile, s);
            return true;
        case 4:
            drawOsb(tile, s);
            return true;
        case 5:
            drawIron(tile, s);
            return true;
        case 6:
            drawPlywood(tile, s);
            return true;
        case 7:
            drawRough(tile, s);
            return true;
        default:
            return false;
    }
}

}  // namespace

PixelImage normalMapFromHeight(const float* heights, int width, int height, double metresPerPixelX,
                               double metresPerPixelY, double strength) {
    PixelImage image(width, height);
    // Reads wrap around both edges, so slopes at the border are taken against the opposite side
    // and the normals tile like the heights.
    auto h = [&](int x, int y) {
        x = (x % width + width) % width;
        y = (y % height + height) % height;
        return double(heights[std::size_t(y) * width + x]);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Slope over two pixels, steepened by strength. A rise of 0.1 mm across two pixels of
            // 0.5 mm is 0.1, or 0.4 at strength 4, which gives a red value of 80.
            const double dx = (h(x + 1, y) - h(x - 1, y)) / (2 * metresPerPixelX) * strength;
            // Rows go down the picture; tangent-space y goes up it.
            const double dy = (h(x, y - 1) - h(x, y + 1)) / (2 * metresPerPixelY) * strength;
            // The normal is (-dx, -dy, 1) scaled to length 1 and moved from -1..1 to 0..1. A flat
            // spot comes out as 128, 128, 255.
            const double len = std::sqrt(dx * dx + dy * dy + 1);
            image.set(x, y, toByte((-dx / len) * 0.5 + 0.5), toByte((-dy / len) * 0.5 + 0.5),
                      toByte((1 / len) * 0.5 + 0.5));
        }
    }
    return image;
}

WoodMaps generateWoodMaps(int textureId, int width, int height, PhysicalSize patch) {
    // Rejected before the Surface is sized from these numbers. The patch needs positive sides as
    // well, because the slopes are divided by metres per pixel.
    if (width <= 0 || height <= 0) {
        return {};
    }
    const Tile tile{width, height, patch.longM, patch.shortM};
    Surface surface(tile);
    // An unknown id yields empty maps rather than a plain picture, so callers can tell that
    // nothing was drawn.
    if (!drawKind(textureId, tile, surface)) {
        return {};
    }
    WoodMaps maps;
    maps.color = colorImage(tile, surface);
    maps.roughness = roughnessImage(tile, surface);
    maps.normal = normalMapFromHeight(surface.height.data(), width, height, patch.longM / width,
                                      patch.shortM / height, NORMAL_STRENGTH);
    return maps;
}

WoodMaps generatePbrSetMaps(const PbrTextureSet& set) {
    return generateWoodMaps(set.id, set.width, set.height, set.physicalSize);
}

PixelImage generateLegacyTexture(const LegacyTexture& legacy) {
    // Draws a square patch of 0.25 m and keeps only its colour, though the roughness and normal
    // maps are computed along with it.
    return generateWoodMaps(legacy.id, legacy.size, legacy.size, {0.25, 0.25}).color;
}

}  // namespace tevro
