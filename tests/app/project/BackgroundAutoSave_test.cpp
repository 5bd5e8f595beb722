// The autosave run between the interface thread and the workers: what runs
// where, the skip before any thumbnail, failures, runs of one folder one at a
// time, and no answer once the runner is gone.
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/project/BackgroundAutoSave.h"
#include "core/model/layerList.h"
#include "core/records/recordFactories.h"
#include "host/bridgeTesting.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

namespace fs = std::filesystem;
using test::waitUntil;

// The interface thread is the one the application object lives in, so that object must exist
// before this is called.
bool onInterface() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The disk, noting on which threads it is written, slowed down or failing on demand.
class WatchedDisk : public DiskFileSystem {
  public:
    std::string writeText(const fs::path& path, std::string_view text) override {
        // The value includes the current call, so the peak stays at 1 as long as writes do not
        // overlap. Any second writer that enters before the first leaves raises it to 2.
        const int now = ++_inside;
        mostInside = std::max(mostInside.load(), now);
        writtenOnInterface = writtenOnInterface || onInterface();
        ++writes;
        // The delay lies between the two counter steps, which stretches the time in which an
        // overlap can be noticed.
        std::this_thread::sleep_for(writeDelay);
        // A failing write returns its error without touching the disk, so whatever was there
        // before has to be found unchanged.
        std::string error = failWrites ? std::string("disk full")
                                       : DiskFileSystem::writeText(path, text);
        --_inside;
        return error;
    }
    std::atomic<bool> failWrites{false};
    std::atomic<bool> writtenOnInterface{false};
    std::atomic<int> writes{0};
    std::atomic<int> mostInside{0};
    // Not atomic, unlike its neighbours: the tests set it before the first run, and the workers
    // only read it.
    std::chrono::milliseconds writeDelay{0};

  private:
    std::atomic<int> _inside{0};
};

// The callbacks record the thread they ran on, and the tests check the notes afterwards. They
// capture the fixture itself, so it has to outlive the runners; each test keeps its runners as
// locals, which are destroyed first.
class BackgroundAutoSaveTest : public ::testing::Test {
  protected:
    BackgroundAutoSaveTest() {
        content.records = {createBoardRecord(), createLumberRecord()};
        content.layers = {createDefaultLayer()};
    }

    AutoSaveSource source() {
        AutoSaveSource s;
        s.content = [this] {
            // Counting the copies shows whether a run got as far as taking the content at all.
            ++copies;
            sourceOffInterface = sourceOffInterface || !onInterface();
            return content;
        };
        s.dirty = [this] { return dirty; };
        s.boundPath = [] { return std::optional<std::string>("/designs/shelf.tevro4"); };
        s.camera = [this] {
            sourceOffInterface = sourceOffInterface || !onInterface();
            return ProjectCamera{};
        };
        s.thumbnail = [this] {
            ++thumbnails;
            sourceOffInterface = sourceOffInterface || !onInterface();
            // The thumbnail comes in two steps. The outer call renders and belongs on the
            // interface thread; the function it returns does the slow encoding and belongs on a
            // worker.
            return [this] {
                encodedOnInterface = encodedOnInterface || onInterface();
                return std::string("data:image/webp;base64,AAAA");
            };
        };
        return s;
    }

    std::unique_ptr<BackgroundAutoSave> runner() {
        return std::make_unique<BackgroundAutoSave>(disk, folder.path(), source());
    }

    // Starts one run and processes events until its answer arrives, since answers are delivered
    // through the interface thread's event loop. The result stays empty if none comes in time,
    // which the tests check first.
    std::optional<AutoSaveResult> runOnce(BackgroundAutoSave& backups,
                                          std::optional<std::string> last = std::nullopt,
                                          std::int64_t nowMs = 1000) {
        std::optional<AutoSaveResult> answer;
        AutoSaveRequest request;
        request.nowMs = nowMs;
        // Passing the fingerprint of an earlier run is what allows this one to be skipped as
        // unchanged.
        request.lastFingerprint = std::move(last);
        request.onWriteStart = [this] { writeStartOnInterface = onInterface(); };
        backups.run(request, [&](AutoSaveResult r) {
            answeredOnInterface = onInterface();
            answer = std::move(r);
        });
        waitUntil([&] { return answer.has_value(); });
        return answer;
    }

    std::vector<fs::path> backupsOnDisk() const {
        std::vector<fs::path> files;
        // The folder does not exist before the first backup, and iterating over a missing
        // directory would throw.
        if (fs::exists(folder.path() / "autosave")) {
            for (const auto& e : fs::directory_iterator(folder.path() / "autosave")) {
                files.push_back(e.path());
            }
        }
        return files;
    }

