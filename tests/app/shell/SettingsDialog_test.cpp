// The settings dialog scripted as the user drives it: the tab it opens on, the
// grid pitch in both unit systems, unit modes, sounds, length presets, the
// local font picker over a fake font list, the root's opening, and a picture
// of every tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/TimerSource.h"
#include "app/shell/App.h"
#include "app/shell/AppStores.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/LocalFontPicker.h"
#include "app/shell/SettingsDialog.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "app/shell/localFonts.h"
#include "app/shell/menuController.h"
#include "app/shell/mountMenus.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/records/ModelEnvironment.h"
#include "shellTesting.h"
#include "support/qt/StandInProjectFlows.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Font source whose replies the test dictates. A list request is answered inside the call or
// parked for later, and a lookup returns what the test stored under that name.
struct FakeFonts : LocalFontSource {
    std::vector<LocalFontRecord> fonts;
    std::string listError;
    bool answerAtOnce = true;
    // Parked replies in the order of the requests. Calling one doesn't remove it, so after two
    // openings front() is the older request and back() the newer.
    std::vector<ListAnswer> waiting;
    std::map<std::string, LocalFontLookup> lookups;
    void listFonts(ListAnswer done) override {
        if (answerAtOnce) {
            // The callback runs before listFonts returns, so a test can check the picker straight
            // after opening it.
            done(fonts, listError);
        } else {
            waiting.push_back(std::move(done));
        }
    }
    LocalFontLookup resolveUrl(const std::string& name) override {
        const auto it = lookups.find(name);
        // A name with no entry gives a default lookup, with neither path nor error text. The
        // picker reports that as a font not found, unlike a lookup that carries an error.
        return it == lookups.end() ? LocalFontLookup{} : it->second;
    }
};

// Real stores over one storage, with the dialog built on top and its outside services replaced by
// recorders. Tests drive widgets or stores and then read the other side. Sounds, questions and
// folder requests are logged, and their answers are set through the plain fields.
struct SettingsFixture {
    // Declared ahead of the stores because members are built in declaration order and each store
    // is constructed from it.
    LocalStorage storage;
    SettingsStore settings{storage, {}};
    ThemeStore themes{storage, false};
    AppDialogStore dialogs{storage};
    LengthPresetStore presets{storage};
    FakeFonts fonts;
    std::vector<std::string> sounds;
    std::vector<QString> questions;
    bool confirmAnswer = true;
    // Empty stands for a cancelled folder dialog.
    std::optional<std::string> folderAnswer;
    int folderDialogs = 0;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Also a child of the window, so it has two owners and has to be destroyed before the window.
    std::unique_ptr<SettingsDialog> dialog;

