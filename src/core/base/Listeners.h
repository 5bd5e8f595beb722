// A list of listeners called in the order they subscribed. Subscribing returns a
// Subscription; listeners may subscribe or unsubscribe others while being called.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/Subscription.h"

namespace tevro {

template <class... Args>
class Listeners {
  public:
    using Listener = std::function<void(Args...)>;

    Listeners() : _entries(std::make_shared<std::vector<Entry>>()) {}
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    Subscription subscribe(Listener listener) {
        const std::uint64_t id = ++_lastId;
        _entries->push_back({id, std::make_shared<Listener>(std::move(listener))});
        std::weak_ptr<std::vector<Entry>> weak = _entries;
        return Subscription([weak, id] {
            if (auto entries = weak.lock()) {
                std::erase_if(*entries, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    // Calls every listener subscribed when the call starts and still subscribed
    // when its turn comes.
    void notify(Args... args) const {
        const std::vector<Entry> snapshot = *_entries;
        for (const Entry& entry : snapshot) {
            const bool stillThere = std::any_of(_entries->begin(), _entries->end(),
                                                [&](const Entry& e) { return e.id == entry.id; });
            if (stillThere) {
                (*entry.listener)(args...);
            }
        }
    }

    std::size_t size() const { return _entries->size(); }

  private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };
    std::shared_ptr<std::vector<Entry>> _entries;
    std::uint64_t _lastId = 0;
};

}  // namespace tevro
