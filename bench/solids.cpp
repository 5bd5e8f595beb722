// What merging and dropping cost: union, difference and the drop test on box
// parts and on two 10k-triangle meshes (round solids of 100 x 50 quads).
//   bench_solids [benchmark flags]           the fixed cases
//   bench_solids [--reps N] CASE.json...     peer-meshes files, with the figures
//                                            the peer's harness prints for them
#include "core/geometry/boxGeometry.h"
#include "core/geometry/dropTest.h"
#include "core/geometry/solidBooleans.h"
#include "core/geometry/transformGeometry.h"
#include "peerMeshes.h"
#include "sphereMesh.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tevro;
using bench::sphere;

// Takes the mesh by value and moves that copy, so a caller's own mesh keeps its place.
MeshData placed(MeshData mesh, const Vec3& offset) {
    translateGeometry(mesh, offset);
    return mesh;
}

// A board 0.4 long and 0.018 thick, raised by half its thickness so that it spans y 0 to 0.018.
// Boards at x -0.2 and 0.2 meet at x 0.
MeshData boardAt(double x) {
    return placed(boxGeometry({0.4, 0.018, 0.3}), {x, 0.009, 0});
}

constexpr int SEGMENTS = 100;
constexpr int RINGS = 51;  // 2 x 100 x 50 = 10,000 triangles

// Times the whole round trip: both meshes to solids, the operation, and the result back to arrays.
// The conversions are inside the loop on purpose of the figure, which therefore isn't the bare
// boolean. The output count comes from the last iteration.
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
    // The facing ends both move, the left board's towards +x and the right one's towards -x. They
    // then overlap around x 0 instead of only touching in a plane.
    nudgeBoxFace(left, 0, 1, BOOLEAN_INFLATE_DISTANCE);
    nudgeBoxFace(right, 0, -1, BOOLEAN_INFLATE_DISTANCE);
    runBoolean(state, left, right, BooleanOperation::Union);
}

void BM_differenceBoxParts(benchmark::State& state) {
    // The cutter spans x 0.1 to 0.2 and y 0.009 to 0.018: the upper half of the board's thickness
    // at its right end, over the full depth. Its outer faces would lie exactly in the board's
    // faces, so it is inflated after placing to reach past them.
    const MeshData cutter = inflateGeometry(
        placed(boxGeometry({0.1, 0.009, 0.3}), {0.15, 0.0135, 0}), BOOLEAN_INFLATE_DISTANCE);
    runBoolean(state, boardAt(0), cutter, BooleanOperation::Difference);
}

void BM_union10kMeshes(benchmark::State& state) {
    // The centres are about 0.076 apart, the root of 0.07² + 0.03², against a radius of 0.1, so
    // the two balls overlap deeply and the surfaces really cut each other.
    runBoolean(state, sphere(0.1, SEGMENTS, RINGS),
               placed(sphere(0.1, SEGMENTS, RINGS), {0.07, 0.03, 0}), BooleanOperation::Union);
}

void BM_difference10kMeshes(benchmark::State& state) {
    runBoolean(state, sphere(0.1, SEGMENTS, RINGS),
               placed(sphere(0.1, SEGMENTS, RINGS), {0.07, 0.03, 0}), BooleanOperation::Difference);
}

// The size tag isn't worked out from the geometry: the caller must pass the extents that match the
// mesh, such as 0.2 on each axis for a ball of radius 0.1.
SceneObject sceneMesh(MeshData geometry, const Vec3& size, const Vec3& position) {
    SceneObject mesh;
    mesh.geometry = std::move(geometry);
    mesh.position = position;
    mesh.tags.objectSize = size;
    return mesh;
}

// The source is const and stays where it is, so each iteration measures the same fall. The
// distance is reported as a counter, which lets a reader check the result beside its time.
void runDrop(benchmark::State& state, const SceneObject& source, const SceneObject& obstacle) {
    double distance = 0;
    for (auto _ : state) {
        distance = dropDistance({&source}, {&obstacle});
        benchmark::DoNotOptimize(distance);
    }
    state.counters["distance"] = distance;
}

