// A design of lumber and sheets of five stock kinds with random part sizes
// (the same every run), for the cut-list benchmarks.
#pragma once

#include <random>

#include "../tests/core/cutlist/cutListFixtures.h"

namespace tevro {

// The index goes into the id, so ids stay distinct as long as callers pass a different i for each
// part.
inline ObjectRecord cutListPart(ObjectType type, int i, Vec3 size, Vec3 stock, const char* name) {
    return cutlistTest::stockPart(type, "p" + std::to_string(i), size, stock, name);
}

inline std::vector<std::unique_ptr<BaseModel>> cutListDesign(int count) {
    // Seeded anew on each call, so a smaller design equals the first parts of a larger one.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.1, 0.9);
    const Vec3 lumber[3] = {{0.089, 0.038, 1.82}, {0.089, 0.019, 1.82}, {0.038, 0.038, 3.65}};
    const Vec3 sheets[2] = {{0.91, 0.012, 1.82}, {0.6, 0.009, 0.9}};
    std::vector<std::unique_ptr<BaseModel>> out;
    for (int i = 0; i < count; ++i) {
        // Kinds take turns: part 7 gets lumber[2], part 8 sheets[0], and 1,000 parts make 600
        // lumber and 400 boards.
        const int kind = i % 5;
        if (kind < 3) {
            const Vec3 s = lumber[kind];
            out.push_back(modelFromPlain(
                cutListPart(ObjectType::Lumber, i, {s.x, s.y, s.z * unit(random)}, s, "Pine")));
        } else {
            const Vec3 s = sheets[kind - 3];
            // Thickness stays the stock's; each other side is 6 to 54 % of the sheet's. The braces
            // fix the order of the two draws, x before z.
            out.push_back(modelFromPlain(cutListPart(ObjectType::Board, i,
                                              {s.x * unit(random) * 0.6, s.y, s.z * unit(random) * 0.6},
                                              s, "Ply")));
        }
    }
    return out;
}

}  // namespace tevro
