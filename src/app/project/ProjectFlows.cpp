// The project commands over the stores, the file dialogs and the host.
#include "app/project/ProjectFlows.h"

#include <QFileInfo>

#include <exception>
#include <utility>

#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/project/backgroundWork.h"
#include "app/project/FileDialogService.h"
#include "app/project/ProjectHooks.h"
#include "app/project/legacyThumbnailToWebp.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/legacyBaseOverrides.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/layerList.h"
#include "core/project/AppDialogStore.h"
#include "core/project/RecentFilesStore.h"
#include "core/project/findDuplicateObjects.h"
#include "core/project/parseProjectJson.h"
#include "core/project/projectFileNames.h"
#include "host/FsService.h"
#include "host/HostChannel.h"
#include "host/isDesktopShell.h"

namespace tevro {
namespace {

constexpr int SAVED_TOAST_MS = 1500;
constexpr int OPENED_TOAST_MS = 1500;
constexpr int NOT_FOUND_TOAST_MS = 3500;
constexpr int DROPPED_TOAST_MS = 3000;

void toast(const std::string& message, ToastSeverity severity, int durationMs) {
    notify(message, NotifyOptions{severity, durationMs, std::nullopt});
}

// Error toasts stay until dismissed.
void errorToast(const std::string& message) {
    toast(message, ToastSeverity::Error, 0);
}

// A value outside the three enumerators falls past the switch to the closing question, so the
// result is never null. A new reason needs its own case here.
const char* leaveMessageKey(LeaveReason reason) {
    switch (reason) {
        case LeaveReason::Close:
            return "confirm.saveMessageClose";
        case LeaveReason::New:
            return "confirm.saveMessageNew";
        case LeaveReason::Open:
            return "confirm.saveMessageOpen";
    }
    return "confirm.saveMessageClose";
}

// The root folder's name is stored text and does not change with the interface language.
// Placeholders in both languages are therefore handed to rootNameAfterFile, not only the one in
// use now.
std::vector<std::string> untitledTexts() {
    const I18n& texts = I18n::getInstance();
    return {texts.tIn("ja", "common.untitled"), texts.tIn("en", "common.untitled")};
}

// A thumbnail that is present but empty counts as none, so the recent list gets either real data
// or nothing.
std::optional<std::string> thumbnailOf(const ProjectFile& project) {
    if (project.thumbnail && !project.thumbnail->empty()) {
        return project.thumbnail;
    }
    return std::nullopt;
}

}  // namespace

// The match is exact and case-sensitive: "new" gives New, while "New", an empty text or an unknown
// word gives Close.
LeaveReason leaveReasonFromText(std::string_view reason) {
    if (reason == "new")
        return LeaveReason::New;
    if (reason == "open")
        return LeaveReason::Open;
    return LeaveReason::Close;
}

// Wraps a callback that may run after this object is gone. It holds only a weak pointer to _alive,
// and once that has expired the call does nothing, so the inner done is not answered either. The
// check takes no lock, so the wrapped callback must run on the thread that destroys this object.
// The return type is deduced, so this definition has to stand above its first use.
template <class Fn>
auto ProjectFlows::guarded(Fn fn) const {
    return [alive = std::weak_ptr<int>(_alive), fn = std::move(fn)](auto&&... args) mutable {
        if (!alive.expired()) {
            fn(std::forward<decltype(args)>(args)...);
        }
    };
}

ProjectFlows::ProjectFlows(ProjectStores stores, FileDialogService& files, ProjectHooks& hooks)
    : _stores(stores), _files(files), _hooks(hooks) {}

ProjectFlows::~ProjectFlows() = default;

// Gathers from the stores and hooks what a save writes, apart from the camera and the thumbnail.
// Those go to buildProjectJson separately, so moving the view during a write does not change the
// fingerprint taken from this content.
ProjectContent ProjectFlows::currentContent() const {
    ProjectContent content;
    content.records = _stores.design.objects.plainRecords();
    content.layers = _stores.design.layers.state().layers;
    content.slides = _stores.slides.state().slides;
    content.groups = _stores.groups.state().groups;
    const CutListSettingsState& cut = _stores.cutListSettings.state();
    content.cutList.cutWidthMm = cut.cutWidthMm;
    content.cutList.packingMode = choiceToText(cut.packingMode, PACKING_MODE_NAMES);
    content.cutList.layouts = _hooks.serializeLayouts();
    // Legacy overrides that applyLoadedProject left pending in the hooks are passed in too, so a
    // save made while they still wait takes them into account.
    content.cutList.baseOverrides = withLegacyBaseOverrides(
        _hooks.serializeBaseOverrides(), content.records, _hooks.pendingLegacyBaseOverrides());
    content.cutList.cutCountOverride = _hooks.cutCountOverride();
    content.paintSnapshot = _hooks.paintSnapshot();
    content.annotationTextSize =
        choiceToText(_stores.textSize.state().textSize, ANNOTATION_TEXT_SIZE_NAMES);
    return content;
}

// Nothing means that there is no root layer, which differs from a root with an empty name.
// saveAfterChecks treats both alike, and renameRootAfterFile stops only on the first.
std::optional<std::string> ProjectFlows::rootFolderName() const {
    const auto& layers = _stores.design.layers.state().layers;
    if (const LayerRecord* root = findLayer(layers, ROOT_LAYER_ID)) {
        return root->name;
    }
    return std::nullopt;
}

void ProjectFlows::renameRootAfterFile(const std::string& path) {
    const std::optional<std::string> current = rootFolderName();
    if (!current) {
        return;
    }
    // rootNameAfterFile decides whether the name changes at all. When it gives nothing the layer
    // store is left untouched, and otherwise the patch sets the name alone.
    if (auto name = rootNameAfterFile(*current, path, untitledTexts())) {
        LayerPatch patch;
        patch.name = std::move(*name);
        _stores.design.layers.updateLayer(ROOT_LAYER_ID, patch);
    }
}

// Saving -----------------------------------------------------------------

void ProjectFlows::saveProject(bool saveAs, std::function<void(SaveResult)> done) {
    // Saves waiting behind the running one fold into one when neither asks
    // for a file: the one that runs writes the newest state for all of them.
    if (!saveAs && !_saveQueue.empty() && !_saveQueue.back().saveAs) {
        // With one save running, three plain saves make one more write: the first is queued, the
        // second and third join it, and all three callbacks get its result. Only the back of the
        // queue is looked at, so a plain save after a waiting Save As keeps its place behind it.
        _saveQueue.back().done.push_back(std::move(done));
    } else {
        _saveQueue.push_back({saveAs, {std::move(done)}});
    }
    // The running request sits in _currentSave and not in the queue, so a plain save asked for
    // meanwhile gets a run of its own. The running one may already have built its text.
    if (!_saving) {
        runNextSave();
    }
}

// Saves still waiting belong to the document that is being replaced: they end
// unsaved rather than run against the next one (and ask it for a file).
void ProjectFlows::cancelQueuedSaves() {
    // The queue is emptied before any callback runs, so a callback that asks for a save again adds
    // to the fresh queue and not to the list being walked. The save already running is not
    // stopped; _documentGeneration tells it that its document was replaced.
    std::deque<SaveRequest> waiting;
    waiting.swap(_saveQueue);
    for (SaveRequest& request : waiting) {
        for (auto& done : request.done) {
            if (done) {
                done(SaveResult::Cancelled);
            }
        }
    }
}

// Runs one save at a time. saveProject calls it when idle and finishSave after each result, until
// the queue is empty and _saving drops to false.
void ProjectFlows::runNextSave() {
    if (_saveQueue.empty()) {
        _saving = false;
        return;
    }
    // From here every path has to end in finishSave, directly or through failSave. Otherwise
    // _saving stays true and later saves only pile up in the queue.
    _saving = true;
    _currentSave = std::move(_saveQueue.front());
    _saveQueue.pop_front();
    const bool saveAs = _currentSave->saveAs;
    try {
        _stores.design.objects.commitPendingSnapshot();
        if (_stores.settings.state().overlapCheckOnSave) {
            // Whatever it finds, saving goes on with its ungrouping included.
            checkOverlap(true, guarded([this, saveAs](std::size_t) { saveAfterChecks(saveAs); }));
            // The check's callback carries on with the save, perhaps only after its message is
            // closed. Falling through to the call below would save twice.
            return;
        }
    } catch (const std::exception& e) {
        return failSave(e.what());
    }
    saveAfterChecks(saveAs);
}

void ProjectFlows::saveAfterChecks(bool saveAs) {
    // The check's undo step closes here, so that it is inside the saved state.
    _stores.design.objects.commitPendingSnapshot();
    // The root folder's name serves as the suggested file name, both for the download and in the
    // dialog. Without a root layer an empty text goes in, with UNTITLED_FILE_NAME as the fallback.
    const std::string fileName =
        sanitizeFileName(rootFolderName().value_or(std::string()), UNTITLED_FILE_NAME);
    // Without the desktop host the text goes out as a download. No path comes back, so nothing is
    // bound or added to the recent files. Building the text and clearing the dirty flag happen in
    // one go, so the fingerprint comparison of writeSave is not needed.
    if (!isDesktopShell()) {
        try {
            const ProjectJson json = buildProjectJson(currentContent(), _hooks.captureCamera(),
                                                      _hooks.renderThumbnail());
            _hooks.offerDownload(fileName + std::string(PROJECT_FILE_EXTENSION), json.json);
        } catch (const std::exception& e) {
            return failSave(e.what());
        }
        _stores.design.editor.setDirty(false);
        toast(t("notify.saved"), ToastSeverity::Success, SAVED_TOAST_MS);
        return finishSave(SaveResult::Saved);
    }
    const std::optional<std::string>& bound = _stores.dialogs.state().lastSavedPath;
    // An empty bound path counts as none, so the dialog opens then just as it does for Save As.
    if (!saveAs && bound && !bound->empty()) {
        return writeSave(*bound);
    }
    _files.saveProjectDialog(fileName,
                             guarded([this](std::optional<std::string> path, std::string error) {
                                 // The error is looked at first because a failed dialog has no
                                 // path either. Tested the other way round, a failure would pass
                                 // as a cancel and show no message.
                                 if (!error.empty()) {
                                     return failSave(error);
                                 }
                                 if (!path) {
                                     return finishSave(SaveResult::Cancelled);
                                 }
                                 writeSave(*path);
                             }));
}

// Writes the design to a path that is already settled. All text is built before the write starts,
// so an exception while building fails the save without touching the file.
void ProjectFlows::writeSave(const std::string& path) {
    std::string json;
    std::string thumbnail;
    std::string fingerprint;
    try {
        // Before the text is built, so that the file holds the new name.
        renameRootAfterFile(path);
        // The file text and the fingerprint come from this one copy, so the later comparison is
        // against exactly what was written.
        const ProjectContent content = currentContent();
        ProjectJson built =
            buildProjectJson(content, _hooks.captureCamera(), _hooks.renderThumbnail());
        json = std::move(built.json);
        thumbnail = std::move(built.thumbnail);
        fingerprint = projectFingerprint(content);
    } catch (const std::exception& e) {
        return failSave(e.what());
    }
    // newProject and applyLoadedProject both raise this number. If it was 4 here and is 5 when the
    // write answers, the written file belongs to a design that is no longer open.
    const unsigned generation = _documentGeneration;
    _files.writeProjectFile(
        path, json, guarded([this, path, thumbnail, fingerprint, generation](std::string error) {
            if (!error.empty()) {
                return failSave(error);
            }
            // After a change of document the write still counts as saved and enters the recent
            // list. Its path must not be bound to the new design though, or the next plain Save
            // would overwrite the old project with the new one.
            const bool sameDocument = generation == _documentGeneration;
            if (sameDocument) {
                _stores.dialogs.setLastSavedPath(path);
            }
            _stores.recentFiles.addRecentFile(
                path, std::nullopt,
                thumbnail.empty() ? std::nullopt : std::optional<std::string>(thumbnail));
            // Edits made while the bytes were on their way are not on disk yet.
            if (sameDocument && projectFingerprint(currentContent()) == fingerprint) {
                _stores.design.editor.setDirty(false);
            }
            toast(t("notify.saved"), ToastSeverity::Success, SAVED_TOAST_MS);
            finishSave(SaveResult::Saved);
        }));
}

// The toast stays general and the platform's text goes to the console. Ending in finishSave keeps
// the queue moving after a failure.
void ProjectFlows::failSave(const std::string& error) {
    consoleError("saveProject failed: " + error);
    errorToast(t("notify.saveFailedSimple"));
    finishSave(SaveResult::Failed);
}

void ProjectFlows::finishSave(SaveResult result) {
    // Taken out before runNextSave, which puts the next request into the same member. Otherwise
    // these callbacks would be lost and the next request's would be answered too early.
    std::optional<SaveRequest> finished = std::exchange(_currentSave, std::nullopt);
    // The next save starts before the answers run, so that one who asks
    // again from a completion waits behind it.
    runNextSave();
    if (finished) {
        for (auto& done : finished->done) {
            if (done) {
                done(result);
            }
        }
    }
}

// Asks about unsaved changes and answers whether the current design may be replaced or closed.
// Unlike most callbacks here, `done` is called without a check, so it must not be empty.
void ProjectFlows::confirmLeaveProject(LeaveReason reason, std::function<void(bool)> done) {
    _stores.design.objects.commitPendingSnapshot();
    if (!_stores.design.editor.state().isDirty) {
        return done(true);
    }
    ConfirmOptions question;
    question.title = t("confirm.saveTitle");
    question.message = t(leaveMessageKey(reason));
    confirmSaveDialog(question, guarded([this, done](const std::string& answer) {
                          if (answer == "discard") {
                              return done(true);
                          }
                          // Anything other than the two known words, such as a closed dialog,
                          // counts as staying.
                          if (answer != "save") {
                              return done(false);
                          }
                          // A cancelled or failed save keeps the user where they are.
                          saveProject(false,
                                      [done](SaveResult r) { done(r == SaveResult::Saved); });
                      }));
}

// New --------------------------------------------------------------------

void ProjectFlows::newProject() {
    // Comes first so that waiting saves end before any store is emptied. Run later, they would
    // write the cleared design.
    cancelQueuedSaves();
    DesignStores& design = _stores.design;
    design.appMode.setAppMode(AppMode::Design);
    _hooks.exitWalkthrough();
    design.editor.setToolMode(ToolMode::Move);
    design.objects.clearAll();
    _stores.groups.clear();
    _stores.slides.restoreSlides({});
    // The pending cut list values belong to the old project. Left in the hooks, they could be
    // applied to the new design. The cut width and the packing mode in cutListSettings are not
    // reset here.
    _hooks.setPendingLayouts(std::nullopt);
    _hooks.setPendingBaseOverrides(std::nullopt);
    _hooks.setPendingLegacyBaseOverrides(std::nullopt);
    _hooks.restoreCutCountOverride(std::nullopt);
    _hooks.clearPaintSnapshot();
    _stores.textSize.setTextSize(AnnotationTextSize::Medium);
    // With no bound path, the first Save of the new design asks for a file instead of writing over
    // the previous project.
    _stores.dialogs.setLastSavedPath(std::nullopt);
    // Follows the resets, which change the same stores that edits do, so that an empty new design
    // starts clean.
    design.editor.setDirty(false);
    _hooks.goHome();
    // Tells a write or a dropped-file read that is still under way that its document is gone.
    ++_documentGeneration;
}

// Here `done` may be empty. It gets the user's answer after the reset, so on true the stores
// already hold the empty design.
void ProjectFlows::newProjectCommand(std::function<void(bool)> done) {
    confirmLeaveProject(LeaveReason::New, guarded([this, done](bool mayLeave) {
                            if (mayLeave) {
                                newProject();
                            }
                            if (done) {
                                done(mayLeave);
                            }
                        }));
}

// Reading ----------------------------------------------------------------

ProjectFileReadResult ProjectFlows::parseProjectFile(const std::string& text,
                                                     const std::string& fileName) {
    ProjectFileReadOptions options;
    // The free parser knows nothing of the program's state. Legacy import settings, the thumbnail
    // conversion and the untitled name in the current language are all handed in.
    options.legacy = _hooks.legacyImportOptions();
    options.legacyThumbnail = [](std::string_view base64) { return legacyThumbnailToWebp(base64); };
    options.untitledName = t("common.untitled");
    // The namespace is needed: inside the class the plain name finds this two-argument member and
    // hides the free function.
    ProjectFileReadResult read = tevro::parseProjectFile(text, fileName, options);
    // Legacy warnings never stop the import: they are shown and it goes on.
    if (!read.warnings.empty()) {
        showImportWarnings(read.warnings);
    }
    // Entries that could not be taken in are listed one per line. The loaders also refuse to bind
    // a file with such entries, so a plain Save asks for a path rather than writing the reduced
    // content over the original.
    if (!read.leftOut.empty()) {
        std::string entries;
        for (const std::string& entry : read.leftOut) {
            entries += (entries.empty() ? "" : "\n") + entry;
        }
        // Stays until dismissed: the user has to know before saving.
        toast(t("notify.importWarnings", {{"warnings", entries}}), ToastSeverity::Warning, 0);
    }
    return read;
}

void ProjectFlows::showImportWarnings(const std::vector<std::string>& warnings) {
    std::string joined;
    for (const std::string& warning : warnings) {
        joined += (joined.empty() ? "" : "\n") + warning;
    }
    const std::string message = t("notify.importWarnings", {{"warnings", joined}});
    // Without the desktop host there is no native message box to call, so the text goes to the
    // console.
    if (!isDesktopShell()) {
        return consoleWarn(message);
    }
    // The native message box does not hold the import up.
    HostChannel::installed()->invoke("plugin:dialog|message",
                                     Json{{"message", message}, {"kind", "warning"}},
                                     [](CommandReply) {});
}

// Picks and parses but does not touch the design; openProject applies the result. The answer has
// three forms: a project, no project with an error text, or no project and no error when nothing
// was chosen. `done` must not be empty.
void ProjectFlows::pickAndLoadProject(LoadAnswer done) {
    if (!isDesktopShell()) {
        return done(std::nullopt, {});
    }
    _files.openProjectDialog(guarded([this, done](std::optional<TextFileResult> file,
                                                  std::string error) {
        if (!error.empty() || !file) {
            return done(std::nullopt, error);
        }
        ProjectFileReadResult read = parseProjectFile(file->text, file->fileName);
        // Leaving here on a failed parse keeps the bound path and the recent list as they were, so
        // the design still open can be saved to its own file.
        if (!read) {
            return done(std::nullopt, read.error);
        }
        // A legacy or plain JSON file is never written back.
        _stores.dialogs.setLastSavedPath(bindsForSave(file->fileName) && read.leftOut.empty()
                                             ? std::optional<std::string>(file->path)
                                             : std::nullopt);
        // A file that is not bound for saving is listed as well. The thumbnail has to be read
        // here, before the project is moved out in the answer below.
        _stores.recentFiles.addRecentFile(file->path, file->fileName,
                                          thumbnailOf(read.loaded->project));
        done(std::move(read.loaded), {});
    }));
}

// Like pickAndLoadProject, but for a known path and with binding and listing left to the options.
// It also only parses and leaves applying to the caller.
void ProjectFlows::loadProjectFromPath(const std::string& path, LoadOptions options,
                                       LoadAnswer done) {
    if (!isDesktopShell()) {
        return done(std::nullopt, {});
    }
    _files.readProjectFileAtPath(
        path, guarded([this, path, options, done](std::optional<TextFileResult> file, std::string) {
            // A missing and an unreadable file look the same here. The entry leaves the recent
            // list and the answer carries no error, which loadAndApplyFromPath reports as not
            // found.
            if (!file) {
                _stores.recentFiles.removeRecentFile(path);
                return done(std::nullopt, {});
            }
            ProjectFileReadResult read = parseProjectFile(file->text, file->fileName);
            if (!read) {
                return done(std::nullopt, read.error);
            }
            // All three must hold: the caller wants it, the file is of a kind that Save writes,
            // and nothing was left out of it. If one fails, the old path is cleared too, so that
            // Save cannot reach the previous project's file.
            const bool bind = options.bindAsLastSaved && bindsForSave(file->fileName) &&
                              read.leftOut.empty();
            _stores.dialogs.setLastSavedPath(bind ? std::optional<std::string>(path)
                                                  : std::nullopt);
            if (options.addToRecent) {
                _stores.recentFiles.addRecentFile(path, file->fileName,
                                                  thumbnailOf(read.loaded->project));
            }
            done(std::move(read.loaded), {});
        }));
}

// Replaces the whole design with a parsed project. Parts the file lacks are set to a default or
// cleared explicitly, since the stores and hooks still hold the previous project's values. It does
// not set the saved path; the callers do.
void ProjectFlows::applyLoadedProject(const LoadedProject& loaded) {
    const ProjectFile& project = loaded.project;
    DesignStores& design = _stores.design;
    // Both steps come before the first store changes. Waiting saves end as cancelled, and a write
    // already under way sees the new number and leaves the path and the dirty flag alone.
    cancelQueuedSaves();
    ++_documentGeneration;
    design.appMode.setAppMode(AppMode::Design);
    _hooks.exitWalkthrough();
    design.editor.setToolMode(ToolMode::Move);
    // Undo steps of the previous design would otherwise bring its objects back into this one.
    design.history.clearHistory();

    std::vector<LayerRecord> layers;
    // A missing and an empty layer list both give one default layer. The list is therefore never
    // empty below, and front() is valid when no root layer is found.
    if (project.layers && !project.layers->empty()) {
        layers = *project.layers;
    } else {
        layers.push_back(createDefaultLayer());
    }
    if (loaded.rootName) {
        LayerRecord* root = findLayer(layers, ROOT_LAYER_ID);
        (root ? *root : layers.front()).name = *loaded.rootName;
    }
    design.layers.restoreLayers(std::move(layers));
    _stores.groups.setGroups(project.movableGroups);
    _stores.slides.restoreSlides(project.snaps.value_or(std::vector<SlideRecord>{}));

    if (project.cutList) {
        const ProjectCutList& cut = *project.cutList;
        _stores.cutListSettings.setCutWidthMm(cut.cutWidthMm);
        // A packing mode text that matches no known name becomes Adjacent, so an odd value does
        // not stop the opening.
        _stores.cutListSettings.setPackingMode(
            choiceFromText(cut.packingMode, PACKING_MODE_NAMES).value_or(PackingMode::Adjacent));
        _hooks.setPendingLayouts(cut.layouts);
        _hooks.setPendingBaseOverrides(cut.baseOverrides);
        _hooks.restoreCutCountOverride(cut.cutCountOverride);
    } else {
        // The kerf and the packing mode stay as they are.
        _hooks.setPendingLayouts(std::nullopt);
        _hooks.setPendingBaseOverrides(std::nullopt);
        _hooks.restoreCutCountOverride(std::nullopt);
    }
    // An empty list is passed as nothing, which also clears overrides still pending from the
    // project before.
    _hooks.setPendingLegacyBaseOverrides(
        loaded.legacyBaseOverrides.empty()
            ? std::nullopt
            : std::optional<std::vector<LegacyBaseOverride>>(loaded.legacyBaseOverrides));
    if (project.paint) {
        _hooks.restorePaintSnapshot(project.paint->snapshot);
    } else {
        _hooks.clearPaintSnapshot();
    }
    // An unknown text size falls back to Medium, the same size that newProject sets.
    _stores.textSize.setTextSize(
        choiceFromText(project.annotationTextSize, ANNOTATION_TEXT_SIZE_NAMES)
            .value_or(AnnotationTextSize::Medium));
    design.objects.restoreSnapshot(project.objects, {});
    _hooks.restoreCamera(project.camera);
    // Last: some of the steps above mark the document dirty.
    design.editor.setDirty(false);
}

// Opening ----------------------------------------------------------------

void ProjectFlows::openProject(std::function<void(OpenResult)> done) {
    // Lets the steps below answer without checking for an empty `done`. They run in turn, each
    // from the callback of the one before: the leave question, the file dialog with parsing, then
    // applying.
    auto answer = [done](OpenResult r) {
        if (done) {
            done(r);
        }
    };
    confirmLeaveProject(
        LeaveReason::Open, guarded([this, answer](bool mayLeave) {
            if (!mayLeave) {
                return answer(OpenResult::Cancelled);
            }
            pickAndLoadProject(
                guarded([this, answer](std::optional<LoadedProject> loaded, std::string error) {
                    // No project and no error means that the dialog was cancelled, so it ends
                    // without a toast.
                    if (error.empty() && !loaded) {
                        return answer(OpenResult::Cancelled);
                    }
                    try {
                        // A read error is thrown so that it shares the log line and toast below
                        // with an exception from applying.
                        if (!loaded) {
                            throw std::runtime_error(error);
                        }
                        applyLoadedProject(*loaded);
                    } catch (const std::exception& e) {
                        consoleError(std::string("openProject failed: ") + e.what());
                        errorToast(t("notify.openFailedSimple"));
                        return answer(OpenResult::Failed);
                    }
                    toast(t("notify.opened"), ToastSeverity::Success, OPENED_TOAST_MS);
                    answer(OpenResult::Opened);
                }));
        }));
}

void ProjectFlows::openProjectFromPath(const std::string& path,
                                       std::function<void(OpenResult)> done) {
    openFromPath(path, LoadOptions{}, "openProjectFromPath failed", std::move(done));
}

// A sample is neither bound nor added to the recent files. Save then asks for a place instead of
// overwriting the sample.
void ProjectFlows::handleOpenSample(const std::string& path, std::function<void(OpenResult)> done) {
    openFromPath(path, LoadOptions{false, false}, "handleOpenSample failed", std::move(done));
}

// Opened unbound like a sample, so a plain Save does not write over the backup.
void ProjectFlows::handleOpenBackup(const std::string& path, std::function<void(OpenResult)> done) {
    openFromPath(path, LoadOptions{false, false}, "handleOpenBackup failed", std::move(done));
}

// `logTag` is kept as a bare pointer in callbacks that run after this returns, so it must point to
// text that lives on, such as the literals passed above.
void ProjectFlows::openFromPath(const std::string& path, LoadOptions options, const char* logTag,
                                std::function<void(OpenResult)> done) {
    if (!_stores.design.editor.state().isDirty) {
        return loadAndApplyFromPath(path, options, logTag, std::move(done));
    }
    // This question offers no saving, unlike the leave question.
    ConfirmOptions question;
    question.title = t("dialog.fileOpenProjectTitle");
    question.message = t("notify.unsavedConfirmMsg");
    question.confirmLabel = t("notify.unsavedConfirmAction");
    confirmDialog(question, guarded([this, path, options, logTag, done](bool confirmed) {
                      if (!confirmed) {
                          if (done) {
                              done(OpenResult::Cancelled);
                          }
                          return;
                      }
                      loadAndApplyFromPath(path, options, logTag, done);
                  }));
}

void ProjectFlows::loadAndApplyFromPath(const std::string& path, LoadOptions options,
                                        const char* logTag, std::function<void(OpenResult)> done) {
    auto answer = [done](OpenResult r) {
        if (done) {
            done(r);
        }
    };
    loadProjectFromPath(
        path, options,
        guarded([this, logTag, answer](std::optional<LoadedProject> loaded, std::string error) {
            // loadProjectFromPath answers this way for a file it could not read. A file that was
            // read but not understood carries an error and goes on to the failure below.
            if (error.empty() && !loaded) {
                // The entry has already left the recent list.
                toast(t("notify.fileNotFound"), ToastSeverity::Warning, NOT_FOUND_TOAST_MS);
                return answer(OpenResult::NotFound);
            }
            try {
                if (!loaded) {
                    throw std::runtime_error(error);
                }
                applyLoadedProject(*loaded);
            } catch (const std::exception& e) {
                consoleError(std::string(logTag) + ": " + e.what());
                errorToast(t("notify.openFailedSimple"));
                return answer(OpenResult::Failed);
            }
            toast(t("notify.opened"), ToastSeverity::Success, OPENED_TOAST_MS);
            answer(OpenResult::Opened);
        }));
}

// An empty path means that the program was started without a file, and the welcome dialog is then
// left alone.
void ProjectFlows::openStartupFile(const std::string& path, std::function<void(OpenResult)> done) {
    if (path.empty() || !isDesktopShell()) {
        if (done) {
            done(OpenResult::Cancelled);
        }
        return;
    }
    _stores.dialogs.closeWelcome();
    // Catches only what is thrown before the call returns. A file that cannot be read or parsed is
    // reported later by the open itself, through its toast and result.
    try {
        openProjectFromPath(path, std::move(done));
    } catch (const std::exception& e) {
        // The program goes on with an empty design.
        consoleWarn(std::string("[App] 起動時ファイル引数の処理に失敗: ") + e.what());
    }
}

// Applies text that has already been read, within this one call. It does not ask about unsaved
// changes; openDroppedPath does that before it reads the file. The recent list is not touched.
void ProjectFlows::openDroppedFile(const std::string& fileName, const std::string& text,
                                   std::function<void(OpenResult)> done) {
    std::string error;
    std::optional<std::string> rootName;
    try {
        ProjectFileReadResult read = parseProjectFile(text, fileName);
        if (!read) {
            throw std::runtime_error(read.error);
        }
        // Copied out because the toast below needs it after `read` has gone out of scope.
        rootName = read.loaded->rootName;
        applyLoadedProject(*read.loaded);
        // The dropped file has no path: Save asks and never overwrites the
        // file that was open before.
        _stores.dialogs.setLastSavedPath(std::nullopt);
    } catch (const std::exception& e) {
        consoleError(std::string("[Viewport] File open failed: ") + e.what());
        errorToast(t("dialog.fileOpenFailedReason", {{"reason", std::string(e.what())}}));
        if (done) {
            done(OpenResult::Failed);
        }
        return;
    }
    toast(rootName ? t("dialog.fileLoadedTpl", {{"name", *rootName}})
                   : t("dialog.fileLoadedAnonymous"),
          ToastSeverity::Success, DROPPED_TOAST_MS);
    if (done) {
        done(OpenResult::Opened);
    }
}

void ProjectFlows::openDroppedPath(const std::string& path, std::function<void(OpenResult)> done) {
    confirmLeaveProject(LeaveReason::Open, guarded([this, path, done](bool mayLeave) {
                            if (!mayLeave) {
                                if (done) {
                                    done(OpenResult::Cancelled);
                                }
                                return;
                            }
                            readDroppedPath(path, done);
                        }));
}

// Read on a worker, as the Open command reads it, and never past the reader's
// own limit: the view takes any file, a film or a disk image too.
void ProjectFlows::readDroppedPath(const std::string& path, std::function<void(OpenResult)> done) {
    const QString file = QString::fromStdString(path);
    // The user can go on working during the read, so another design may be opened or started
    // before it ends. The number is taken now, after the leave question, and compared on arrival.
    const unsigned generation = _documentGeneration;
    auto arrived = guarded([this, file, generation, done](WholeFile<std::string>& read) {
        if (generation != _documentGeneration) {
            // Another design came in while the file was read; it stays.
            if (done) {
                done(OpenResult::Cancelled);
            }
            return;
        }
        if (!read.error.empty()) {
            // For a file over the limit the message is built from its size. With other errors the
            // reader's own text is shown.
            const std::string reason = read.tooLarge ? projectTooLargeMessage(read.size) : read.error;
            consoleError("[Viewport] File open failed: " + reason);
            errorToast(t("dialog.fileOpenFailedReason", {{"reason", reason}}));
            if (done) {
                done(OpenResult::Failed);
            }
            return;
        }
        openDroppedFile(QFileInfo(file).fileName().toStdString(), read.bytes, done);
    });
    // The worker only reads the file and passes `arrived` along. The callback uses this object and
    // the interface, so it is called on the interface thread alone, where its alive check holds.
    runInBackground([file, arrived = std::move(arrived)]() mutable {
        // Shared ownership carries the text, which can be large, to the other thread without
        // copying it.
        auto read = std::make_shared<WholeFile<std::string>>(
            readWholeTextFile(file, qint64(MAX_PROJECT_TEXT_BYTES)));
        onInterfaceThread([read, arrived = std::move(arrived)]() mutable { arrived(*read); });
    });
}

// The overlap check ------------------------------------------------------

void ProjectFlows::checkOverlap(bool silentWhenNone, std::function<void(std::size_t)> done) {
    auto answer = [done](std::size_t count) {
        if (done) {
            done(count);
        }
    };
    DesignStores& design = _stores.design;
    const std::vector<ObjectRecord> records = design.objects.plainRecords();
    // The free function only works out the result, and the changes to the design are made below.
    // Its namespace is needed because this member hides it.
    const OverlapOutcome outcome =
        tevro::checkOverlap(records, design.layers.state().layers, silentWhenNone);
    if (outcome.count == 0) {
        if (outcome.showNoneToast) {
            toast(t(OVERLAP_NONE_KEY), ToastSeverity::Info, OVERLAP_NONE_TOAST_MS);
        }
        return answer(0);
    }
    // One undo step for the ungrouping and the selection; whoever edits,
    // undoes or saves next closes it.
    design.objects.saveSnapshot();
    // Group 0 stands for no group. The edits fall into the undo step opened above, so one undo
    // brings the groups back.
    for (const std::string& id : outcome.ungroupIds) {
        design.objects.edit(id, [](ObjectRecord& r) { r.groupId = 0; });
    }
    design.editor.selectObjects(outcome.selectIds);
    design.editor.setToolMode(ToolMode::Move);
    ConfirmOptions message;
    message.title = t(OVERLAP_TITLE_KEY);
    message.message = t(OVERLAP_DETECTED_KEY, {{"count", outcome.count}});
    message.confirmLabel = t(OVERLAP_OK_KEY);
    // The label is an optional inside an optional. emplace sets the outer one with an empty inner
    // one, meaning no button, while assigning std::nullopt would only leave the label unset.
    message.cancelLabel.emplace(std::nullopt);  // no cancel button
    const std::size_t count = outcome.count;
    // However the message is closed, the count is answered, so a save waiting on the check goes
    // on. No guard is needed here because only copies are captured; runNextSave guards the
    // callback it passes in.
    confirmDialog(message, [answer, count](bool) { answer(count); });
}

}  // namespace tevro
