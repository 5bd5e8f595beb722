// The worker pool of the mesh builds.
#include "app/scene/meshBuildPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>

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

// The outline's edges as OutlineRenderer::add finds them on the mesh's copy,
// for a root that is drawn with the mesh's own geometry.
void findOutlineEdges(const BaseModel& model, BuiltMesh& built, float threshold) {
    const SceneObject& mesh = built.mesh;
    if (mesh.kind != SceneObjectKind::Mesh || mesh.tags.skipOutline ||
        !render::OutlineRenderer::isOutlinedType(objectTypeText(model.type()))) {
        return;
    }
    const MeshData& outlined =
        mesh.tags.outlineGeometry ? *mesh.tags.outlineGeometry : mesh.geometry.get();
    built.outlineEdges = render::meshEdges(outlined, threshold);
    built.outlineSource = outlineSourceOf(mesh);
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
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < models.size(); i = next++) {
            try {
                out[i].mesh = models[i]->createMesh();
                if (outlineThreshold) {
                    findOutlineEdges(*models[i], out[i], *outlineThreshold);
                }
            } catch (...) {
                out[i].error = std::current_exception();
            }
        }
    };
    const int threads = int(std::min<std::size_t>(std::size_t(meshBuildThreads()), models.size()));
    if (threads <= 1) {
        work();
        return out;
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
    return out;
}

}  // namespace tevro::scene
