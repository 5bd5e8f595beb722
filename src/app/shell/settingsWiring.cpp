// The dialog's sounds and pixel ratio come from the scene controller when one exists.
#include "app/shell/settingsWiring.h"

#include "app/project/FileDialogService.h"
#include "app/scene/SceneController.h"
#include "app/shell/AppStores.h"
#include "app/shell/SettingsDialog.h"
#include "app/shell/localFonts.h"

namespace tevro {

// Gathers the stores and a few callbacks into a fresh service bundle each time the returned
// factory is called, so every dialog gets its own set. The factory holds the stores and the file
// service by reference and the font source as a bare pointer, so they must outlive it. The scene
// view is held by value and asked again inside each callback, which means a controller that
// appears or goes away after the dialog opens is noticed.
WidgetFactory settingsDialogFactory(AppStores& stores, FileDialogService& files,
                                    LocalFontSource* fonts, scene::SceneViewSource view) {
    return [&stores, &files, fonts, view](QWidget* parent) -> QWidget* {
        SettingsDialogServices services{stores.settings, stores.themes, stores.dialogs,
                                        stores.lengthPresets};
        services.playSfx = [view](const std::string& name) {
            if (scene::SceneController* s = scene::viewOf(view)) {
                s->playSfx(name);
            }
        };
        services.currentPixelRatio = [view]() -> std::optional<double> {
            scene::SceneController* s = scene::viewOf(view);
            return s ? s->getCurrentPixelRatio() : std::nullopt;
        };
        services.pickFolder = [&files](std::function<void(std::optional<std::string>)> done) {
            files.pickFolder(false, std::move(done));
        };
        services.fonts = fonts;
        return new SettingsDialog(std::move(services), parent);
    };
}

void wireLocalFontQuery(AppSeams& seams, LocalFontSource* fonts) {
    if (!fonts) {
        // Leaving early keeps the seam as it was; the lambda below dereferences its captured
        // pointer without a test.
        return;
    }
    seams.queryLocalFont =
        [fonts](const std::string& postScriptName,
                std::function<void(std::optional<std::string>, const std::string&)> done) {
            const LocalFontLookup lookup = fonts->resolveUrl(postScriptName);
            done(lookup.url, lookup.error);
        };
}

}  // namespace tevro
