// Opening a project file into the document: reading it (current or legacy
// format, told apart by name and first characters), putting it into the
// stores and the view, and the drop flow of the 3D view that asks before
// unsaved changes are replaced and says how it went in a toast.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/project/ProjectFile.h"

namespace tevro {
class AnnotationTextSizeStore;
class AppDialogStore;
struct DesignStores;
}  // namespace tevro

namespace tevro::scene {

class SceneController;

struct LoadedProject {
    ProjectFile project;
    std::optional<std::string> rootName;  // legacy imports name the root folder after the file
    std::vector<std::string> warnings;    // what a legacy import left out
};

struct ProjectReadOutcome {
    std::optional<LoadedProject> loaded;
    std::string error;  // for the user, set when the file could not be opened
};

ProjectReadOutcome readProjectFromFile(const std::string& path);

// What a project is put into.
struct ProjectTargets {
    DesignStores* stores = nullptr;
    AnnotationTextSizeStore* annotationTextSize = nullptr;
    AppDialogStore* dialogs = nullptr;
    SceneController* scene = nullptr;
};

// Design mode, the move tool, no history; folders, annotation text size and
// objects replaced; the saved camera back; the document clean.
void applyLoadedProject(const LoadedProject& loaded, const ProjectTargets& targets);

// Reads and applies the file, leaves the document bound to no path and says
// how it went in a toast. True when the document was replaced.
bool openProjectIntoDocument(const std::string& path, const ProjectTargets& targets);

// A file dropped on the view: with unsaved changes the user is asked first
// ("save" is taken as "cancel" until a save flow is given through `save`,
// which calls its argument with true once the document was saved).
void openDroppedProject(const std::string& path, const ProjectTargets& targets,
                        std::function<void(std::function<void(bool)>)> save = {});

}  // namespace tevro::scene
