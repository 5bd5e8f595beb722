// How long building the finished meshes of a design's parts takes: 2,000 mixed
// lumber, boards, dowels, discs and tubes with their cuts, the time per part;
// and the same with a wood texture set on every part, and with a paint on
// every part (each target: within 10 % of the unpainted, untextured time).
#include "core/geometry/TextureCache.h"
#include "core/geometry/beamGeometry.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/tubeGeometry.h"
#include "core/paint/shelfPartPaints.h"
#include "core/records/recordFactories.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace tevro;

// Builds one fixed list of parts over and over in three variants: plain, textured and painted. All
// three share the same list and the same dispatch to the mesh builders, so the difference between
// their times is the cost of the texture or the paint. Texture cache and paint lookup are set
// globally rather than passed to the builders, so each variant installs its own before the loop
// and takes it away afterwards; otherwise it would leak into the next benchmark.
constexpr int PART_COUNT = 2000;

std::vector<ObjectRecord> mixedParts() {
    std::vector<ObjectRecord> parts;
    for (int i = 0; i < PART_COUNT; ++i) {
        // Seven sizes against eight kinds: as 7 and 8 share no factor, a pairing of size and kind
        // returns only after 56 parts.
        const double grow = 1 + (i % 7) * 0.1;
        ObjectRecord r;
        switch (i % 8) {
            case 0:
            case 1:
                r = newObjectRecord(ObjectType::Lumber);
                r.size = {0.089 * grow, 0.038, 1.82 * grow};
                // Of these two cases only i % 8 == 1 is odd, so half of this lumber is chamfered
                // and half is left uncut.
                if (i % 2) {
                    r.as<LumberRecord>().edgeCuts = {{8, "chamfer45", 0.005, 0.005},
                                                     {10, "chamfer45", 0.005, 0.005}};
                }
                break;
            case 2:
                r = newObjectRecord(ObjectType::Lumber);
                r.size = {0.045, 0.045 * grow, 0.9};
                r.as<LumberRecord>().edgeCuts = {{8, "round", 0.01, 0.01},
                                                 {9, "round", 0.01, 0.01},
                                                 {10, "round", 0.01, 0.01},
                                                 {11, "round", 0.01, 0.01}};
                break;
            case 3:
                r = newObjectRecord(ObjectType::Board);
                r.size = {0.6 * grow, 0.018, 0.3};
                r.as<BoardRecord>().cutAngles = {0, 0, 0, 0, 0, 0, 0, 15};
                break;
            case 4:
                r = newObjectRecord(ObjectType::Cylinder);
                r.size = {0.03 * grow, 0.03 * grow, 0.9};
                r.as<CylinderRecord>().roundEdgeCuts = {{0, "round", 0.003, 0.003}};
                break;
            case 5:
                r = newObjectRecord(ObjectType::RoundBoard);
                r.size = {0.3 * grow, 0.3 * grow, 0.018};
                r.as<RoundBoardRecord>().roundEdgeCuts = {{0, "chamfer45", 0.005, 0.005},
                                                          {1, "round", 0.005, 0.005}};
                break;
            // Takes remainders 5, 6 and 7, so three parts in eight are tubes. The odd ones, 5 and
            // 7, have a wall thickness of 0.0016, while 6 passes 0. All of them are cut at a slant
            // at both listed ends.
            default:
                r = newObjectRecord(ObjectType::Tube);
                r.size = {0.0254, 0.0254, 1.2 * grow};
                r.as<TubeRecord>().thickness = i % 2 ? 0.0016 : 0;
                r.as<TubeRecord>().slantCuts = {{0, "y", 45}, {1, "xz", -30}};
        }
        parts.push_back(std::move(r));
    }
    return parts;
}

