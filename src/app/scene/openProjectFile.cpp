// Reading, applying and the drop flow of project files.
#include "app/scene/openProjectFile.h"

#include <QVector3D>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/scene/SceneController.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/model/DesignStores.h"
#include "core/project/AppDialogStore.h"
#include "core/project/importLegacyProjectXml.h"
#include "core/project/parseProjectJson.h"
#include "core/project/projectFileNames.h"
#include "app/scene/qtValues.h"

namespace tevro::scene {

namespace {

// For the success toast alone; the warning and error toasts pass 0.
constexpr int LOADED_TOAST_MS = 3000;

}  // namespace

// A file that can't be opened or parsed comes back as a text in error with loaded left empty, so
// callers test loaded before using it.
ProjectReadOutcome readProjectFromFile(const std::string& path) {
    ProjectReadOutcome outcome;
    // Binary mode hands the parsers the file's bytes unchanged, without line ending translation on
    // Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        outcome.error = "cannot read " + std::string(fileNameOfPath(path));
        return outcome;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // The format is settled once, before parsing: a legacy file that fails to import reports its
    // own error and is not tried as JSON.
    if (isLegacyProjectFile(fileNameOfPath(path), text)) {
        LegacyImportReadResult imported = importLegacyProjectXml(text);
        if (!imported) {
            outcome.error = imported.error;
            return outcome;
        }
        LoadedProject loaded;
        loaded.project = legacyProjectDocument(*imported.result);
        loaded.rootName = baseNameWithoutExt(path, t("common.untitled"));
        loaded.warnings = imported.result->warnings;
        outcome.loaded = std::move(loaded);
        return outcome;
    }
    ProjectReadResult read = parseProjectJson(text);
    if (!read) {
        outcome.error = read.error;
        return outcome;
    }
    // No root name and no warnings: the folders keep their saved names, and the toast later uses
    // its anonymous wording.
    outcome.loaded = LoadedProject{std::move(*read.project), std::nullopt, {}};
    return outcome;
}

// Needs targets.stores; the text size and the scene may be null and are then skipped. Everything
// here replaces what the document held, so unsaved changes must have been dealt with before the
// call.
void applyLoadedProject(const LoadedProject& loaded, const ProjectTargets& targets) {
    DesignStores& stores = *targets.stores;
    const ProjectFile& project = loaded.project;
    stores.appMode.setAppMode(AppMode::Design);
    stores.editor.setToolMode(ToolMode::Move);
    stores.history.clearHistory();
    std::vector<LayerRecord> layers = project.layers.value_or(std::vector<LayerRecord>{});
    if (loaded.rootName) {
        // Every folder without a parent takes the name, so two top folders would both carry it;
        // nested ones keep theirs.
        for (LayerRecord& layer : layers) {
            if (!layer.parentId) {
                layer.name = *loaded.rootName;
            }
        }
    }
    stores.layers.restoreLayers(std::move(layers));
    if (targets.annotationTextSize) {
        const auto size =
            choiceFromText(std::optional<std::string_view>(project.annotationTextSize),
                           ANNOTATION_TEXT_SIZE_NAMES);
        // A size text that matches none of the known names becomes Medium instead of failing the
        // load.
        targets.annotationTextSize->setTextSize(size.value_or(AnnotationTextSize::Medium));
    }
    stores.objects.restoreSnapshot(project.objects, {});
    if (targets.scene) {
        targets.scene->restoreCamera(toQt(project.camera.position), toQt(project.camera.target));
    }
    // Last on purpose: the replacements above are edits to the stores, and a flag cleared earlier
    // could be set again by them.
    stores.editor.setDirty(false);
}

bool openProjectIntoDocument(const std::string& path, const ProjectTargets& targets) {
    ProjectReadOutcome read = readProjectFromFile(path);
    try {
        // A failed read is thrown into the handler below, so it gets the same log line and toast
        // as an exception while applying.
        if (!read.loaded) {
            throw std::runtime_error(read.error);
        }
        if (!read.loaded->warnings.empty()) {
            std::string joined;
            for (const std::string& w : read.loaded->warnings) {
                // The line break goes between warnings only: "a" and "b" become two lines with no
                // empty one before or after.
                joined += (joined.empty() ? "" : "\n") + w;
            }
            notify(t("notify.importWarnings", {{"warnings", joined}}),
                   NotifyOptions{"warning", 0, std::nullopt});
        }
        applyLoadedProject(*read.loaded, targets);
        if (targets.dialogs) {
            // The document forgets the path of the design it replaced, so that path does not stay
            // attached to the new content.
            targets.dialogs->setLastSavedPath(std::nullopt);
        }
    } catch (const std::exception& e) {
        consoleError(std::string("[Viewport] File open failed: ") + e.what());
        notify(t("dialog.fileOpenFailedReason", {{"reason", std::string(e.what())}}),
               NotifyOptions{"error", 0, std::nullopt});
        return false;
    }
    const std::string message = read.loaded->rootName
                                    ? t("dialog.fileLoadedTpl", {{"name", *read.loaded->rootName}})
                                    : t("dialog.fileLoadedAnonymous");
    notify(message, NotifyOptions{"success", LOADED_TOAST_MS, std::nullopt});
    return true;
}

void openDroppedProject(const std::string& path, const ProjectTargets& targets,
                        std::function<void(std::function<void(bool)>)> save) {
    // Without unsaved changes there is nothing to ask, and the file opens at once.
    if (!targets.stores || !targets.stores->editor.state().isDirty) {
        openProjectIntoDocument(path, targets);
        return;
    }
    // Replacing a design with unsaved changes would lose them: ask first.
    ConfirmOptions question;
    question.title = t("confirm.saveTitle");
    question.message = t("confirm.saveMessageOpen");
    question.confirmLabel = t("confirm.saveSave");
    question.discardLabel = t("confirm.saveDiscard");
    // Path, targets and save are captured by value, since the answer may come after this function
    // has returned. The stores and the view behind the pointers in targets must still exist by
    // then. Any answer but the two handled here leaves the design as it is.
    confirmSaveDialog(question, [path, targets, save](const std::string& answer) {
        if (answer == "discard") {
            openProjectIntoDocument(path, targets);
        } else if (answer == "save" && save) {
            // Opening waits for the save to report true; a save that failed or was called off
            // keeps the current design in place.
            save([path, targets](bool saved) {
                if (saved) {
                    openProjectIntoDocument(path, targets);
                }
            });
        }
    });
}

}  // namespace tevro::scene