void BM_dropBoxOntoBoard(benchmark::State& state) {
    // The box's underside is at 0.35 - 0.05 = 0.30 and the board's top at 0.1 + 0.009 = 0.109,
    // which leaves a gap of 0.191.
    runDrop(state, sceneMesh(boxGeometry({0.1, 0.1, 0.1}), {0.1, 0.1, 0.1}, {0, 0.35, 0}),
            sceneMesh(boxGeometry({0.6, 0.018, 0.4}), {0.6, 0.018, 0.4}, {0, 0.1, 0}));
}

void BM_drop10kMeshOnto10kMesh(benchmark::State& state) {
    // The balls are 0.05 apart in x, so they don't meet at their poles. Their boxes would touch
    // after a fall of 0.2, while ideal spheres touch after about 0.206, when the centres are 0.2
    // apart.
    runDrop(state, sceneMesh(sphere(0.1, SEGMENTS, RINGS), {0.2, 0.2, 0.2}, {0.05, 0.5, 0}),
            sceneMesh(sphere(0.1, SEGMENTS, RINGS), {0.2, 0.2, 0.2}, {0, 0.1, 0}));
}

// The solids decide here: the ball's box meets the board where the ball does.
void BM_drop10kMeshOntoBoard(benchmark::State& state) {
    // The ball's lowest point is at 0.4 and the board's top at 0.109, so the gap is 0.291.
    runDrop(state, sceneMesh(sphere(0.1, SEGMENTS, RINGS), {0.2, 0.2, 0.2}, {0.05, 0.5, 0}),
            sceneMesh(boxGeometry({0.6, 0.018, 0.4}), {0.6, 0.018, 0.4}, {0, 0.1, 0}));
}

}  // namespace

// Registration happens before main runs, but these cases are only executed when no case file is
// named on the command line.
BENCHMARK(BM_unionBoxParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_differenceBoxParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_union10kMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_difference10kMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dropBoxOntoBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drop10kMeshOnto10kMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drop10kMeshOntoBoard)->Unit(benchmark::kMillisecond);

namespace {

// Peer-meshes cases, timed as the peer's harness times them: every figure the
// median of `reps` runs after one warm-up run; import = arrays to solids for
// every mesh; an operation = the boolean on the imported solids read back as
// arrays; volume = the volume of the union. More than two meshes: the union of
// all only.
struct PeerTimer {
    // Counts the measured runs, without the warm-up. It must be at least 1, or the median would
    // index an empty list; main checks this.
    int reps = 20;

    // `run` returns the milliseconds it took.
    double medianOf(const std::function<double()>& run) const {
        std::vector<double> ms;
        // Goes round reps + 1 times, and the first result is thrown away as the warm-up.
        for (int i = 0; i <= reps; ++i) {
            const double took = run();
            if (i > 0) {
                ms.push_back(took);
            }
        }
        std::sort(ms.begin(), ms.end());
        const std::size_t m = ms.size() / 2;
        // With 20 runs this averages the sorted entries 9 and 10; with 5 runs it takes entry 2.
        return ms.size() % 2 ? ms[m] : (ms[m - 1] + ms[m]) / 2;
    }

    // For work that is timed as a whole. A run with untimed preparation measures itself and goes
    // straight to medianOf.
    double medianMs(const std::function<void()>& run) const {
        return medianOf([&] {
            const auto t0 = std::chrono::steady_clock::now();
            run();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        });
    }
};

// Every directed edge once and its twin once.
bool isClosed(const SolidMesh& mesh) {
    // Counts directed edges by vertex index, so triangle 0, 1, 2 adds 0-1, 1-2 and 2-0. Two
    // vertices at the same point with different indices count as different.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t + 2 < mesh.triVerts.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            ++edges[{mesh.triVerts[t + e], mesh.triVerts[t + (e + 1) % 3]}];
        }
    }
    // A neighbour with the same winding runs along the shared edge the other way. A hole leaves an
    // edge without its twin, and a flipped triangle makes a neighbour's edge count two. A mesh
    // without triangles passes.
    return std::all_of(edges.begin(), edges.end(), [&](const auto& edge) {
        const auto twin = edges.find({edge.first.second, edge.first.first});
        return edge.second == 1 && twin != edges.end() && twin->second == 1;
    });
}

