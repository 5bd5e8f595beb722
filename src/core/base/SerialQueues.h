// Work handed in under a key (a file's path, a folder) runs one task at a time
// and in the order given; tasks of different keys run side by side. The
// caller supplies the workers, so the core needs no thread pool of its own.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tevro {

class SerialQueues {
  public:
    // Runs a job on some worker thread, later.
    using Starter = std::function<void(std::function<void()> job)>;

    explicit SerialQueues(Starter start);
    SerialQueues(const SerialQueues&) = delete;
    SerialQueues& operator=(const SerialQueues&) = delete;

    // May be called from any thread. A task that throws ends only itself, and is logged.
    void post(const std::string& key, std::function<void()> task);
    // Keys with a task running or waiting.
    std::size_t busyKeys() const;

  private:
    struct State {
        mutable std::mutex mutex;
        // The front task of a key is the one running.
        std::map<std::string, std::deque<std::function<void()>>> tasks;
        Starter start;
    };
    static void drain(const std::shared_ptr<State>& state, const std::string& key);

    // Shared with the running jobs, so that the queues may go before they end.
    std::shared_ptr<State> _state;
};

}  // namespace tevro
