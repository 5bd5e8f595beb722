// Building many objects' meshes at once on worker threads, for a whole design
// arriving (a file opened): the core's builders run in parallel and the meshes
// come back in the models' order, for the interface thread to register.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "app/render/featureEdges.h"
#include "core/geometry/SceneObject.h"

namespace tevro {
class BaseModel;
}  // namespace tevro

namespace tevro::scene {

// Fewer models than this are built on the calling thread: a pool is no gain.
inline constexpr std::size_t PARALLEL_MESH_BUILD_MIN = 32;

struct BuiltMesh {
    SceneObject mesh;
    std::exception_ptr error;  // what the build threw, raised again by the caller in turn
    // The outline's edges of a part, found beside its mesh, and the geometry
    // they were found on (outlineSourceOf the mesh then); none for a part whose
    // geometry an earlier part of the batch shares.
    std::optional<render::MeshEdges> outlineEdges;
    const void* outlineSource = nullptr;
};

// Which geometry a mesh's outline follows, as an identity: its tags' outline
// geometry, else its own (a geometry replaced since gives another).
const void* outlineSourceOf(const SceneObject& mesh);

// Threads that build one batch: 0 (the default) is one per core, 1 builds on
// the calling thread alone.
void setMeshBuildThreads(int threads);
int meshBuildThreads();

// Each model's createMesh, in the models' order. The calling thread builds too
// and returns when all are built; nothing else may touch the models meanwhile.
// With an outline threshold, the outlined parts' edges are found there too, once
// per geometry: parts that share one carry none and take the shared lines.
std::vector<BuiltMesh> buildMeshes(const std::vector<BaseModel*>& models,
                                   std::optional<float> outlineThreshold = std::nullopt);

}  // namespace tevro::scene
