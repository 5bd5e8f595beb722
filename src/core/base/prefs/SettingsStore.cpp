/*
 * Holds the application preferences in the Store state and mirrors them to local storage. The
 * constructor builds a complete state from the stored texts and publishes it in one update,
 * without writing anything back or calling a receiver. After that most setters bring the value
 * into range, pass it to setField and write the matching key when that returns true. Zoom, key
 * overrides, the snap toast and the release of a font address also go out through optional
 * callbacks, so the owner sets these first and then calls the two apply methods for the loaded
 * values.
 */
#include "core/base/prefs/SettingsStore.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/base/base64.h"
#include "core/base/prefText.h"

namespace tevro {

namespace {

// Lets a ratio that falls just short of a step through rounding still reach it: 1.4999999 plus the
// tolerance is above 1.5, so it counts as 1.5.
constexpr double PIXEL_RATIO_TOLERANCE = 0.000001;

// Looks at the first two characters, ignoring ASCII case, so "en", "EN" and "en-GB" match and a
// text shorter than two characters does not.
bool isEnglish(std::string_view language) {
    if (language.size() < 2) {
        return false;
    }
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    return lower(language[0]) == 'e' && lower(language[1]) == 'n';
}

// The match is exact, with no rounding to the nearest step: 1.1 is kept, while 1.2 gives 1. NaN
// equals nothing, so an absent or unreadable zoom also ends up as 1.
double uiZoomOrOne(double zoom) {
    return std::find(UI_ZOOM_STEPS.begin(), UI_ZOOM_STEPS.end(), zoom) != UI_ZOOM_STEPS.end() ? zoom
                                                                                              : 1.0;
}

// Starts with all four summaries on and overrides one only where the record holds a real boolean.
// For {"paint": false, "screw": 0} paint goes off, while screw stays on because 0 is a number, and
// the two absent names stay on as well.
PdfSummaryToggles readPdfSummaryToggles(const std::optional<std::string>& text) {
    PdfSummaryToggles toggles;
    if (!text) {
        return toggles;
    }
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        return toggles;
    }
    for (const auto& [which, name] : PDF_SUMMARY_NAMES) {
        const auto it = parsed.find(name);
        if (it != parsed.end() && it->is_boolean()) {
            toggles.set(which, it->get<bool>());
        }
    }
    return toggles;
}

std::string pdfSummaryTogglesToText(const PdfSummaryToggles& toggles) {
    // Written by hand to keep the key order of the record.
    std::string text = "{";
    for (const auto& [which, name] : PDF_SUMMARY_NAMES) {
        // The text is longer than the opening brace once an entry has been added, so the comma
        // goes between entries and never before the first.
        if (text.size() > 1) {
            text += ',';
        }
        text += '"';
        text += name;
        text += "\":";
        text += boolToText(toggles.get(which));
    }
    return text + "}";
}

}  // namespace

bool PdfSummaryToggles::get(PdfSummary which) const {
    switch (which) {
        case PdfSummary::CutList:
            return cutList;
        case PdfSummary::Paint:
            return paint;
        case PdfSummary::Screw:
            return screw;
        case PdfSummary::Parts:
            return parts;
    }
    // Reached only for a value outside the enumerators; such a value counts as on.
    return true;
}

void PdfSummaryToggles::set(PdfSummary which, bool on) {
    switch (which) {
        case PdfSummary::CutList:
            cutList = on;
            break;
        case PdfSummary::Paint:
            paint = on;
            break;
        case PdfSummary::Screw:
            screw = on;
            break;
        case PdfSummary::Parts:
            parts = on;
            break;
    }
}

// Keeps the last step that fits, which relies on PIXEL_RATIO_STEPS being in ascending order. A
// ratio of 1.3 passes 0.75, 1 and 1.25 and gives index 2; a ratio of 3 is first capped to 2 and
// gives index 5. A missing, infinite or NaN ratio is treated as 1 and gives index 1.
int defaultPixelRatioStep(std::optional<double> devicePixelRatio) {
    double ratio = devicePixelRatio.value_or(1.0);
    if (!std::isfinite(ratio)) {
        ratio = 1.0;
    }
    ratio = std::min(ratio, PIXEL_RATIO_STEPS.back());
    int step = 0;
    for (std::size_t i = 0; i < PIXEL_RATIO_STEPS.size(); ++i) {
        if (PIXEL_RATIO_STEPS[i] <= ratio + PIXEL_RATIO_TOLERANCE) {
            step = static_cast<int>(i);
        }
    }
    return step;
}

