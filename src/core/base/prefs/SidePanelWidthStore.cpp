/*
 * Restores a saved panel width when constructed, and afterwards saves the clamped width whenever
 * setField reports true for it.
 */
#include "core/base/prefs/SidePanelWidthStore.h"

#include <algorithm>
#include <string>

#include "core/base/prefText.h"

namespace tevro {

namespace {

constexpr const char* WIDTH_KEY = "tevro4.sidePanelWidth";

}  // namespace

SidePanelWidthStore::SidePanelWidthStore(LocalStorage& storage) : _storage(storage) {
    const auto stored = _storage.getItem(WIDTH_KEY);
    const auto width = stored ? leadingInteger(*stored) : std::nullopt;
    // A stored 900 is ignored, leaving the default 320, whereas setWidthPx(900) is clamped to 640.
    if (width && *width >= MIN_WIDTH_PX && *width <= MAX_WIDTH_PX) {
        update([&](SidePanelWidthState& s) { s.widthPx = static_cast<int>(*width); });
    }
}

void SidePanelWidthStore::setWidthPx(int width) {
    const int clamped = std::clamp(width, MIN_WIDTH_PX, MAX_WIDTH_PX);
    if (setField(&SidePanelWidthState::widthPx, clamped)) {
        _storage.setItem(WIDTH_KEY, std::to_string(clamped));
    }
}

}  // namespace tevro
