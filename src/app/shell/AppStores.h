// The stores the application root reads and hands on, made once at start-up
// over one preferences storage and the 3D view's sink.
#pragma once

#include "app/shell/CaptureModeStore.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/PrintOptionsStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/SidePanelWidthStore.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/model/WalkthroughStore.h"
#include "core/paint/PaintModeStore.h"
#include "core/paint/PaintShelfStore.h"
#include "core/paint/PaintToolStore.h"
#include "core/project/AppDialogStore.h"

namespace tevro {

// Ties the stores together at construction: one storage object is passed to all of them except
// walkthrough, paintShelf and capture, which are made without it. The paint shelf gets a callback
// that marks the design's editor dirty, and capture mode works on that same editor. Members are
// built in the order they are declared, whatever the initializer list says.
struct AppStores {
    AppStores(LocalStorage& storage, SceneSink& scene, const SettingsEnvironment& environment,
              bool systemPrefersDark)
        : settings(storage, environment),
          themes(storage, systemPrefersDark),
          design(storage, scene),
          dialogs(storage),
          panels(storage),
          cutList(storage),
          leftPanel(storage),
          lengthPresets(storage),
          sidePanelWidth(storage),
          paintTool(storage),
          paintMode(storage),
          paintShelf([this] { design.editor.setDirty(true); }),
          printOptions(storage),
          capture(design.editor) {}
    // A copy's shelf callback and capture reference would still point into the first object's
    // design, so copying is ruled out.
    AppStores(const AppStores&) = delete;
    AppStores& operator=(const AppStores&) = delete;

    SettingsStore settings;
    ThemeStore themes;
    // Keep this above capture, whose constructor binds a reference to design.editor.
    DesignStores design;
    AppDialogStore dialogs;
    PanelOpenStore panels;
    CutListSettingsStore cutList;
    LeftPanelStore leftPanel;
    LengthPresetStore lengthPresets;
    SidePanelWidthStore sidePanelWidth;
    // Default-constructed, so it has no entry in the initializer list.
    WalkthroughStore walkthrough;
    PaintToolStore paintTool;
    PaintModeStore paintMode;
    PaintShelfStore paintShelf;
    PrintOptionsStore printOptions;
    CaptureModeStore capture;
};

}  // namespace tevro