double pixelRatioOfStep(int step, double outOfTable) {
    const bool inTable = step >= 0 && step < int(PIXEL_RATIO_STEPS.size());
    return inTable ? PIXEL_RATIO_STEPS[std::size_t(step)] : outOfTable;
}

// The system language counts only when the interface language is empty. "ja" on an "en-GB" system
// therefore gives A4, while an empty interface language on the same system gives Letter.
PaperSize defaultPaperSize(std::string_view interfaceLanguage, std::string_view systemLanguage) {
    const std::string_view language =
        interfaceLanguage.substr(0, 2).empty() ? systemLanguage : interfaceLanguage;
    return isEnglish(language) ? PaperSize::Letter : PaperSize::A4;
}

// 32 bytes are ten groups of three plus two left over, which makes eleven groups of four
// characters, or 44. The last group has two bits that carry no data, so different texts could
// decode to the same bytes; encoding again and comparing accepts just one of them.
bool isClipboardKeyText(std::string_view text) {
    // Only the one text that encodes the key: no white space, no stray bits.
    const auto key = text.size() == 44 ? decodeBase64(text) : std::nullopt;
    return key && key->size() == 32 && encodeBase64(*key) == text;
}

bool resolveAnnotationBillboard(AnnotationBillboardMode mode, bool annotationBillboard) {
    return mode == AnnotationBillboardMode::All || annotationBillboard;
}

