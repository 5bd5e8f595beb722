// How fast the cut-list packers lay out parts and how much stock they use:
// 10 to 5,000 parts over 1 to 20 stock kinds per mode (skyline for lengths;
// guillotine, shelf and adjacent for sheets), each with the pieces
// used, the utilisation and a lower bound on the pieces. Given a JSON instance
//   {"W": 910, "L": 1820, "k": 3, "parts": [{"width": 300, "length": 600, "count": 2}]}
// (millimetres, parts never turned) it packs that instead in every mode, so
// other packers can be measured on the same instances.
#include "core/cutlist/packGuillotine.h"
#include "core/cutlist/packPartsSkyline.h"
#include "core/cutlist/packShelf.h"
#include "core/cutlist/placeAdjacent.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tevro;

// One stock kind: its size, the kerf and the parts cut from it.
struct StockKind {
    double W = 0;
    double L = 0;
    double k = 0;
    std::vector<PackPart> parts;
};

using Packer = std::function<PackResult(const StockKind&)>;

// Parts in the order the cut list offers them to a stock piece: longest first.
std::vector<PackPart> longestFirst(std::vector<PackPart> parts) {
    std::stable_sort(parts.begin(), parts.end(),
                     [](const PackPart& a, const PackPart& b) { return a.length > b.length; });
    return parts;
}

// Lengths as the cut list lays them out: each part goes onto the first piece
// with room left by the adjacent rule, then every piece is packed by the skyline
// packer, which may nest angled ends more tightly.
PackResult packLengthsAsTheCutList(const StockKind& s) {
    const std::vector<PackPart> offered = longestFirst(s.parts);
    const PackResult chosen = packAdjacent(offered, s.W, s.L, s.k, true);
    std::vector<std::vector<PackPart>> perPiece(static_cast<std::size_t>(chosen.baseCount));
    for (std::size_t i = 0; i < chosen.placements.size(); ++i) {
        // placements come in the order the parts were offered
        perPiece[static_cast<std::size_t>(chosen.placements[i].baseIndex)].push_back(offered[i]);
    }
    PackResult all;
    for (const std::vector<PackPart>& parts : perPiece) {
        const PackResult r = packPartsSkyline(parts, s.W, s.L, s.k);
        for (PackPlacement pl : r.placements) {
            pl.baseIndex += all.baseCount;
            all.placements.push_back(pl);
        }
        all.baseCount += r.baseCount;
    }
    return all;
}

struct Mode {
    const char* name;
    bool lengths;  // stock cut by length only
    Packer pack;
    int maxParts;  // larger instances take too long to be worth timing
};

const Mode MODES[] = {
    {"skyline", true, packLengthsAsTheCutList, 5000},
    // The skyline packer over all parts at once: its own cost, which grows
    // with the pieces opened.
    {"skyline-whole", true,
     [](const StockKind& s) { return packPartsSkyline(longestFirst(s.parts), s.W, s.L, s.k); },
     1000},
    {"guillotine", false, [](const StockKind& s) { return packGuillotine(s.parts, s.W, s.L, s.k); },
     5000},
    {"shelf", false, [](const StockKind& s) { return packShelf(s.parts, s.W, s.L, s.k); }, 5000},
    {"adjacent", false,
     [](const StockKind& s) { return packAdjacent(longestFirst(s.parts), s.W, s.L, s.k, false); },
     5000},
};

bool oversize(const PackPart& p, const StockKind& s) {
    return p.width > s.W + PACK_TOLERANCE || p.length > s.L + PACK_TOLERANCE;
}

struct Figures {
    double pieces = 0;  // stock pieces that hold a part
    double bound = 0;   // no packing can use fewer
    double partMeasure = 0;
    double stockMeasure = 0;
};

// The bound is ceil(Σ(l + k) / (L + k)) for lengths (parts as wide as their
// stock) and ceil(Σ area / (W L)) for sheets; the utilisation is the parts' area
// over the pieces' area. A part larger than its stock needs a piece of its own:
// it counts one piece in the bound and stays out of the utilisation.
Figures figures(const StockKind& s, const PackResult& r, bool lengths) {
    Figures f;
    std::set<int> used;
    for (const PackPlacement& p : r.placements) {
        used.insert(p.baseIndex);
    }
    f.pieces = static_cast<double>(used.size());
    double alone = 0;
    double demand = 0;
    for (const PackPart& p : s.parts) {
        if (oversize(p, s)) {
            alone += 1;
            continue;
        }
        demand += lengths ? p.length + s.k : p.width * p.length;
        f.partMeasure += p.width * p.length;
    }
    const double capacity = lengths ? s.L + s.k : s.W * s.L;
    f.bound = alone + (demand > 0 ? std::ceil(demand / capacity - 1e-9) : 0);
    f.stockMeasure = (f.pieces - alone) * s.W * s.L;
    return f;
}

void runMode(benchmark::State& state, const Mode& mode, const std::vector<StockKind>& kinds) {
    Figures total;
    for (auto _ : state) {
        total = {};
        for (const StockKind& kind : kinds) {
            const PackResult r = mode.pack(kind);
            benchmark::DoNotOptimize(r.placements.data());
            const Figures f = figures(kind, r, mode.lengths);
            total.pieces += f.pieces;
            total.bound += f.bound;
            total.partMeasure += f.partMeasure;
            total.stockMeasure += f.stockMeasure;
        }
    }
    state.counters["pieces"] = total.pieces;
    state.counters["bound"] = total.bound;
    state.counters["utilisation"] =
        total.stockMeasure > 0 ? total.partMeasure / total.stockMeasure : 0;
}

