// Readers fed the inputs that once made them grow with the square of their
// size, each timed at N and 2N: about twice the time at 2N is linear.
//   tangled SVG path: N random straight segments, imported (and refused);
//   stored path: the same as a freeform part's stored path text;
//   legacy pictures: N pictures sharing one table image that inflates past the cap;
//   crease normals: a 1 cm sphere of 32 rings and N segments (N * 64 triangles).
#include "core/base/base64.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/svgOutlineImport.h"
#include "core/project/importLegacyProjectXml.h"
#include "core/project/legacyPictureData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace {

using namespace tevro;

std::string randomSegments(int count) {
    std::mt19937 random(29);
    std::string d = "M0 0";
    for (int i = 0; i < count; ++i) {
        d += " L" + std::to_string(random() % 1000) + " " + std::to_string(random() % 1000);
    }
    return d;
}

void BM_tangledSvgPath(benchmark::State& state) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">"
        "<path d=\"" +
        randomSegments(static_cast<int>(state.range(0))) + "\"/></svg>";
    for (auto _ : state) {
        benchmark::DoNotOptimize(importSvgPattern(svg));
    }
}
BENCHMARK(BM_tangledSvgPath)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_tangledStoredPath(benchmark::State& state) {
    const std::string path = randomSegments(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseSvgPathOutlines(path));
    }
}
BENCHMARK(BM_tangledStoredPath)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_sharedOversizedPicture(benchmark::State& state) {
    static const std::string bomb = [] {
        const auto zlib = legacy::deflateZlib(
            std::vector<std::uint8_t>(legacy::MAX_INFLATED_PICTURE_BYTES + 1, 0));
        return encodeBase64(std::vector<std::uint8_t>(zlib.begin() + 2, zlib.end() - 4));
    }();
    std::string text =
        "<_2xModel><_2xPictureImageInfos><_2xPictureImageInfo><ImageBase64ID>3</ImageBase64ID>"
        "<ImageBase64>" +
        bomb + "</ImageBase64></_2xPictureImageInfo></_2xPictureImageInfos><_2xObject>";
    for (int i = 0; i < state.range(0); ++i) {
        text +=
            "<_2xPicture><Location>0,1,0</Location><Size>0.2,0,0.3</Size>"
            "<ImageMode>true</ImageMode><ImageBase64ID>3</ImageBase64ID></_2xPicture>";
    }
    text += "</_2xObject></_2xModel>";
    for (auto _ : state) {
        benchmark::DoNotOptimize(importLegacyProjectXml(text));
    }
}
BENCHMARK(BM_sharedOversizedPicture)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_smallSphereCreaseNormals(benchmark::State& state) {
    constexpr int RINGS = 32;
    constexpr double RADIUS = 0.005;
    std::vector<RoundProfilePoint> profile;
    for (int k = 0; k <= RINGS; ++k) {
        const double phi = std::numbers::pi * k / RINGS;
        const double r = k == 0 || k == RINGS ? 0 : RADIUS * std::sin(phi);
        profile.push_back({r, RADIUS * std::cos(phi), RoundFace::side});
    }
    const MeshData sphere = buildLatheGeometry(profile, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(creaseNormals(sphere));
    }
}
BENCHMARK(BM_smallSphereCreaseNormals)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