// Each field is read on its own, so one bad value does not affect the others. The ranges and
// fallbacks used here are repeated in the setters, and both places must be changed together, or a
// value accepted by a setter could come back different at the next start.
SettingsStore::SettingsStore(LocalStorage& storage, const SettingsEnvironment& environment)
    : _storage(storage), _devicePixelRatio(environment.devicePixelRatio) {
    const auto text = [&](const char* key) { return _storage.getItem(key); };
    const auto boolean = [&](const char* key, bool fallback) {
        return boolFromText(text(key)).value_or(fallback);
    };
    // Absent keys read as NaN so that every rule falls back to its default.
    const auto whole = [&](const char* key) {
        const auto stored = text(key);
        return stored ? numberFromText(*stored) : std::nan("");
    };
    const auto leading = [&](const char* key) {
        const auto stored = text(key);
        return stored ? leadingNumber(*stored) : std::nan("");
    };

    SettingsState s;
    s.snapEnabled = boolean("tevro4.snapEnabled", true);
    s.outlineEnabled = boolean("tevro4.outlineEnabled", false);
    s.overlapCheckOnSave = boolean("tevro4.overlapCheckOnSave", true);
    s.gridPitchMm =
        clampedOr(whole("tevro4.gridPitchMm"), GRID_PITCH_MIN_MM, GRID_PITCH_MAX_MM, 1000);
    // Compared as a double before the cast, so NaN, 2.5 or 3 match no option and the field keeps
    // its default of 5. The cast is exact because only listed whole numbers reach it.
    const double subDiv = whole("tevro4.gridSubDiv");
    if (std::find(GRID_SUBDIV_OPTIONS.begin(), GRID_SUBDIV_OPTIONS.end(), subDiv) !=
        GRID_SUBDIV_OPTIONS.end()) {
        s.gridSubDiv = static_cast<int>(subDiv);
    }
    s.gridSnapEnabled = boolean("tevro4.gridSnapEnabled", false);
    s.lightFollowEnabled = boolean("tevro4.lightFollowEnabled", false);
    s.annotationBillboardMode =
        choiceFromText(text("tevro4.annotationBillboardMode"), ANNOTATION_BILLBOARD_MODE_NAMES)
            .value_or(AnnotationBillboardMode::Individual);
    if (auto family = text("tevro4.text3dFontFamily"); family && !family->empty()) {
        s.text3dFontFamily = *family;
    }
    // The address of a local font is not read here, so after a start the family and display name
    // may be set while text3dLocalFontUrl is still empty.
    s.text3dLocalFontDisplayName = text("tevro4.text3dLocalFontDisplayName").value_or("");
    const double zoom = leading("tevro4.uiZoom");
    s.uiZoom = uiZoomOrOne(zoom);
    s.radialMenuEnabled = boolean("tevro4.radialMenuEnabled", true);
    s.radialMenuSlots = readRadialMenuSlots(text("tevro4.radialMenuSlots"));
    s.sfxEnabled = boolean("tevro4.sfxEnabled", true);
    s.sfxVolume = clampedOr(leading("tevro4.sfxVolume"), 0, 1, 0.5);
    s.lengthUnit =
        choiceFromText(text("tevro4.lengthUnit"), UNIT_MODE_NAMES).value_or(UnitMode::Auto);
    s.weightUnit =
        choiceFromText(text("tevro4.weightUnit"), UNIT_MODE_NAMES).value_or(UnitMode::Auto);
    s.volumeUnit =
        choiceFromText(text("tevro4.volumeUnit"), UNIT_MODE_NAMES).value_or(UnitMode::Auto);
    // The fallback comes from the languages in the environment, so the A4 in SettingsState does
    // not decide the size for a user with nothing stored.
    s.lastPaperSize =
        choiceFromText(text("tevro4.paperSize"), PAPER_SIZES)
            .value_or(defaultPaperSize(environment.interfaceLanguage, environment.systemLanguage));
    s.pdfSummaryToggles = readPdfSummaryToggles(text("tevro4.pdfSummaryToggles"));
    s.welcomeShowOnStartup = boolean("tevro4.welcomeShowOnStartup", true);
    s.graphicsQuality = choiceFromText(text("tevro4.graphicsQuality"), GRAPHICS_QUALITY_NAMES)
                            .value_or(GraphicsQuality::Auto);
    // The fallback follows the display rather than the 1 in SettingsState: with a device ratio of
    // 2 and nothing stored, the step is 5, the last index of the table.
    s.manualPixelRatioStep =
        roundedClampedOr(whole("tevro4.manualPixelRatioStep"), 0, int(PIXEL_RATIO_STEPS.size()) - 1,
                         defaultPixelRatioStep(_devicePixelRatio));
    // No fallback is applied, because an empty value has its own meaning of not chosen yet.
    s.viewNavStyle = choiceFromText(text("tevro4.viewNavStyle"), VIEW_NAV_STYLE_NAMES);
    s.autoSaveEnabled = boolean("tevro4.autoSaveEnabled", true);
    s.autoSaveIntervalMin = roundedClampedOr(whole("tevro4.autoSaveIntervalMin"), 1, 30, 10);
    s.autoSaveMaxGenerations = roundedClampedOr(whole("tevro4.autoSaveMaxGenerations"), 1, 20, 5);
    s.autoSaveMaxSizeMb =
        roundedClampedOr(whole("tevro4.autoSaveMaxSizeMb"), 50, AUTOSAVE_MAX_SIZE_MB, 500);
    s.defaultDirMode = choiceFromText(text("tevro4.defaultDirMode"), DEFAULT_DIR_MODE_NAMES)
                           .value_or(DefaultDirMode::Last);
    s.customDefaultDir = text("tevro4.customDefaultDir").value_or("");
    s.shortcutOverrides = readShortcutOverrides(text("tevro4.shortcutOverrides"));
    // A text that fails the check is passed over, and the field keeps DEFAULT_CLIPBOARD_KEY.
    if (auto key = text("tevro4.clipboardKey"); key && isClipboardKeyText(*key)) {
        s.clipboardKey = *key;
    }
    update([&](SettingsState& state) { state = std::move(s); });
}

void SettingsStore::write(std::string_view key, std::string_view text) {
    // A failed write keeps the new value for this run; nothing to report.
    _storage.setItem(key, text);
}

void SettingsStore::writeBool(std::string_view key, bool value) {
    write(key, boolToText(value));
}

void SettingsStore::writeNumber(std::string_view key, double value) {
    write(key, numberToText(value));
}