// Random instances of a fixed seed: lengths 10-90 % of the stock, a quarter
// of them with ends mitred at 15, 30 or 45 degrees; sheet parts 5-60 % of the
// sheet's sides, a third of them repeated as furniture has them.
std::vector<StockKind> randomKinds(int parts, int kindCount, bool lengths) {
    std::mt19937 random(static_cast<std::uint32_t>(parts * 31 + kindCount));
    const auto unit = [&] { return static_cast<double>(random()) / 4294967296.0; };
    std::vector<StockKind> kinds;
    for (int i = 0; i < kindCount; ++i) {
        StockKind s;
        if (lengths) {
            s.W = 0.03 + 0.12 * unit();
            s.L = 1.82 + 1.83 * unit();
        } else {
            s.W = 0.91 + 0.31 * unit();
            s.L = 1.82 + 0.62 * unit();
        }
        s.k = 0.003;
        kinds.push_back(s);
    }
    for (int i = 0; i < parts; ++i) {
        StockKind& s = kinds[static_cast<std::size_t>(i % kindCount)];
        PackPart p;
        p.id = "p" + std::to_string(i);
        if (lengths) {
            p.width = s.W;
            p.length = s.L * (0.1 + 0.8 * unit());
            if (unit() < 0.25) {
                const double degrees[] = {15, 30, 45};
                const double a = p.width * std::tan(degrees[random() % 3] * std::acos(-1.0) / 180);
                if (2 * a < p.length) {
                    p.footprint = {{0, a}, {0, p.length - a}, {p.width, p.length}, {p.width, 0}};
                }
            }
        } else if (!s.parts.empty() && unit() < 0.33) {
            p.width = s.parts.back().width;
            p.length = s.parts.back().length;
        } else {
            p.width = s.W * (0.05 + 0.55 * unit());
            p.length = s.L * (0.05 + 0.55 * unit());
        }
        s.parts.push_back(p);
    }
    return kinds;
}

void registerRandomSuite() {
    for (const Mode& mode : MODES) {
        for (const int parts : {10, 100, 1000, 5000}) {
            for (const int kinds : {1, 5, 20}) {
                if (kinds > parts || parts > mode.maxParts) {
                    continue;
                }
                const std::string name = std::string(mode.name) +
                                         "/parts:" + std::to_string(parts) +
                                         "/kinds:" + std::to_string(kinds);
                benchmark::RegisterBenchmark(name.c_str(), [&mode, all = randomKinds(parts, kinds,
                                                                                     mode.lengths)](
                                                               benchmark::State& state) {
                    runMode(state, mode, all);
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
}

// A number of millimetres at `key` of `object`, or an error naming the field.
double millimetres(const nlohmann::json& object, const std::string& key, bool zeroAllowed,
                   std::string& error) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        error = "\"" + key + "\" is missing or not a number";
        return 0;
    }
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < 0 || (!zeroAllowed && value == 0)) {
        error = "\"" + key + "\" must be " + (zeroAllowed ? "0 or more" : "greater than 0");
        return 0;
    }
    return value;
}

// The instance as one stock kind in metres, or an error naming what is wrong.
bool readInstance(const std::string& path, StockKind& kind, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    kind.W = millimetres(doc, "W", false, error) / 1000;
    if (error.empty()) {
        kind.L = millimetres(doc, "L", false, error) / 1000;
    }
    if (error.empty()) {
        kind.k = millimetres(doc, "k", true, error) / 1000;
    }
    const auto parts = doc.find("parts");
    if (error.empty() && (parts == doc.end() || !parts->is_array())) {
        error = "\"parts\" is missing or not a list";
    }
    if (!error.empty()) {
        return false;
    }
    constexpr std::int64_t MAX_PARTS = 1'000'000;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const nlohmann::json& p = (*parts)[i];
        const std::string where = "part " + std::to_string(i + 1) + ": ";
        if (!p.is_object()) {
            error = where + "not an object";
            return false;
        }
        const double width = millimetres(p, "width", false, error) / 1000;
        const double length = error.empty() ? millimetres(p, "length", false, error) / 1000 : 0;
        const auto count = p.find("count");
        if (error.empty() &&
            (count == p.end() || !count->is_number_integer() || count->get<std::int64_t>() < 1)) {
            error = "\"count\" is missing or not a whole number of at least 1";
        }
        if (!error.empty()) {
            error = where + error;
            return false;
        }
        total += count->get<std::int64_t>();
        if (total > MAX_PARTS) {
            error = "more than " + std::to_string(MAX_PARTS) + " parts";
            return false;
        }
        for (std::int64_t n = 0; n < count->get<std::int64_t>(); ++n) {
            kind.parts.push_back(
                {std::to_string(i + 1) + "." + std::to_string(n + 1), width, length, {}});
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A first argument that is not an option is an instance file.
    std::vector<char*> args(argv, argv + argc);
    std::string instancePath;
    if (argc > 1 && argv[1][0] != '-') {
        instancePath = argv[1];
        args.erase(args.begin() + 1);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (instancePath.empty()) {
        registerRandomSuite();
    } else {
        static std::vector<StockKind> instance(1);
        std::string error;
        if (!readInstance(instancePath, instance[0], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        for (const Mode& mode : MODES) {
            benchmark::RegisterBenchmark(mode.name, [&mode](benchmark::State& state) {
                runMode(state, mode, instance);
            })->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
