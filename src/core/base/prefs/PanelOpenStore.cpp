/*
 * Remembers which of three panels are open, each flag under its own storage key as "true" or
 * "false". The constructor loads them all in a single update, and the public toggles share one
 * private helper.
 */
#include "core/base/prefs/PanelOpenStore.h"

#include "core/base/prefText.h"

namespace tevro {

namespace {

constexpr const char* ALIGN_OPEN_KEY = "tevro4.viewToolbar.alignOpen";
constexpr const char* VIEW_TOOLBAR_OPEN_KEY = "tevro4.viewToolbar.open";
constexpr const char* RIGHT_PANEL_OPEN_KEY = "tevro4.rightPanel.open";

}  // namespace

PanelOpenStore::PanelOpenStore(LocalStorage& storage) : _storage(storage) {
    PanelOpenState s;
    // Missing or other text keeps the default set in PanelOpenState, so defaults live in one
    // place.
    s.alignOpen = boolFromText(_storage.getItem(ALIGN_OPEN_KEY)).value_or(s.alignOpen);
    s.viewToolbarOpen =
        boolFromText(_storage.getItem(VIEW_TOOLBAR_OPEN_KEY)).value_or(s.viewToolbarOpen);
    s.rightPanelOpen =
        boolFromText(_storage.getItem(RIGHT_PANEL_OPEN_KEY)).value_or(s.rightPanelOpen);
    update([&](PanelOpenState& state) { state = s; });
}

// The member pointer picks the flag to flip. Flag and key must belong together, or the constructor
// would load the value into another flag.
void PanelOpenStore::toggle(bool PanelOpenState::*flag, const char* key) {
    const bool next = !(state().*flag);
    setField(flag, next);
    _storage.setItem(key, boolToText(next));
}

void PanelOpenStore::toggleAlignOpen() {
    toggle(&PanelOpenState::alignOpen, ALIGN_OPEN_KEY);
}

void PanelOpenStore::toggleViewToolbarOpen() {
    toggle(&PanelOpenState::viewToolbarOpen, VIEW_TOOLBAR_OPEN_KEY);
}

void PanelOpenStore::toggleRightPanelOpen() {
    toggle(&PanelOpenState::rightPanelOpen, RIGHT_PANEL_OPEN_KEY);
}

}  // namespace tevro