// Takes the zoom from the state, so a caller changing it must update the state first. Without a
// receiver the call does nothing; calling an empty std::function would throw.
void SettingsStore::applyWebviewZoom() {
    if (onWebviewZoom) {
        onWebviewZoom(state().uiZoom);
    }
}

void SettingsStore::applyShortcutOverrides() {
    if (onShortcutOverridesChange) {
        onShortcutOverridesChange(state().shortcutOverrides);
    }
}

void SettingsStore::setSnapEnabled(bool on) {
    if (setField(&SettingsState::snapEnabled, on)) {
        writeBool("tevro4.snapEnabled", on);
        if (onToast) {
            onToast(on ? "notify.snapEnabled" : "notify.snapDisabled");
        }
    }
}

void SettingsStore::setOutlineEnabled(bool on) {
    if (setField(&SettingsState::outlineEnabled, on)) {
        writeBool("tevro4.outlineEnabled", on);
    }
}

void SettingsStore::setOverlapCheckOnSave(bool on) {
    if (setField(&SettingsState::overlapCheckOnSave, on)) {
        writeBool("tevro4.overlapCheckOnSave", on);
    }
}

// The pitch is brought into range before setField, so the state and the stored text get the same
// value.
void SettingsStore::setGridPitchMm(double mm) {
    const double pitch = clampedOr(mm, GRID_PITCH_MIN_MM, GRID_PITCH_MAX_MM, 1000);
    if (setField(&SettingsState::gridPitchMm, pitch)) {
        writeNumber("tevro4.gridPitchMm", pitch);
    }
}

void SettingsStore::setGridSubDiv(int subdivisions) {
    if (setField(&SettingsState::gridSubDiv, subdivisions)) {
        writeNumber("tevro4.gridSubDiv", subdivisions);
    }
}

void SettingsStore::setGridSnapEnabled(bool on) {
    if (setField(&SettingsState::gridSnapEnabled, on)) {
        writeBool("tevro4.gridSnapEnabled", on);
    }
}

void SettingsStore::setLightFollowEnabled(bool on) {
    if (setField(&SettingsState::lightFollowEnabled, on)) {
        writeBool("tevro4.lightFollowEnabled", on);
    }
}

void SettingsStore::setAnnotationBillboardMode(AnnotationBillboardMode mode) {
    if (setField(&SettingsState::annotationBillboardMode, mode)) {
        write("tevro4.annotationBillboardMode",
              choiceToText(mode, ANNOTATION_BILLBOARD_MODE_NAMES));
    }
}

// The text is copied first because fontId is moved into the state, and its content can't be relied
// on for the write afterwards. The other setters that take a string do the same.
void SettingsStore::setText3dFontFamily(std::string fontId) {
    const std::string text = fontId;
    if (setField(&SettingsState::text3dFontFamily, std::move(fontId))) {
        write("tevro4.text3dFontFamily", text);
    }
}

// An unchanged address must return early, or the data still in use would be released. Otherwise an
// old "blob:" address is handed to the receiver before the state changes, from a copy that stays
// valid whatever the receiver does to the state. Other kinds of address are replaced without that
// call. Nothing is written to storage, as the address holds for this run only.
void SettingsStore::setText3dLocalFontUrl(std::optional<std::string> url) {
    if (state().text3dLocalFontUrl == url) {
        return;
    }
    const std::optional<std::string> previous = state().text3dLocalFontUrl;
    if (previous && previous->starts_with("blob:") && onLocalFontUrlRevoke) {
        onLocalFontUrlRevoke(*previous);
    }
    setField(&SettingsState::text3dLocalFontUrl, std::move(url));
}

void SettingsStore::setText3dLocalFontDisplayName(std::string name) {
    const std::string text = name;
    if (setField(&SettingsState::text3dLocalFontDisplayName, std::move(name))) {
        write("tevro4.text3dLocalFontDisplayName", text);
    }
}

// A zoom outside the table becomes 1, so 1.2 resets the interface to its normal size.
// applyWebviewZoom reads the state and therefore has to come after setField.
void SettingsStore::setUiZoom(double zoom) {
    const double step = uiZoomOrOne(zoom);
    if (setField(&SettingsState::uiZoom, step)) {
        applyWebviewZoom();
        writeNumber("tevro4.uiZoom", step);
    }
}

