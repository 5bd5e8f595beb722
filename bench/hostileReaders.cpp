// Readers fed the inputs that once made them grow with the square of their
// size, each timed at N and 2N: about twice the time at 2N is linear.
//   tangled SVG path: N random straight segments, imported (and refused);
//   stored path: the same as a freeform part's stored path text;
//   holes: a stored path of one round outer of N points around N small squares;
//   legacy pictures: N pictures sharing one table image that inflates past the cap;
//   crease normals: a 1 cm sphere of 32 rings and N segments (N * 64 triangles);
//   wide objects: one JSON object of N keys as the window-state file, the
//   download-count feed and a design's root hold it (1,000, 4,000 and 16,000:
//   linear is four times the time for four times the keys);
//   stored pictures: designs of N pictures whose 250 MB files deflate to a few
//   hundred KB, opened and their meshes built: the bytes the meshes hold and
//   the memory the opening adds at its peak.
//   one shared mesh: a design whose one mesh of F faces is named by P parts,
//   opened into the stores with every mesh built (time and peak memory): the
//   file of the bug report (2,000 faces, 160 parts), then 8,000 x 400 made alike.
#include "app/online/feedRecords.h"
#include "core/base/LocalStorage.h"
#include "core/base/base64.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/svgOutlineImport.h"
#include "core/model/DesignStores.h"
#include "core/project/importLegacyProjectXml.h"
#include "core/project/legacyPictureData.h"
#include "core/project/parseProjectFile.h"
#include "core/project/parseProjectJson.h"
#include "host/windowStateFile.h"
#include "oneMeshDesign.h"
#include "peakMemory.h"
#include "support/qt/PlaceholderSceneSink.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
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

// A circle of radius 100,000 in `points` straight steps, then `holes` squares
// of side 10 drawn the other way round, in rows inside it.
std::string outerWithHoles(int points, int holes) {
    std::string d;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        d += (i == 0 ? "M" : " L") + std::to_string(std::lround(100000 * std::cos(angle))) + " " +
             std::to_string(std::lround(100000 * std::sin(angle)));
    }
    d += " Z";
    const int perRow = static_cast<int>(std::ceil(std::sqrt(holes)));
    for (int i = 0; i < holes; ++i) {
        const int x = -50000 + (i % perRow) * 100000 / perRow;
        const int y = -50000 + (i / perRow) * 100000 / perRow;
        d += " M" + std::to_string(x) + " " + std::to_string(y) + "v10h10v-10z";
    }
    return d;
}

void BM_oneOuterManyHoles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = outerWithHoles(n, n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseSvgPathOutlines(path));
    }
}
BENCHMARK(BM_oneOuterManyHoles)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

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

// {"<prefix>0": <value>, "<prefix>1": <value>, ...}, after `lead` members.
std::string wideObject(int keys, const std::string& prefix, const std::string& value,
                       const std::string& lead = {}) {
    std::string text = "{" + lead;
    for (int i = 0; i < keys; ++i) {
        if (i > 0 || !lead.empty())
            text += ',';
        text += '"' + prefix + std::to_string(i) + "\":" + (value.empty() ? std::to_string(i) : value);
    }
    return text + "}";
}

