// The application mode, which decides the views the interface lays out.
#pragma once

#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

#include <string>

namespace tevro {

class EditorStore;

enum class AppMode { Design, Movable, CutList, Print };
inline constexpr ChoiceNames<AppMode, 4> APP_MODE_NAMES{{{AppMode::Design, "design"},
                                                         {AppMode::Movable, "movable"},
                                                         {AppMode::CutList, "cutlist"},
                                                         {AppMode::Print, "print"}}};
// The interface name of the mode ("app.mode." + its name).
std::string appModeLabel(AppMode mode);

struct AppModeState {
    AppMode appMode = AppMode::Design;
};

class AppModeStore : public Store<AppModeState> {
  public:
    explicit AppModeStore(EditorStore& editor) : _editor(editor) {}

    // A different mode first ends the tool and the selection of the old one.
    void setAppMode(AppMode mode);
    bool isMovableMode() const { return state().appMode == AppMode::Movable; }
    bool isCutListOrPrintMode() const {
        return state().appMode == AppMode::CutList || state().appMode == AppMode::Print;
    }

  private:
    EditorStore& _editor;
};

}  // namespace tevro