    explicit SettingsFixture(const char* language = "en", bool withFonts = true) {
        // Set before the dialog is built, so its first texts and automatic units belong to the
        // requested language.
        I18n::getInstance().setLanguage(language);
        // The fields in length mode read the units from the settings, as in the program.
        ModelEnvironment environment;
        // The environment is global and this function captures the fixture, which is why the
        // destructor has to replace it.
        environment.unitSettings = [this] {
            // The state is read at each call, so a unit changed in the middle of a test counts
            // from the next read.
            const SettingsState& s = settings.state();
            return UnitSettings{s.lengthUnit, s.weightUnit, s.volumeUnit};
        };
        environment.interfaceLanguage = [] { return currentLanguage(); };
        setModelEnvironment(environment);
        SettingsDialogServices services{settings, themes, dialogs, presets};
        services.playSfx = [this](const std::string& name) { sounds.push_back(name); };
        // Answers at once from confirmAnswer and keeps the question, so a test can also prove that
        // nothing was asked.
        services.confirm = [this](const QString& q) {
            questions.push_back(q);
            return confirmAnswer;
        };
        services.pickFolder = [this](std::function<void(std::optional<std::string>)> done) {
            ++folderDialogs;
            // The reply comes before pickFolder returns, so the chosen folder can be checked right
            // after the click.
            done(folderAnswer);
        };
        // A null source means the program can't list local fonts, and the display tab then has no
        // pick button.
        services.fonts = withFonts ? &fonts : nullptr;
        window->resize(800, 900);
        dialog = std::make_unique<SettingsDialog>(std::move(services), window.get());
        window->show();
    }
    ~SettingsFixture() {
        // The window would delete its child dialog while this pointer still held it, and the
        // dialog would then be deleted twice. Releasing the dialog first detaches it from the
        // window.
        dialog.reset();
        window.reset();
        // Drops the functions that captured this fixture before its members go away.
        setModelEnvironment({});
        // The language is shared by the whole process, so it's put back to one fixed value for the
        // tests that follow.
        I18n::getInstance().setLanguage("ja");
    }
    // Does by hand what the application root does in the program: the store takes the pending tab,
    // then the dialog is shown from the store's flag. Without a tab it opens on the theme tab.
    void open(std::optional<std::string> tab = std::nullopt) {
        dialogs.openSettings(tab);
        dialog->setVisible(dialogs.state().settingsOpen);
        QApplication::processEvents();
    }
    // Searches below the modal by object name and records a failure when nothing matches. Tests
    // that expect a widget to be absent call findChild directly instead.
    template <class T>
    T* find(const char* name) const {
        T* found = dialog->modal()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Clicks the choice's button of the value.
    void choose(const char* group, const QString& value) {
        auto* choice = find<ChoiceGroup>(group);
        const QString before = choice->value();
        // The value is set for a moment just to see which button becomes checked, as that tells
        // which button stands for it.
        choice->setValue(value);
        QPushButton* target = nullptr;
        for (QPushButton* button : choice->buttons()) {
            if (button->isChecked()) {
                target = button;
            }
        }
        // Restored before the click, so that the click is a real change from the old value and
        // takes the same path as a user's.
        choice->setValue(before);
        // A fatal assertion leaves just this helper. The calling test carries on after the failure
        // is recorded.
        ASSERT_NE(target, nullptr) << group << " " << value.toStdString();
        target->click();
        QApplication::processEvents();
    }
    // Goes through the editor and the Return key rather than setting a value, so parsing, rounding
    // and limits take part.
    static void type(NumberInput* field, const QString& text) {
        field->startEditing();
        field->lineEdit()->setText(text);
        test::sendKey(field->lineEdit(), Qt::Key_Return);
    }
};

// Checks the mapping from pending tab to shown tab, first as a plain function and then through the
// dialog. The match is exact, so "Grid" with a capital falls back to the theme tab like an unknown
// name.
TEST(SettingsDialog, PendingTabMapping) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"grid", "grid"},  {"language", "language"}, {"cutlist", "cutlist"},
        {"Grid", "theme"}, {"nope", "theme"},        {std::nullopt, "theme"}};
    for (const auto& [pending, tab] : cases) {
        EXPECT_EQ(settingsTabFor(pending), tab) << pending.value_or("(none)");
    }
    SettingsFixture f;
    f.open("grid");
    EXPECT_EQ(f.dialog->activeTab(), "grid");
    EXPECT_TRUE(f.dialog->tabButton("grid")->isChecked());
    EXPECT_EQ(f.dialog->page()->objectName(), "settingsPage_grid");
    f.dialogs.openSettings("save");  // a new pending tab while open
    EXPECT_EQ(f.dialog->activeTab(), "save");
    f.dialog->tabButton("edit")->click();
    EXPECT_EQ(f.dialog->activeTab(), "edit");
    f.dialog->modal()->closeButton()->click();
    EXPECT_FALSE(f.dialogs.state().settingsOpen);
    // The close button cleared the store's flag. The fixture shows the dialog by hand, so it hides
    // it by hand too before opening it again.
    f.dialog->setVisible(false);
    // The last tab used was "edit", so landing on the theme tab shows that an unknown name doesn't
    // keep the earlier tab.
    f.open("unknown");
    EXPECT_EQ(f.dialog->activeTab(), "theme");
}

