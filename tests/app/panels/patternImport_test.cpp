// The pattern import: the state its controls set, what it hands out, the
// dialog's messages and import button, and how the panel applies a result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/panels/Button.h"
#include "app/panels/PatternImportDialog.h"
#include "propertyFixture.h"

namespace tevro {
namespace {

using test::part;

// Follows a pattern file from SVG text to a stored part in three stages: the import state alone,
// the dialog around it, and the property panel that applies the result. Files arrive through a
// callback that is answered immediately, so no file dialog opens and the outcome is readable as
// soon as pickFile() returns. Sizes are in metres, while the texts and presets use millimetres.
// This 200 by 100 mm rectangle gives the aspect ratio of 2 that the later checks rely on.
const std::string WIDE_RECT =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200mm" height="100mm" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="200" height="100" fill="black"/></svg>)";
// The path lacks its closing Z, which the import repairs instead of refusing the file.
const std::string OPEN_PATH =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)"
    R"(<path d="M0 0 L200 0 L200 100 L0 100" fill="black"/></svg>)";
const std::string NO_SHAPES = R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)";

TEST(PatternImportState, SizeBasisNameAndThicknessMakeTheResult) {
    const test::InterfaceLanguage english("en");
    PatternImportState state;
    EXPECT_FALSE(state.result().has_value());
    state.pickedFile("Leaf.SVG", WIDE_RECT);
    ASSERT_TRUE(state.imported()->ok);
    // The extension is removed whatever its case.
    EXPECT_EQ(state.name(), "Leaf");
    EXPECT_DOUBLE_EQ(state.size(), 0.2);  // the file's own width
    // With the width as basis the height follows from the ratio: 0.1 / 2 = 0.05.
    state.setSize(0.1);
    EXPECT_DOUBLE_EQ(state.heightM(), 0.05);
    // Changing the basis changes which side size() speaks of, not the pattern: 0.1 wide becomes
    // 0.05 high and the width stays.
    state.setBasis(SizeBasis::Height);
    EXPECT_DOUBLE_EQ(state.size(), 0.05);
    EXPECT_DOUBLE_EQ(state.widthM(), 0.1);

    state.setThickness(0.009);
    EXPECT_TRUE(state.isPresetActive(9));
    // A value between whole millimetres must not be rounded onto a preset.
    state.setThickness(0.0095);
    for (int mm : PATTERN_THICKNESS_PRESETS_MM) {
        EXPECT_FALSE(state.isPresetActive(mm)) << mm;
    }
    // A blank name falls back to the full file name, extension included, so the label is not left
    // empty.
    state.setName("  ");
    EXPECT_EQ(state.result()->label, "Leaf.SVG");
    state.setName(" Maple ");
    const PatternImportResult result = *state.result();
    EXPECT_EQ(result.label, "Maple");
    EXPECT_DOUBLE_EQ(result.aspectRatio, 2);
    EXPECT_DOUBLE_EQ(result.thicknessM, 0.0095);
    EXPECT_TRUE(state.canImport());

    // Reset also restores the defaults, a 100 mm width and 12 mm of thickness, and not just the
    // picked file.
    state.reset();
    EXPECT_FALSE(state.imported().has_value());
    EXPECT_EQ(state.basis(), SizeBasis::Width);
    EXPECT_DOUBLE_EQ(state.size(), 0.1);
    EXPECT_DOUBLE_EQ(state.thickness(), 0.012);
    EXPECT_EQ(state.name(), "");
}

TEST(PatternImportState, RepairsCanBeImportedErrorsCannot) {
    PatternImportState repaired;
    repaired.pickedFile("open.svg", OPEN_PATH);
    ASSERT_TRUE(repaired.imported()->ok);
    EXPECT_TRUE(repaired.canImport());
    PatternImportState broken;
    broken.pickedFile("empty.svg", NO_SHAPES);
    EXPECT_FALSE(broken.canImport());
    EXPECT_FALSE(broken.result().has_value());
}

// The picker hands over whatever next and error hold at the moment of the call, so a test sets
// them before pickFile(). The dialog is declared after its parent window and is therefore
// destroyed first, which keeps the window from deleting it a second time.
struct Dialog : ::testing::Test {
    Dialog() : language("en") {
        window.resize(900, 700);
        window.show();
        dialog = std::make_unique<PatternImportDialog>(&window, [this](SvgFileAnswer done) {
            done(next, error);
        });
        dialog->onLiveChange = [this](const PatternImportResult& r) { live.push_back(r); };
    }
    test::InterfaceLanguage language;
    QWidget window;
    std::unique_ptr<PatternImportDialog> dialog;
    std::optional<SvgFile> next;
    std::string error;
    std::vector<PatternImportResult> live;
};

