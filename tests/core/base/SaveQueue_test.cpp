// The per-path save queue: one write per path at a time, the newest content last.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/base/SaveQueue.h"

namespace tevro {
namespace {

// A write that finishes only when the test says so.
struct SlowDisk {
    // Holds only what finished without an error; a started write shows up in the list below first.
    std::map<std::string, std::string> files;
    std::vector<std::pair<std::string, std::string>> started;  // path, text
    std::vector<SaveQueue::Done> running;
    // The returned function keeps a pointer to this disk, so the disk must stay in place for as
    // long as writes are started or finished.
    SaveQueue::Write write() {
        return [this](const std::string& path, const std::string& text, SaveQueue::Done done) {
            started.emplace_back(path, text);
            running.push_back([this, path, text, done](const std::string& error) {
                if (error.empty()) {
                    files[path] = text;
                }
                done(error);
            });
        };
    }
    void finishNext(const std::string& error = {}) {
        // The callback is taken out of the list before it is called, because finishing one write
        // may start the next, which adds to the same list.
        SaveQueue::Done done = std::move(running.front());
        running.erase(running.begin());
        done(error);
    }
};

// v1 starts at once, v2 waits, and v3 takes its place. The end of v1 starts v3, whose end answers
// both waiting callers, so v2 hears "ok" although its own text was never written.
TEST(SaveQueue, SavesDuringASlowWriteLeaveOnlyTheNewestAfterTwoWrites) {
    SlowDisk disk;
    SaveQueue queue(disk.write());
    std::vector<std::string> heard;
    for (const char* state : {"v1", "v2", "v3"}) {
        queue.save("set.json", state, [&heard, state](const std::string& error) {
            heard.push_back(std::string(state) + (error.empty() ? " ok" : " failed"));
        });
    }
    ASSERT_EQ(disk.started.size(), 1u) << "one write per path at a time";
    disk.finishNext();
    ASSERT_EQ(disk.started.size(), 2u);
    EXPECT_EQ(disk.started[1].second, "v3") << "v2 was replaced while it waited";
    disk.finishNext();
    EXPECT_EQ(disk.started.size(), 2u);
    EXPECT_EQ(disk.files["set.json"], "v3");
    EXPECT_FALSE(queue.busy("set.json"));
    EXPECT_EQ(heard, (std::vector<std::string>{"v1 ok", "v2 ok", "v3 ok"}));
}

TEST(SaveQueue, PathsDoNotWaitForEachOther) {
    SlowDisk disk;
    SaveQueue queue(disk.write());
    queue.save("a", "1");
    queue.save("b", "2");
    EXPECT_EQ(disk.started.size(), 2u);
}

// The error goes to the save whose write failed, and the waiting one is started all the same.
TEST(SaveQueue, AFailedWriteIsReportedAndTheNextStillRuns) {
    SlowDisk disk;
    SaveQueue queue(disk.write());
    std::string firstError;
    queue.save("a", "old", [&](const std::string& e) { firstError = e; });
    queue.save("a", "new");
    disk.finishNext("disk full");
    EXPECT_EQ(firstError, "disk full");
    disk.finishNext();
    EXPECT_EQ(disk.files["a"], "new");
}

TEST(SaveQueue, AWriteThatFinishesAtOnceNeedsNoQueue) {
    std::vector<std::string> written;
    SaveQueue queue([&](const std::string&, const std::string& text, SaveQueue::Done done) {
        written.push_back(text);
        // Calls back from inside save(), so the path has to be free again by the time save()
        // returns.
        done({});
    });
    queue.save("a", "1");
    queue.save("a", "2");
    EXPECT_EQ(written, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(queue.busy("a"));
}

TEST(SaveQueue, AWriteEndingAfterTheQueueIsGoneIsIgnored) {
    SlowDisk disk;
    {
        SaveQueue queue(disk.write());
        queue.save("a", "1");
        queue.save("a", "2");
    }
    // The first write ends with no queue left to tell. Its callback must cope with that, and the
    // waiting "2" is dropped, so the count of started writes stays at 1.
    disk.finishNext();
    EXPECT_EQ(disk.started.size(), 1u);
}

}  // namespace
}  // namespace tevro
