/*
 * Loads the saved view at construction, falling back to the swatches when the stored text names
 * none, and saves each change before updating the state.
 */
#include "core/paint/PaintModeStore.h"

namespace tevro {

PaintModeStore::PaintModeStore(LocalStorage& storage) : _storage(storage) {
    const PaintMode mode = choiceFromText(_storage.getItem(PAINT_MODE_KEY), PAINT_MODE_NAMES)
                               .value_or(PaintMode::Swatch);
    setField(&PaintModeState::mode, mode);
}

void PaintModeStore::setMode(PaintMode mode) {
    _storage.setItem(PAINT_MODE_KEY, choiceToText(mode, PAINT_MODE_NAMES));
    setField(&PaintModeState::mode, mode);
}

}  // namespace tevro
