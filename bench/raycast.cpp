// Time per pick: one ray through a 2,000-part furniture-like scene (boxes with six
// face materials and an edge-line child each), cast triangle by triangle the way
// the view picks: the parts alone, and recursively with their edge lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "app/render/Scene.h"
#include "app/render/primitives.h"

namespace {

using namespace tevro;
using namespace tevro::render;

constexpr int PARTS = 2000;

MeshData boxEdges(float w, float h, float d) {
    MeshData m;
    const float x = w / 2, y = h / 2, z = d / 2;
    const float corners[8][3] = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},
                                 {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};
    for (const auto& c : corners) {
        m.positions.insert(m.positions.end(), c, c + 3);
    }
    m.indices = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    return m;
}

struct FurnitureScene {
    Scene scene;
    PerspectiveCamera camera{20, 16.0f / 9, 0.01f, 100};
    std::vector<Node*> parts;

    FurnitureScene() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> size(0.02f, 0.9f);
        std::vector<std::shared_ptr<Material>> faces;
        for (int i = 0; i < 6; ++i) {
            faces.push_back(std::make_shared<Material>(Shading::Lambert, colorFromHex(0xC8A070)));
        }
        auto edgeMaterial = std::make_shared<Material>(Shading::Unlit, colorFromHex(0x503820));
        // Cabinets of about 40 boards each on a 10 x 5 grid, 1.2 m apart.
        for (int i = 0; i < PARTS; ++i) {
            const float w = size(random), h = size(random), d = 0.018f;
            auto part = makeMesh(std::make_shared<Geometry>(boxMeshData(w, h, d)), faces);
            const int cabinet = i / 40;
            part->position = QVector3D(float(cabinet % 10) * 1.2f - 6 + size(random), size(random),
                                       float(cabinet / 10) * 1.2f - 3 + size(random));
            part->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, float(i % 4) * 90);
            part->add(
                makeLineSegments(std::make_shared<Geometry>(boxEdges(w, h, d)), edgeMaterial));
            parts.push_back(part.get());
            scene.add(part);
        }
        camera.position = QVector3D(12, 10, 12);
        camera.lookAt(QVector3D(0, 0, 0));
        scene.updateWorldMatrix();
        camera.updateWorldMatrix();
    }
};

void pick(benchmark::State& state, bool recursive) {
    static FurnitureScene f;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> ndc(-0.6f, 0.6f);
    Raycaster ray;
    ray.lineThreshold = 0.005f;
    std::size_t hits = 0;
    for (auto _ : state) {
        ray.setFromCamera(QVector2D(ndc(random), ndc(random)), f.camera);
        const auto found = ray.intersectObjects(f.parts, recursive);
        hits += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits_per_pick"] = double(hits) / double(state.iterations());
    state.SetLabel(std::to_string(PARTS) + " parts");
}

void BM_pickParts(benchmark::State& state) {
    pick(state, false);
}
void BM_pickPartsWithEdgeLines(benchmark::State& state) {
    pick(state, true);
}

}  // namespace

BENCHMARK(BM_pickParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pickPartsWithEdgeLines)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