// Lumber and boards both go through the default branch, so a new object type added to the list
// would be built as a beam unless it gets its own case.
SceneObject build(const ObjectRecord& r) {
    switch (r.type()) {
        case ObjectType::Cylinder:
            return createCylinderMesh(r);
        case ObjectType::RoundBoard:
            return createRoundBoardMesh(r);
        case ObjectType::Tube:
            return createTubeMesh(r);
        default:
            return createBeamMesh(r);
    }
}

void BM_buildMixedParts(benchmark::State& state) {
    const std::vector<ObjectRecord> parts = mixedParts();
    for (auto _ : state) {
        for (const ObjectRecord& r : parts) {
            // The mesh is a temporary, so freeing it is part of the measured time too.
            benchmark::DoNotOptimize(build(r));
        }
    }
    state.SetItemsProcessed(state.iterations() * PART_COUNT);
    // The rate counts 2,000 parts for each iteration and is then inverted, which gives seconds per
    // part: a pass of 100 ms shows as 50 microseconds.
    state.counters["perPart"] = benchmark::Counter(
        PART_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_buildMixedParts)->Unit(benchmark::kMillisecond);

// Every file present (its bytes are its path): the cost is the materials, not decoding.
class EveryFile : public AssetSource {
  public:
    // Never reports a missing file, and different paths give different bytes, so two textures
    // cannot be mistaken for one by their content.
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        return std::vector<std::uint8_t>(path.begin(), path.end());
    }
};

void BM_buildMixedPartsTextured(benchmark::State& state) {
    std::vector<ObjectRecord> parts = mixedParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Ids run from 1 to 7 and then start again: part 6 gets 7 and part 7 gets 1.
        parts[i].textureId = int(i % 7) + 1;
    }
    EveryFile files;
    // Made once outside the loop, so all iterations share one cache.
    TextureCache cache(files);
    setPartTextureCache(&cache);
    for (auto _ : state) {
        for (const ObjectRecord& r : parts) {
            benchmark::DoNotOptimize(build(r));
        }
    }
    // The cache is a local, so the global pointer must be cleared before it goes out of scope.
    setPartTextureCache(nullptr);
    state.SetItemsProcessed(state.iterations() * PART_COUNT);
    state.counters["perPart"] = benchmark::Counter(
        PART_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_buildMixedPartsTextured)->Unit(benchmark::kMillisecond);

// Every part painted through the shelf lookup: a default paint on all, and two
// face overrides on lumber and boards, from a shelf of twenty paints.
void BM_buildMixedPartsPainted(benchmark::State& state) {
    PaintShelfStore store([] {});
    for (int i = 0; i < 20; ++i) {
        Paint paint;
        paint.id = "paint-" + std::to_string(i);
        paint.name = paint.id;
        // Red rises from 0 to 0.95 while blue falls from 1 to 0.05, so all twenty colours differ.
        paint.color = {0.05 * i, 0.5, 1 - 0.05 * i};
        paint.finish = i % 2 ? "flat" : "smooth";
        store.addPaintToShelf(paint);
    }
    std::vector<ObjectRecord> parts = mixedParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Each paint is the default of 100 parts.
        parts[i].defaultPaintId = "paint-" + std::to_string(i % 20);
        // Lumber and boards are remainders 0 to 3 of the eight kinds, so 1,000 of the 2,000 parts
        // carry overrides.
        if (parts[i].type() == ObjectType::Lumber || parts[i].type() == ObjectType::Board) {
            parts[i].faceOverrides = FaceOverrides{{"+Y", "paint-3"}, {"-Z", "paint-7"}};
        }
    }
    const PartPaintLookup previous = setPartPaintLookup(shelfPartPaints(store));
    for (auto _ : state) {
        for (const ObjectRecord& r : parts) {
            benchmark::DoNotOptimize(build(r));
        }
    }
    // The lookup was made from the local store, so the earlier one goes back before that store is
    // destroyed.
    setPartPaintLookup(previous);
    state.SetItemsProcessed(state.iterations() * PART_COUNT);
    state.counters["perPart"] = benchmark::Counter(
        PART_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_buildMixedPartsPainted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