TEST_F(Dialog, ListsDiagnosticsFollowsLiveAndStartsEmptyOnEveryOpening) {
    dialog->setOpen(true);
    EXPECT_FALSE(dialog->importButton()->isEnabled());
    next = SvgFile{NO_SHAPES, "empty.svg"};
    dialog->pickFile();
    EXPECT_FALSE(dialog->importButton()->isEnabled());
    ASSERT_EQ(dialog->messageTexts().size(), 1);
    EXPECT_TRUE(dialog->messageTexts()[0].startsWith("✕ ")) << dialog->messageTexts()[0].toStdString();

    next = SvgFile{WIDE_RECT, "wide.svg"};
    dialog->pickFile();
    EXPECT_TRUE(dialog->importButton()->isEnabled());
    EXPECT_EQ(dialog->derivedText()->text(), "Height: 100.0 mm");
    // Only the valid file was reported; the one without shapes sent no live result.
    ASSERT_EQ(live.size(), 1u);
    dialog->presetButtons()[2]->click();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_DOUBLE_EQ(live.back().thicknessM, 0.009);
    EXPECT_TRUE(dialog->presetButtons()[2]->isChecked());

    // No file together with an error text means that picking itself failed, and that text is
    // listed first.
    next.reset();
    error = "the dialog failed";
    dialog->pickFile();
    EXPECT_EQ(dialog->messageTexts().front(), "the dialog failed");

    // Opening again drops the imported file, its messages and the enabled button together.
    dialog->setOpen(false);
    dialog->setOpen(true);
    EXPECT_FALSE(dialog->state().imported().has_value());
    EXPECT_FALSE(dialog->importButton()->isEnabled());
    EXPECT_TRUE(dialog->messageTexts().isEmpty());
}

TEST_F(Dialog, BelowSevenHundredSixtyEightPixelsTheControlsStandUnderThePreview) {
    dialog->setOpen(true);
    EXPECT_TRUE(dialog->columnsSideBySide()) << "a 900 px window";
    EXPECT_EQ(dialog->controls()->maximumWidth(), 256);
    // The limit is exact: 767 px stacks the columns and 768 px puts them side by side.
    window.resize(767, 700);
    EXPECT_FALSE(dialog->columnsSideBySide());
    EXPECT_GT(dialog->controls()->maximumWidth(), 256) << "the full width, not 256 px";
    window.resize(768, 700);
    EXPECT_TRUE(dialog->columnsSideBySide());
}

struct PanelImport : test::PropertyFixture {};

TEST_F(PanelImport, AConfirmedPatternIsOneEditOfTheFreeformPart) {
    // The hook is set before showPanel(), because the fixture builds the panel from its hooks on
    // first use.
    hooks.openSvgFile = [](SvgFileAnswer done) { done(SvgFile{WIDE_RECT, "leaf.svg"}, {}); };
    load({part("e", "extrude", {{"extrudeShape", "freeform"}, {"svgPath", "M0 0L1 0L1 1Z"}})}, {"e"});
    showPanel();
    auto* replace = panel().findChild<QPushButton*>("replacePatternButton");
    ASSERT_NE(replace, nullptr);
    replace->click();
    settle();
    ASSERT_TRUE(panel().isPatternImportOpen());
    PatternImportDialog* dialog = panel().patternImport();
    dialog->pickFile();
    dialog->importButton()->click();
    settle();
    EXPECT_FALSE(panel().isPatternImportOpen());
    const ObjectRecord& r = record("e");
    const ExtrudeRecord& freeform = r.as<ExtrudeRecord>();
    EXPECT_EQ(freeform.svgLabel, "leaf");
    EXPECT_DOUBLE_EQ(*freeform.svgAspectRatio, 2);
    // The part was loaded as 0.1 × 0.05 × 1.0. The file's 200 by 100 mm and the default thickness
    // of 12 mm replace all three.
    EXPECT_NEAR(r.size.x, 0.2, 1e-9);
    EXPECT_NEAR(r.size.y, 0.1, 1e-9);
    EXPECT_NEAR(r.size.z, 0.012, 1e-9);
    // Label, ratio and size arrive as one edit, so a single undo takes back the whole import.
    EXPECT_EQ(undoSteps(), 1);
}

}  // namespace
}  // namespace tevro