TEST(SettingsDialog, MetricGridPitchMarksAPresetWithin005Mm) {
    SettingsFixture f("ja");
    // The preset values are indexes given as text. 1000.03 is 0.03 from 1000 and marks preset 2,
    // 1000.06 is too far and marks none, and 999.95 at the edge still counts.
    const std::vector<std::pair<double, QString>> cases = {
        {1000.03, "2"}, {1000.06, ""}, {250, "0"}, {999.95, "2"}};
    f.open("grid");
    for (const auto& [pitch, chosen] : cases) {
        // Changed in the store while the tab is open, so the group has to follow without being
        // reopened.
        f.settings.setGridPitchMm(pitch);
        EXPECT_EQ(f.find<ChoiceGroup>("gridPitchPresets")->value(), chosen) << pitch;
    }
    f.choose("gridPitchPresets", "3");
    EXPECT_EQ(f.settings.state().gridPitchMm, 2000);
    auto* field = f.find<NumberInput>("gridPitchField");
    SettingsFixture::type(field, "1234.4");
    EXPECT_EQ(f.settings.state().gridPitchMm, 1234);  // whole millimetres
    // Above the range, the pitch is held at 5000 instead of being refused.
    SettingsFixture::type(field, "9000");
    EXPECT_EQ(f.settings.state().gridPitchMm, 5000);
    // One click restores three settings together: pitch, subdivisions and snapping.
    f.find<QPushButton>("gridReset")->click();
    EXPECT_EQ(f.settings.state().gridPitchMm, 1000);
    EXPECT_EQ(f.settings.state().gridSubDiv, 5);
    EXPECT_FALSE(f.settings.state().gridSnapEnabled);
}

// The store keeps millimetres whatever the field shows. 304.8 / 25.4 gives 12 inches, which is
// preset 3, and a typed 7.5 goes back as 7.5 * 25.4 = 190.5.
TEST(SettingsDialog, ImperialGridPitchWorksInInches) {
    SettingsFixture f("en");
    f.settings.setGridPitchMm(304.8);
    f.open("grid");
    auto* presets = f.find<ChoiceGroup>("gridPitchPresets");
    EXPECT_EQ(presets->value(), "3");
    EXPECT_EQ(presets->buttons()[3]->text(), "12\"");
    auto* field = f.find<NumberInput>("gridPitchField");
    EXPECT_EQ(field->value(), 12);
    EXPECT_EQ(field->displayText(), "12 \"");
    SettingsFixture::type(field, "7.5");
    EXPECT_DOUBLE_EQ(f.settings.state().gridPitchMm, 190.5);
    // 7.25 becomes 7.3 before it's converted, so the store receives about 185.42 mm and not
    // 184.15.
    SettingsFixture::type(field, "7.25");  // one decimal, from the step 0.5
    EXPECT_DOUBLE_EQ(field->value().value(), 7.3);
    EXPECT_NEAR(f.settings.state().gridPitchMm, 7.3 * 25.4, 1e-9);
}

// Going from automatic to manual writes the units the language had implied into the three
// settings, so the displayed lengths don't jump. English gives imperial and Japanese gives metric.
TEST(SettingsDialog, ManualUnitsKeepTheUnitsAutoShowed) {
    for (const auto& [language, expected] :
         {std::pair{"en", UnitMode::Imperial}, std::pair{"ja", UnitMode::Metric}}) {
        SettingsFixture f(language);
        f.open("language");
        EXPECT_EQ(f.find<ChoiceGroup>("unitModeChoice")->value(), "auto");
        EXPECT_FALSE(f.find<QWidget>("unitChoices")->isEnabled());
        f.choose("unitModeChoice", "manual");
        const SettingsState& s = f.settings.state();
        EXPECT_EQ(s.lengthUnit, expected) << language;
        EXPECT_EQ(s.weightUnit, expected) << language;
        EXPECT_EQ(s.volumeUnit, expected) << language;
        EXPECT_TRUE(f.find<QWidget>("unitChoices")->isEnabled());
        // Picks the opposite of the current unit, so the click is a change in both languages.
        // Length is checked afterwards to show the units are independent.
        f.choose("weightUnitChoice", expected == UnitMode::Metric ? "imperial" : "metric");
        EXPECT_NE(f.settings.state().weightUnit, expected);
        EXPECT_EQ(f.settings.state().lengthUnit, expected);
        // Returning to automatic also discards the unit that was just chosen by hand.
        f.choose("unitModeChoice", "auto");
        EXPECT_EQ(f.settings.state().weightUnit, UnitMode::Auto);
    }
}

