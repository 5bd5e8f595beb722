// Runs the shortcuts of key presses that no focused widget took: installed on the
// main window, it sees a key press once it has travelled up to the window.
// Presses typed into text fields never reach it.
#pragma once

#include <QObject>

class QKeyEvent;

#include <functional>

#include "app/scene/SceneController.h"
#include "app/shell/shortcutActions.h"
#include "core/model/AppModeStore.h"

namespace tevro {

class ShortcutKeyFilter : public QObject {
    Q_OBJECT
  public:
    using FactsSource = std::function<SelectionFacts()>;
    using ModeSource = std::function<AppMode()>;

    ShortcutKeyFilter(ModeSource mode, FactsSource facts, ActionTargets targets,
                      QObject* parent = nullptr);

    // The 3D view's own steps around the keymap, and the macOS hide keys.
    struct ViewSteps {
        std::function<scene::KeyOutcome(const scene::ViewKey&)> beforeLookup;
        std::function<scene::KeyOutcome(const scene::ViewKey&)> afterLookup;
        std::function<void(const scene::ViewKey&)> release;
        std::function<void(bool show)> visibilityShortcut;
    };

    // Watches `window` (its own key presses and those its children let through).
    void install(QWidget* window);
    void setViewSteps(ViewSteps steps) { _view = std::move(steps); }
    ActionTargets& targets() { return _targets; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* _window = nullptr;
    ModeSource _mode;
    FactsSource _facts;
    ActionTargets _targets;
    ViewSteps _view;
};

// A key event as the view's steps read it.
scene::ViewKey viewKeyFromEvent(const QKeyEvent& event);

// Whether the widget takes typed text (line and text edits, spin boxes, editable combos).
bool isTextInput(const QWidget* widget);
// Whether a question, a dialog or a menu is open over `window`: the design's
// keys wait until it is answered or closed.
bool isAnythingOpenOver(const QWidget* window);

}  // namespace tevro