// Gives a dash for an operation that wasn't run. Very short times switch to exponent form, so
// 0.0042 prints as 4.2e-03 and not as 0.004, while 1.5 prints as 1.500.
std::string figure(std::optional<double> ms) {
    if (!ms) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, *ms < 0.01 ? "%.1e" : "%.3f", *ms);
    return text;
}

// Imports the meshes, runs the operations on them, and checks volumes and closedness along the
// way. A failed check is collected in `problems` and doesn't stop the case, so the row still
// carries its figures.
nlohmann::ordered_json runPeerCase(const bench::PeerMeshCase& c, const PeerTimer& timer) {
    std::vector<std::string> problems;
    std::vector<Solid> inputs;
    const double importMs = timer.medianMs([&] {
        // Each run starts from an empty list. The solids of the last run stay in `inputs` and
        // serve all the operations below.
        inputs.clear();
        for (const bench::PeerMesh& m : c.meshes) {
            inputs.push_back(Solid::fromMesh(m.mesh));
        }
    });
    nlohmann::ordered_json row;
    row["case"] = c.name;
    row["inputTriangles"] = nlohmann::json::array();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        row["inputTriangles"].push_back(inputs[i].triangleCount());
        const double want = c.meshes[i].volume;
        // The tolerance is relative: an expected volume of 0.002 allows a difference of 2e-9.
        if (std::fabs(inputs[i].volume() - want) > 1e-6 * std::fabs(want)) {
            problems.push_back("input " + c.meshes[i].name + " volume differs");
        }
    }
    std::map<std::string, double> ms{{"import", importMs}};
    // Each operation returns its result and the milliseconds of its timed part:
    // the union of many takes copies of the parts first, which are not timed.
    Solid result;
    // Like `result`, this is overwritten by each timed run, so after a median both hold the output
    // of that operation's last run.
    SolidMesh arrays;
    // The returned closure copies `op`, because the argument is a temporary that is gone by the
    // time the closure is called. `result` and `arrays` are held by reference and must outlive it.
    const auto timedRun = [&](const std::function<Solid()>& op) {
        return [&, op] {
            const auto t0 = std::chrono::steady_clock::now();
            result = op();
            arrays = result.getMesh();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        };
    };
    std::vector<std::pair<std::string, std::function<double()>>> ops;
    if (inputs.size() == 2) {
        ops = {{"union", timedRun([&] { return inputs[0].add(inputs[1]); })},
               {"difference", timedRun([&] { return inputs[0].subtract(inputs[1]); })},
               {"intersection", timedRun([&] { return inputs[0].intersect(inputs[1]); })}};
    } else {
        // The merge consumes its list of parts, so each run needs fresh copies, made by a
        // translation of zero. The inner timedRun starts its clock only when called, after the
        // copies exist, and its milliseconds are returned as the run's.
        ops = {{"union", [&] {
                    std::vector<Solid> copies;
                    for (const Solid& s : inputs) {
                        copies.push_back(s.translate({0, 0, 0}));
                    }
                    return timedRun([&] {
                        return applyBooleanOpToAll(std::move(copies), BooleanOperation::Union);
                    })();
                }}};
    }
    for (const auto& [name, run] : ops) {
        ms[name] = timer.medianOf(run);
        row["volume"][name] = result.volume();
        row["outputTriangles"][name] = arrays.triVerts.size() / 3;
        row["closed"][name] = isClosed(arrays);
        if (!isClosed(arrays)) {
            problems.push_back(name + " result not closed");
        }
        const auto want = c.expectedVolumes.find(name);
        // An operation without an expected volume isn't checked. Below a volume of 1 the tolerance
        // stays at 1e-6 absolute; above it, it grows with the volume, to 4e-6 for a volume of 4.
        if (want != c.expectedVolumes.end() &&
            std::fabs(result.volume() - want->second) > 1e-6 * std::max(1.0, std::fabs(want->second))) {
            problems.push_back(name + " volume differs");
        }
        // Has to be timed here, while `result` still holds the union: the next operation
        // overwrites it.
        if (name == "union") {
            ms["volume"] = timer.medianMs([&] { benchmark::DoNotOptimize(result.volume()); });
        }
    }
    // The map sorts its keys by name, so this list sets the order in which the times appear in the
    // row. Operations that weren't run are left out.
    for (const char* key : {"import", "union", "volume", "difference", "intersection"}) {
        if (ms.count(key)) {
            row["ms"][key] = ms[key];
        }
    }
    row["ok"] = problems.empty();
    // Asks before reading, since operator[] on the map would insert a zero for a missing key, and
    // the line would show a time instead of a dash.
    const auto at = [&](const char* key) {
        return ms.count(key) ? std::optional<double>(ms[key]) : std::nullopt;
    };
    // Two meshes of 12 and 20 triangles read "12+20". Five meshes read "5 x 12", where 12 is the
    // count of the first one.
    std::string tri;
    if (inputs.size() > 2) {
        tri = std::to_string(inputs.size()) + " x " + std::to_string(inputs[0].triangleCount());
    } else {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            tri += (i ? "+" : "") + std::to_string(inputs[i].triangleCount());
        }
    }
    std::string verdict = "volumes ok";
    if (!problems.empty()) {
        verdict = "PROBLEM:";
        for (const std::string& p : problems) {
            verdict += " " + p + ";";
        }
    }
    std::printf("%-14s tri %-11s ms: import %s  union %s  difference %s  intersection %s  "
                "volume %s  %s\n",
                c.name.c_str(), tri.c_str(), figure(at("import")).c_str(),
                figure(at("union")).c_str(), figure(at("difference")).c_str(),
                figure(at("intersection")).c_str(), figure(at("volume")).c_str(), verdict.c_str());
    return row;
}

