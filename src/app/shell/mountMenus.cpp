// What the menus and the shortcut keys call: the project flows, the selection
// commands, the system clipboard, the 3D view, the dialogs and the help pages.
#include "app/shell/mountMenus.h"

#include "app/online/manualUrl.h"
#include "app/panels/QtClipboard.h"
#include "app/online/openAddress.h"
#include "app/project/ProjectFlows.h"
#include "app/scene/RadialMenuControl.h"
#include "app/scene/SceneController.h"
#include "core/model/WalkthroughStore.h"
#include "app/shell/AppMenuBar.h"
#include "app/shell/AppSeams.h"
#include "app/shell/AppStores.h"
#include "app/shell/ShortcutKeyFilter.h"
#include "app/panels/keyText.h"
#include "app/shell/menuController.h"
#include "app/shell/mergeShowingBusy.h"
#include "app/shell/storeActionTargets.h"
#include "config/AppConfig.h"
#include "core/base/i18n/I18n.h"
#include "core/model/SystemClipboard.h"
#include "host/MainWindow.h"

namespace tevro {
namespace {

// Owns the clipboard, the command dispatcher and the key filter, and joins them to stores, flows
// and view that it only refers to. The callbacks made here hold references to the stores, to
// `_menu` or to this object, so it must stay at one address and outlive the bar, the keys and the
// radial menu that use them.
class Menus : public MountedMenus {
  public:
    // The initialisers after `_view` read the member, because the `view` parameter has been moved
    // from by then. The key filter gets functions instead of values for the mode and the selection
    // facts, so it sees the state at the time of a key press and not that of start-up.
    Menus(MainWindow& window, AppStores& stores, ProjectFlows& flows, RecentFilesStore& recent,
          AnnotationTextSizeStore& textSize, const AppDialogs& dialogs,
          scene::SceneViewSource view)
        : _stores(stores),
          _recent(recent),
          _textSize(textSize),
          _view(std::move(view)),
          _menu(stores.design, stores.dialogs, targets(window, stores, flows, _view)),
          _keys([&stores] { return stores.design.appMode.state().appMode; },
                [&stores] {
                    return selectionFacts(stores.design.editor, stores.design.objects);
                },
                storeActionTargets(stores.design, _menu, &stores.capture, _view)) {
        SettingsStore* settings = &stores.settings;
        // The clipboard key is read from the settings when the object store asks for it, so a
        // change in the settings applies without connecting again.
        stores.design.objects.connectClipboard(
            _clipboard, [settings] { return settings->state().clipboardKey; });
        markMountedDialogs(_menu, dialogs);
        // The bar lives in the root's column (under its questions); the host's
        // own placeholder bar goes.
        window.setTitleBar(nullptr);
        _keys.install(&window);
        _keys.setViewSteps(viewKeySteps());
        connectRadialMenu(stores);
    }

    // Makes a new bar on each call and leaves it to the Qt parent. The bar works with `_menu`,
    // which cannot be copied, so this object must live longer than the bar.
    QWidget* makeMenuBar(QWidget* parent) override {
        return new AppMenuBar({_stores.design, _stores.dialogs, _recent, _stores.settings,
                               _textSize, _menu},
                              viewTargets(_view), true, isDesktopMac(), parent);
    }
    MenuController& menu() override { return _menu; }

  private:
    // The radial menu's slots run through the same table and targets as the keys.
    void connectRadialMenu(AppStores& stores) {
        // The view is looked up once here, unlike in the key steps. Without a view at this moment
        // the radial menu gets no callbacks, so the view has to exist before the menus are
        // mounted.
        scene::SceneController* view = scene::viewOf(_view);
        if (!view) {
            return;
        }
        scene::RadialMenuControl& radial = view->radialMenu();
        // The selection facts are taken again on each question, so a slot follows the selection as
        // it changes.
        radial.canRunAction = [&stores](const std::string& id) {
            return canRunAction(id, selectionFacts(stores.design.editor, stores.design.objects));
        };
        // The targets are built once and kept inside the callback. An id that is not in the
        // shortcut table runs nothing.
        radial.runAction = [targets = storeActionTargets(stores.design, _menu, &stores.capture,
                                                         _view)](const std::string& id) {
            if (const ShortcutAction* action = shortcutActionById(id)) {
                runShortcutAction(*action, targets);
            }
        };
        radial.labelFor = [](const std::string& id) {
            // A slot without a label key shows an empty text. The translation is looked up on each
            // call, not stored.
            const std::optional<std::string> key = radialSlotLabelKey(id);
            return key ? t(*key) : std::string();
        };
    }