void SettingsStore::setRadialMenuEnabled(bool on) {
    if (setField(&SettingsState::radialMenuEnabled, on)) {
        writeBool("tevro4.radialMenuEnabled", on);
    }
}

void SettingsStore::setRadialMenuSlots(std::vector<RadialSlot> slots) {
    // Built before the update, which moves the slots away. There is no comparison with the old
    // list, so each call updates the state and writes.
    const std::string text = radialMenuSlotsToText(slots);
    update([&](SettingsState& s) { s.radialMenuSlots = std::move(slots); });
    write("tevro4.radialMenuSlots", text);
}

void SettingsStore::setSfxEnabled(bool on) {
    if (setField(&SettingsState::sfxEnabled, on)) {
        writeBool("tevro4.sfxEnabled", on);
    }
}

void SettingsStore::setSfxVolume(double volume) {
    const double clamped = clampedOr(volume, 0, 1, 0.5);
    if (setField(&SettingsState::sfxVolume, clamped)) {
        writeNumber("tevro4.sfxVolume", clamped);
    }
}

void SettingsStore::setLengthUnit(UnitMode mode) {
    if (setField(&SettingsState::lengthUnit, mode)) {
        write("tevro4.lengthUnit", choiceToText(mode, UNIT_MODE_NAMES));
    }
}

void SettingsStore::setWeightUnit(UnitMode mode) {
    if (setField(&SettingsState::weightUnit, mode)) {
        write("tevro4.weightUnit", choiceToText(mode, UNIT_MODE_NAMES));
    }
}

void SettingsStore::setVolumeUnit(UnitMode mode) {
    if (setField(&SettingsState::volumeUnit, mode)) {
        write("tevro4.volumeUnit", choiceToText(mode, UNIT_MODE_NAMES));
    }
}

// The stored key is "tevro4.paperSize", without the "last" of the field's name; the constructor
// reads the same one.
void SettingsStore::setLastPaperSize(PaperSize paper) {
    if (setField(&SettingsState::lastPaperSize, paper)) {
        write("tevro4.paperSize", choiceToText(paper, PAPER_SIZES));
    }
}

// The four toggles share one key, so a change to one rewrites the whole record from a changed
// copy. Turning paint off from the defaults stores
// {"cutList":true,"paint":false,"screw":true,"parts":true}. The comparison at the top already
// rules out an unchanged value, so the result of setField is not needed.
void SettingsStore::setPdfSummaryToggle(PdfSummary which, bool on) {
    if (state().pdfSummaryToggles.get(which) == on) {
        return;
    }
    PdfSummaryToggles toggles = state().pdfSummaryToggles;
    toggles.set(which, on);
    setField(&SettingsState::pdfSummaryToggles, toggles);
    write("tevro4.pdfSummaryToggles", pdfSummaryTogglesToText(toggles));
}

void SettingsStore::setWelcomeShowOnStartup(bool on) {
    if (setField(&SettingsState::welcomeShowOnStartup, on)) {
        writeBool("tevro4.welcomeShowOnStartup", on);
    }
}

void SettingsStore::setGraphicsQuality(GraphicsQuality quality) {
    if (setField(&SettingsState::graphicsQuality, quality)) {
        write("tevro4.graphicsQuality", choiceToText(quality, GRAPHICS_QUALITY_NAMES));
    }
}

// Uses the device ratio saved by the constructor, so a step that is not a usable number gets the
// same fallback as at start-up.
void SettingsStore::setManualPixelRatioStep(double step) {
    const int clamped = roundedClampedOr(step, 0, int(PIXEL_RATIO_STEPS.size()) - 1,
                                         defaultPixelRatioStep(_devicePixelRatio));
    if (setField(&SettingsState::manualPixelRatioStep, clamped)) {
        writeNumber("tevro4.manualPixelRatioStep", clamped);
    }
}