// A case with problems doesn't stop the ones after it; it only turns the exit code to 1. The
// readable lines come out case by case, and the JSON with all the rows follows as the last line of
// standard output.
int runPeerCases(const std::vector<std::string>& files, int reps) {
    const PeerTimer timer{reps};
    nlohmann::ordered_json cases = nlohmann::json::array();
    bool ok = true;
    for (const std::string& file : files) {
        cases.push_back(runPeerCase(bench::readPeerMeshes(file), timer));
        ok = ok && cases.back()["ok"].get<bool>();
    }
    nlohmann::ordered_json out{{"harness", "booleans"}, {"peer", "tevrona solids"},
                               {"threads", 1},          {"reps", reps},
                               {"unit", "ms (median)"}, {"cases", cases}};
    std::cout << out.dump() << std::endl;
    return ok ? 0 : 1;
}

}  // namespace

// Sorts the arguments into case files, the repeat count and the rest. With at least one case file
// the peer cases run and the rest is ignored; otherwise the rest goes to the benchmark library.
int main(int argc, char** argv) {
    std::vector<std::string> files;
    int reps = 20;
    // The library expects the program name in the first place, as in argv.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reps" && i + 1 < argc) {
            // Text that isn't a number becomes 0 here and ends at the usage message below, if case
            // files were given.
            reps = std::atoi(argv[++i]);
        } else if (arg[0] != '-' && arg.size() > 5 && arg.substr(arg.size() - 5) == ".json") {
            // A flag's value may end in .json too (--benchmark_out=FILE.json).
            files.push_back(arg);
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!files.empty()) {
        if (reps < 1) {
            std::cerr << "usage: bench_solids [--reps N] CASE.json...\n";
            return 2;
        }
        return runPeerCases(files, reps);
    }
    int restCount = static_cast<int>(rest.size());
    // Removes the flags it knows and lowers the count to match, so whatever is left afterwards is
    // unknown and ends the program with 1.
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
