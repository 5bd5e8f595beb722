// The menu command dispatcher.
#include "app/shell/menuController.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <vector>

#include "app/panels/notify.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/DesignStores.h"
#include "core/project/AppDialogStore.h"

namespace tevro {
namespace {

// Carries out menu commands by calling the hooks in MenuTargets, opening dialogs through the
// dialog store or editing the object store directly. A text id is first turned into a MenuAction,
// and the caller's completion callback is also answered when the id is unknown or the hook is
// missing. New, Open, Save, Save As, Quit and opening a recent project go through runFileFlow,
// whose busy flag lets one of them run at a time. isAvailable tells which commands have their hook
// or dialog in place.
void toast(const std::string& message, ToastSeverity severity, int durationMs) {
    notify(message, NotifyOptions{severity, durationMs, std::nullopt});
}

// Hooks are optional, and calling an empty std::function would throw.
void call(const std::function<void()>& fn) {
    if (fn) {
        fn();
    }
}

// Runs an operation that reports its end, or finishes at once when it is missing.
void callAsync(const std::function<void(std::function<void()>)>& fn,
               const std::function<void()>& done) {
    if (fn) {
        // From here the operation owns the completion and has to call it itself.
        fn(done);
    } else {
        done();
    }
}

}  // namespace

MenuController::MenuController(DesignStores& stores, AppDialogStore& dialogs, MenuTargets targets)
    : _stores(stores), _dialogs(dialogs), _targets(std::move(targets)) {}

void MenuController::handleMenuAction(std::string_view id, Done done) {
    const std::optional<MenuAction> action = menuActionFromId(id);
    if (!action) {
        consoleWarn("[menuController] unknown action id: " + std::string(id));
        // Completion is reported for an unknown id too, so a caller waiting for the end is not
        // left hanging.
        call(done);
        return;
    }
    handleMenuAction(*action, std::move(done));
}

void MenuController::handleMenuAction(MenuAction action, Done done) {
    // Wraps the caller's callback, which may be empty, into one that can be called without a test
    // and copied into hooks that end later.
    const Done finish = [done] { call(done); };
    MenuTargets& t = _targets;
    // A case that returns has handed finish to a flow that will call it; a case that breaks is
    // over and reaches the finish() after the switch. Keep to one of the two in a new case, or the
    // end is reported twice or not at all.
    switch (action) {
        case MenuAction::New:
            return runFileFlow(finish, [this](Done f) { newFlow(std::move(f)); });
        case MenuAction::Open:
            return runFileFlow(finish, [this](Done f) { openFlow(std::move(f)); });
        case MenuAction::Save:
        case MenuAction::SaveAs: {
            const bool saveAs = action == MenuAction::SaveAs;
            return runFileFlow(finish, [this, saveAs](Done f) {
                if (_targets.saveProject) {
                    _targets.saveProject(saveAs, std::move(f));
                } else {
                    // Without a hook the flow must still end, because only this call clears the
                    // busy flag.
                    f();
                }
            });
        }
        case MenuAction::Quit:
            // The window's close guard asks about unsaved changes.
            return runFileFlow(finish, [this](Done f) {
                call(_targets.closeWindow);
                // The flow ends when closeWindow returns, whether or not the window really closed.
                f();
            });
        case MenuAction::ExportStl: _dialogs.openStlExport(); break;
        case MenuAction::ExportMp4: _dialogs.openMp4Export(); break;
        case MenuAction::ExportLaser: _dialogs.openLaserExport(); break;
        case MenuAction::Undo: call(t.performUndo); break;
        case MenuAction::Redo: call(t.performRedo); break;
        case MenuAction::Group: call(t.groupSelected); break;
        case MenuAction::Ungroup: call(t.ungroupSelected); break;
        case MenuAction::MergeUnion:
        case MenuAction::MergeDifference:
        case MenuAction::MergeIntersection: {
            // The names are string literals, so the view stays valid even if the merge ends after
            // this method has returned.
            const std::string_view operation = action == MenuAction::MergeUnion ? "union"
                                               : action == MenuAction::MergeDifference
                                                   ? "difference"
                                                   : "intersection";
            if (t.mergeSelected) {
                t.mergeSelected(operation, finish);
                return;
            }
            break;
        }
        case MenuAction::Unmerge: call(t.unmergeSelected); break;
        case MenuAction::SelectAll:
            // The hook takes precedence; the store's own selection is the fallback, which is why
            // isAvailable answers true for this command without a hook.
            if (t.selectAll) {
                t.selectAll();
            } else {
                _stores.objects.selectAll();
            }
            break;
        case MenuAction::Copy: return callAsync(t.copySelected, finish);
        case MenuAction::Cut: return callAsync(t.cutSelected, finish);
        case MenuAction::Paste: return callAsync(t.paste, finish);
        case MenuAction::HideSelected: hideSelected(); break;
        case MenuAction::ShowAll: showAll(); break;
        case MenuAction::FocusSelection: call(t.focusOnSelection); break;
        case MenuAction::ResetRotation: call(t.resetRotationOfSelection); break;
        case MenuAction::CopyForPartsFigure: call(t.copyForPartsFigure); break;
        case MenuAction::CheckOverlap:
            if (t.checkOverlap) {
                // The flow shows "nothing overlaps" itself unless told to be silent.
                t.checkOverlap(false, [finish](int) { finish(); });
                return;
            }
            break;
        case MenuAction::OpenSettings: _dialogs.openSettings(); break;
        case MenuAction::OpenHomepage:
            // The empty test must come first, since back() on an empty string is undefined.
            if (!t.siteUrl.empty()) {
                std::string root = t.siteUrl;
                if (root.back() != '/') {
                    root += '/';
                }
                openAddress(root);
            }
            break;
        case MenuAction::OpenGuide:
        case MenuAction::OpenQuickstart:
        case MenuAction::OpenManual:
            if (t.manualUrl) {
                const std::string_view page = action == MenuAction::OpenGuide ? "guide"
                                              : action == MenuAction::OpenQuickstart
                                                  ? "quickstart"
                                                  : "reference";
                openAddress(t.manualUrl(page));
            }
            break;
        case MenuAction::OpenShortcuts: _dialogs.openShortcuts(); break;
        case MenuAction::OpenDeflection: _dialogs.openDeflection(); break;
        case MenuAction::About: _dialogs.openAbout(); break;
        case MenuAction::OpenWelcome: _dialogs.openWelcome(); break;
    }
    finish();
}

// Mirrors the hooks that handleMenuAction uses, so a new action needs a case in both switches. An
// action without a case here falls to the final false.
bool MenuController::isAvailable(MenuAction action) const {
    const MenuTargets& t = _targets;
    switch (action) {
        case MenuAction::New: return bool(t.newProject);
        case MenuAction::Open: return bool(t.pickAndLoadProject);
        case MenuAction::Save:
        case MenuAction::SaveAs: return bool(t.saveProject);
        case MenuAction::Quit: return bool(t.closeWindow);
        case MenuAction::Undo: return bool(t.performUndo);
        case MenuAction::Redo: return bool(t.performRedo);
        case MenuAction::Group: return bool(t.groupSelected);
        case MenuAction::Ungroup: return bool(t.ungroupSelected);
        case MenuAction::MergeUnion:
        case MenuAction::MergeDifference:
        case MenuAction::MergeIntersection: return bool(t.mergeSelected);
        case MenuAction::Unmerge: return bool(t.unmergeSelected);
        case MenuAction::Copy: return bool(t.copySelected);
        case MenuAction::Cut: return bool(t.cutSelected);
        case MenuAction::Paste: return bool(t.paste);
        case MenuAction::FocusSelection: return bool(t.focusOnSelection);
        case MenuAction::ResetRotation: return bool(t.resetRotationOfSelection);
        case MenuAction::CopyForPartsFigure: return bool(t.copyForPartsFigure);
        case MenuAction::CheckOverlap: return bool(t.checkOverlap);
        // Both parts are needed: without openUrl, openAddress drops the address silently.
        case MenuAction::OpenHomepage: return bool(t.openUrl) && !t.siteUrl.empty();
        case MenuAction::OpenGuide:
        case MenuAction::OpenQuickstart:
        case MenuAction::OpenManual: return bool(t.openUrl) && bool(t.manualUrl);
        case MenuAction::SelectAll:
        case MenuAction::HideSelected:
        case MenuAction::ShowAll: return true;
        case MenuAction::ExportStl:
        case MenuAction::ExportMp4:
        case MenuAction::ExportLaser:
        case MenuAction::OpenSettings:
        case MenuAction::OpenShortcuts:
        case MenuAction::OpenDeflection:
        case MenuAction::About:
        // Dialog commands count as available only while their dialog is registered through
        // setDialogMounted.
        case MenuAction::OpenWelcome: return _mountedDialogs.count(action) > 0;
    }
    return false;
}

// Mounts are not counted: one unmount makes the command unavailable, however often it was mounted
// before.
void MenuController::setDialogMounted(MenuAction action, bool mounted) {
    if (mounted) {
        _mountedDialogs.insert(action);
    } else {
        _mountedDialogs.erase(action);
    }
}

void MenuController::openRecentProject(const std::string& path, Done done) {
    // The path is captured by value because the flow may still need it after the caller's string
    // is gone.
    runFileFlow([done] { call(done); }, [this, path](Done f) {
        if (_targets.openProjectFromPath) {
            _targets.openProjectFromPath(path, std::move(f));
        } else {
            f();
        }
    });
}

void MenuController::runFileFlow(const Done& done, const std::function<void(Done)>& flow) {
    // A second file command is dropped, not queued. A Save chosen while an Open is still running
    // does nothing and reports its end at once.
    if (_fileFlowBusy) {
        done();
        return;
    }
    // Set before the flow starts, because a flow may finish inside the call; set afterwards, the
    // flag would stay true and block later file commands.
    _fileFlowBusy = true;
    // The flow may answer more than once by mistake; only the first counts.
    auto finished = std::make_shared<bool>(false);
    // The mark is shared because Done gets copied from hook to hook, and a plain bool would give
    // each copy its own. Without it, a late second answer could clear the flag of a newer flow.
    // The lambda holds this, so the controller must outlive the flow.
    flow([this, done, finished] {
        if (*finished) {
            return;
        }
        *finished = true;
        // Cleared before done(), so the completion callback may itself start the next file
        // command.
        _fileFlowBusy = false;
        done();
    });
}

void MenuController::newFlow(Done finish) {
    auto afterAnswer = [this, finish](bool leave) {
        if (leave) {
            call(_targets.newProject);
        }
        finish();
    };
    if (_targets.confirmLeaveProject) {
        _targets.confirmLeaveProject("new", afterAnswer);
    } else {
        // With nobody to ask, a project with unsaved changes is kept: isDirty true becomes the
        // answer "do not leave", and no new project is made.
        afterAnswer(!_stores.editor.state().isDirty);
    }
}

// The steps are defined last to first: afterAnswer starts the picker, the picker answers
// afterPick, and that ends in fail or in success. Each path through them calls finish once.
void MenuController::openFlow(Done finish) {
    auto fail = [finish](const std::string& error) {
        consoleError("openProject failed " + error);
        toast(t("notify.openFailedSimple"), ToastSeverity::Error, 0);
        finish();
    };
    auto afterPick = [this, finish, fail](PickedProject picked) {
        if (picked.error) {
            fail(*picked.error);
            return;
        }
        // Neither an error nor a project means nothing was picked, so the flow ends without a
        // message.
        if (!picked.project) {
            finish();
            return;
        }
        // An exception from applying the project is turned into the failure message. If it
        // escaped, finish would not run and the busy flag would stay set.
        try {
            if (_targets.applyLoadedProject) {
                _targets.applyLoadedProject(*picked.project);
            }
        } catch (const std::exception& error) {
            fail(error.what());
            return;
        }
        toast(t("notify.opened"), ToastSeverity::Success, 1500);
        finish();
    };
    auto afterAnswer = [this, finish, afterPick](bool leave) {
        if (!leave || !_targets.pickAndLoadProject) {
            finish();
            return;
        }
        _targets.pickAndLoadProject(afterPick);
    };
    if (_targets.confirmLeaveProject) {
        _targets.confirmLeaveProject("open", afterAnswer);
    } else {
        afterAnswer(!_stores.editor.state().isDirty);
    }
}

void MenuController::hideSelected() {
    // A copy, because clearSelection below changes the list that the editor state holds.
    const std::vector<std::string> ids = _stores.editor.state().selectedObjectIds;
    if (ids.empty()) {
        toast(t("notify.noSelection"), ToastSeverity::Warning, 1500);
        return;
    }
    // The snapshot is taken before the first edit and committed after the last, so hiding ten
    // objects falls within one snapshot, not ten.
    _stores.objects.saveSnapshot();
    for (const std::string& id : ids) {
        _stores.objects.edit(id, [](ObjectRecord& r) { r.visible = false; });
    }
    _stores.editor.clearSelection();
    if (_targets.selectObject) {
        // The store's selection is already empty; this passes the same "nothing selected" on to
        // whoever supplied the hook.
        _targets.selectObject(std::nullopt);
    }
    _stores.objects.commitPendingSnapshot();
}

void MenuController::showAll() {
    // Ids are collected first, so no object is edited while the list is being walked.
    std::vector<std::string> hidden;
    for (const auto& model : _stores.objects.objects()) {
        if (!model->record().visible) {
            hidden.push_back(model->id());
        }
    }
    // Returns before saveSnapshot, so a command that changes nothing leaves no snapshot behind.
    if (hidden.empty()) {
        toast(t("notify.noHidden"), ToastSeverity::Info, 1500);
        return;
    }
    _stores.objects.saveSnapshot();
    for (const std::string& id : hidden) {
        _stores.objects.edit(id, [](ObjectRecord& r) { r.visible = true; });
    }
    _stores.objects.commitPendingSnapshot();
    toast(t("notify.showHidden", {{"count", hidden.size()}}), ToastSeverity::Success, 1500);
}

void MenuController::openAddress(const std::string& url) {
    // Help pages are web pages: nothing else goes to the system's opener.
    std::string scheme = url.substr(0, url.find(':'));
    // Schemes ignore case, so "HTTPS" must pass as "https". The unsigned char matters because
    // tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Without a colon, substr returns the whole text, so a bare "http" would pass the scheme test;
    // the search for the colon turns it away. Refused addresses are dropped without a message.
    if (_targets.openUrl && (scheme == "http" || scheme == "https") &&
        url.find(':') != std::string::npos) {
        _targets.openUrl(url);
    }
}

}  // namespace tevro
