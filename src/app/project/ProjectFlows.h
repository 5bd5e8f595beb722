// The commands that replace, open and save the whole design: New, Open, Save,
// Save As, the question before the design is left, opening by path (recent
// files, the start-up file, the welcome screen), samples and backups, and a
// file dropped on the 3D view; with the overlap check that runs on save.
//
// Every flow is asynchronous: it waits for questions, dialogs and the host's
// file commands through callbacks and never runs an event loop of its own.
// A completion may be called before the call returns (a clean document needs
// no question). Completions are dropped once the ProjectFlows is gone.
//
// Saves are queued: a save never starts while another is writing, so the
// newest state is always the last one written. A failed or cancelled save
// leaves the file that was there whole and the document dirty.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/buildProjectJson.h"
#include "core/project/parseProjectFile.h"

namespace tevro {

class AnnotationTextSizeStore;
class AppDialogStore;
class CutListSettingsStore;
class FileDialogService;
class MovableGroupStore;
class ProjectHooks;
class RecentFilesStore;
class SettingsStore;
class SlideStore;
struct DesignStores;

enum class SaveResult { Saved, Cancelled, Failed };
enum class LeaveReason { Close, New, Open };
// "new" and "open" name their reasons; any other text is closing the window.
LeaveReason leaveReasonFromText(std::string_view reason);
enum class OpenResult { Opened, Cancelled, NotFound, Failed };

// The stores the commands read and replace; all outlive the ProjectFlows.
struct ProjectStores {
    DesignStores& design;
    MovableGroupStore& groups;
    SlideStore& slides;
    CutListSettingsStore& cutListSettings;
    AnnotationTextSizeStore& textSize;
    AppDialogStore& dialogs;
    RecentFilesStore& recentFiles;
    const SettingsStore& settings;
};

struct LoadOptions {
    bool addToRecent = true;
    // Bind ".tevro4" files for Save; anything else is opened unbound.
    bool bindAsLastSaved = true;
};

// A loaded project, or nothing: no error means nothing was chosen or found.
using LoadAnswer = std::function<void(std::optional<LoadedProject> loaded, std::string error)>;

class ProjectFlows {
  public:
    ProjectFlows(ProjectStores stores, FileDialogService& files, ProjectHooks& hooks);
    ~ProjectFlows();
    ProjectFlows(const ProjectFlows&) = delete;
    ProjectFlows& operator=(const ProjectFlows&) = delete;

    // Save ("menu_save") and Save As ("menu_save_as"). Writes to the bound
    // path without asking unless `saveAs`; otherwise asks for a ".tevro4"
    // file named after the root folder.
    void saveProject(bool saveAs, std::function<void(SaveResult)> done = {});
    // Asks whether to save unsaved changes before the design is left; true
    // when the caller may go on (nothing to save, "discard", or saved).
    void confirmLeaveProject(LeaveReason reason, std::function<void(bool mayLeave)> done);

    // The design becomes empty and untitled, at once and without a question.
    void newProject();
    // The New command ("menu_new"): the leave question, then `newProject`.
    void newProjectCommand(std::function<void(bool created)> done = {});
    // The Open command ("menu_open"): the leave question, the open dialog,
    // the stores replaced, and the toasts.
    void openProject(std::function<void(OpenResult)> done = {});
    // Recent files and the welcome screen: asks only to discard unsaved
    // changes; a missing file leaves the recent list.
    void openProjectFromPath(const std::string& path, std::function<void(OpenResult)> done = {});
    // The same, but the file stays out of the recent list and is never bound.
    void handleOpenSample(const std::string& path, std::function<void(OpenResult)> done = {});
    void handleOpenBackup(const std::string& path, std::function<void(OpenResult)> done = {});
    // The command line's "file" at start-up: closes the welcome dialog first.
    void openStartupFile(const std::string& path, std::function<void(OpenResult)> done = {});
    // A file dropped on the 3D view (name and text, no path): no question,
    // opened unbound, the reader's own message on failure.
    void openDroppedFile(const std::string& fileName, const std::string& text,
                         std::function<void(OpenResult)> done = {});
    // A file dropped on the 3D view by path: the leave question first, then
    // the file read off the interface thread and opened as dropped. A file
    // past the reader's size limit is refused before it is read.
    void openDroppedPath(const std::string& path, std::function<void(OpenResult)> done = {});

    // The steps the commands are made of.
    void pickAndLoadProject(LoadAnswer done);
    void loadProjectFromPath(const std::string& path, LoadOptions options, LoadAnswer done);
    // Reads any opened file (legacy designs included); nothing is changed.
    ProjectFileReadResult parseProjectFile(const std::string& text, const std::string& fileName);
    // Puts an opened project into every store; the document is clean after.
    void applyLoadedProject(const LoadedProject& loaded);
    // Names an untitled root folder after the file (one undo step).
    void renameRootAfterFile(const std::string& path);

    // The overlap check ("menu_check_overlap"): ungroups and selects the
    // duplicates and tells how many; answers the count once the message closes.
    void checkOverlap(bool silentWhenNone, std::function<void(std::size_t count)> done = {});

    // What the stores hold now, as the writer takes it (also for autosave).
    ProjectContent currentContent() const;
    bool isSaving() const { return _saving; }

  private:
    struct SaveRequest {
        bool saveAs = false;
        std::vector<std::function<void(SaveResult)>> done;
    };

    void runNextSave();
    void cancelQueuedSaves();
    void saveAfterChecks(bool saveAs);
    void writeSave(const std::string& path);
    void finishSave(SaveResult result);
    void failSave(const std::string& error);
    void openFromPath(const std::string& path, LoadOptions options, const char* logTag,
                      std::function<void(OpenResult)> done);
    void loadAndApplyFromPath(const std::string& path, LoadOptions options, const char* logTag,
                              std::function<void(OpenResult)> done);
    void readDroppedPath(const std::string& path, std::function<void(OpenResult)> done);
    void showImportWarnings(const std::vector<std::string>& warnings);
    std::optional<std::string> rootFolderName() const;
    template <class Fn>
    auto guarded(Fn fn) const;

    ProjectStores _stores;
    FileDialogService& _files;
    ProjectHooks& _hooks;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    // Counts the documents put into the stores: a save that finishes after
    // the document was replaced must not bind the new one to its file.
    unsigned _documentGeneration = 0;
    bool _saving = false;
    std::deque<SaveRequest> _saveQueue;
    std::optional<SaveRequest> _currentSave;
};

}  // namespace tevro
