// What the application root takes from work that plugs in later: the 3D view,
// the bars and panels of the frame, the dialogs, and the start-up steps that
// load the user's own data. Every member may stay empty: a bar without its
// widget shows a plain placeholder of its height, a step without its work is
// skipped.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace tevro {

class RootProjectFlows;
class SceneThemeTarget;
class TimerSource;
class WindowCloser;

// Makes one widget of the frame inside `parent`.
using WidgetFactory = std::function<QWidget*(QWidget* parent)>;
// A start-up step that loads something and reports why it failed (empty: it did not).
using StartupStep = std::function<void(std::function<void(const std::string& error)> done)>;

struct AppSlots {
    // The 3D view; each 3D arrangement makes its own, the old one goes first.
    WidgetFactory viewport;
    WidgetFactory menuBar, mainToolbar, viewToolbar, movableBar, statusBar;
    WidgetFactory printView, simulationPanel, cutListSplitter, cutListView, sidePanel;
    // Layers over the design stage; nothing when empty.
    WidgetFactory leftPanel, toolModeBar, homeButton, captureOverlay, importPartDialog;
};

// The application-wide dialogs, each made over the window the first time it is shown.
struct AppDialogs {
    WidgetFactory about, settings, shortcuts, deflection, walkthrough, stlExport, mp4Export,
        laserExport, welcome, updateAvailable;
    // Walk-through mode is on (its overlay is shown then).
    std::function<bool()> walkthroughActive;
};

struct AppSeams {
    AppSlots slots;
    AppDialogs dialogs;
    // The project flows; null (in tests of the root alone): no file is opened, and
    // neither the close question nor the backups run.
    RootProjectFlows* flows = nullptr;
    // Inside the desktop host: close guard, autosave, start-up file, update check.
    bool desktopShell = false;
    // Ends the window for the close guard (desktop shell only).
    WindowCloser* closer = nullptr;
    TimerSource* timers = nullptr;  // null: the system's
    // The folder the backups go to (desktop shell only).
    std::string appDataFolder;
    // The command line's "file", when one was given.
    std::function<std::optional<std::string>()> startupFile;

    // The scene controller.
    std::function<void(bool visible)> setManipulatorVisible;
    std::function<void()> rebuildAllMeshes;
    // Standard sets follow the interface language's region ("ja-JP", "en-US").
    std::function<void(const std::string& region)> syncActiveSetWithLanguage;

    // The start-up steps, in their order.
    StartupStep ensureUserDocumentsDir;
    std::function<void()> loadJapaneseFont;
    StartupStep loadUserStandardSets;
    StartupStep loadUserParts;
    StartupStep loadPaintShelf;
    // A local font by its PostScript name: its data address, or nothing when
    // none is installed under that name; or why the query failed.
    std::function<void(
        const std::string& postScriptName,
        std::function<void(std::optional<std::string> url, const std::string& error)>)>
        queryLocalFont;
    // Whether an update is offered (false on every failure).
    std::function<void(std::function<void(bool found)>)> checkForUpdate;
};

}  // namespace tevro
