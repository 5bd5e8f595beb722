// Base of everything the renderer uploads (geometry, materials, textures): a
// process-wide id, a version bumped on change, and explicit disposal that tells
// every renderer holding GL objects for it to free them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tevro::render {

class GpuResource {
  public:
    using DisposeListener = std::function<void(std::uint64_t id)>;

    GpuResource();
    virtual ~GpuResource();
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    std::uint64_t id() const { return _id; }
    // Bumped by needsUpdate(); a renderer re-uploads when its copy is older.
    std::uint64_t version() const { return _version; }
    void needsUpdate() { ++_version; }

    // Frees the GL side now (or at the renderer's next frame when its context is
    // not current). The CPU side stays, so the resource can be drawn again.
    void dispose();
    void addDisposeListener(const void* owner, DisposeListener listener);
    void removeDisposeListener(const void* owner);

  private:
    struct Listener {
        const void* owner;
        DisposeListener call;
    };
    std::uint64_t _id;
    std::uint64_t _version = 1;
    std::vector<Listener> _listeners;
};

}  // namespace tevro::render
