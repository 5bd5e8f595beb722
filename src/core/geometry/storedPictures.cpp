// Shared, budgeted picture bytes.
#include "core/geometry/storedPictures.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "core/base/consoleLog.h"
#include "core/geometry/pictureData.h"

namespace tevro {

// Shared bookkeeping of one store; the mutex guards the counters and the map, which pictures
// released on other threads also update.
struct StoredPictures::State {
    std::mutex mutex;
    std::size_t budget = 0;
    std::size_t held = 0;
    std::size_t unshared = 0;
    // The full text is kept because two texts can share a path. The weak pointer lets a picture go
    // once its last user drops it.
    struct Entry {
        std::string storedBase64;
        std::weak_ptr<const TextureSource> source;
    };
    std::map<std::string, Entry> live;  // by the path of the source
};

namespace {

std::string pathOf(std::string_view storedBase64) {
    // Length and hash: equal texts get equal paths within a run, but equal paths do not prove
    // equal texts.
    return "picture#" + std::to_string(storedBase64.size()) + "#" +
           std::to_string(std::hash<std::string_view>{}(storedBase64));
}

}  // namespace

StoredPictures::StoredPictures(std::size_t budget) : _state(std::make_shared<State>()) {
    _state->budget = budget;
}

std::size_t StoredPictures::bytesHeld() const {
    const std::lock_guard lock(_state->mutex);
    return _state->held;
}

std::shared_ptr<const TextureSource> StoredPictures::source(std::string_view storedBase64) {
    if (storedBase64.empty()) {
        return nullptr;
    }
    State& state = *_state;
    // Inflated under the lock, so two pictures never pass the budget together.
    const std::lock_guard lock(state.mutex);
    std::string path = pathOf(storedBase64);
    const auto found = state.live.find(path);
    // An expired entry counts as free and is overwritten further down.
    const bool taken = found != state.live.end() && !found->second.source.expired();
    if (taken && found->second.storedBase64 == storedBase64) {
        if (auto kept = found->second.source.lock()) {
            return kept;
        }
    }
    // Taking the smaller value first keeps the unsigned subtraction from wrapping when held has
    // reached the budget: budget 100 with 90 held leaves 10.
    const std::size_t left = state.budget - std::min(state.budget, state.held);
    const std::size_t cap = std::min(MAX_INFLATED_IMAGE_BYTES, left);
    StoredImageBytes inflated = inflateStoredImageBytes(storedBase64, cap);
    if (!inflated.bytes) {
        // Warns only when the shared budget set the limit, not when the picture exceeds the limit
        // for a single one.
        if (inflated.pastMaxBytes && cap < MAX_INFLATED_IMAGE_BYTES) {
            consoleWarn("[pictures] the design's pictures would inflate past " +
                        std::to_string(state.budget >> 20) +
                        " MB together; a picture is shown as missing");
        }
        return nullptr;
    }
    const std::size_t bytes = inflated.bytes->size();
    auto made = std::make_unique<TextureSource>();
    if (taken) {
        // Two texts of one hash: the later is held unshared, under a path of its own.
        path += "#" + std::to_string(++state.unshared);
    }
    made->path = path;
    made->encoded = std::move(*inflated.bytes);
    // A picture may outlive the store, so its deleter holds the state weakly and then only frees
    // the picture.
    const std::weak_ptr<State> owner = _state;
    std::shared_ptr<const TextureSource> shared(
        made.release(), [owner, path, bytes](const TextureSource* gone) {
            delete gone;
            if (const auto alive = owner.lock()) {
                const std::lock_guard relock(alive->mutex);
                alive->held -= bytes;
                // Before this lock is taken, source() may already have stored a new picture under
                // the same path. That entry has not expired and must stay.
                if (const auto at = alive->live.find(path);
                    at != alive->live.end() && at->second.source.expired()) {
                    alive->live.erase(at);
                }
            }
        });
    // Unshared pictures count towards the budget too, but they are not entered in the map, so
    // asking for the same text again inflates it again.
    state.held += bytes;
    if (!taken) {
        state.live[path] = State::Entry{std::string(storedBase64), shared};
    }
    return shared;
}

StoredPictures& StoredPictures::shared() {
    // Built once, on the first call, even if several threads arrive together.
    static StoredPictures pictures;
    return pictures;
}

}  // namespace tevro