// Clearing the style removes the key rather than storing a word for it, so the next start reads it
// as not chosen again.
void SettingsStore::setViewNavStyle(std::optional<ViewNavStyle> style) {
    if (!setField(&SettingsState::viewNavStyle, style)) {
        return;
    }
    if (style) {
        write("tevro4.viewNavStyle", choiceToText(*style, VIEW_NAV_STYLE_NAMES));
    } else {
        _storage.removeItem("tevro4.viewNavStyle");
    }
}

void SettingsStore::setAutoSaveEnabled(bool on) {
    if (setField(&SettingsState::autoSaveEnabled, on)) {
        writeBool("tevro4.autoSaveEnabled", on);
    }
}

// The range of 1 to 30 minutes and the fallback of 10 match the constructor's. The two setters
// below pair with it in the same way, with 1 to 20 generations or 5, and 50 to 5000 megabytes or
// 500.
void SettingsStore::setAutoSaveIntervalMin(double minutes) {
    const int clamped = roundedClampedOr(minutes, 1, 30, 10);
    if (setField(&SettingsState::autoSaveIntervalMin, clamped)) {
        writeNumber("tevro4.autoSaveIntervalMin", clamped);
    }
}

void SettingsStore::setAutoSaveMaxGenerations(double generations) {
    const int clamped = roundedClampedOr(generations, 1, 20, 5);
    if (setField(&SettingsState::autoSaveMaxGenerations, clamped)) {
        writeNumber("tevro4.autoSaveMaxGenerations", clamped);
    }
}

void SettingsStore::setAutoSaveMaxSizeMb(double megabytes) {
    const int clamped = roundedClampedOr(megabytes, 50, AUTOSAVE_MAX_SIZE_MB, 500);
    if (setField(&SettingsState::autoSaveMaxSizeMb, clamped)) {
        writeNumber("tevro4.autoSaveMaxSizeMb", clamped);
    }
}

void SettingsStore::setDefaultDirMode(DefaultDirMode mode) {
    if (setField(&SettingsState::defaultDirMode, mode)) {
        write("tevro4.defaultDirMode", choiceToText(mode, DEFAULT_DIR_MODE_NAMES));
    }
}

void SettingsStore::setCustomDefaultDir(std::string folder) {
    const std::string text = folder;
    if (setField(&SettingsState::customDefaultDir, std::move(folder))) {
        write("tevro4.customDefaultDir", text);
    }
}

// The common end of the three override setters. The order matters: the update moves the overrides
// into the state, so the text must be made from the state, and the receiver is called last with
// that same state. It runs in full on each call, even when the overrides are the same as before.
void SettingsStore::storeShortcutOverrides(ShortcutOverrides overrides) {
    update([&](SettingsState& s) { s.shortcutOverrides = std::move(overrides); });
    write("tevro4.shortcutOverrides", shortcutOverridesToText(state().shortcutOverrides));
    applyShortcutOverrides();
}

// Edits a copy of the current overrides and stores it whole, so the other actions keep theirs. The
// outer optional chooses between setting and erasing; the inner one is stored as it is, so an
// entry without a key stays distinct from no entry. Erasing an id that has no override changes
// nothing in the copy.
void SettingsStore::setShortcutOverride(const std::string& actionId,
                                        std::optional<std::optional<KeyBinding>> binding) {
    ShortcutOverrides overrides = state().shortcutOverrides;
    if (binding) {
        overrides[actionId] = *binding;
    } else {
        overrides.erase(actionId);
    }
    storeShortcutOverrides(std::move(overrides));
}

void SettingsStore::setShortcutOverrides(ShortcutOverrides overrides) {
    storeShortcutOverrides(std::move(overrides));
}

// Stores an empty set under the key instead of removing it, and the receiver is still called, so
// the keymap is rebuilt without overrides.
void SettingsStore::resetShortcutOverrides() {
    storeShortcutOverrides({});
}

// Applies the same check as the constructor, and a rejected text leaves both the state and the
// stored key as they were.
void SettingsStore::setClipboardKey(std::string keyBase64) {
    if (!isClipboardKeyText(keyBase64)) {
        return;
    }
    const std::string text = keyBase64;
    if (setField(&SettingsState::clipboardKey, std::move(keyBase64))) {
        write("tevro4.clipboardKey", text);
    }
}

}  // namespace tevro
