// Arbitrary stored texts as preferences: every reader must answer with a value
// in its range, never crash; the preference stores must start from any file.
#include <cmath>
#include <string>
#include <string_view>

#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefText.h"
#include "core/base/prefs/KeyBinding.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/base/prefs/RadialSlot.h"
#include "core/base/prefs/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tevro::numberFromText(text);
    tevro::leadingNumber(text);
    tevro::leadingInteger(text);
    tevro::readShortcutOverrides(text);
    if (tevro::readRadialMenuSlots(text).size() != tevro::RADIAL_SLOT_COUNT) {
        __builtin_trap();
    }
    if (tevro::readLengthPresets(text).empty()) {
        __builtin_trap();
    }
    tevro::fillPlaceholders(text, {{"count", 3}, {"name", text}});

    // The same text under every numeric key: the store must clamp it.
    tevro::LocalStorage storage;
    for (const char* key :
         {"tevro4.gridPitchMm", "tevro4.uiZoom", "tevro4.sfxVolume", "tevro4.manualPixelRatioStep",
          "tevro4.autoSaveIntervalMin", "tevro4.pdfSummaryToggles", "tevro4.shortcutOverrides"}) {
        storage.setItem(key, text);
    }
    const tevro::SettingsStore store(storage, {"ja", "ja-JP", 1.0});
    const tevro::SettingsState& s = store.state();
    if (!(s.gridPitchMm >= 25 && s.gridPitchMm <= 5000) ||
        !(s.sfxVolume >= 0 && s.sfxVolume <= 1) || s.manualPixelRatioStep < 0 ||
        s.manualPixelRatioStep > 5 || s.autoSaveIntervalMin < 1 || s.autoSaveIntervalMin > 30) {
        __builtin_trap();
    }
    return 0;
}
