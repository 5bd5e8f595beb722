// The autosave run split between the interface thread and the workers.
#include "app/project/BackgroundAutoSave.h"

#include <exception>
#include <utility>

#include "app/project/backgroundWork.h"

namespace tevro {

// Carries one autosave through two background jobs, with a return to the interface thread between
// them. The run is shared by the jobs' closures, so the copied content and the callback live until
// the last step lets go. The first job only compares fingerprints, and a skipped or failed check
// answers at once. Otherwise the view is taken on the interface thread and the second job writes,
// queued behind other writes to the same folder.
struct BackgroundAutoSave::Run {
    ProjectContent content;
    std::optional<std::string> boundPath;
    AutoSaveRequest request;
    std::function<void(AutoSaveResult)> done;
};

namespace {

AutoSaveResult failedWith(const char* what) {
    AutoSaveResult failed;
    failed.error = what;
    return failed;
}

}  // namespace

BackgroundAutoSave::BackgroundAutoSave(std::shared_ptr<FileSystem> files,
                                       std::filesystem::path appDataFolder, AutoSaveSource source)
    : _files(std::move(files)),
      _appDataFolder(std::move(appDataFolder)),
      _source(std::move(source)) {}

// Waiting callbacks hold weak pointers to _alive, which expire once this object lets go of it.
// They test this on the interface thread, so the object should be destroyed there as well.
BackgroundAutoSave::~BackgroundAutoSave() {
    *_alive = false;
}

void BackgroundAutoSave::run(const AutoSaveRequest& request,
                             std::function<void(AutoSaveResult)> done) {
    // A source without a dirty function counts as clean. On this path the answer comes before
    // run() returns, unlike on the others.
    if (!_source.dirty || !_source.dirty()) {
        // A clean design is not copied at all.
        return done(checkAutoSave(nullptr, false, request.lastFingerprint));
    }
    auto run = std::make_shared<Run>();
    // The content must be copied before the job starts, since the stores are read on the interface
    // thread only.
    run->content = _source.content();
    run->boundPath = _source.boundPath ? _source.boundPath() : std::nullopt;
    run->request = request;
    run->done = std::move(done);
    std::weak_ptr<bool> alive = _alive;
    // The worker sees only the copy; `this` is used back on the interface
    // thread, once it is known to be still there.
    runInBackground([this, alive, run] {
        AutoSaveResult checked;
        try {
            checked = checkAutoSave(&run->content, true, run->request.lastFingerprint);
        } catch (const std::exception& e) {
            // An exception becomes an ordinary failed result, so the caller still gets its answer.
            checked = failedWith(e.what());
        }
        onInterfaceThread([this, alive, run, checked = std::move(checked)]() mutable {
            if (alive.expired()) {
                return;
            }
            if (checked.skipped || !checked.error.empty()) {
                return run->done(std::move(checked));
            }
            write(run, std::move(checked));
        });
    });
}

void BackgroundAutoSave::write(const std::shared_ptr<Run>& run, AutoSaveResult checked) {
    // Reached only after the check has found something to write, so the start signal is not given
    // for a skipped run.
    if (run->request.onWriteStart) {
        run->request.onWriteStart();
    }
    AutoSaveWrite write;
    write.boundPath = run->boundPath;
    write.nowMs = run->request.nowMs;
    write.limits = run->request.limits;
    // Camera and thumbnail are taken now rather than with the content, so they may show a slightly
    // later view.
    write.camera = _source.camera ? _source.camera() : ProjectCamera{};
    std::function<std::string()> encodeThumbnail =
        _source.thumbnail ? _source.thumbnail() : std::function<std::string()>();
    write.fingerprint = std::move(checked.fingerprint);
    std::weak_ptr<bool> alive = _alive;
    // The write job captures no `this`: the folder is copied and the file system shared. A write
    // already queued therefore finishes after this object is gone, and only its answer is dropped.
    const std::filesystem::path folder = _appDataFolder;
    // Backups of one folder are written and pruned one run at a time.
    const std::string key = (folder / AUTOSAVE_DIR_NAME).string();
    runInBackgroundInTurn(key, [alive, run, files = _files, folder, write = std::move(write),
                                encodeThumbnail = std::move(encodeThumbnail)]() mutable {
        AutoSaveResult result;
        try {
            // Encoding sits inside the try, so a thumbnail that throws fails the run like a failed
            // write does.
            write.thumbnail = encodeThumbnail ? encodeThumbnail() : std::string();
            result = writeAutoSave(AutoSaveFolder(*files, folder), run->content, write);
        } catch (const std::exception& e) {
            result = failedWith(e.what());
        }
        // Freed here: a large design takes its time to free too.
        ProjectContent().records.swap(run->content.records);
        onInterfaceThread([alive, run, result = std::move(result)]() mutable {
            if (!alive.expired()) {
                run->done(std::move(result));
            }
        });
    });
}

}  // namespace tevro
