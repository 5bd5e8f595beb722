// The dispatcher of the menu commands: files, exports, clipboard, grouping,
// merges, visibility, dialogs and help pages, by MenuAction id. It adds to the
// operations it calls only the question before leaving the project, the toasts
// of hiding, showing and opening, and the handling of a failed open. File flows
// run one at a time: a second one while the first waits for an answer is ignored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/shell/MenuAction.h"

namespace tevro {

struct DesignStores;
struct ProjectFile;
class AppDialogStore;

// The outcome of the open dialog and the reading of the chosen file.
struct PickedProject {
    std::shared_ptr<const ProjectFile> project;  // neither this nor an error: cancelled
    std::optional<std::string> error;
};

// What the commands call outside the document stores. Each may stay empty
// until its subsystem exists; the command then does nothing.
struct MenuTargets {
    // Project flows. `answer` and `done` are called exactly once.
    std::function<void(std::string_view reason, std::function<void(bool)> answer)>
        confirmLeaveProject;
    std::function<void()> newProject;
    std::function<void(std::function<void(PickedProject)> done)> pickAndLoadProject;
    // Puts the project into every store; may throw, which counts as a failed open.
    std::function<void(const ProjectFile&)> applyLoadedProject;
    std::function<void(bool saveAs, std::function<void()> done)> saveProject;
    std::function<void(const std::string& path, std::function<void()> done)> openProjectFromPath;
    // Answers the number of overlapping objects.
    std::function<void(bool silentWhenNone, std::function<void(int)> done)> checkOverlap;
    // Raises the window's close request, as its close button does.
    std::function<void()> closeWindow;
    // Opens an address in the system browser (the host allows http and https only).
    std::function<void(const std::string& url)> openUrl;
    std::function<std::string(std::string_view page)> manualUrl;
    // The maker's web site; its root page is Help > Open homepage.
    std::string siteUrl;

    // The 3D view.
    std::function<void()> performUndo;
    std::function<void()> performRedo;
    std::function<void(const std::optional<std::string>& id)> selectObject;
    std::function<void()> focusOnSelection;
    std::function<void()> resetRotationOfSelection;

    // Selection commands of the object store.
    std::function<void()> groupSelected;
    std::function<void()> ungroupSelected;
    std::function<void(std::string_view operation, std::function<void()> done)> mergeSelected;
    std::function<void()> unmergeSelected;
    std::function<void()> selectAll;
    std::function<void(std::function<void()> done)> copySelected;
    std::function<void(std::function<void()> done)> cutSelected;
    std::function<void(std::function<void()> done)> paste;
    std::function<void()> copyForPartsFigure;
};

class MenuController {
  public:
    MenuController(DesignStores& stores, AppDialogStore& dialogs, MenuTargets targets);
    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

    MenuTargets& targets() { return _targets; }

    // Runs the command of `id`; `done` is called once it has finished, including
    // any question or dialog it waited for. An unknown id only logs a warning.
    void handleMenuAction(std::string_view id, std::function<void()> done = {});
    void handleMenuAction(MenuAction action, std::function<void()> done = {});
    // Opens a recent project, under the same one-at-a-time rule as the file commands.
    void openRecentProject(const std::string& path, std::function<void()> done = {});

    // Whether a file flow is waiting for an answer.
    bool fileFlowBusy() const { return _fileFlowBusy; }

    // Whether the command has something to run yet: its target is set, or, for
    // a command that opens a dialog, that dialog's host says it is mounted.
    bool isAvailable(MenuAction action) const;
    void setDialogMounted(MenuAction action, bool mounted);

  private:
    using Done = std::function<void()>;
    // Runs `flow` unless another file flow waits; `flow` calls its finish exactly once.
    void runFileFlow(const Done& done, const std::function<void(Done finish)>& flow);
    void openFlow(Done finish);
    void newFlow(Done finish);
    void hideSelected();
    void showAll();
    void openAddress(const std::string& url);

    DesignStores& _stores;
    AppDialogStore& _dialogs;
    MenuTargets _targets;
    bool _fileFlowBusy = false;
    std::set<MenuAction> _mountedDialogs;
};

}  // namespace tevro