TEST(SettingsDialog, SoundsOffDisablesVolumeAndPreview) {
    SettingsFixture f;
    f.settings.setSfxVolume(0.35);
    f.open("edit");
    auto* slider = f.find<QSlider>("sfxVolumeSlider");
    auto* preview = f.find<QPushButton>("sfxPreview");
    // The slider counts in steps of 0.05, so 0.35 is position 7 and position 16 below is 0.8.
    EXPECT_EQ(slider->value(), 7);
    preview->click();
    // Compares the whole list, so a sound played by opening the tab or by setting the volume in
    // the store would fail here.
    EXPECT_EQ(f.sounds, std::vector<std::string>{"zushin"});
    slider->setValue(16);
    EXPECT_DOUBLE_EQ(f.settings.state().sfxVolume, 0.8);
    f.choose("sfxChoice", "false");
    EXPECT_FALSE(f.settings.state().sfxEnabled);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
    // Switching sounds off leaves the stored volume alone, ready for when they're switched on
    // again.
    EXPECT_DOUBLE_EQ(f.settings.state().sfxVolume, 0.8);
    // Trackpad shows while no navigation style is stored.
    EXPECT_EQ(f.find<ChoiceGroup>("viewNavChoice")->value(), "trackpad");
    EXPECT_FALSE(f.settings.state().viewNavStyle.has_value());
}

TEST(SettingsDialog, AddPresetPanel) {
    SettingsFixture f;
    // The fixture's default language is English, which would show inches, so metric is set to make
    // the millimetre texts below hold.
    f.settings.setLengthUnit(UnitMode::Metric);
    f.open("cutlist");
    const std::size_t before = f.presets.state().presets.size();
    f.find<QPushButton>("presetAdd")->click();
    auto* label = f.find<QLineEdit>("addPresetLabel");
    auto* length = f.find<NumberInput>("addPresetLength");
    auto* ok = f.find<QPushButton>("addPresetOk");
    EXPECT_EQ(length->displayText(), "1000 mm");
    // A label of spaces counts as empty, so the panel can't be accepted.
    label->setText("   ");
    EXPECT_FALSE(ok->isEnabled());
    // The outer spaces are trimmed when the preset is stored, as the label check below shows.
    label->setText("  Long shelf ");
    // Rounds to whole millimetres, 1234.6 to 1235, and it's the rounded value that gets stored.
    SettingsFixture::type(length, "1234.6");
    EXPECT_EQ(length->displayText(), "1235 mm");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    // Delivers the pending deferred deletions, so the closed panel is really gone when it's
    // searched for below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f.presets.state().presets.size(), before + 1);
    const LengthPreset& added = f.presets.state().presets.back();
    EXPECT_EQ(added.label, "Long shelf");
    EXPECT_EQ(added.lengthMm, 1235);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(added.id.rfind("user.", 0), 0u);
    EXPECT_EQ(f.dialog->modal()->findChild<QWidget*>("addPresetPanel"), nullptr);

    // Below a millimetre is a millimetre.
    f.find<QPushButton>("presetAdd")->click();
    f.find<QLineEdit>("addPresetLabel")->setText("Tiny");
    SettingsFixture::type(f.find<NumberInput>("addPresetLength"), "0");
    f.find<QPushButton>("addPresetOk")->click();
    QApplication::processEvents();
    EXPECT_EQ(f.presets.state().presets.back().lengthMm, 1);

    // Remove at once, reset after asking.
    const std::string id = "removePreset_" + added.id;
    f.find<QPushButton>(id.c_str())->click();
    QApplication::processEvents();
    // Two presets were added and one removed, which leaves one more than at the start.
    EXPECT_EQ(f.presets.state().presets.size(), before + 1);
    // A refused question has to leave the list as it is.
    f.confirmAnswer = false;
    f.find<QPushButton>("presetReset")->click();
    EXPECT_EQ(f.presets.state().presets.size(), before + 1);
    f.confirmAnswer = true;
    f.find<QPushButton>("presetReset")->click();
    EXPECT_EQ(f.presets.state().presets, builtinLengthPresets());
    // Both questions came from the two resets, which proves that the single removal asked nothing.
    EXPECT_EQ(f.questions.size(), 2u);
}

