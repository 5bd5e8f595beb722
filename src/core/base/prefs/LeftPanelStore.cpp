/*
 * Holds the left panel's tab and fold mode, loading both from local storage and writing them back
 * as they change. Opening the Standard tab also records the place left behind, which
 * restoreFromPreStandard uses once and clears. That record lives only in the state, so a new store
 * starts without one.
 */
#include "core/base/prefs/LeftPanelStore.h"

namespace tevro {

namespace {

constexpr const char* ACTIVE_TAB_KEY = "tevro4.leftPanel.activeTab";
constexpr const char* MODE_KEY = "tevro4.leftPanel.mode";

}  // namespace

LeftPanelStore::LeftPanelStore(LocalStorage& storage) : _storage(storage) {
    // Missing or unknown text falls back to the scene tab, and likewise to the expanded mode
    // below.
    const LeftPanelTab tab = choiceFromText(_storage.getItem(ACTIVE_TAB_KEY), LEFT_PANEL_TAB_NAMES)
                                 .value_or(LeftPanelTab::Scene);
    const LeftPanelMode mode = choiceFromText(_storage.getItem(MODE_KEY), LEFT_PANEL_MODE_NAMES)
                                   .value_or(LeftPanelMode::Expanded);
    update([&](LeftPanelState& s) {
        s.activeTab = tab;
        s.mode = mode;
    });
}

void LeftPanelStore::writeTab(LeftPanelTab tab) {
    _storage.setItem(ACTIVE_TAB_KEY, choiceToText(tab, LEFT_PANEL_TAB_NAMES));
}

void LeftPanelStore::writeMode(LeftPanelMode mode) {
    _storage.setItem(MODE_KEY, choiceToText(mode, LEFT_PANEL_MODE_NAMES));
}

void LeftPanelStore::activateTab(LeftPanelTab tab) {
    const LeftPanelState& s = state();
    const bool standardOpen =
        s.activeTab == LeftPanelTab::Standard && s.mode == LeftPanelMode::Expanded;
    // Skipped when the tab is already open and unfolded, or activating it again would overwrite
    // the place to return to. From a folded Standard tab the record is that folded tab itself.
    if (tab == LeftPanelTab::Standard && !standardOpen) {
        const LeftPanelPlace place{s.activeTab, s.mode};
        update([&](LeftPanelState& next) { next.preStandardSnapshot = place; });
    }
    // The tab shown already needs no write; at most the panel unfolds.
    if (tab == state().activeTab) {
        if (state().mode == LeftPanelMode::Compact) {
            writeMode(LeftPanelMode::Expanded);
            setField(&LeftPanelState::mode, LeftPanelMode::Expanded);
        }
        return;
    }
    writeTab(tab);
    if (state().mode == LeftPanelMode::Compact) {
        writeMode(LeftPanelMode::Expanded);
    }
    // Both fields change in one update, so no state with the new tab still folded appears in
    // between.
    update([&](LeftPanelState& next) {
        next.activeTab = tab;
        next.mode = LeftPanelMode::Expanded;
    });
}

void LeftPanelStore::setMode(LeftPanelMode mode) {
    if (mode == state().mode) {
        return;
    }
    writeMode(mode);
    setField(&LeftPanelState::mode, mode);
}

void LeftPanelStore::restoreFromPreStandard() {
    // Taken as a copy, because the update below clears the snapshot in the state. A second call
    // then finds none and changes nothing.
    const std::optional<LeftPanelPlace> place = state().preStandardSnapshot;
    if (!place) {
        return;
    }
    writeTab(place->activeTab);
    writeMode(place->mode);
    update([&](LeftPanelState& s) {
        s.activeTab = place->activeTab;
        s.mode = place->mode;
        s.preStandardSnapshot.reset();
    });
}

}  // namespace tevro
