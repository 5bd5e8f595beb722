// The stand-in asks the same question as the real flows.
#include "support/qt/StandInProjectFlows.h"

#include "app/panels/confirmDialog.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/DesignStores.h"

namespace tevro {

void StandInProjectFlows::confirmLeaveProject(const std::string& reason,
                                              std::function<void(bool)> done) {
    // The commit comes before the dirty flag is read, so that a change still pending is settled
    // when the question is decided.
    _design.objects.commitPendingSnapshot();
    if (!_design.editor.state().isDirty) {
        done(true);
        return;
    }
    // The raised first letter completes the text key: "close" asks for "confirm.saveMessageClose",
    // an empty reason for plain "confirm.saveMessage". The cast to unsigned char keeps toupper
    // defined for negative chars.
    std::string suffix = reason;
    if (!suffix.empty()) {
        suffix[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[0])));
    }
    ConfirmOptions options;
    options.title = t("confirm.saveTitle");
    options.message = t("confirm.saveMessage" + suffix);
    // The callback holds `this`, so these flows must still exist when the dialog is answered.
    confirmSaveDialog(options, [this, done = std::move(done)](const std::string& answer) {
        if (answer == "discard") {
            done(true);
        } else if (answer == "save") {
            // An unset saveProject counts as a failed save; calling an empty std::function would
            // throw.
            done(saveProject && saveProject());
        } else {
            done(false);
        }
    });
}

void StandInProjectFlows::openProjectFromPath(const std::string& path, std::function<void()> done) {
    // Nothing is opened, yet `done` still runs, so that a caller waiting for it can go on.
    consoleWarn("[App] opening projects is not available yet: " + path);
    done();
}

void StandInProjectFlows::openDroppedPath(const std::string& path, std::function<void()> done) {
    consoleWarn("[App] opening dropped projects is not available yet: " + path);
    done();
}

ProjectContent StandInProjectFlows::collectProjectContent() {
    ProjectContent content;
    for (const auto& model : _design.objects.objects()) {
        content.records.push_back(model->toPlain());
    }
    content.layers = _design.layers.state().layers;
    return content;
}

}  // namespace tevro
