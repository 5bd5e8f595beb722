/*
 * Setters bring numeric input into range and pass it to setField, whose result decides what
 * follows: the kerf and the packing mode call the document hook, the unit price is written to
 * storage, and the pane width does neither.
 */
#include "core/cutlist/CutListSettingsStore.h"

#include <cmath>

#include "core/base/prefText.h"

namespace tevro {

CutListSettingsStore::CutListSettingsStore(LocalStorage& storage) : _storage(storage) {
    const auto stored = _storage.getItem(CUT_UNIT_PRICE_KEY);
    const double price = stored ? numberFromText(*stored) : 0;
    // Stored text that gives a negative or non-finite number is ignored and the price stays 0.
    // Going through update instead of setCutUnitPrice avoids writing the value straight back.
    if (std::isfinite(price) && price >= 0) {
        update([&](CutListSettingsState& s) { s.cutUnitPrice = price; });
    }
}

void CutListSettingsStore::markDirty() {
    if (onDocumentDirty) {
        onDocumentDirty();
    }
}

void CutListSettingsStore::setCutWidthMm(double mm) {
    const int kerf = roundedClampedOr(mm, 0, MAX_CUT_WIDTH_MM, DEFAULT_CUT_WIDTH_MM);
    if (setField(&CutListSettingsState::cutWidthMm, kerf)) {
        markDirty();
    }
}

void CutListSettingsStore::setPaneWidthPx(double px) {
    setField(&CutListSettingsState::paneWidthPx,
             roundedClampedOr(px, PANE_WIDTH_MIN_PX, PANE_WIDTH_MAX_PX, PANE_WIDTH_MIN_PX));
}

void CutListSettingsStore::setPackingMode(PackingMode mode) {
    if (setField(&CutListSettingsState::packingMode, mode)) {
        markDirty();
    }
}

void CutListSettingsStore::setCutUnitPrice(double price) {
    const double accepted = std::isfinite(price) && price > 0 ? price : 0;
    if (setField(&CutListSettingsState::cutUnitPrice, accepted)) {
        _storage.setItem(CUT_UNIT_PRICE_KEY, numberToText(accepted));
    }
}

}  // namespace tevro