TEST(SettingsDialog, PresetsHiddenForTheLanguageAreLeftOut) {
    // The same built-in preset is left out in English and listed in Japanese.
    for (const auto& [language, shaku] : {std::pair{"en", false}, std::pair{"ja", true}}) {
        SettingsFixture f(language);
        f.open("cutlist");
        const bool listed =
            f.dialog->modal()->findChild<QPushButton*>("removePreset_japanese.8shaku") != nullptr;
        EXPECT_EQ(listed, shaku) << language;
    }
    SettingsFixture f;
    // Removing the built-in presets one by one empties the list, and the tab then shows a
    // placeholder.
    for (const LengthPreset& preset : builtinLengthPresets()) {
        f.presets.removePreset(preset.id);
    }
    f.open("cutlist");
    EXPECT_NE(f.dialog->modal()->findChild<QWidget*>("presetEmpty"), nullptr);
}

TEST(SettingsDialog, ChoosingALanguageRetitlesTheDialog) {
    SettingsFixture f("en");
    f.open("language");
    f.choose("languageChoice", "ja");
    // Lets pending work from the language change finish before the texts are read.
    QApplication::processEvents();
    EXPECT_EQ(currentLanguage(), "ja");
    EXPECT_EQ(f.dialog->tabButton("theme")->text(), QString::fromUtf8("テーマ"));
    EXPECT_EQ(f.dialog->activeTab(), "language");
    // The group is looked up again after the change instead of being kept from before it.
    EXPECT_EQ(f.find<ChoiceGroup>("languageChoice")->value(), "ja");
}

TEST(SettingsDialog, SaveTabFieldsFollowTheirSwitches) {
    SettingsFixture f;
    f.open("save");
    // The folder row is usable only in custom mode, and it starts out disabled.
    EXPECT_FALSE(f.find<QWidget>("customDefaultDirRow")->isEnabled());
    f.choose("defaultDirModeChoice", "custom");
    EXPECT_EQ(f.settings.state().defaultDirMode, DefaultDirMode::Custom);
    EXPECT_TRUE(f.find<QWidget>("customDefaultDirRow")->isEnabled());
    f.find<QPushButton>("customDefaultDirBrowse")->click();  // cancelled
    EXPECT_EQ(f.settings.state().customDefaultDir, "");
    f.folderAnswer = "/home/me/designs";
    f.find<QPushButton>("customDefaultDirBrowse")->click();
    EXPECT_EQ(f.settings.state().customDefaultDir, "/home/me/designs");
    // The cancelled request counts as well, so each click asked once.
    EXPECT_EQ(f.folderDialogs, 2);
    f.choose("autoSaveChoice", "false");
    EXPECT_FALSE(f.find<QWidget>("autoSaveFields")->isEnabled());
    f.choose("autoSaveChoice", "true");
    // 45 minutes is over the limit and is stored as 30.
    SettingsFixture::type(f.find<NumberInput>("autoSaveInterval"), "45");
    EXPECT_EQ(f.settings.state().autoSaveIntervalMin, 30);
}