    static AppMenuBarViewTargets viewTargets(const scene::SceneViewSource& source) {
        AppMenuBarViewTargets view;
        using scene::SceneController;
        // Looks the view up anew on each use. The source is copied into the function, as the
        // parameter reference ends with this call.
        const auto scene = [source] { return scene::viewOf(source); };
        view.setDrawMode = scene::onView(source, &SceneController::setDrawMode);
        view.setShadowEnabled = scene::onView(source, &SceneController::setShadowEnabled);
        view.setFloorVisible = scene::onView(source, &SceneController::setFloorVisible);
        view.setFov = scene::onView(source, &SceneController::setFov);
        view.walkthroughActive = [scene] { return scene() && scene()->isWalkthroughActive(); };
        view.toggleWalkthrough = [scene] {
            // Two things can be missing here, the view and its walkthrough store; in both cases
            // the toggle does nothing.
            WalkthroughStore* walk = scene() ? scene()->stores().walkthrough : nullptr;
            if (walk) {
                walk->toggle();
            }
        };
        return view;
    }

    // Loaded projects wait here between the open dialog and their apply step.
    static MenuTargets targets(MainWindow& window, AppStores& stores, ProjectFlows& flows,
                               const scene::SceneViewSource& view) {
        MenuTargets t;
        using scene::SceneController;
        // The dispatcher names its reason as text and the flows want their own type, so the text
        // is converted here. The answer function is handed on untouched and is called by the flow.
        t.confirmLeaveProject = [&flows](std::string_view reason, std::function<void(bool)> a) {
            flows.confirmLeaveProject(leaveReasonFromText(reason), std::move(a));
        };
        t.newProject = [&flows] { flows.newProject(); };
        // One slot shared by the pick and the apply step below. The dispatcher only carries a
        // ProjectFile pointer between them, while the flows need the whole LoadedProject back, so
        // it is kept here in the meantime.
        auto pending = std::make_shared<std::optional<LoadedProject>>();
        t.pickAndLoadProject = [&flows, pending](std::function<void(PickedProject)> done) {
            flows.pickAndLoadProject(
                [pending, done](std::optional<LoadedProject> loaded, std::string error) {
                    // Three outcomes leave here: a project, an error text, or neither, which the
                    // dispatcher reads as cancelled. So an empty error with no project must not be
                    // turned into an error.
                    PickedProject picked;
                    if (loaded) {
                        *pending = std::move(*loaded);
                        // This pointer shares ownership of the slot but points at the project
                        // inside it, so nothing is copied. It keeps the slot alive, not its
                        // content: a later pick overwrites the project and the apply step empties
                        // it.
                        picked.project = std::shared_ptr<const ProjectFile>(
                            pending, &(*pending)->project);
                    } else if (!error.empty()) {
                        picked.error = error;
                    }
                    done(picked);
                });
        };
        t.applyLoadedProject = [&flows, pending](const ProjectFile&) {
            // The argument is ignored because the slot holds the same project together with what
            // else was loaded. With an empty slot nothing is applied.
            if (*pending) {
                flows.applyLoadedProject(**pending);
                // Reached only when applying did not throw. It ends the project that the picked
                // pointer refers to, so nothing may read that pointer after the apply.
                pending->reset();
            }
        };
        t.saveProject = [&flows](bool saveAs, std::function<void()> done) {
            // The result is dropped: the dispatcher only needs to know that the flow is over, so
            // that the next file flow can start. `done` may be empty and is tested before the
            // call.
            flows.saveProject(saveAs, [done](SaveResult) {
                if (done) {
                    done();
                }
            });
        };
        t.openProjectFromPath = [&flows](const std::string& path, std::function<void()> done) {
            flows.openProjectFromPath(path, [done](OpenResult) {
                if (done) {
                    done();
                }
            });
        };
        t.checkOverlap = [&flows](bool silent, std::function<void(int)> done) {
            // The flows count in std::size_t and the menu target in int, hence the conversion.
            flows.checkOverlap(silent, [done](std::size_t count) {
                if (done) {
                    done(int(count));
                }
            });
        };
        t.focusOnSelection = scene::onView(view, &SceneController::focusOnSelection);
        t.closeWindow = [&window] { window.close(); };
        t.openUrl = [](const std::string& url) { openAddress(url); };
        t.manualUrl = [](std::string_view page) { return manualUrl(page); };
        // Copied once while the targets are built, whereas the manual address above is worked out
        // on each call.
        t.siteUrl = serviceBases().siteBase;
        DesignStores* design = &stores.design;
        t.performUndo = scene::onView(view, &SceneController::performUndo);
        t.performRedo = scene::onView(view, &SceneController::performRedo);
        t.groupSelected = [design] { design->commands.groupSelected(); };
        t.ungroupSelected = [design] { design->commands.ungroupSelected(); };
        t.mergeSelected = [design](std::string_view operation, std::function<void()> done) {
            // The merge runs to its end before this returns, so `done` can follow directly. It is
            // also called when the operation text is unknown and nothing was merged; otherwise the
            // caller would wait for ever.
            mergeSelectedShowingBusy(design->commands, operation);
            if (done) {
                done();
            }
        };
        t.unmergeSelected = [design] { design->commands.unmergeSelected(); };
        t.selectAll = [design] { design->objects.selectAll(); };
        t.resetRotationOfSelection =
            scene::onView(view, &SceneController::resetRotationOfSelection);
        t.copyForPartsFigure = [design] { design->commands.copyForPartsFigure(); };
        // Adapts an action that finishes before it returns to the targets that report their end
        // through `done`. The clipboard commands below need this form.
        const auto once = [](std::function<void()> action) {
            return [action](std::function<void()> done) {
                action();
                if (done) {
                    done();
                }
            };
        };
        t.copySelected = once([design] { design->objects.copySelected(); });
        t.cutSelected = once([design] { design->objects.cutSelected(); });
        t.paste = once([design] { design->objects.paste(); });
        return t;
    }

