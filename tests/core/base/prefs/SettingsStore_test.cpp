/*
 * The tests pin down how each setting is read from its text in storage, corrected by a setter and
 * written back. The constructor reads each key independently, so a malformed value costs only its
 * own field, and it writes nothing. Setters first bring a value into its allowed form, then
 * compare it with the current one; an unchanged value normally causes no write and no
 * notification, though shortcut overrides are an exception. Callbacks such as onWebviewZoom and
 * onShortcutOverridesChange are plain members set after construction, so start-up values reach
 * them through the separate apply calls.
 */
#include "core/base/prefs/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tevro {
namespace {

// The first two members steer the default paper size and the third the default pixel ratio step.
// These values give A4 and step 1, which the default checks below rely on.
SettingsEnvironment japanese() {
    return {"ja", "ja-JP", 1.0};
}

// Reads one key in an otherwise empty storage, so that every other field shows its default. The
// state is returned by value because the store and its storage end with this function.
SettingsState readWith(const char* key, const char* text,
                       SettingsEnvironment environment = japanese()) {
    LocalStorage storage;
    storage.setItem(key, text);
    return SettingsStore(storage, environment).state();
}

// Guards the defaults that a profile without stored keys gets. Changing one here changes behaviour
// for everyone who never touched that setting. The navigation style has no default choice and
// stays nullopt.
TEST(SettingsStore, FreshProfileGivesTheDefaults) {
    LocalStorage storage;
    SettingsStore store(storage, japanese());
    const SettingsState& s = store.state();
    EXPECT_TRUE(s.snapEnabled);
    EXPECT_FALSE(s.outlineEnabled);
    EXPECT_TRUE(s.overlapCheckOnSave);
    EXPECT_EQ(s.gridPitchMm, 1000);
    EXPECT_EQ(s.gridSubDiv, 5);
    EXPECT_FALSE(s.gridSnapEnabled);
    EXPECT_FALSE(s.lightFollowEnabled);
    EXPECT_EQ(s.annotationBillboardMode, AnnotationBillboardMode::Individual);
    EXPECT_EQ(s.text3dFontFamily, "");
    EXPECT_EQ(s.text3dLocalFontUrl, std::nullopt);
    EXPECT_EQ(s.uiZoom, 1);
    EXPECT_TRUE(s.radialMenuEnabled);
    EXPECT_EQ(s.radialMenuSlots, defaultRadialMenuSlots());
    EXPECT_TRUE(s.sfxEnabled);
    EXPECT_EQ(s.sfxVolume, 0.5);
    EXPECT_EQ(s.lengthUnit, UnitMode::Auto);
    EXPECT_EQ(s.weightUnit, UnitMode::Auto);
    EXPECT_EQ(s.volumeUnit, UnitMode::Auto);
    EXPECT_EQ(s.lastPaperSize, PaperSize::A4);
    EXPECT_EQ(s.pdfSummaryToggles, PdfSummaryToggles{});
    EXPECT_TRUE(s.welcomeShowOnStartup);
    EXPECT_EQ(s.graphicsQuality, GraphicsQuality::Auto);
    EXPECT_EQ(s.manualPixelRatioStep, 1);
    EXPECT_EQ(s.viewNavStyle, std::nullopt);
    EXPECT_TRUE(s.autoSaveEnabled);
    EXPECT_EQ(s.autoSaveIntervalMin, 10);
    EXPECT_EQ(s.autoSaveMaxGenerations, 5);
    EXPECT_EQ(s.autoSaveMaxSizeMb, 500);
    EXPECT_EQ(s.defaultDirMode, DefaultDirMode::Last);
    EXPECT_EQ(s.customDefaultDir, "");
    EXPECT_TRUE(s.shortcutOverrides.empty());
}

// The rules differ by key, so one parser cannot serve them all. Grid pitch must be a number as a
// whole ("300px" gives the default 1000) and is clamped to 25 to 5000, while zoom takes a leading
// number ("0.9x" gives 0.9) but must then match a permitted value, so 1.2 falls back to 1. Step
// and interval values are rounded before use: 2.6 becomes 3 and 12.5 becomes 13.
TEST(SettingsStore, NumbersAreReadByTheirRules) {
    const struct {
        const char* key;
        const char* text;
        double expected;
        // Returning double lets integer and floating-point fields share one table; the small
        // integers used here convert exactly.
        std::function<double(const SettingsState&)> field;
    } cases[] = {
        {"tevro4.gridPitchMm", "12", 25, [](auto& s) { return s.gridPitchMm; }},
        {"tevro4.gridPitchMm", "9000", 5000, [](auto& s) { return s.gridPitchMm; }},
        {"tevro4.gridPitchMm", "abc", 1000, [](auto& s) { return s.gridPitchMm; }},
        {"tevro4.gridPitchMm", "25.4", 25.4, [](auto& s) { return s.gridPitchMm; }},
        {"tevro4.gridPitchMm", "300px", 1000, [](auto& s) { return s.gridPitchMm; }},
        {"tevro4.gridSubDiv", "3", 5, [](auto& s) { return s.gridSubDiv; }},
        {"tevro4.gridSubDiv", "10", 10, [](auto& s) { return s.gridSubDiv; }},
        {"tevro4.gridSubDiv", "4.0", 4, [](auto& s) { return s.gridSubDiv; }},
        {"tevro4.uiZoom", "1.10", 1.1, [](auto& s) { return s.uiZoom; }},
        {"tevro4.uiZoom", "1.2", 1, [](auto& s) { return s.uiZoom; }},
        {"tevro4.uiZoom", "0.9x", 0.9, [](auto& s) { return s.uiZoom; }},
        {"tevro4.sfxVolume", "2", 1, [](auto& s) { return s.sfxVolume; }},
        {"tevro4.sfxVolume", "-1", 0, [](auto& s) { return s.sfxVolume; }},
        {"tevro4.sfxVolume", "loud", 0.5, [](auto& s) { return s.sfxVolume; }},
        {"tevro4.manualPixelRatioStep", "7", 5, [](auto& s) { return s.manualPixelRatioStep; }},
        {"tevro4.manualPixelRatioStep", "2.6", 3, [](auto& s) { return s.manualPixelRatioStep; }},
        {"tevro4.manualPixelRatioStep", "x", 1, [](auto& s) { return s.manualPixelRatioStep; }},
        {"tevro4.autoSaveIntervalMin", "0", 1, [](auto& s) { return s.autoSaveIntervalMin; }},
        {"tevro4.autoSaveIntervalMin", "45", 30, [](auto& s) { return s.autoSaveIntervalMin; }},
        {"tevro4.autoSaveIntervalMin", "12.5", 13, [](auto& s) { return s.autoSaveIntervalMin; }},
        {"tevro4.autoSaveMaxGenerations", "25", 20,
         [](auto& s) { return s.autoSaveMaxGenerations; }},
        {"tevro4.autoSaveMaxGenerations", "", 1, [](auto& s) { return s.autoSaveMaxGenerations; }},
        {"tevro4.autoSaveMaxSizeMb", "10", 50, [](auto& s) { return s.autoSaveMaxSizeMb; }},
        {"tevro4.autoSaveMaxSizeMb", "1e9", 5000, [](auto& s) { return s.autoSaveMaxSizeMb; }},
        {"tevro4.autoSaveMaxSizeMb", "many", 500, [](auto& s) { return s.autoSaveMaxSizeMb; }},
    };
    for (const auto& c : cases) {
        // Names the key and text in a failure message, since all rows share the one expectation
        // below.
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        EXPECT_EQ(c.field(readWith(c.key, c.text)), c.expected);
    }
}

// Matching is case-sensitive, and any other text gives the default. "TRUE" yields true only
// because snapping is on by default; it is not parsed as a boolean.
TEST(SettingsStore, TextsAndBooleansMustBeExact) {
    EXPECT_TRUE(readWith("tevro4.snapEnabled", "TRUE").snapEnabled);
    EXPECT_FALSE(readWith("tevro4.snapEnabled", "false").snapEnabled);
    EXPECT_TRUE(readWith("tevro4.outlineEnabled", "true").outlineEnabled);
    EXPECT_EQ(readWith("tevro4.lengthUnit", "imperial").lengthUnit, UnitMode::Imperial);
    EXPECT_EQ(readWith("tevro4.lengthUnit", "Imperial").lengthUnit, UnitMode::Auto);
    EXPECT_EQ(readWith("tevro4.annotationBillboardMode", "all").annotationBillboardMode,
              AnnotationBillboardMode::All);
    EXPECT_EQ(readWith("tevro4.viewNavStyle", "mouse").viewNavStyle, ViewNavStyle::Mouse);
    // An unknown style leaves the setting unchosen instead of picking one of the known styles.
    EXPECT_EQ(readWith("tevro4.viewNavStyle", "pen").viewNavStyle, std::nullopt);
    EXPECT_EQ(readWith("tevro4.defaultDirMode", "appDir").defaultDirMode, DefaultDirMode::AppDir);
    EXPECT_EQ(readWith("tevro4.text3dFontFamily", "").text3dFontFamily, "");
    EXPECT_EQ(readWith("tevro4.text3dFontFamily", "local:Foo-Bold").text3dFontFamily,
              "local:Foo-Bold");
    EXPECT_EQ(readWith("tevro4.customDefaultDir", "C:/Users/me").customDefaultDir, "C:/Users/me");
}

TEST(SettingsStore, PaperDefaultFollowsTheLanguage) {
    // The key "x" is not a setting, so the paper size is absent and its default is worked out from
    // the environment. The first member wins over the second: "en" with "ja-JP" gives Letter, and
    // "ja" with "en-US" gives A4.
    EXPECT_EQ(readWith("x", "", {"en", "ja-JP", 1.0}).lastPaperSize, PaperSize::Letter);
    EXPECT_EQ(readWith("x", "", {"ja", "en-US", 1.0}).lastPaperSize, PaperSize::A4);
    EXPECT_EQ(readWith("x", "", {"", "EN-gb", 1.0}).lastPaperSize, PaperSize::Letter);
    EXPECT_EQ(readWith("tevro4.paperSize", "a4", {"en", "en-US", 1.0}).lastPaperSize,
              PaperSize::A4);
    // Stored names are lower case, so "A4" is not recognised and the English default, Letter,
    // applies.
    EXPECT_EQ(readWith("tevro4.paperSize", "A4", {"en", "en-US", 1.0}).lastPaperSize,
              PaperSize::Letter);
}

// The expected values fit a scale of 0.25 per step with step 1 at ratio 1.0. A ratio of 1.5 lies
// two steps higher and gives 3, and 1.1 lies at 1.4 and rounds down to 1. The result is held
// within 0 to 5, so 3.0 gives 5 and 0.5 gives 0.
TEST(SettingsStore, DefaultPixelRatioStep) {
    EXPECT_EQ(defaultPixelRatioStep(1.0), 1);
    EXPECT_EQ(defaultPixelRatioStep(1.5), 3);
    EXPECT_EQ(defaultPixelRatioStep(2.0), 5);
    EXPECT_EQ(defaultPixelRatioStep(3.0), 5);
    EXPECT_EQ(defaultPixelRatioStep(1.1), 1);
    EXPECT_EQ(defaultPixelRatioStep(0.5), 0);
    EXPECT_EQ(defaultPixelRatioStep(std::nullopt), 1);
    // Text that is not a number falls back to the step for the current display, here 5 for ratio
    // 2.0, not to a fixed step.
    EXPECT_EQ(readWith("tevro4.manualPixelRatioStep", "x", {"ja", "", 2.0}).manualPixelRatioStep,
              5);
}

TEST(SettingsStore, JsonPreferencesTolerateWrongShapes) {
    const auto slots = [](const char* text) {
        return readWith("tevro4.radialMenuSlots", text).radialMenuSlots;
    };
    // An empty array counts as no choice at all and brings back the default slots, whereas an
    // array with even one entry replaces them.
    EXPECT_EQ(slots("[]"), defaultRadialMenuSlots());
    EXPECT_EQ(slots("{\"a\":1}"), defaultRadialMenuSlots());
    EXPECT_EQ(slots("not json"), defaultRadialMenuSlots());
    // A non-empty list is filled up to eight slots. The null entry and the one without an actionId
    // stay as empty slots, so three entries give one action and seven empty places.
    const auto three = slots(R"([{"actionId":"file.save"},{"actionId":null},{"other":1}])");
    ASSERT_EQ(three.size(), 8u);
    EXPECT_EQ(three[0].actionId, "file.save");
    for (std::size_t i = 1; i < 8; ++i) {
        EXPECT_EQ(three[i].actionId, std::nullopt) << i;
    }
    // Builds twelve entries named a0 to a11. Only the first eight are kept, so the last slot holds
    // a7.
    std::string twelve = "[";
    for (int i = 0; i < 12; ++i) {
        twelve += (i ? "," : "") + std::string("{\"actionId\":\"a") + std::to_string(i) + "\"}";
    }
    const auto firstEight = slots((twelve + "]").c_str());
    ASSERT_EQ(firstEight.size(), 8u);
    EXPECT_EQ(firstEight[7].actionId, "a7");

    const PdfSummaryToggles toggles =
        readWith("tevro4.pdfSummaryToggles", R"({"paint":false,"extra":true,"screw":"no"})")
            .pdfSummaryToggles;
    // The members are cutList, paint, screw and parts. Only paint changes: the unknown "extra" is
    // ignored, and "no" is not a boolean, so screw keeps its default of true.
    EXPECT_EQ(toggles, (PdfSummaryToggles{true, false, true, true}));
    EXPECT_EQ(readWith("tevro4.pdfSummaryToggles", "[false]").pdfSummaryToggles,
              PdfSummaryToggles{});
}

TEST(SettingsStore, ShortcutOverridesAreCheckedMemberByMember) {
    EXPECT_TRUE(
        readWith("tevro4.shortcutOverrides", R"([{"code":"KeyA"}])").shortcutOverrides.empty());
    EXPECT_TRUE(readWith("tevro4.shortcutOverrides", "null").shortcutOverrides.empty());
    EXPECT_TRUE(readWith("tevro4.shortcutOverrides", "").shortcutOverrides.empty());
    // A null value is a real override meaning that the action has no key, so it is kept, while a
    // bare text such as "Ctrl+S" is dropped. A modifier that is not a boolean counts as not
    // pressed without spoiling its binding: edit.paste loses ctrl but keeps alt. Ids of unknown
    // actions are kept as well.
    const ShortcutOverrides overrides =
        readWith("tevro4.shortcutOverrides",
                 R"({"edit.copy":{"code":"KeyC","ctrl":true,"shift":false},
                     "edit.cut":{"code":""},
                     "edit.paste":{"code":"KeyA","ctrl":"true","alt":true},
                     "file.quit":null,
                     "file.save":"Ctrl+S",
                     "no.such.action":{"code":"F9"}})")
            .shortcutOverrides;
    // KeyBinding lists the code, then ctrl, shift and alt.
    const ShortcutOverrides expected = {
        {"edit.copy", KeyBinding{"KeyC", true, false, false}},
        {"edit.paste", KeyBinding{"KeyA", false, false, true}},
        {"file.quit", std::nullopt},
        {"no.such.action", KeyBinding{"F9"}},
    };
    EXPECT_EQ(overrides, expected);
}

