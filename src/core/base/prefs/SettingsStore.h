// The user's application preferences (snapping, grid, view, 3D-text font,
// interface zoom, radial menu, sounds, units, paper, PDF summaries, start-up,
// graphics quality, navigation, autosave, default folder, key overrides), one
// stored key each ("tevro4." + name), read and validated once when the store is
// made; a bad stored value gives that field's default and is left as it is.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/KeyBinding.h"
#include "core/base/prefs/RadialSlot.h"
#include "core/base/prefs/UnitMode.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

inline constexpr std::array<double, 4> UI_ZOOM_STEPS = {0.9, 1, 1.1, 1.25};
inline constexpr std::array<int, 4> GRID_SUBDIV_OPTIONS = {2, 4, 5, 10};
inline constexpr double GRID_PITCH_MIN_MM = 25;
inline constexpr double GRID_PITCH_MAX_MM = 5000;
inline constexpr std::array<double, 5> GRID_PITCH_PRESETS_METRIC = {250, 500, 1000, 2000, 5000};
// 1 in, 2 in, 6 in, 1 ft, 2 ft in millimetres.
inline constexpr std::array<double, 5> GRID_PITCH_PRESETS_IMPERIAL = {25.4, 50.8, 152.4, 304.8,
                                                                      609.6};
inline constexpr std::array<double, 6> PIXEL_RATIO_STEPS = {0.75, 1, 1.25, 1.5, 1.75, 2};
inline constexpr int AUTOSAVE_MAX_SIZE_MB = 5000;
// The AES-256 key of copied objects as 44 base64 characters. Installations that
// paste each other's copies must share it, so it is a setting rather than code.
inline constexpr std::string_view DEFAULT_CLIPBOARD_KEY =
    "p2UkbFCTd4/zyw5r1BKT+mEVLLWmShpEJygCOGvZ0xc=";

enum class AnnotationBillboardMode { Individual, All };
enum class PaperSize { A4, Letter };
enum class GraphicsQuality { Auto, Manual };
enum class ViewNavStyle { Trackpad, Mouse };
enum class DefaultDirMode { Last, AppDir, Custom };
enum class PdfSummary { CutList, Paint, Screw, Parts };

inline constexpr ChoiceNames<AnnotationBillboardMode, 2> ANNOTATION_BILLBOARD_MODE_NAMES = {
    {{AnnotationBillboardMode::Individual, "individual"}, {AnnotationBillboardMode::All, "all"}}};
inline constexpr ChoiceNames<UnitMode, 3> UNIT_MODE_NAMES = {
    {{UnitMode::Auto, "auto"}, {UnitMode::Metric, "metric"}, {UnitMode::Imperial, "imperial"}}};
inline constexpr ChoiceNames<PaperSize, 2> PAPER_SIZES = {
    {{PaperSize::A4, "a4"}, {PaperSize::Letter, "letter"}}};
inline constexpr ChoiceNames<GraphicsQuality, 2> GRAPHICS_QUALITY_NAMES = {
    {{GraphicsQuality::Auto, "auto"}, {GraphicsQuality::Manual, "manual"}}};
inline constexpr ChoiceNames<ViewNavStyle, 2> VIEW_NAV_STYLE_NAMES = {
    {{ViewNavStyle::Trackpad, "trackpad"}, {ViewNavStyle::Mouse, "mouse"}}};
inline constexpr ChoiceNames<DefaultDirMode, 3> DEFAULT_DIR_MODE_NAMES = {
    {{DefaultDirMode::Last, "last"},
     {DefaultDirMode::AppDir, "appDir"},
     {DefaultDirMode::Custom, "custom"}}};
// Also the key order of the stored record.
inline constexpr ChoiceNames<PdfSummary, 4> PDF_SUMMARY_NAMES = {{{PdfSummary::CutList, "cutList"},
                                                                  {PdfSummary::Paint, "paint"},
                                                                  {PdfSummary::Screw, "screw"},
                                                                  {PdfSummary::Parts, "parts"}}};

struct PdfSummaryToggles {
    bool cutList = true;
    bool paint = true;
    bool screw = true;
    bool parts = true;

    bool get(PdfSummary which) const;
    void set(PdfSummary which, bool on);
    bool operator==(const PdfSummaryToggles&) const = default;
};

struct SettingsState {
    bool snapEnabled = true;
    bool outlineEnabled = false;
    bool overlapCheckOnSave = true;
    double gridPitchMm = 1000;
    int gridSubDiv = 5;
    bool gridSnapEnabled = false;
    bool lightFollowEnabled = false;
    AnnotationBillboardMode annotationBillboardMode = AnnotationBillboardMode::Individual;
    // Empty: the built-in font; else a built-in font id or "local:" + PostScript name.
    std::string text3dFontFamily;
    // Where the chosen local font's data is reached this run; never stored.
    std::optional<std::string> text3dLocalFontUrl;
    std::string text3dLocalFontDisplayName;
    double uiZoom = 1;
    bool radialMenuEnabled = true;
    std::vector<RadialSlot> radialMenuSlots = defaultRadialMenuSlots();
    bool sfxEnabled = true;
    double sfxVolume = 0.5;
    UnitMode lengthUnit = UnitMode::Auto;
    UnitMode weightUnit = UnitMode::Auto;
    UnitMode volumeUnit = UnitMode::Auto;
    PaperSize lastPaperSize = PaperSize::A4;
    PdfSummaryToggles pdfSummaryToggles;
    bool welcomeShowOnStartup = true;
    GraphicsQuality graphicsQuality = GraphicsQuality::Auto;
    int manualPixelRatioStep = 1;              // index into PIXEL_RATIO_STEPS
    std::optional<ViewNavStyle> viewNavStyle;  // empty: not chosen yet
    bool autoSaveEnabled = true;
    int autoSaveIntervalMin = 10;
    int autoSaveMaxGenerations = 5;
    int autoSaveMaxSizeMb = 500;
    DefaultDirMode defaultDirMode = DefaultDirMode::Last;
    std::string customDefaultDir;
    ShortcutOverrides shortcutOverrides;
    std::string clipboardKey{DEFAULT_CLIPBOARD_KEY};
};

