// A running host over throw-away folders with the document stores, the file
// dialogs and the project commands on top, plus recorders for toasts and
// questions and a hand that answers the next native file dialog.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

#include "support/core/capturedLog.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/project/FileDialogService.h"
#include "app/project/ProjectFlows.h"
#include "app/project/ProjectHooks.h"
#include "core/base/LocalStorage.h"
#include "core/base/consoleLog.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/RecordingScene.h"
#include "core/model/SlideStore.h"
#include "core/project/AppDialogStore.h"
#include "core/project/RecentFilesStore.h"
#include "host/bridgeTesting.h"
#include "host/hostSessionTesting.h"

namespace tevro::test {

// Lets a test drive the project commands as a user would: ProjectWorld builds the stores and joins
// them to ProjectFlows, while toasts, questions and hook calls land in recorders instead of a
// window. The toast and question recorders register their own address for as long as they live, so
// they must stay where they were built. A test starts a command first and then answers its dialog
// or question, since the answering helpers wait for one to appear.
struct RecordedToasts : ToastTarget {
    struct Shown {
        std::string message;
        NotifyOptions options;
    };
    std::vector<Shown> shown;
    RecordedToasts() { registerToastTarget(this); }
    ~RecordedToasts() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions& options) override {
        shown.push_back({message, options});
        // The number handed back is the count so far: 1 for the first toast, 2 for the second.
        // Emptying `shown` midway would hand out the same numbers again.
        return static_cast<int>(shown.size());
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : shown) {
            out.push_back(s.message);
        }
        return out;
    }
};

// Questions are shown here and answered by the test.
struct RecordedQuestions : ConfirmHost {
    std::vector<ConfirmOptions> shown;
    RecordedQuestions() { registerConfirmHost(this); }
    ~RecordedQuestions() override { unregisterConfirmHost(this); }
    void present(const ConfirmOptions& options) override { shown.push_back(options); }
    // Does nothing, so that questions already answered stay in `shown` for the test to look at.
    void clear() override {}
    // Waits for the pending question and answers it.
    bool answer(const ConfirmAnswer& value) {
        // Asks for a pending question instead of looking at `shown`, which also holds the answered
        // ones. False means that none came in time and nothing was answered.
        if (!waitUntil([] { return hasPendingQuestion(); })) {
            return false;
        }
        answerPendingQuestion(value);
        return true;
    }
};

using CapturedConsole = test::CapturedLog;

// What a native file dialog showed when it was answered.
struct SeenDialog {
    std::string title;
    std::string startPath;  // the folder, or the suggested file in it
    QStringList filters;
    bool save = false;
};

// Hidden dialogs are passed over, so one that was closed but not yet deleted is not taken for the
// next. Null when none is open.
inline QFileDialog* visibleFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Waits for the next file dialog and chooses `path`, or cancels it.
inline std::optional<SeenDialog> answerFileDialog(const std::optional<std::string>& path) {
    QFileDialog* dialog = nullptr;
    // The condition stores the dialog while testing for it, so the pointer is set once the wait
    // succeeds.
    if (!waitUntil([&] { return (dialog = visibleFileDialog()) != nullptr; })) {
        return std::nullopt;
    }
    // Everything is read before the dialog is answered, because choosing a path changes its folder
    // and selection, and closing may destroy it.
    SeenDialog seen;
    seen.title = dialog->windowTitle().toStdString();
    seen.save = dialog->acceptMode() == QFileDialog::AcceptSave;
    seen.filters = dialog->nameFilters();
    // A save dialog that suggests a file reports that file's full path; an open dialog, or a save
    // without a suggestion, reports only the folder.
    const QStringList selected = dialog->selectedFiles();
    seen.startPath =
        (seen.save && !selected.isEmpty() ? selected.first() : dialog->directory().absolutePath())
            .toStdString();
    if (path) {
        const QFileInfo chosen(QString::fromStdString(*path));
        // The folder goes first, since the bare file name that follows is looked up in it.
        dialog->setDirectory(chosen.absolutePath());
        dialog->selectFile(chosen.fileName());
        // The name is also typed into the edit field, so that a file that does not exist yet, as
        // in a first save, still counts as the choice.
        if (QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            name->setText(chosen.fileName());
        }
        // Past the dialog's own checks (the overwrite question would wait).
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    } else {
        dialog->reject();
    }
    return seen;
}