TEST(LocalFontPicker, ListsSortedFiltersAndAppliesAFont) {
    // Created before the fixture, so it's already recording when the picker reports a problem.
    ToastRecorder toasts;
    SettingsFixture f;
    f.fonts.fonts = {{"Zeta Sans", "Zeta Sans Regular", "Regular", "ZetaSans-Regular"},
                     {"Alpha", "Alpha Bold", "Bold", "Alpha-Bold"},
                     {"Alpha", "Alpha Black", "Black", "Alpha-Black"}};
    // Just this one font can be resolved. Applying the Zeta font therefore takes the path of a
    // font that has gone away.
    f.fonts.lookups["Alpha-Bold"] = {std::string("/fonts/alpha-bold.otf"), {}};
    f.open("display");
    f.find<QPushButton>("pickLocalFont")->click();
    LocalFontPicker* picker = f.dialog->fontPicker();
    ASSERT_TRUE(picker->isOpen());
    // The source gave Zeta first and Bold before Black, so this order comes from the picker's own
    // sorting.
    EXPECT_EQ(picker->shownFonts(),
              (std::vector<std::string>{"Alpha-Black", "Alpha-Bold", "ZetaSans-Regular"}));
    // Nothing is selected yet, so there's nothing to apply.
    EXPECT_FALSE(picker->applyButton()->isEnabled());
    // The search ignores the surrounding spaces and the letter case.
    picker->searchField()->setText(" ZETA ");
    EXPECT_EQ(picker->shownFonts(), std::vector<std::string>{"ZetaSans-Regular"});
    picker->searchField()->setText("bold");  // the full name counts too
    EXPECT_EQ(picker->shownFonts(), std::vector<std::string>{"Alpha-Bold"});
    picker->searchField()->setText("nothing like it");
    EXPECT_EQ(picker->message().toStdString(), "No matching fonts");
    picker->searchField()->setText("");

    // A font that has gone away: a toast, and the picker stays.
    picker->selectFont("ZetaSans-Regular");
    picker->applyButton()->click();
    ASSERT_EQ(toasts.toasts.size(), 1u);
    EXPECT_EQ(toasts.toasts[0].message, "The selected font was not found");
    EXPECT_EQ(toasts.toasts[0].severity, "error");
    EXPECT_TRUE(picker->isOpen());
    // A failed apply writes nothing to the settings.
    EXPECT_TRUE(f.settings.state().text3dFontFamily.empty());

    picker->selectFont("Alpha-Bold");
    picker->applyButton()->click();
    EXPECT_FALSE(picker->isOpen());
    const SettingsState& s = f.settings.state();
    // The prefix marks the family as a local font. The readable name and the file path are stored
    // beside it.
    EXPECT_EQ(s.text3dFontFamily, "local:Alpha-Bold");
    EXPECT_EQ(s.text3dLocalFontDisplayName, "Alpha Bold");
    EXPECT_EQ(s.text3dLocalFontUrl, "/fonts/alpha-bold.otf");
    QApplication::processEvents();
    auto* combo = f.find<QComboBox>("text3dFontCombo");
    // Two entries in total, with the picked font's among them and already current.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "Local: Alpha Bold");
}

// Covers a list that fails, a list that arrives too late and a lookup that fails with a reason.
// The fake is reconfigured between openings, as each opening asks for the list again.
TEST(LocalFontPicker, FailuresAndLateReplies) {
    ToastRecorder toasts;
    SettingsFixture f;
    f.fonts.listError = "permission denied";
    f.open("display");
    LocalFontPicker* picker = f.dialog->fontPicker();
    picker->setOpen(true);
    EXPECT_EQ(picker->message().toStdString(), "Failed to load fonts: permission denied");
    EXPECT_FALSE(picker->searchField()->isEnabled());
    picker->setOpen(false);

    f.fonts.listError.clear();
    f.fonts.fonts = {{"Alpha", "Alpha Bold", "Bold", "Alpha-Bold"}};
    f.fonts.lookups["Alpha-Bold"] = {std::nullopt, "cannot read /x.otf"};
    f.fonts.answerAtOnce = false;
    picker->setOpen(true);
    EXPECT_EQ(picker->message().toStdString(), "Loading fonts...");
    picker->setOpen(false);
    f.fonts.waiting.front()(f.fonts.fonts, {});  // after the picker closed: dropped
    // This opening makes a second request. The list is still empty, which shows that the earlier
    // reply wasn't kept for later.
    picker->setOpen(true);
    EXPECT_TRUE(picker->shownFonts().empty());
    f.fonts.waiting.back()(f.fonts.fonts, {});
    EXPECT_EQ(picker->shownFonts(), std::vector<std::string>{"Alpha-Bold"});
    picker->selectFont("Alpha-Bold");
    picker->apply();
    ASSERT_EQ(toasts.toasts.size(), 1u);
    // The lookup carried an error text, so the toast quotes it instead of saying that the font
    // wasn't found.
    EXPECT_EQ(toasts.toasts[0].message, "Failed to load fonts: cannot read /x.otf");
    EXPECT_TRUE(picker->isOpen());
}

