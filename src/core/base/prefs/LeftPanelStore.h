// The left panel's tab (folder tree, paint, add stock) and whether it is
// unfolded, kept as plain text; plus, in memory, where the panel was before the
// stock tab opened, so that placing a part can take the user back there.
#pragma once

#include <optional>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

enum class LeftPanelTab { Scene, Paint, Standard };
enum class LeftPanelMode { Expanded, Compact };

inline constexpr ChoiceNames<LeftPanelTab, 3> LEFT_PANEL_TAB_NAMES = {
    {{LeftPanelTab::Scene, "scene"},
     {LeftPanelTab::Paint, "paint"},
     {LeftPanelTab::Standard, "standard"}}};
inline constexpr ChoiceNames<LeftPanelMode, 2> LEFT_PANEL_MODE_NAMES = {
    {{LeftPanelMode::Expanded, "expanded"}, {LeftPanelMode::Compact, "compact"}}};

struct LeftPanelPlace {
    LeftPanelTab activeTab = LeftPanelTab::Scene;
    LeftPanelMode mode = LeftPanelMode::Expanded;
    bool operator==(const LeftPanelPlace&) const = default;
};

struct LeftPanelState {
    LeftPanelTab activeTab = LeftPanelTab::Scene;
    LeftPanelMode mode = LeftPanelMode::Expanded;
    std::optional<LeftPanelPlace> preStandardSnapshot;

    // The paint tools work only while the paint tab is shown unfolded.
    bool paintToolsActive() const {
        return activeTab == LeftPanelTab::Paint && mode == LeftPanelMode::Expanded;
    }
};

class LeftPanelStore : public Store<LeftPanelState> {
  public:
    explicit LeftPanelStore(LocalStorage& storage);

    // Opens a tab, unfolding the panel when needed; opening the stock tab
    // remembers where the panel was.
    void activateTab(LeftPanelTab tab);
    void setMode(LeftPanelMode mode);
    // Goes back to where the panel was before the stock tab opened, if known.
    void restoreFromPreStandard();

  private:
    void writeTab(LeftPanelTab tab);
    void writeMode(LeftPanelMode mode);

    LocalStorage& _storage;
};

}  // namespace tevro
