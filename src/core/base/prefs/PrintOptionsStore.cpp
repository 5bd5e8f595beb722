/*
 * Keeps the print choices in the Store state and mirrors four of them to local storage. The
 * constructor and resetForEntry both replace the whole state with what readStored returns, while
 * the setters change one field first and then write its text. readStored starts from the struct's
 * defaults, so missing or unrecognised text falls back field by field. Slide selection lives in
 * the same state but has no key.
 */
#include "core/base/prefs/PrintOptionsStore.h"

#include "core/base/prefText.h"

namespace tevro {

namespace {

constexpr const char* MODE_KEY = "tevro4.printMode";
constexpr const char* THIRD_VIEW_KEY = "tevro4.printThirdView";
constexpr const char* INCLUDE_CURRENT_KEY = "tevro4.printIncludeCurrent";
constexpr const char* LAYOUT_KEY = "tevro4.printLayout";

}  // namespace

PrintOptionsStore::PrintOptionsStore(LocalStorage& storage) : _storage(storage) {
    PrintOptionsState s = readStored();
    update([&](PrintOptionsState& state) { state = std::move(s); });
}

PrintOptionsState PrintOptionsStore::readStored() const {
    PrintOptionsState s;
    s.mode = choiceFromText(_storage.getItem(MODE_KEY), PRINT_MODE_NAMES).value_or(s.mode);
    s.thirdView = choiceFromText(_storage.getItem(THIRD_VIEW_KEY), PRINT_THIRD_VIEW_NAMES)
                      .value_or(s.thirdView);
    s.includeCurrent = boolFromText(_storage.getItem(INCLUDE_CURRENT_KEY)).value_or(true);
    s.layout = choiceFromText(_storage.getItem(LAYOUT_KEY), PRINT_LAYOUT_NAMES).value_or(s.layout);
    return s;
}

void PrintOptionsStore::setMode(PrintMode mode) {
    update([&](PrintOptionsState& s) { s.mode = mode; });
    _storage.setItem(MODE_KEY, choiceToText(mode, PRINT_MODE_NAMES));
}

void PrintOptionsStore::setThirdView(PrintThirdView view) {
    update([&](PrintOptionsState& s) { s.thirdView = view; });
    _storage.setItem(THIRD_VIEW_KEY, choiceToText(view, PRINT_THIRD_VIEW_NAMES));
}

void PrintOptionsStore::setLayout(PrintLayout layout) {
    update([&](PrintOptionsState& s) { s.layout = layout; });
    _storage.setItem(LAYOUT_KEY, choiceToText(layout, PRINT_LAYOUT_NAMES));
}

void PrintOptionsStore::toggleIncludeCurrent() {
    const bool next = !state().includeCurrent;
    update([&](PrintOptionsState& s) { s.includeCurrent = next; });
    _storage.setItem(INCLUDE_CURRENT_KEY, boolToText(next));
}

// The map's operator[] adds an unknown id as false, so the first toggle gives true and the second
// gives false. The entry then stays in the map, so a reader must test the value, not whether the
// id is present.
void PrintOptionsStore::toggleSlideSelected(const std::string& slideId) {
    update([&](PrintOptionsState& s) {
        bool& selected = s.selectedSlideIds[slideId];
        selected = !selected;
    });
}

void PrintOptionsStore::resetForEntry() {
    PrintOptionsState s = readStored();
    update([&](PrintOptionsState& state) { state = std::move(s); });
}

}  // namespace tevro
