// The per-path save queue.
#include "core/base/SaveQueue.h"

#include <utility>

namespace tevro {

SaveQueue::SaveQueue(Write write) : _write(std::move(write)) {}

SaveQueue::~SaveQueue() { *_alive = false; }

bool SaveQueue::busy(const std::string& path) const { return _paths.count(path) != 0; }

// An entry in _paths means a write is running. If A is being written when B and then C are saved,
// B is never written: C follows A, and the callbacks of B and C both hear C's result.
void SaveQueue::save(const std::string& path, std::string text, Done done) {
    std::vector<Done> waiting;
    if (done) {
        waiting.push_back(std::move(done));
    }
    const auto it = _paths.find(path);
    if (it == _paths.end()) {
        start(path, std::move(text), std::move(waiting));
        return;
    }
    PathState& state = it->second;
    if (!state.queued) {
        state.queued = std::make_unique<Pending>();
    }
    // The queued content is replaced; whoever waited for it hears this write's result.
    state.queued->text = std::move(text);
    for (Done& d : waiting) {
        state.queued->waiting.push_back(std::move(d));
    }
}

void SaveQueue::start(const std::string& path, std::string text, std::vector<Done> waiting) {
    // Stored before _write is called, because a write that finishes at once calls finished() from
    // inside it, and that must find the entry.
    _paths[path].running = std::move(waiting);
    std::weak_ptr<bool> alive = _alive;
    _write(path, text, [this, alive, path](const std::string& error) {
        if (auto a = alive.lock(); a && *a) {
            finished(path, error);
        }
    });
}

void SaveQueue::finished(const std::string& path, const std::string& error) {
    const auto it = _paths.find(path);
    if (it == _paths.end()) {
        return;
    }
    // Both are moved out before start(), which sets a new running list and, with an immediate
    // write, may erase this entry.
    std::vector<Done> running = std::move(it->second.running);
    std::unique_ptr<Pending> next = std::move(it->second.queued);
    if (next) {
        start(path, std::move(next->text), std::move(next->waiting));
    } else {
        _paths.erase(it);
    }
    // Called last and from a local list, so a callback may save the same path again without
    // disturbing this loop.
    for (Done& done : running) {
        done(error);
    }
}

}  // namespace tevro