// Records what the commands asked of the 3D view and the cut list.
struct RecordingHooks : ProjectHooks {
    std::vector<std::string> calls;
    std::optional<ProjectCamera> restored;
    // Empty before the first call and also after a call that passes nothing; a test cannot tell
    // the two apart here.
    std::optional<std::vector<CutListLayoutEntry>> pendingLayouts;
    std::optional<std::vector<LegacyBaseOverride>> pendingLegacy;
    // A test may replace this to decide what renderThumbnail answers.
    std::string thumbnail = "data:image/webp;base64,AAAA";
    void restoreCamera(const ProjectCamera& camera) override { restored = camera; }
    void goHome() override { calls.push_back("goHome"); }
    void exitWalkthrough() override { calls.push_back("exitWalkthrough"); }
    std::string renderThumbnail() override { return thumbnail; }
    void setPendingLayouts(std::optional<std::vector<CutListLayoutEntry>> layouts) override {
        // Copied before the argument is moved on; the other way round would record a moved-from
        // value. The base class still gets the call, so its own handling stays in play.
        pendingLayouts = layouts;
        ProjectHooks::setPendingLayouts(std::move(layouts));
    }
    void setPendingLegacyBaseOverrides(
        std::optional<std::vector<LegacyBaseOverride>> overrides) override {
        pendingLegacy = overrides;
        ProjectHooks::setPendingLegacyBaseOverrides(std::move(overrides));
    }
};

struct ProjectWorld {
    // `cutListHooks`: hooks of the caller's instead of the recording ones.
    explicit ProjectWorld(ProjectHooks* cutListHooks = nullptr)
        : design(storage, scene),
          slides(groups, [this] { design.editor.setDirty(true); }),
          cutList(storage),
          dialogs(storage),
          recent(storage, [] { return std::int64_t{1000}; }),
          settings(storage, SettingsEnvironment{}),
          files(storage, settings),
          flows({design, groups, slides, cutList, textSize, dialogs, recent, settings}, files,
                cutListHooks ? *cutListHooks : static_cast<ProjectHooks&>(hooks)) {
        // Cut list changes mark the document as unsaved through the same flag that the slides set
        // by their constructor callback. Both callbacks hold `this`, so the world must not be
        // moved or copied.
        cutList.onDocumentDirty = [this] { design.editor.setDirty(true); };
    }

    std::string path(const std::string& name) const { return (host.root.path() / name).string(); }
    // Only forms the path; a test that needs the folder creates it.
    std::string documentsFolder() const { return path("Documents/tevrona-v4"); }

    // Runs the event loop until the callback has been called.
    template <class T>
    struct Awaited {
        std::optional<T> value;
        std::function<void(T)> callback() {
            // The callback points back at this object, which therefore has to stay in place until
            // the command has answered.
            return [this](T v) { value = std::move(v); };
        }
        bool wait() {
            // False when no answer came in time. A value left from an earlier command ends the
            // wait at once, so reset it before using the object again.
            return waitUntil([this] { return value.has_value(); });
        }
    };

    // Needs at least one layer, as front() on an empty list is undefined.
    std::string rootName() const { return design.layers.state().layers.front().name; }
    bool dirty() const { return design.editor.state().isDirty; }
    std::optional<std::string> bound() const { return dialogs.state().lastSavedPath; }

    // Members are built in this order and destroyed in reverse, whatever the initializer list
    // says. Each is handed references to ones above it: the stores take `storage`, `slides` takes
    // `groups`, `files` takes `settings`, and `flows` takes nearly all. Keep a member below those
    // it uses.
    TestHost host;
    LocalStorage storage;
    RecordingScene scene;
    DesignStores design;
    MovableGroupStore groups;
    SlideStore slides;
    CutListSettingsStore cutList;
    AnnotationTextSizeStore textSize;
    AppDialogStore dialogs;
    // Built with a function that always returns 1000, which keeps results the same from run to
    // run.
    RecentFilesStore recent;
    SettingsStore settings;
    FileDialogService files;
    // Stays without records from `flows` when the caller passed hooks of its own.
    RecordingHooks hooks;
    ProjectFlows flows;
    RecordedToasts toasts;
    RecordedQuestions questions;
};

}  // namespace tevro::test
