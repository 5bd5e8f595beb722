// The worker pool of the mesh builds.
#include "app/scene/meshBuildPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <unordered_set>

#include "app/render/OutlineRenderer.h"
#include "core/model/BaseModel.h"

namespace tevro::scene {

namespace {

std::atomic<int> requestedThreads{0};

// Its own pool: the program's global one carries file work that may wait long.
QThreadPool& pool() {
    static QThreadPool workers;
    return workers;
}

// A root drawn with the mesh's own geometry, of a type the outline draws.
bool isOutlined(const BaseModel& model, const BuiltMesh& built) {
    const SceneObject& mesh = built.mesh;
    return !built.error && mesh.kind == SceneObjectKind::Mesh && !mesh.tags.skipOutline &&
           render::OutlineRenderer::isOutlinedType(objectTypeText(model.type()));
}

// The outline's edges as OutlineRenderer::add finds them on the mesh's copy.
void findOutlineEdges(BuiltMesh& built, float threshold) {
    const SceneObject& mesh = built.mesh;
    const MeshData& outlined =
        mesh.tags.outlineGeometry ? *mesh.tags.outlineGeometry : mesh.geometry.get();
    built.outlineEdges = render::meshEdges(outlined, threshold);
    built.outlineSource = outlineSourceOf(mesh);
}

// The outlined meshes whose edges are worth finding: the first of each
// geometry, since the outline keeps one set of lines for a shared mesh.
std::vector<std::size_t> firstOfEachOutline(const std::vector<BaseModel*>& models,
                                            const std::vector<BuiltMesh>& built) {
    std::vector<std::size_t> firsts;
    std::unordered_set<const void*> seen;
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (isOutlined(*models[i], built[i]) &&
            seen.insert(outlineSourceOf(built[i].mesh)).second) {
            firsts.push_back(i);
        }
    }
    return firsts;
}

// run(i) for every i below count, on the pool and the calling thread at once.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& run) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            run(i);
        }
    };
    const int threads = int(std::min<std::size_t>(std::size_t(meshBuildThreads()), count));
    if (threads <= 1) {
        work();
        return;
    }
    QThreadPool& workers = pool();
    workers.setMaxThreadCount(std::max(workers.maxThreadCount(), threads - 1));
    std::latch done(threads - 1);
    for (int t = 1; t < threads; ++t) {
        workers.start([&work, &done] {
            work();
            done.count_down();
        });
    }
    work();
    done.wait();
}

}  // namespace

const void* outlineSourceOf(const SceneObject& mesh) {
    return mesh.tags.outlineGeometry ? static_cast<const void*>(mesh.tags.outlineGeometry.get())
                                     : static_cast<const void*>(mesh.geometry->positions.data());
}

void setMeshBuildThreads(int threads) {
    requestedThreads = std::max(0, threads);
}

int meshBuildThreads() {
    const int requested = requestedThreads;
    return requested > 0 ? requested : std::max(1, QThread::idealThreadCount());
}

std::vector<BuiltMesh> buildMeshes(const std::vector<BaseModel*>& models,
                                   std::optional<float> outlineThreshold) {
    std::vector<BuiltMesh> out(models.size());
    inParallel(models.size(), [&](std::size_t i) {
        try {
            out[i].mesh = models[i]->createMesh();
        } catch (...) {
            out[i].error = std::current_exception();
        }
    });
    if (outlineThreshold) {
        const std::vector<std::size_t> firsts = firstOfEachOutline(models, out);
        inParallel(firsts.size(), [&](std::size_t k) {
            BuiltMesh& built = out[firsts[k]];
            try {
                findOutlineEdges(built, *outlineThreshold);
            } catch (...) {
                built.error = std::current_exception();
            }
        });
    }
    return out;
}

}  // namespace tevro::scene
