// What merging and dropping cost: union, difference and the drop test on box
// parts and on two 10k-triangle meshes (round solids of 100 x 50 quads).
#include "core/geometry/boxGeometry.h"
#include "core/geometry/dropTest.h"
#include "core/geometry/solidBooleans.h"
#include "core/geometry/transformGeometry.h"
#include "sphereMesh.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tevro;
using bench::sphere;

MeshData placed(MeshData mesh, const Vec3& offset) {
    translateGeometry(mesh, offset);
    return mesh;
}

MeshData boardAt(double x) {
    return placed(boxGeometry({0.4, 0.018, 0.3}), {x, 0.009, 0});
}

constexpr int SEGMENTS = 100;
constexpr int RINGS = 51;  // 2 x 100 x 50 = 10,000 triangles

void runBoolean(benchmark::State& state, const MeshData& a, const MeshData& b,
                BooleanOperation op) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        const Solid result =
            applyBooleanOp(threeGeometryToManifold(a), threeGeometryToManifold(b), op);
        const MeshData back = manifoldToThreeGeometry(result);
        triangles = back.triangleCount();
        benchmark::DoNotOptimize(back.positions.data());
    }
    state.counters["inTriangles"] = static_cast<double>(a.triangleCount() + b.triangleCount());
    state.counters["outTriangles"] = static_cast<double>(triangles);
}

void BM_unionBoxParts(benchmark::State& state) {
    // Butted boards, nudged into each other as the merge does.
    MeshData left = boardAt(-0.2);
    MeshData right = boardAt(0.2);
    nudgeBoxFace(left, 0, 1, BOOLEAN_INFLATE_DISTANCE);
    nudgeBoxFace(right, 0, -1, BOOLEAN_INFLATE_DISTANCE);
    runBoolean(state, left, right, BooleanOperation::Union);
}

void BM_differenceBoxParts(benchmark::State& state) {
    const MeshData cutter = inflateGeometry(
        placed(boxGeometry({0.1, 0.009, 0.3}), {0.15, 0.0135, 0}), BOOLEAN_INFLATE_DISTANCE);
    runBoolean(state, boardAt(0), cutter, BooleanOperation::Difference);
}

void BM_union10kMeshes(benchmark::State& state) {
    runBoolean(state, sphere(0.1, SEGMENTS, RINGS),
               placed(sphere(0.1, SEGMENTS, RINGS), {0.07, 0.03, 0}), BooleanOperation::Union);
}

void BM_difference10kMeshes(benchmark::State& state) {
    runBoolean(state, sphere(0.1, SEGMENTS, RINGS),
               placed(sphere(0.1, SEGMENTS, RINGS), {0.07, 0.03, 0}), BooleanOperation::Difference);
}

SceneObject sceneMesh(MeshData geometry, const Vec3& size, const Vec3& position) {
    SceneObject mesh;
    mesh.geometry = std::move(geometry);
    mesh.position = position;
    mesh.tags.objectSize = size;
    return mesh;
}

void runDrop(benchmark::State& state, const SceneObject& source, const SceneObject& obstacle) {
    double distance = 0;
    for (auto _ : state) {
        distance = dropDistance({&source}, {&obstacle});
        benchmark::DoNotOptimize(distance);
    }
    state.counters["distance"] = distance;
}

void BM_dropBoxOntoBoard(benchmark::State& state) {
    runDrop(state, sceneMesh(boxGeometry({0.1, 0.1, 0.1}), {0.1, 0.1, 0.1}, {0, 0.35, 0}),
            sceneMesh(boxGeometry({0.6, 0.018, 0.4}), {0.6, 0.018, 0.4}, {0, 0.1, 0}));
}

void BM_drop10kMeshOnto10kMesh(benchmark::State& state) {
    runDrop(state, sceneMesh(sphere(0.1, SEGMENTS, RINGS), {0.2, 0.2, 0.2}, {0.05, 0.5, 0}),
            sceneMesh(sphere(0.1, SEGMENTS, RINGS), {0.2, 0.2, 0.2}, {0, 0.1, 0}));
}

}  // namespace

BENCHMARK(BM_unionBoxParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_differenceBoxParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_union10kMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_difference10kMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dropBoxOntoBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drop10kMeshOnto10kMesh)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