void BM_wideWindowState(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string file =
        wideObject(keys, "w", R"({"width":10,"height":10,"x":1,"y":2})");
    const std::string last = "w" + std::to_string(keys - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWindowState(file, last));
    }
}
BENCHMARK(BM_wideWindowState)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_wideDownloadCounts(benchmark::State& state) {
    const std::string feed = wideObject(static_cast<int>(state.range(0)), "c", {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(readDownloadCounts(FeedValue::parse(feed)));
    }
}
BENCHMARK(BM_wideDownloadCounts)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_wideDesignRoot(benchmark::State& state) {
    const std::string design = wideObject(static_cast<int>(state.range(0)), "k", {},
                                          R"("version":1,"objects":[])");
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseProjectJson(design));
    }
}
BENCHMARK(BM_wideDesignRoot)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The zlib stream of a PNG header naming `side` x `side` pixels followed by
// 250 MB of `fill`, deflated a block at a time so that making it takes no memory
// of its own (the peak is the reader's).
std::vector<std::uint8_t> largePictureStream(std::uint32_t side, std::uint8_t fill) {
    std::vector<std::uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            head.push_back(std::uint8_t(side >> shift));
        }
    }
    const std::vector<std::uint8_t> body(1 << 20, fill);
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> chunk(1 << 16);
    const auto feed = [&](const std::vector<std::uint8_t>& bytes, int flush) {
        z.next_in = const_cast<Bytef*>(bytes.data());
        z.avail_in = uInt(bytes.size());
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const std::size_t blocks = (250'000'000 - head.size()) / body.size();
    for (std::size_t i = 0; i < blocks; ++i) {
        feed(body, Z_NO_FLUSH);
    }
    feed(std::vector<std::uint8_t>(250'000'000 - head.size() - blocks * body.size(), fill),
         Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A design of `count` such pictures, a different byte in each.
std::string designOfLargePictures(int count, std::uint32_t side) {
    std::string objects;
    std::string table;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(i + 1);
        objects += std::string(i ? "," : "") + R"({"id":"p)" + id +
                   R"(","type":"picture","size":{"x":0.3,"y":0.3,"z":0.001},"imageBase64Id":)" +
                   id + R"(,"imageMimeType":"image/png"})";
        table += std::string(i ? "," : "") + R"({"id":)" + id + R"(,"imageBase64":")" +
                 encodeBase64(largePictureStream(side, std::uint8_t(i + 1))) + "\"}";
    }
    return R"({"version":1,"objects":[)" + objects + R"(],"pictureImageTable":[)" + table + "]}";
}

void BM_openedLargePictures(benchmark::State& state) {
    const std::string design =
        designOfLargePictures(int(state.range(0)), std::uint32_t(state.range(1)));
    std::size_t held = 0;
    std::size_t shown = 0;
    double peakMb = 0;
    for (auto _ : state) {
        const bench::PeakMemory peak;  // past the design text, which the test made
        const ProjectReadResult read = parseProjectJson(design);
        std::vector<SceneObject> meshes;
        for (const ObjectRecord& record : read.project->objects) {
            meshes.push_back(createPictureMesh(record));
        }
        held = 0;
        shown = 0;
        std::set<const void*> sources;
        for (const SceneObject& mesh : meshes) {
            for (const auto* slot : {&mesh.materials[0].map, &mesh.materials[0].emissiveMap}) {
                if (*slot) {
                    held += (*slot)->dataUrl.size();
                    if ((*slot)->source && sources.insert((*slot)->source.get()).second) {
                        held += (*slot)->source->encoded.size();
                    }
                }
            }
            shown += mesh.materials[0].map ? 1 : 0;
        }
        peakMb = std::max(peakMb, peak.addedMb());
    }
    state.counters["shown"] = double(shown);
    state.counters["heldMB"] = double(held) / 1e6;
    state.counters["peakMB"] = peakMb;
}
// The shape of the repro file (a 1000 x 1000 header), one honest 8000 x 8000
// header, and four of those in one design.
BENCHMARK(BM_openedLargePictures)
    ->Args({1, 1000})
    ->Args({1, 8000})
    ->Args({4, 8000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::string reportedFile() {
    std::ifstream in(TEVRO_FIXTURE_DIR "/one-mesh-named-by-160-parts.tevro4", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Read, handed to the stores and every mesh built, as opening the file does.
void BM_oneMeshManyParts(benchmark::State& state) {
    const std::string text = state.range(0) == 0
                                 ? reportedFile()
                                 : bench::oneMeshManyParts(static_cast<int>(state.range(0)),
                                                           static_cast<int>(state.range(1)));
    double peakMb = 0;
    for (auto _ : state) {
        const bench::PeakMemory peak;
        {
            ProjectFileReadResult read = parseProjectFile(text, "design.tevro4");
            if (!read) {
                state.SkipWithError(read.error.c_str());
                break;
            }
            LocalStorage storage;
            PlaceholderSceneSink scene;
            DesignStores stores{storage, scene};
            stores.objects.restoreSnapshot(read.loaded->project.objects, {});
            benchmark::DoNotOptimize(stores.objects.objects().size());
            peakMb = std::max(peakMb, peak.addedMb());
        }
    }
    state.counters["peakMB"] = peakMb;
}
BENCHMARK(BM_oneMeshManyParts)->Args({0, 160})->Args({8000, 400})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