TEST(SettingsStore, BadValueSpoilsOnlyItsOwnFieldAndIsNotWrittenBack) {
    LocalStorage storage;
    storage.setItem("tevro4.gridPitchMm", "abc");
    storage.setItem("tevro4.gridSubDiv", "10");
    SettingsStore store(storage, japanese());
    EXPECT_EQ(store.state().gridPitchMm, 1000);
    EXPECT_EQ(store.state().gridSubDiv, 10);
    // The unreadable text stays in storage although the field already shows 1000, and keys that
    // were absent stay absent.
    EXPECT_EQ(storage.getItem("tevro4.gridPitchMm"), "abc");
    EXPECT_EQ(storage.getItem("tevro4.snapEnabled"), std::nullopt);
}

// The comparison uses the corrected value, not the argument. A setter that compared first would
// treat 9.6 as a change from 10 and notify for nothing.
TEST(SettingsStore, SetterWithTheCurrentValueWritesAndNotifiesNothing) {
    LocalStorage storage;
    SettingsStore store(storage, japanese());
    int changes = 0;
    std::vector<std::string> toasts;
    store.onToast = [&](std::string_view key) { toasts.emplace_back(key); };
    Subscription subscription = store.subscribe([&](const SettingsState&) { ++changes; });

    store.setSnapEnabled(true);
    store.setGridPitchMm(1000);
    store.setGridPitchMm(std::numeric_limits<double>::quiet_NaN());  // becomes 1000
    store.setUiZoom(1.2);                                            // becomes 1
    store.setPdfSummaryToggle(PdfSummary::Paint, true);
    store.setAutoSaveIntervalMin(9.6);  // becomes 10
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(storage.getItem("tevro4.snapEnabled"), std::nullopt);
    EXPECT_EQ(storage.getItem("tevro4.uiZoom"), std::nullopt);

    // A real change notifies the subscriber once, raises one toast and writes the key.
    store.setSnapEnabled(false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(toasts, std::vector<std::string>{"notify.snapDisabled"});
    EXPECT_EQ(storage.getItem("tevro4.snapEnabled"), "false");
}

TEST(SettingsStore, SettersClampAndWriteTheirTextForms) {
    LocalStorage storage;
    SettingsStore store(storage, japanese());
    store.setGridPitchMm(25.4);
    // The pitch is clamped up to the minimum of 25, which also replaces the 25.4 stored just
    // before.
    store.setGridPitchMm(7);
    store.setSfxVolume(0.55);
    store.setUiZoom(1.25);
    store.setManualPixelRatioStep(-3);
    store.setAutoSaveMaxSizeMb(49.5);
    store.setLastPaperSize(PaperSize::Letter);
    // Changing one toggle writes the whole object, so the other three members are stored with
    // their current values too.
    store.setPdfSummaryToggle(PdfSummary::Screw, false);
    store.setViewNavStyle(ViewNavStyle::Trackpad);
    store.setDefaultDirMode(DefaultDirMode::Custom);
    // The short list is written as given, with null for an empty slot; filling up to eight happens
    // only when it is read, as the reloaded store shows.
    store.setRadialMenuSlots({{"file.save"}, {std::nullopt}});
    EXPECT_EQ(storage.getItem("tevro4.gridPitchMm"), "25");
    EXPECT_EQ(storage.getItem("tevro4.sfxVolume"), "0.55");
    EXPECT_EQ(storage.getItem("tevro4.uiZoom"), "1.25");
    EXPECT_EQ(storage.getItem("tevro4.manualPixelRatioStep"), "0");
    EXPECT_EQ(storage.getItem("tevro4.autoSaveMaxSizeMb"), "50");
    EXPECT_EQ(storage.getItem("tevro4.paperSize"), "letter");
    EXPECT_EQ(storage.getItem("tevro4.pdfSummaryToggles"),
              R"({"cutList":true,"paint":true,"screw":false,"parts":true})");
    EXPECT_EQ(storage.getItem("tevro4.viewNavStyle"), "trackpad");
    EXPECT_EQ(storage.getItem("tevro4.defaultDirMode"), "custom");
    EXPECT_EQ(storage.getItem("tevro4.radialMenuSlots"),
              R"([{"actionId":"file.save"},{"actionId":null}])");

    // What was written reads back the same.
    SettingsStore again(storage, japanese());
    EXPECT_EQ(again.state().gridPitchMm, 25);
    EXPECT_EQ(again.state().sfxVolume, 0.55);
    EXPECT_EQ(again.state().pdfSummaryToggles.screw, false);
    EXPECT_EQ(again.state().radialMenuSlots.size(), 8u);
}

// The callback looks into storage while the zoom is being applied. It still finds "0.9" during
// setUiZoom(1.1), which proves that the write comes after the call.
TEST(SettingsStore, ZoomIsAppliedBeforeItIsWritten) {
    LocalStorage storage;
    storage.setItem("tevro4.uiZoom", "0.9");
    SettingsStore store(storage, japanese());
    std::vector<double> zooms;
    std::optional<std::string> storedWhenApplied;
    store.onWebviewZoom = [&](double zoom) {
        zooms.push_back(zoom);
        storedWhenApplied = storage.getItem("tevro4.uiZoom");
    };
    // Constructing the store does not hand the stored zoom to the callback added later; this call
    // does.
    store.applyWebviewZoom();
    store.setUiZoom(1.1);
    EXPECT_EQ(zooms, (std::vector<double>{0.9, 1.1}));
    EXPECT_EQ(storedWhenApplied, "0.9");
    EXPECT_EQ(storage.getItem("tevro4.uiZoom"), "1.1");
}

// An override has three states, hence the nested optional: a binding, an empty inner optional for
// no key, and an outer nullopt that removes the override. Unlike the other setters, these rebuild
// the keymap even when nothing changes.
TEST(SettingsStore, ShortcutOverrideSettersAlwaysWriteAndRebuildTheKeymap) {
    LocalStorage storage;
    SettingsStore store(storage, japanese());
    std::vector<ShortcutOverrides> rebuilt;
    store.onShortcutOverridesChange = [&](const ShortcutOverrides& o) { rebuilt.push_back(o); };

    store.setShortcutOverride("edit.copy", std::optional<KeyBinding>(KeyBinding{"KeyC", true}));
    store.setShortcutOverride("file.quit", std::optional<KeyBinding>());  // no key at all
    // Only pressed modifiers are written, so shift and alt are left out here.
    EXPECT_EQ(storage.getItem("tevro4.shortcutOverrides"),
              R"({"edit.copy":{"code":"KeyC","ctrl":true},"file.quit":null})");
    store.setShortcutOverride("edit.copy", std::nullopt);  // back to its default key
    EXPECT_EQ(store.state().shortcutOverrides.count("edit.copy"), 0u);
    EXPECT_EQ(store.state().shortcutOverrides.at("file.quit"), std::nullopt);
    store.resetShortcutOverrides();
    // The second reset finds nothing to clear but still counts: three set calls and two resets
    // make the five rebuilds expected below.
    store.resetShortcutOverrides();
    EXPECT_EQ(storage.getItem("tevro4.shortcutOverrides"), "{}");
    EXPECT_EQ(rebuilt.size(), 5u);

    // Passes the current overrides to the callback again without any change to them, as needed
    // once at start-up.
    store.applyShortcutOverrides();
    EXPECT_EQ(rebuilt.size(), 6u);
}

TEST(SettingsStore, LocalFontUrlIsMemoryOnlyAndRevokesTheOldObjectUrl) {
    LocalStorage storage;
    SettingsStore store(storage, japanese());
    std::vector<std::string> revoked;
    store.onLocalFontUrlRevoke = [&](const std::string& url) { revoked.push_back(url); };
    store.setText3dLocalFontUrl("blob:one");
    // Setting the same URL again must not revoke it, because it is still in use.
    store.setText3dLocalFontUrl("blob:one");
    // Replacing the blob URL revokes it. The file URL is later cleared without a revoke, since
    // only blob URLs are object URLs that hold a resource.
    store.setText3dLocalFontUrl("file:///fonts/a.ttf");
    store.setText3dLocalFontUrl(std::nullopt);
    EXPECT_EQ(revoked, std::vector<std::string>{"blob:one"});
    EXPECT_EQ(store.state().text3dLocalFontUrl, std::nullopt);
    EXPECT_TRUE(storage.getItem("tevro4.text3dLocalFontUrl") == std::nullopt);
}

TEST(SettingsStore, FailedWriteStillChangesTheValue) {
    // A folder cannot be created under /proc on Linux, so the write has nowhere to go. The setting
    // must still take effect for the running session.
    LocalStorage storage("/proc/tevro-no-such-folder");
    SettingsStore store(storage, japanese());
    store.setOutlineEnabled(true);
    EXPECT_TRUE(store.state().outlineEnabled);
}

// All overrides the annotation's own flag; Individual passes that flag through unchanged.
TEST(SettingsStore, AnnotationBillboardResolution) {
    EXPECT_TRUE(resolveAnnotationBillboard(AnnotationBillboardMode::All, false));
    EXPECT_TRUE(resolveAnnotationBillboard(AnnotationBillboardMode::Individual, true));
    EXPECT_FALSE(resolveAnnotationBillboard(AnnotationBillboardMode::Individual, false));
}

}  // namespace
}  // namespace tevro
