// Saves files one write per path at a time. A save asked for while that path's
// write is still running waits; a later one replaces it, so the newest content
// is always the one written last and an older state never lands after it.
// The write itself is given (it may finish at once or later, on any schedule
// that calls back on the caller's thread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tevro {

class SaveQueue {
  public:
    // `error` is empty on success.
    using Done = std::function<void(const std::string& error)>;
    using Write = std::function<void(const std::string& path, const std::string& text, Done done)>;

    explicit SaveQueue(Write write);
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;
    ~SaveQueue();

    // `done` hears the result of the write that carried this content or a newer one.
    void save(const std::string& path, std::string text, Done done = {});
    // Whether a write of this path is running or waiting.
    bool busy(const std::string& path) const;

  private:
    struct Pending {
        std::string text;
        std::vector<Done> waiting;  // this request's and those it replaced
    };
    struct PathState {
        std::vector<Done> running;
        std::unique_ptr<Pending> queued;
    };

    void start(const std::string& path, std::string text, std::vector<Done> waiting);
    void finished(const std::string& path, const std::string& error);

    Write _write;
    std::map<std::string, PathState> _paths;
    // Writes that finish after the queue is gone must not reach it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tevro