TEST(LocalFontPicker, WithoutAFontListThereIsNoPickButton) {
    SettingsFixture f("en", false);
    f.open("display");
    EXPECT_EQ(f.dialog->modal()->findChild<QPushButton*>("pickLocalFont"), nullptr);
    // Opened directly, as there's no button to click. The picker then explains itself instead of
    // staying blank.
    f.dialog->fontPicker()->setOpen(true);
    EXPECT_TRUE(f.dialog->fontPicker()->message().startsWith("Your browser does not support"));
}

// Runs the dialog under the real application root, which shows and hides it from the store. No
// test code calls setVisible here.
TEST(SettingsDialog, TheRootOpensItOnItsPendingTabAndTheMenuItemIsMounted) {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    AppStores stores{storage, scene, {}, false};
    ManualTimerSource timers;
    StandInProjectFlows flows{stores.design};
    AppSeams seams;
    seams.timers = &timers;
    seams.flows = &flows;
    // The root calls this factory with the parent, and the new dialog belongs to that parent. The
    // services not listed keep their defaults.
    seams.dialogs.settings = [&stores](QWidget* parent) -> QWidget* {
        return new SettingsDialog(
            {stores.settings, stores.themes, stores.dialogs, stores.lengthPresets}, parent);
    };
    MenuController menu(stores.design, stores.dialogs, {});
    EXPECT_FALSE(menu.isAvailable(MenuAction::OpenSettings));
    // The menu item becomes available because a settings factory is present. This has to come
    // before the seams are moved into the application below.
    markMountedDialogs(menu, seams.dialogs);
    EXPECT_TRUE(menu.isAvailable(MenuAction::OpenSettings));
    App app(stores, std::move(seams));
    app.resize(1000, 800);
    app.show();
    stores.dialogs.openSettings("grid");
    QApplication::processEvents();
    auto* dialog = qobject_cast<SettingsDialog*>(app.dialogHost("settings"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->modal()->isOpen());
    EXPECT_EQ(dialog->activeTab(), "grid");
    // The modal is checked with no event processing in between, so the root must react within the
    // store's own call.
    stores.dialogs.closeSettings();
    EXPECT_FALSE(dialog->modal()->isOpen());
    menu.handleMenuAction(MenuAction::OpenSettings);  // the menu opens the first tab
    EXPECT_TRUE(dialog->modal()->isOpen());
    // The menu names no tab, so the dialog returns to the theme tab and not to the grid tab shown
    // last.
    EXPECT_EQ(dialog->activeTab(), "theme");
    stores.dialogs.closeSettings();
}

// Every tab in English, light theme, zoom 1. Regression: the theme started after
// the dialog was built, so its title took another face than in the program
// (and than after any earlier test had started a theme).
TEST(SettingsDialog, TabsMatchTheirPictures) {
    const test::ThemedInterface themed(Theme::Light);  // before the widgets, as at start-up
    SettingsFixture f;
    f.window->setProperty("tevroRole", "root");
    // Lets this plain widget paint the background that the style sheet gives it.
    f.window->setAttribute(Qt::WA_StyledBackground);
    // The window's size is part of the picture, so it replaces the fixture's 800 by 900 before
    // anything is grabbed.
    f.window->resize(760, 800);
    f.settings.setSfxEnabled(false);  // the dimmed row is part of the picture
    for (const SettingsTab& tab : SETTINGS_TABS) {
        // Closed and hidden before each tab, so each picture shows a fresh opening and not a
        // switch between tabs.
        f.dialogs.closeSettings();
        f.dialog->setVisible(false);
        f.open(tab.id);
        QApplication::processEvents();
        const QString golden = QString("app/shell/data/settings_%1.png").arg(tab.id);
        // Grabs the whole window, so the picture includes the backdrop around the dialog.
        EXPECT_TRUE(test::matchesGolden(f.window->grab().toImage(), golden, test::WIDGET_PICTURE))
            << golden.toStdString();
    }
}

}  // namespace
}  // namespace tevro
