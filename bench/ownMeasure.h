// Benchmarks that measure by themselves (frames of a live view, events sent to
// it) still answer Google Benchmark's flags: --help, --benchmark_list_tests,
// --benchmark_filter and the output flags. The measure runs once, as one
// benchmark of that name, and prints its own figures.
#pragma once

#include <benchmark/benchmark.h>

namespace tevro::bench {

using Measure = int (*)(int argc, char* argv[]);

inline int runOwnMeasure(int argc, char* argv[], const char* name, Measure measure) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    int result = 0;
    benchmark::RegisterBenchmark(name, [&](benchmark::State& state) {
        for (auto _ : state) {
            result = measure(argc, argv);
        }
        if (result != 0) {
            state.SkipWithError("the measure failed");
        }
    })->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return result;
}

}  // namespace tevro::bench
