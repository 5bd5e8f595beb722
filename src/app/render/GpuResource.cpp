// Ids and disposal notification of uploadable resources.
#include "app/render/GpuResource.h"

#include <algorithm>
#include <atomic>

namespace tevro::render {

namespace {
// Starts at 1, which leaves 0 free to mean "no resource", as the texture ids in material states
// do.
std::atomic<std::uint64_t> nextResourceId{1};
}

GpuResource::GpuResource() : _id(nextResourceId++) {}

GpuResource::~GpuResource() {
    dispose();
}

void GpuResource::dispose() {
    // Listeners unregister themselves while being told; take the list first.
    std::vector<Listener> listeners;
    // Leaves the list empty, so a second dispose(), such as the destructor's, tells nobody twice.
    // An owner that uploads the resource again has to register again.
    listeners.swap(_listeners);
    for (const Listener& l : listeners) {
        l.call(_id);
    }
}

// Keeps one listener per owner; a repeated call leaves the first callback in place.
void GpuResource::addDisposeListener(const void* owner, DisposeListener listener) {
    const bool known = std::any_of(_listeners.begin(), _listeners.end(),
                                   [&](const Listener& l) { return l.owner == owner; });
    if (!known) {
        _listeners.push_back({owner, std::move(listener)});
    }
}

void GpuResource::removeDisposeListener(const void* owner) {
    std::erase_if(_listeners, [&](const Listener& l) { return l.owner == owner; });
}

}  // namespace tevro::render
