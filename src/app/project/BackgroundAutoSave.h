// One autosave run that keeps the interface thread only for what needs it:
//   interface: the content copied out of the stores;
//   worker:    its fingerprint compared with the last run's;
//   interface: the view taken and the thumbnail drawn, only when something changed;
//   worker:    the thumbnail encoded, the text built, the generation written,
//              the folder pruned.
// Runs of one folder go one after another. The answer comes on the interface
// thread, and never once this object is gone.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/project/FileSystem.h"
#include "core/project/runAutoSave.h"

namespace tevro {

// Where a run reads the design, on the interface thread.
struct AutoSaveSource {
    std::function<ProjectContent()> content;
    std::function<bool()> dirty;
    std::function<std::optional<std::string>()> boundPath;
    std::function<ProjectCamera()> camera;
    // Draws the thumbnail; the encoder it gives runs on the worker.
    std::function<std::function<std::string()>()> thumbnail;
};

class BackgroundAutoSave {
  public:
    BackgroundAutoSave(std::shared_ptr<FileSystem> files, std::filesystem::path appDataFolder,
                       AutoSaveSource source);
    ~BackgroundAutoSave();
    BackgroundAutoSave(const BackgroundAutoSave&) = delete;
    BackgroundAutoSave& operator=(const BackgroundAutoSave&) = delete;

    void run(const AutoSaveRequest& request, std::function<void(AutoSaveResult)> done);

  private:
    struct Run;
    void write(const std::shared_ptr<Run>& run, AutoSaveResult checked);

    std::shared_ptr<FileSystem> _files;
    std::filesystem::path _appDataFolder;
    AutoSaveSource _source;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tevro
