// One worker job per busy key, which runs that key's tasks until none is left.
#include "core/base/SerialQueues.h"

#include <utility>

#include "core/base/consoleLog.h"

namespace tevro {

SerialQueues::SerialQueues(Starter start) : _state(std::make_shared<State>()) {
    _state->start = std::move(start);
}

void SerialQueues::post(const std::string& key, std::function<void()> task) {
    bool idle = false;
    {
        std::lock_guard lock(_state->mutex);
        auto& waiting = _state->tasks[key];
        idle = waiting.empty();
        waiting.push_back(std::move(task));
    }
    if (idle) {
        _state->start([state = _state, key] { drain(state, key); });
    }
}

std::size_t SerialQueues::busyKeys() const {
    std::lock_guard lock(_state->mutex);
    return _state->tasks.size();
}

void SerialQueues::drain(const std::shared_ptr<State>& state, const std::string& key) {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(state->mutex);
            task = std::move(state->tasks[key].front());
        }
        try {
            task();
        } catch (...) {
            // A failure its owner did not catch is said; the queue goes on.
            consoleWarnCaught("[SerialQueues] task under " + key + " failed");
        }
        std::lock_guard lock(state->mutex);
        auto it = state->tasks.find(key);
        it->second.pop_front();
        if (it->second.empty()) {
            state->tasks.erase(it);
            return;
        }
    }
}

}  // namespace tevro