    ShortcutKeyFilter::ViewSteps viewKeySteps() {
        ShortcutKeyFilter::ViewSteps steps;
        scene::SceneViewSource view = _view;
        // The view is offered a key twice, in this step and again in `afterLookup`. With no view
        // both answer NotTaken, so the key is not swallowed.
        steps.beforeLookup = [view](const scene::ViewKey& key) {
            scene::SceneController* s = scene::viewOf(view);
            return s ? s->onKeyDownBeforeLookup(key) : scene::KeyOutcome::NotTaken;
        };
        steps.afterLookup = [view](const scene::ViewKey& key) {
            scene::SceneController* s = scene::viewOf(view);
            return s ? s->onKeyDownAfterLookup(key) : scene::KeyOutcome::NotTaken;
        };
        steps.release = [view](const scene::ViewKey& key) {
            if (scene::SceneController* s = scene::viewOf(view)) {
                s->onKeyUp(key);
            }
        };
        // Goes through the dispatcher and not straight to the store, so the key gives the same
        // toasts as the menu item. True shows everything, false hides the selection.
        steps.visibilityShortcut = [this](bool show) {
            _menu.handleMenuAction(show ? MenuAction::ShowAll : MenuAction::HideSelected);
        };
        return steps;
    }

    AppStores& _stores;
    RecentFilesStore& _recent;
    AnnotationTextSizeStore& _textSize;
    // The order of these members matters. `_view` comes first because the targets of `_menu` are
    // built from it, and `_keys` comes last because its targets refer to `_menu`. Destruction runs
    // the other way, so the key filter goes before the dispatcher it calls.
    scene::SceneViewSource _view;
    QtClipboard _clipboard;
    MenuController _menu;
    ShortcutKeyFilter _keys;
};

}  // namespace

void markMountedDialogs(MenuController& menu, const AppDialogs& dialogs) {
    // Pairs a command with the factory of its dialog. Pointers are stored so that the factories
    // are not copied just to be tested.
    const std::pair<MenuAction, const WidgetFactory*> hosts[] = {
        {MenuAction::About, &dialogs.about},
        {MenuAction::OpenSettings, &dialogs.settings},
        {MenuAction::OpenShortcuts, &dialogs.shortcuts},
        {MenuAction::OpenDeflection, &dialogs.deflection},
        {MenuAction::ExportStl, &dialogs.stlExport},
        {MenuAction::ExportMp4, &dialogs.mp4Export},
        {MenuAction::ExportLaser, &dialogs.laserExport},
        {MenuAction::OpenWelcome, &dialogs.welcome},
    };
    for (const auto& [action, factory] : hosts) {
        // An empty factory means that the root cannot show the dialog. Both answers are written,
        // so a second call can also disable an item: with `mp4Export` empty, ExportMp4 is set to
        // false.
        menu.setDialogMounted(action, bool(*factory));
    }
}

// The caller owns the result and must keep it for as long as the bar, the keys or the radial menu
// can call into it.
std::unique_ptr<MountedMenus> mountMenus(MainWindow& window, AppStores& stores,
                                         ProjectFlows& flows, RecentFilesStore& recent,
                                         AnnotationTextSizeStore& textSize,
                                         const AppDialogs& dialogs, scene::SceneViewSource view) {
    return std::make_unique<Menus>(window, stores, flows, recent, textSize, dialogs,
                                   std::move(view));
}

}  // namespace tevro
