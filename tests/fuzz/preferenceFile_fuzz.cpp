// Arbitrary bytes as the preference file, or as one stored text under every
// key: the file must read (or be set aside) without throwing, every store must
// start from it with values in their ranges, and a value written must read
// back, from memory and from the file, as written.
#include "require.h"

#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/PrintOptionsStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/SidePanelWidthStore.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/project/AppDialogStore.h"
#include "core/project/RecentFilesStore.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tevro;
using fuzz::require;

// In the in-memory runs each of these keys gets the same text. A key that is not listed is simply
// absent there, so a new preference needs its line here to meet arbitrary text.
const char* const KEYS[] = {"tevro4.accentColor",
                            "tevro4.autoSaveEnabled",
                            "tevro4.autoSaveIntervalMin",
                            "tevro4.autoSaveMaxGenerations",
                            "tevro4.autoSaveMaxSizeMb",
                            "tevro4.cutListCutUnitPrice",
                            "tevro4.gridPitchMm",
                            "tevro4.lang",
                            "tevro4.leftPanel.activeTab",
                            "tevro4.leftPanel.mode",
                            "tevro4.lengthPresets",
                            "tevro4.lengthUnit",
                            "tevro4.manualPixelRatioStep",
                            "tevro4.paperSize",
                            "tevro4.pdfSummaryToggles",
                            "tevro4.primaryColor",
                            "tevro4.printIncludeCurrent",
                            "tevro4.printLayout",
                            "tevro4.printMode",
                            "tevro4.printThirdView",
                            "tevro4.radialMenuSlots",
                            "tevro4.recentFiles",
                            "tevro4.rightPanel.open",
                            "tevro4.sfxVolume",
                            "tevro4.shortcutOverrides",
                            "tevro4.sidePanelWidth",
                            "tevro4.theme",
                            "tevro4.uiZoom",
                            "tevro4.viewToolbar.open",
                            "tevro4.welcomeShowOnStartup"};

// Building a store on the storage is the test itself: a constructor that throws ends the run. The
// stores without a require below are checked for that alone.
void startEveryStore(LocalStorage& storage) {
    const SettingsStore settings(storage, {"en", "en-GB", 2.0});
    const SettingsState& s = settings.state();
    // NaN fails both comparisons, so these range checks refuse it as well.
    require(s.gridPitchMm >= 25 && s.gridPitchMm <= 5000);
    require(s.sfxVolume >= 0 && s.sfxVolume <= 1);
    require(s.autoSaveIntervalMin >= 1 && s.autoSaveIntervalMin <= 30);
    const SidePanelWidthStore side(storage);
    require(side.state().widthPx >= SidePanelWidthStore::MIN_WIDTH_PX &&
            side.state().widthPx <= SidePanelWidthStore::MAX_WIDTH_PX);
    const CutListSettingsStore cutList(storage);
    // The lower bound alone would let infinity through, hence isfinite.
    require(std::isfinite(cutList.state().cutUnitPrice) && cutList.state().cutUnitPrice >= 0);
    const LengthPresetStore presets(storage);
    // A fixed clock, so that the same input gives the same run every time.
    RecentFilesStore recent(storage, [] { return std::int64_t{1'800'000'000'000}; });
    require(recent.state().list.size() <= RECENT_FILES_MAX);
    const LeftPanelStore left(storage);
    const PanelOpenStore panels(storage);
    const PrintOptionsStore print(storage);
    const ThemeStore theme(storage, true);
    const AppDialogStore dialogs(storage);
}

std::filesystem::path folder() {
    // The process id keeps fuzzers running side by side out of each other's files.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tevro-fuzz-prefs-" + std::to_string(getpid()));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // The first byte chooses the route, so an empty input has nothing to test.
    if (size == 0) {
        return 0;
    }
    // Built with its length, so zero bytes inside the input are kept.
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An odd first byte goes the in-memory way, an even one through a real file: 0x31 fills the
    // keys, 0x30 writes the file.
    if (data[0] & 1) {
        LocalStorage storage;
        for (const char* key : KEYS) {
            storage.setItem(key, rest);
        }
        startEveryStore(storage);
        return 0;
    }
    // Emptied first, so that each input meets only its own file, even after a run that stopped
    // halfway.
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    // The stream is a temporary, closed at the end of this statement; the bytes are therefore
    // written out before LocalStorage opens the file on the next line.
    std::ofstream(folder() / LocalStorage::FILE_NAME, std::ios::binary) << rest;
    LocalStorage storage(folder());
    startEveryStore(storage);
    // A write lays the change over what the file holds; both read it back. The
    // program's values are UTF-8 (they come from Qt strings or from the file).
    const std::string value =
        nlohmann::json(rest).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The value is the input as a quoted JSON string with broken UTF-8 replaced, so an empty input
    // is stored as two quote characters. Raw bytes could not be expected to come back unchanged
    // from a text file.
    storage.setItem("tevro4.fuzzCheck", value);
    // Asked whether or not the file could be written: the running storage has to hold the new
    // value either way.
    require(storage.getItem("tevro4.fuzzCheck") == value);
    // A second storage on the same folder has only the file to go by, so it shows what was really
    // saved.
    const LocalStorage again(folder());
    // A full or read-only disk is no failure of the code under test, so the file is compared only
    // when the write reported no problem.
    if (storage.writeProblem().empty()) {
        require(again.getItem("tevro4.fuzzCheck") == value);
    }
    // Each run of the target would leave its folder behind otherwise.
    std::filesystem::remove_all(folder());
    return 0;
}
