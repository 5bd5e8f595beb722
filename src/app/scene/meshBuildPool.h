// Building many objects' meshes at once on worker threads, for a whole design
// arriving (a file opened): the core's builders run in parallel and the meshes
// come back in the models' order, for the interface thread to register.
#pragma once

#include <exception>
#include <vector>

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
};

// Threads that build one batch: 0 (the default) is one per core, 1 builds on
// the calling thread alone.
void setMeshBuildThreads(int threads);
int meshBuildThreads();

// Each model's createMesh, in the models' order. The calling thread builds too
// and returns when all are built; nothing else may touch the models meanwhile.
std::vector<BuiltMesh> buildMeshes(const std::vector<BaseModel*>& models);

}  // namespace tevro::scene
