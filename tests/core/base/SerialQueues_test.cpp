// Tasks under one key run one at a time and in order; other keys run beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/SerialQueues.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Every job on a thread of its own; joined when the fixture goes.
struct ThreadStarter {
    std::mutex mutex;
    std::vector<std::thread> threads;
    // The returned callable keeps a pointer to this object, so the ThreadStarter has to outlive
    // each job that may still ask for a thread. The tests declare it before the queues for that
    // reason.
    SerialQueues::Starter starter() {
        return [this](std::function<void()> job) {
            std::lock_guard lock(mutex);
            threads.emplace_back(std::move(job));
        };
    }
    void joinAll() {
        for (;;) {
            std::vector<std::thread> running;
            {
                std::lock_guard lock(mutex);
                // Takes the threads out under the lock and joins them without it: a job being
                // joined may start another through starter(), which needs the same mutex. The
                // outer loop repeats until a round finds nothing new.
                running.swap(threads);
            }
            if (running.empty()) {
                return;
            }
            for (std::thread& t : running) {
                t.join();
            }
        }
    }
};

TEST(SerialQueues, TasksOfOneKeyNeverOverlapAndKeepTheirOrder) {
    ThreadStarter workers;
    // No lock guards this vector: its writers are tasks of one key, which must not overlap, and it
    // is read after joinAll().
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    {
        SerialQueues queues(workers.starter());
        for (int i = 0; i < 50; ++i) {
            queues.post("file", [&, i] {
                const int now = ++inside;
                mostInside = std::max(mostInside.load(), now);
                // Holds the task open long enough for an overlapping one to show up in the count.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                order.push_back(i);
                --inside;
            });
        }
    }  // the queues may go while their tasks still run
    workers.joinAll();
    EXPECT_EQ(mostInside, 1);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(SerialQueues, OtherKeysRunBesideAndAThrowingTaskEndsOnlyItself) {
    ThreadStarter workers;
    SerialQueues queues(workers.starter());
    std::mutex mutex;
    std::condition_variable changed;
    bool otherRan = false;
    bool afterThrowRan = false;
    // "a" waits until "b" has run: they can only both finish side by side.
    queues.post("a", [&] {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a notification sent before this task reached
        // the wait is not lost.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return otherRan; });
    });
    queues.post("b", [&] {
        std::lock_guard lock(mutex);
        otherRan = true;
        changed.notify_all();
    });
    queues.post("c", [] { throw std::runtime_error("failed write"); });
    // Queued behind a throwing task of the same key, so it runs only if the exception leaves that
    // key's queue working.
    queues.post("c", [&] { afterThrowRan = true; });
    workers.joinAll();
    EXPECT_TRUE(otherRan);
    EXPECT_TRUE(afterThrowRan);
    EXPECT_EQ(queues.busyKeys(), 0u);
}

TEST(SerialQueues, ThrowingTaskIsLoggedWithItsKeyAndWhatItSaid) {
    std::mutex mutex;
    std::vector<std::string> warnings;
    const LogSink previous = setLogSink([&](LogLevel level, const std::string& message) {
        std::lock_guard lock(mutex);
        if (level == LogLevel::Warning) {
            warnings.push_back(message);
        }
    });
    ThreadStarter workers;
    {
        SerialQueues queues(workers.starter());
        queues.post("/tmp/a.tvr", [] { throw std::runtime_error("disk full"); });
        // An int carries no what(), hence "unknown error" in the expected message.
        queues.post("/tmp/b.tvr", [] { throw 42; });
    }
    workers.joinAll();
    // Put back after the join, since a task may log until then, and before the locals the sink
    // refers to go out of scope.
    setLogSink(previous);
    // The two keys finish in no fixed order.
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "[SerialQueues] task under /tmp/a.tvr failed: disk full",
                            "[SerialQueues] task under /tmp/b.tvr failed: unknown error"}));
}

}  // namespace
}  // namespace tevro