    test::TempDir folder;
    // Shared with each runner, so the disk stays alive for a runner that still holds it.
    std::shared_ptr<WatchedDisk> disk = std::make_shared<WatchedDisk>();
    ProjectContent content;
    bool dirty = true;
    int copies = 0;
    int thumbnails = 0;
    bool sourceOffInterface = false;
    // Atomic because the encoding function sets it from a worker, while the plain flags around it
    // are set by callbacks meant for the interface thread.
    std::atomic<bool> encodedOnInterface{false};
    bool writeStartOnInterface = false;
    bool answeredOnInterface = false;
};

TEST_F(BackgroundAutoSaveTest, TheInterfaceCopiesAndRendersAndAWorkerWrites) {
    auto backups = runner();
    const auto result = runOnce(*backups);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->error.empty()) << result->error;
    ASSERT_TRUE(result->path);
    EXPECT_EQ(backupsOnDisk(), std::vector<fs::path>{*result->path});
    // The encoded picture has to be inside the written file, which proves that the worker ran the
    // second thumbnail step before writing.
    EXPECT_NE(test::readFile(*result->path).find("data:image/webp;base64,AAAA"),
              std::string::npos);
    EXPECT_FALSE(result->fingerprint.empty());
    EXPECT_EQ(disk->writes, 1);
    EXPECT_FALSE(disk->writtenOnInterface);
    EXPECT_FALSE(sourceOffInterface);
    EXPECT_FALSE(encodedOnInterface);
    EXPECT_TRUE(writeStartOnInterface);
    EXPECT_TRUE(answeredOnInterface);
}

TEST_F(BackgroundAutoSaveTest, UnchangedOrCleanDesignsAreNeitherRenderedNorWritten) {
    auto backups = runner();
    const auto first = runOnce(*backups);
    ASSERT_TRUE(first && first->path);
    const auto again = runOnce(*backups, first->fingerprint, 2000);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->skipped);
    // Still 1 after two runs: the second compared fingerprints first and stopped before the costly
    // rendering.
    EXPECT_EQ(thumbnails, 1);
    EXPECT_EQ(disk->writes, 1);

    dirty = false;
    const auto clean = runOnce(*backups, first->fingerprint, 3000);
    ASSERT_TRUE(clean);
    EXPECT_TRUE(clean->skipped);
    // The first run copied to write and the second to compare. The third saw dirty as false and
    // left the count at 2.
    EXPECT_EQ(copies, 2) << "a clean design is not even copied";
}

TEST_F(BackgroundAutoSaveTest, AFailedWriteIsReportedAndTheOldBackupStaysWhole) {
    auto backups = runner();
    const auto first = runOnce(*backups);
    ASSERT_TRUE(first && first->path);
    const std::string before = test::readFile(*first->path);
    // Without a change the fingerprint would match and the run would be skipped, never reaching
    // the failing disk.
    content.records.push_back(createBoardRecord());
    disk->failWrites = true;
    const auto failed = runOnce(*backups, first->fingerprint, 2000);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, "disk full");
    EXPECT_FALSE(failed->path);
    // The failed run leaves neither a new file nor a partial one beside the first backup.
    EXPECT_EQ(backupsOnDisk(), std::vector<fs::path>{*first->path});
    EXPECT_EQ(test::readFile(*first->path), before);
}

TEST_F(BackgroundAutoSaveTest, RunsOfOneFolderNeverOverlap) {
    disk->writeDelay = std::chrono::milliseconds(50);
    auto one = runner();
    auto two = runner();  // a second root over the same folder
    int answers = 0;
    for (int i = 0; i < 3; ++i) {
        AutoSaveRequest request;
        // Six backups are made, so a limit of 10 keeps old ones from being removed and the final
        // count is meaningful.
        request.limits.maxGenerations = 10;
        // Each run gets its own time, 1000 to 1002 for one runner and 2000 to 2002 for the other,
        // so that no two backups share a moment.
        request.nowMs = 1000 + i;
        one->run(request, [&](AutoSaveResult r) { answers += r.path ? 1 : 0; });
        request.nowMs = 2000 + i;
        two->run(request, [&](AutoSaveResult r) { answers += r.path ? 1 : 0; });
    }
    // Six writes of 50 ms, one after the other, need at least 300 ms, hence the generous limit.
    ASSERT_TRUE(waitUntil([&] { return answers == 6; }, 10000));
    EXPECT_EQ(disk->mostInside, 1);
    EXPECT_EQ(backupsOnDisk().size(), 6u);
}

TEST_F(BackgroundAutoSaveTest, NoAnswerComesOnceTheRunnerIsGone) {
    // The delay makes it likely that the write is still going on when the runner is destroyed
    // right after the start.
    disk->writeDelay = std::chrono::milliseconds(30);
    auto backups = runner();
    bool answered = false;
    backups->run(AutoSaveRequest{}, [&](AutoSaveResult) { answered = true; });
    backups.reset();
    // Events are processed well past the 30 ms, so an answer that was queued anyway would be
    // delivered here and noticed.
    test::spin(200);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tevro