// What the defaults depend on, taken once when the store is made.
struct SettingsEnvironment {
    std::string interfaceLanguage;           // "ja", "en", or empty
    std::string systemLanguage;              // the system's language tag, for example "en-GB"
    std::optional<double> devicePixelRatio;  // empty: no window (ratio 1)
};

// The graphics step for a device pixel ratio: the highest step whose ratio is
// at most the ratio (capped at 2); 0 below 0.75. Ratio 1 gives 1, 1.5 gives 3.
int defaultPixelRatioStep(std::optional<double> devicePixelRatio = std::nullopt);
// The ratio of a graphics step; `outOfTable` for a step the table has no entry for.
double pixelRatioOfStep(int step, double outOfTable);

// Letter for an English interface (or, without one, an English system), else A4.
PaperSize defaultPaperSize(std::string_view interfaceLanguage, std::string_view systemLanguage);

// Whether the text is 44 standard base64 characters that decode to 32 bytes.
bool isClipboardKeyText(std::string_view text);

// Whether an annotation faces the camera: always in "all" mode, else its own flag.
bool resolveAnnotationBillboard(AnnotationBillboardMode mode, bool annotationBillboard);

class SettingsStore : public Store<SettingsState> {
  public:
    SettingsStore(LocalStorage& storage, const SettingsEnvironment& environment);

    // Shows an info toast with the text of a key (after the snap setting changes).
    std::function<void(std::string_view textKey)> onToast;
    // Sets the zoom of the whole interface; failures are the receiver's to swallow.
    std::function<void(double zoom)> onWebviewZoom;
    // Lets go of a local font's data reached through a "blob:" address.
    std::function<void(const std::string& url)> onLocalFontUrlRevoke;
    // Rebuilds the keymap from the overrides.
    std::function<void(const ShortcutOverrides& overrides)> onShortcutOverridesChange;

    // Applies the stored zoom (at start-up, once the zoom receiver is set).
    void applyWebviewZoom();
    // Hands the stored overrides to the keymap (at start-up, before the first render).
    void applyShortcutOverrides();

    void setSnapEnabled(bool on);
    void setOutlineEnabled(bool on);
    void setOverlapCheckOnSave(bool on);
    void setGridPitchMm(double mm);
    void setGridSubDiv(int subdivisions);
    void setGridSnapEnabled(bool on);
    void setLightFollowEnabled(bool on);
    void setAnnotationBillboardMode(AnnotationBillboardMode mode);
    void setText3dFontFamily(std::string fontId);
    void setText3dLocalFontUrl(std::optional<std::string> url);
    void setText3dLocalFontDisplayName(std::string name);
    void setUiZoom(double zoom);
    void setRadialMenuEnabled(bool on);
    void setRadialMenuSlots(std::vector<RadialSlot> slots);
    void setSfxEnabled(bool on);
    void setSfxVolume(double volume);
    void setLengthUnit(UnitMode mode);
    void setWeightUnit(UnitMode mode);
    void setVolumeUnit(UnitMode mode);
    void setLastPaperSize(PaperSize paper);
    void setPdfSummaryToggle(PdfSummary which, bool on);
    void setWelcomeShowOnStartup(bool on);
    void setGraphicsQuality(GraphicsQuality quality);
    void setManualPixelRatioStep(double step);
    void setViewNavStyle(std::optional<ViewNavStyle> style);
    void setAutoSaveEnabled(bool on);
    void setAutoSaveIntervalMin(double minutes);
    void setAutoSaveMaxGenerations(double generations);
    void setAutoSaveMaxSizeMb(double megabytes);
    void setDefaultDirMode(DefaultDirMode mode);
    void setCustomDefaultDir(std::string folder);
    // An empty optional removes the id (back to its default key); a binding
    // holding nullopt leaves the action without a key.
    void setShortcutOverride(const std::string& actionId,
                             std::optional<std::optional<KeyBinding>> binding);
    void setShortcutOverrides(ShortcutOverrides overrides);
    void resetShortcutOverrides();
    // Ignored unless the text is 44 base64 characters of 32 bytes.
    void setClipboardKey(std::string keyBase64);

  private:
    void write(std::string_view key, std::string_view text);
    void writeBool(std::string_view key, bool value);
    void writeNumber(std::string_view key, double value);
    void storeShortcutOverrides(ShortcutOverrides overrides);

    LocalStorage& _storage;
    std::optional<double> _devicePixelRatio;
};

}  // namespace tevro
