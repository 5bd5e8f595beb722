// Part models and user parts, with their targets: reading the embedded models
// the first time (under 100 ms), importing a 200,000-triangle binary STL
// (under 1 s) and a textured GLB, the catalogue with 300 user parts (under
// 5 ms) and loading 300 user-part files with thumbnails (under 1 s).
#include "../tests/core/catalog/meshFixtures.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/dmeshResolver.h"
#include "core/catalog/userPartFiles.h"
#include "core/project/FileSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

using namespace tevro;

// Prepares each input before its loop, so that the loops time reading, importing or cataloguing
// and not the making of test data. Inputs are generated in memory from fixed rules, except for the
// embedded models, which come from the program, and the user parts, which are first saved to a
// temporary folder and then read back. The target is only a label beside the result: a run that
// misses it does not fail.
void targetLabel(benchmark::State& state, const char* target) {
    state.SetLabel(std::string("target ") + target);
}

void BM_FirstLoadOfTheEmbeddedModels(benchmark::State& state) {
    for (auto _ : state) {
        DmeshTable table = readDmeshAssets(scene::programAssets());
        benchmark::DoNotOptimize(table);
    }
    targetLabel(state, "< 100 ms");
}
BENCHMARK(BM_FirstLoadOfTheEmbeddedModels)->Unit(benchmark::kMillisecond);

void BM_ImportBinaryStl200k(benchmark::State& state) {
    std::vector<std::array<Vec3, 3>> facets;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-100, 100);
    for (int i = 0; i < 200000; ++i) {
        // Braces evaluate their elements from left to right, so the seeded generator fills the
        // corners in a fixed order. Corners are drawn independently, so neighbouring facets
        // practically never share one and the importer meets about 600,000 distinct points.
        facets.push_back({Vec3{at(random), at(random), at(random)}, Vec3{at(random), at(random), at(random)},
                          Vec3{at(random), at(random), at(random)}});
    }
    const MeshBytes file = test::binaryStl(facets);
    for (auto _ : state) {
        MeshImport read = extractMeshData(file, MeshFormat::Stl);
        // The unit conversion is timed together with the reading.
        DmeshData scaled = applyMeshUnits(*read.data, {});
        benchmark::DoNotOptimize(scaled);
    }
    targetLabel(state, "< 1 s");
}
BENCHMARK(BM_ImportBinaryStl200k)->Unit(benchmark::kMillisecond);

void BM_ImportTexturedGlb(benchmark::State& state) {
    test::GltfScene scene;
    const int texture = scene.addTexture(test::pngBytes(1024, 1024));
    // The 60,000 floats are the texture coordinates: 10,000 triangles with 3 corners of 2 values
    // each.
    scene.addMesh(test::triangles(10000), {},
                  scene.addMaterial({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}}}),
                  std::vector<float>(60000, 0.5f));
    const MeshBytes file = scene.glb();
    for (auto _ : state) {
        MeshImport read = extractMeshData(file, MeshFormat::Gltf);
        benchmark::DoNotOptimize(read);
    }
    targetLabel(state, "1024 x 1024 texture, 10,000 triangles");
}
BENCHMARK(BM_ImportTexturedGlb)->Unit(benchmark::kMillisecond);

UserPart benchPart(int i) {
    UserPart p;
    p.id = "up_bench_" + std::to_string(i);
    p.label = "Part " + std::to_string(i);
    p.category = "Folder " + std::to_string(i % 10);
    p.sourceFormat = "stl";
    p.sourceFileName = "part.stl";
    // Adding 10 keeps the seconds at two digits, from 10 to 59; the times repeat every 50 parts.
    p.createdAt = "2026-01-01T00:00:" + std::to_string(10 + i % 50) + ".000Z";
    for (int k = 0; k < 300; ++k) {
        p.mesh.vertices.push_back({double(k), double(k % 7), double(k % 13)});
    }
    // Uses each vertex once: the last face starts at 297 and takes 297, 298 and 299, which makes
    // 100 triangles.
    for (int k = 0; k + 2 < 300; k += 3) {
        p.mesh.faces.push_back(PolygonFace{{double(k), double(k + 1), double(k + 2)}, {}, {}});
    }
    // About the size of a 128 x 128 PNG picture.
    p.thumbnailDataUrl = "data:image/png;base64," + std::string(12000, 'A');
    return p;
}

void BM_CatalogueWith300UserParts(benchmark::State& state) {
    UserPartStore store;
    std::vector<UserPart> parts;
    for (int i = 0; i < 300; ++i) {
        parts.push_back(benchPart(i));
    }
    store.restoreParts(std::move(parts));
    for (auto _ : state) {
        DmeshCatalog catalog = dmeshCatalogWithUserParts(store);
        benchmark::DoNotOptimize(catalog);
    }
    targetLabel(state, "< 5 ms");
}
BENCHMARK(BM_CatalogueWith300UserParts)->Unit(benchmark::kMicrosecond);

void BM_LoadUserParts300(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path appData =
        std::filesystem::temp_directory_path() / ("tevro-bench-parts-" + std::to_string(::getpid()));
    DiskFileSystem disk;
    // Writes on the calling thread and reports the outcome before returning, so no worker thread
    // is involved.
    SaveQueue queue{[&disk](const std::string& path, const std::string& text, SaveQueue::Done done) {
        done(disk.writeText(path, text));
    }};
    const UserPartFolder folder(&disk, appData, queue);
    for (int i = 0; i < 300; ++i) {
        folder.saveUserPart(benchPart(i), [](std::optional<std::string>, const std::string&) {});
    }
    for (auto _ : state) {
        LoadedUserParts loaded = folder.loadUserParts();
        benchmark::DoNotOptimize(loaded);
    }
    // The library may call this function several times to settle the iteration count, so each call
    // fills the folder anew and removes it at the end.
    std::filesystem::remove_all(appData);
    targetLabel(state, "< 1 s");
}
BENCHMARK(BM_LoadUserParts300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
